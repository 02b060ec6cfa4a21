// The page snapshot from the page script's JSON, and the search over it: any JSON gives
// a snapshot, a found element is one of the snapshot's own and carries the name looked
// for, and blanks around the variable change nothing.

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "FuzzChecks.h"
#include "signin/PageLookup.h"

namespace lumtrell::fuzz {
namespace {

void Collect(const DocumentSnapshot& document, std::vector<const DocumentSnapshot*>& out) {
    out.push_back(&document);
    for (const DocumentSnapshot& frame : document.frames) Collect(frame, out);
}

bool IsButtonKind(const QString& type) {
    return !type.isEmpty() && QStringLiteral("button|submit|reset").contains(type);
}

// ASCII letters only: other letters keep their case.
QString AsciiFolded(QString text) {
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return text;
}

QString Trimmed(QString text) {
    const auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    while (!text.isEmpty() && blank(text.front())) text.remove(0, 1);
    while (!text.isEmpty() && blank(text.back())) text.chop(1);
    return text;
}

void CheckLookup(const PageSnapshot& page, const std::vector<const DocumentSnapshot*>& documents,
                 const QString& variable) {
    const ElementSnapshot* found = FindNamedElement(page, variable);
    const QString name = LookupName(variable);
    // The name is what follows the last "==" of "name==" + variable, without blanks: the
    // whole variable unless it holds "==" or starts with "=".
    FUZZ_CHECK(!name.contains(QStringLiteral("==")), "lookup name of " + Shown(variable));
    FUZZ_CHECK(name.isEmpty() || Trimmed(variable).endsWith(name),
               "lookup name of " + Shown(variable));
    if (!variable.contains(QStringLiteral("==")) && !variable.startsWith(u'=')) {
        FUZZ_CHECK(name == Trimmed(variable), "lookup name of " + Shown(variable));
    }
    if (name.isEmpty()) {
        FUZZ_CHECK(found == nullptr, "an empty name found an element");
        return;
    }
    if (!variable.startsWith(u'=')) {  // a blank before it would end the "==" there
        FUZZ_CHECK(FindNamedElement(page, QStringLiteral(" ") + variable + QChar(0x3000)) == found,
                   "blanks around " + Shown(variable) + " matter");
    }
    if (found == nullptr) {
        FUZZ_CHECK(FindFieldValue(page, variable).isEmpty(), "a value without an element");
        return;
    }
    bool inPage = false;
    for (const DocumentSnapshot* document : documents) {
        for (const ElementSnapshot& element : document->byName) {
            if (&element == found) {
                inPage = true;
                FUZZ_CHECK(element.name == name || element.id == name ||
                               AsciiFolded(element.name) == AsciiFolded(name),
                           "a by-name element of another name for " + Shown(name));
            }
        }
        for (const auto* list : {&document->inputs, &document->buttons}) {
            for (const ElementSnapshot& element : *list) {
                if (&element == found) {
                    inPage = true;
                    FUZZ_CHECK(IsButtonKind(element.type) &&
                                   AsciiFolded(Trimmed(element.name)) == AsciiFolded(name),
                               "an input or button that does not qualify for " + Shown(name));
                }
            }
        }
    }
    FUZZ_CHECK(inPage, "the element found is not in the snapshot");
    FUZZ_CHECK(FindFieldValue(page, variable) ==
                   (found->value.isEmpty() ? found->valueAttribute : found->value),
               "the value read");
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    const QJsonDocument json = QJsonDocument::fromJson(Bytes(data, size));
    const PageSnapshot page = PageSnapshotFromJson(json.object());
    std::vector<const DocumentSnapshot*> documents;
    Collect(page, documents);

    // The names the page holds, and a few others.
    QStringList variables{QStringLiteral("formhash"), QString(), QStringLiteral(" ")};
    for (const DocumentSnapshot* document : documents) {
        for (const auto* list : {&document->byName, &document->inputs, &document->buttons}) {
            for (const ElementSnapshot& element : *list) {
                if (variables.size() < 16) variables << element.name << element.id;
            }
        }
    }
    for (const QString& variable : variables) CheckLookup(page, documents, variable);
    return 0;
}
