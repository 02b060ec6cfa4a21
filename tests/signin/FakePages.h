#pragma once
// Pages for the fake browser box: documents described in the JSON that the page script
// answers, and boxes that show them.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "FakeBrowserBox.h"
#include "VirtualClock.h"

namespace lumtrell::test {

struct FakeDocument {
    QString readyState = QStringLiteral("complete");
    QString characterSet;  // none: the page does not say
    bool hasText = true;
    QJsonArray byName;
    QJsonArray inputs;
    QJsonArray buttons;
    std::vector<FakeDocument> frames;
};

inline QJsonObject Element(const QString& type, const QString& name, const QString& value) {
    return QJsonObject{
        {"name", name}, {"id", ""}, {"type", type}, {"value", value}, {"valueAttribute", value}};
}

// A page with a hidden input of that name and value, found by name.
inline FakeDocument HiddenField(const QString& name, const QString& value) {
    FakeDocument document;
    document.byName.append(Element(QStringLiteral("hidden"), name, value));
    return document;
}

inline QJsonObject ToJson(const FakeDocument& document) {
    QJsonArray frames;
    for (const FakeDocument& frame : document.frames) frames.append(ToJson(frame));
    QJsonObject object{{"readyState", document.readyState}, {"hasText", document.hasText},
                       {"byName", document.byName},         {"inputs", document.inputs},
                       {"buttons", document.buttons},       {"frames", frames}};
    if (!document.characterSet.isEmpty()) object.insert("characterSet", document.characterSet);
    return object;
}

// What the page script answers for the document: its JSON text.
inline QVariant Answer(const FakeDocument& document) {
    return QString::fromUtf8(QJsonDocument(ToJson(document)).toJson(QJsonDocument::Compact));
}

// Makes the box show a loaded page whose script answers come from answers in turn, the
// last one for every later question.
inline void ShowPage(FakeBrowserBox& box, std::vector<QVariant> answers) {
    box.loadedOnce = true;
    box.state = BrowserBoxApi::LoadState::Loaded;
    box.url = QUrl(QStringLiteral("http://forum.test/index.php"));
    auto turn = std::make_shared<std::size_t>(0);
    box.scriptAnswer = [answers = std::move(answers), turn](const QString&) {
        const std::size_t i = std::min(*turn, answers.size() - 1);
        ++*turn;
        return answers[i];
    };
}

inline void ShowPage(FakeBrowserBox& box, const FakeDocument& document) {
    ShowPage(box, std::vector<QVariant>{Answer(document)});
}

// A box whose page answers scripts only after a delay of the clock's time (or, with a
// negative delay, never).
class SlowPageBox : public FakeBrowserBox {
public:
    SlowPageBox(VirtualClock& clock, int delayMs) : clock_(clock), delayMs_(delayMs) {}
    int answered = 0;

    void runIsolatedScript(const QString& source,
                           std::function<void(const QVariant&)> done) override {
        scripts.push_back(source);
        if (delayMs_ < 0) return;
        const QVariant answer = scriptAnswer(source);
        std::weak_ptr<int> alive = alive_;
        clock_.after(delayMs_, [this, alive, done = std::move(done), answer] {
            if (alive.expired()) return;
            ++answered;
            done(answer);
        });
    }

private:
    VirtualClock& clock_;
    int delayMs_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumtrell::test
