// Notifications in English: the pushes and the digest a phone shows, a failed push in the
// run record, the settings' problems (which still name their key first, so that a save
// replaces a reported value) and the 通知 dialog for every channel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <ostream>

#include "TestSite.h"
#include "VirtualClock.h"
#include "app/Language.h"
#include "notify/Notifier.h"
#include "signin/DayTally.h"
#include "notify/NotifyDialog.h"
#include "record/RunRecord.h"
#include "signin/RuleSchedule.h"

// Texts in a failure as they read.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

using test::TestSite;

// The Chinese characters and full-width punctuation in a text (none: empty). The service
// named "Server酱" keeps its name.
QString ChineseIn(QString text) {
    // QString::remove drops every occurrence, so the service name is taken out before the scan and
    // its 酱 never counts as Chinese.
    text.remove(QStringLiteral("Server酱"));
    QString found;
    for (const QChar c : text) {
        // Latin letters, digits and ASCII punctuation lie far below U+2E80 and are skipped, while
        // CJK ideographs and full-width marks lie above it and are kept; for "Site 3：失败" the
        // result is "：失败".
        if (c.unicode() >= 0x2E80) found += c;
    }
    return found;
}

// Expected texts are built from the same VerdictText the notifier uses, so the tests check the
// sentence around a verdict, not the verdict's own wording.
QString V(Verdict verdict) { return VerdictText(verdict); }

// Only the channel and the address are set; method, body, trigger and digest time keep the
// defaults of NotifySettings.
NotifySettings WebhookTo(const QString& url) {
    NotifySettings settings;
    settings.channel = Channel::Webhook;
    settings.url = url;
    return settings;
}

// Builds a section as if each pair had been read from the settings file: SettingText::Loaded
// receives the raw bytes together with their UTF-8 decoding.
QMap<QString, SettingText> Own(std::initializer_list<std::pair<const char*, const char*>> values) {
    QMap<QString, SettingText> own;
    for (const auto& [key, value] : values) {
        own.insert(QString::fromUtf8(key),
                   SettingText::Loaded({QByteArray(value), QString::fromUtf8(value)}));
    }
    return own;
}

// The notification keys of the section read, and the settings written back as a save
// writes them.
NotifySettingsRead ReadOwn(const QMap<QString, SettingText>& own) {
    // Going through LumtrellSettings::Read makes the keys reach ReadNotifySettings in the form the
    // real section gives them.
    return ReadNotifySettings(LumtrellSettings::Read(own).notify);
}
// The whole section is read, only its notification part is overwritten, and the section is written
// back into the same map, so the written text can be compared key by key.
void WriteOwn(const NotifySettings& settings, QMap<QString, SettingText>& own) {
    LumtrellSettings section = LumtrellSettings::Read(own);
    WriteNotifySettings(settings, section.notify);
    section.WriteTo(own);
}

// Each test switches the application to English, starts a loopback site whose /hook answers
// {"ok":true}, and uses a virtual clock that stands at 07:00 on 5 March until a test moves it.
class NotifyInEnglish : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallLanguage(qApp, LanguageChoice{.language = Language::English}));
        ASSERT_TRUE(site_.start());
        site_.setCannedAnswer("/hook", {200, "application/json", R"({"ok":true})"});
    }
    // Restoring the default language choice keeps English from leaking into tests that run later
    // in the same process.
    void TearDown() override { InstallLanguage(qApp, LanguageChoice{}); }

    TestSite site_;
    test::VirtualClock clock_{QDateTime(QDate(2024, 3, 5), QTime(7, 0))};
    RunRecord record_{QString()};
};

TEST_F(NotifyInEnglish, PushesAndTheDigestAreEnglishSentencesWithTheirValues) {
    // The notifier writes to the fixture's record and reads time only from the virtual clock, so
    // the digest fires only when the test moves that clock.
    Notifier notifier(record_, clock_);
    NotifySettings settings = WebhookTo(site_.address(QStringLiteral("/hook")));
    settings.everything = true;
    settings.digestTime = QTime(21, 30);
    notifier.setSettings(settings);
    // Rule n belongs to ruleSites[n-1]: rule 1 to Site 1, rule 2 to Site 3, rule 3 to site 0 and
    // rule 4 to Site 5. Rule 3 is therefore named by its rule number in the digest.
    const QList<int> ruleSites = {1, 3, 0, 5};
    std::map<int, Verdict> verdicts;
    // Two callbacks are given: one maps a rule to its site, the other builds the digest from
    // whatever verdicts the test has stored by then.
    notifier.setRules([&](int rule) { return ruleSites.value(rule - 1); }, [&] {
        std::vector<TalliedRule> rules;
        for (int rule = 1; rule <= ruleSites.size(); ++rule) {
            TalliedRule tallied{ruleSites.value(rule - 1), true, {}};
            if (const auto it = verdicts.find(rule); it != verdicts.end())
                tallied.progress = AfterTry({}, it->second, clock_.now().date(), clock_.now(), 0);
            rules.push_back(tallied);
        }
        return DayDigestText(rules, clock_.now().date());
    });
    // The spy keeps every pushed signal, so each step below can be checked to add exactly one
    // push.
    QSignalSpy pushed(&notifier, &Notifier::pushed);
    // The verdict is stored before the notifier hears of it, so a digest built later sees the same
    // verdict that was pushed.
    const auto judge = [&](int rule, Verdict verdict) {
        verdicts[rule] = verdict;
        notifier.RuleJudged(rule, verdict);
    };
    // Feeds the notifier a page event for a site slot, as the run would add it, rather than a rule
    // verdict.
    const auto page = [&](int slot, EventResult result, bool signedOut) {
        RunEvent event;
        event.time = clock_.now();
        event.slot = slot;
        event.result = result;
        event.signedOut = signedOut;
        notifier.EventAdded(event);
    };
    const struct {
        const char* name;
        std::function<void()> step;
        QString title, text, verdict;
        int site;
    } cases[] = {
        {"a sign-in", [&] { judge(1, Verdict::SignedIn); }, "Lumtrell sign-in",
         "Rule 1 (Site 1): " + V(Verdict::SignedIn), V(Verdict::SignedIn), 1},
        {"signed out", [&] { judge(2, Verdict::SignedOut); }, "Lumtrell sign-in",
         "Rule 2 (Site 3): " + V(Verdict::SignedOut) +
             ". Please log in on the page of Site 3; it is tried again by itself then.",
         V(Verdict::SignedOut), 3},
        {"a network error", [&] { judge(3, Verdict::NetworkError); }, "Lumtrell sign-in",
         "Rule 3 (Site 0): " + V(Verdict::NetworkError) + ", will try again by itself later",
         V(Verdict::NetworkError), 0},
        {"a check", [&] { judge(4, Verdict::NeedsCheck); }, "Lumtrell sign-in",
         "Rule 4 (Site 5): " + V(Verdict::NeedsCheck) +
             ". Please complete the check on the page of Site 5; it is tried again by itself then.",
         V(Verdict::NeedsCheck), 5},
        {"the day's tries used", [&] { notifier.RuleNeedsUser(4, Verdict::Failed); },
         "Lumtrell sign-in",
         QStringLiteral("Rule 4 (Site 5): all %1 tries today failed (%2).")
             .arg(kMaxTriesPerDay)
             .arg(V(Verdict::Failed)),
         V(Verdict::Failed), 5},
        {"a page that fails", [&] { page(6, EventResult::Failed, false); }, "Lumtrell site",
         "Site 6: the page failed to load", "Load failed", 6},
        {"a page that looks signed out", [&] { page(7, EventResult::Loaded, true); },
         "Lumtrell site", "Site 7: the page looks signed out, please log in on the page of Site 7",
         V(Verdict::SignedOut), 7},
        {"a page back", [&] { page(6, EventResult::Loaded, false); }, "Lumtrell site",
         "Site 6: the page is back to normal", "Normal", 6},
    };
    // The cases run in table order; the last one loads Site 6 again after its failed load two rows
    // earlier.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = pushed.size();
        c.step();
        ASSERT_EQ(pushed.size(), before + 1);
        // The signal's first argument is a QVariant holding the PushMessage that would be sent.
        const PushMessage message = pushed.last()[0].value<PushMessage>();
        EXPECT_EQ(message.title, c.title);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.verdict, c.verdict);
        EXPECT_EQ(message.site, c.site);
    }
    // The webhook's {site} field names the site as the texts do.
    PushMessage message{QStringLiteral("t"), QStringLiteral("x"), 3, {}, clock_.now()};
    // The same message rendered through a webhook template gives "Site 3", matching how the pushes
    // name sites.
    EXPECT_EQ(FillTemplate(QStringLiteral("{site}"), message, true), QByteArray("Site 3"));

    notifier.setRunActive(true);
    // Moving the clock to the digest time of 21:30 is what lets Look send the daily digest.
    clock_.setNow(QDateTime(QDate(2024, 3, 5), QTime(21, 30)));
    notifier.Look();
    ASSERT_FALSE(pushed.isEmpty());
    const PushMessage digest = pushed.last()[0].value<PushMessage>();
    EXPECT_EQ(digest.title, QStringLiteral("Lumtrell daily digest"));
    // Only rule 1 succeeded (1/4). Rule 2 needs a login on Site 3, rule 3 has no site and retries,
    // and rule 4 still holds NeedsCheck, because RuleNeedsUser did not touch the stored verdicts.
    EXPECT_EQ(digest.text, QStringLiteral("Sign-ins today: 1/4 succeeded, Site 3: login needed, Rule 3: "
                                          "retries later, Site 5: check needed"));
    // With no verdicts stored, the tally callback returns empty progress for all four rules,
    // giving 0/4 and "not tried yet" for each.
    verdicts.clear();
    EXPECT_EQ(notifier.DigestText(),
              QStringLiteral("Sign-ins today: 0/4 succeeded, Site 1: not tried yet, Site 3: not tried yet, "
                             "Rule 3: not tried yet, Site 5: not tried yet"));
    // What reaches the service is English too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qsizetype(site_.requestsTo("/hook").size()) == pushed.size(); }, 5000))
        << site_.requestsTo("/hook").size() << " of " << pushed.size() << " pushes";
    // The wait above guarantees that every push reached /hook before the titles are gathered from
    // the request bodies.
    QSet<QString> titles;
    for (const auto& request : site_.requestsTo("/hook")) {
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        titles << sent.value(QStringLiteral("title")).toString();
        const QString site = sent.value(QStringLiteral("site")).toString();
        // A message without a site may send an empty field; any site that is present must use the
        // English "Site N".
        EXPECT_TRUE(site.isEmpty() || site.startsWith(QStringLiteral("Site ")))
            << site.toStdString();
    }
    EXPECT_EQ(titles,
              (QSet<QString>{"Lumtrell sign-in", "Lumtrell site", "Lumtrell daily digest"}));
}

// A push that fails says so in the record's English, with the sender's reason and the retry.
TEST_F(NotifyInEnglish, AFailedPushIsRecordedInEnglish) {
    // The port belongs to a site that is gone by the closing brace, which yields the "Connection
    // refused" case.
    int refused = 0;
    {
        TestSite gone;
        ASSERT_TRUE(gone.start());
        refused = gone.port();
    }
    const struct {
        const char* name;
        QString url;
        int timeoutMs;
        QString shown;  // the address as the record shows it
        QString why;
    } failures[] = {
        {"refused", QStringLiteral("http://127.0.0.1:%1/hook").arg(refused), 10'000,
         QStringLiteral("http://127.0.0.1:%1/***").arg(refused), "Connection refused"},
        {"no answer in time", site_.address(QStringLiteral("/slowform")), 300,
         QStringLiteral("http://127.0.0.1:%1/***").arg(site_.port()),
         "No answer within 0.3 seconds"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // A fresh record and notifier for each case make the event count start at zero.
        RunRecord record{QString()};
        Notifier notifier(record, clock_);
        // The 200 ms retry delay lets the second failure arrive within the 5 s wait; the expected
        // first text still says "1 minute".
        notifier.setRetryDelayMs(200);
        notifier.sender().setTimeoutMs(f.timeoutMs);
        notifier.setSettings(WebhookTo(f.url));
        notifier.Push(
            {QStringLiteral("Lumtrell sign-in"), QStringLiteral("x"), 1, {}, clock_.now()});
        // Two events are expected: the first failure, which announces a retry, and the final
        // failure after that retry.
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.events().size() == 2; }, 5000))
            << record.events().size() << " events";
        const RunEvent& first = record.events()[0];
        EXPECT_EQ(SiteText(first), QStringLiteral("Notify"));
        // The path of the address is masked as *** in the record, while the scheme, host and port
        // stay visible.
        EXPECT_EQ(WhatText(first), "Push Webhook " + f.shown);
        // The message's title stands as a page's title does.
        EXPECT_EQ(ResultText(first).toStdString(),
                  ("Notification failed: " + f.why +
                   ", trying again in 1 minute, title \"Lumtrell sign-in\"")
                      .toStdString());
        EXPECT_EQ(ResultText(record.events()[1]).toStdString(),
                  ("Notification failed: " + f.why + ", title \"Lumtrell sign-in\"").toStdString());
        // The whole log line, not only its result, must be free of Chinese.
        EXPECT_EQ(ChineseIn(LogLine(first)), QString());
    }
}

// The problems name their key first in English as in Chinese: a save then replaces each
// reported value, where a value that reads the same would keep its text.
TEST_F(NotifyInEnglish, ProblemsAreEnglishAndAReportedValueIsStillReplacedOnSave) {
    // Each of the four keys holds a value that cannot be used, so each one yields its own problem
    // in this order.
    QMap<QString, SettingText> own = Own({{"notify", "pigeon"},
                                          {"notify_method", "put"},
                                          {"notify_on", "some"},
                                          {"digest_time", "25:61"}});
    const NotifySettingsRead read = ReadOwn(own);
    EXPECT_EQ(
        read.problemTexts(),
        (QStringList{
            "notify=pigeon is not a known channel, notifications are off (known: off, ntfy, bark, "
            "serverchan, pushplus, telegram, webhook)",
            "notify_method=PUT should be GET or POST, sending with POST",
            "notify_on=some should be failures or all, telling failures only",
            "digest_time=25:61 is not an HH:MM time, no daily digest is sent"}));
    // A save writes the value each setting fell back to: off, POST, failures and an empty digest
    // time. The bad texts do not survive.
    WriteOwn(read.settings, own);
    EXPECT_EQ(own.value(QStringLiteral("notify")).text, QStringLiteral("off"));
    EXPECT_EQ(own.value(QStringLiteral("notify_method")).text, QStringLiteral("POST"));
    EXPECT_EQ(own.value(QStringLiteral("notify_on")).text, QStringLiteral("failures"));
    EXPECT_EQ(own.value(QStringLiteral("digest_time")).text, QString());
    // After the save, reading the section again finds nothing to report.
    EXPECT_TRUE(ReadOwn(own).problems.isEmpty());

    // What a channel lacks, for each channel that can lack something.
    const struct {
        Channel channel;
        QString url;
        QStringList problems;
    } lacking[] = {
        {Channel::Ntfy, "", {"ntfy needs notify_url (the address)"}},
        {Channel::Ntfy,
         "https://ntfy.sh/",
         {"The notify_url of ntfy needs a topic, such as https://ntfy.sh/topic"}},
        {Channel::Bark, "ftp://x", {"The notify_url of Bark is not an http(s) address"}},
        {Channel::ServerChan, "", {"Server酱 needs notify_token"}},
        {Channel::Telegram,
         "",
         {"Telegram bot needs notify_token", "Telegram bot needs notify_chat (the chat ID)"}},
    };
    // Only the channel and the address are set, so the token and chat stay empty. Telegram reports
    // both of its lacks, in the order shown.
    for (const auto& l : lacking) {
        NotifySettings settings;
        settings.channel = l.channel;
        settings.url = l.url;
        EXPECT_EQ(NotifySettingsProblems(settings), l.problems);
    }
    // A GET request combined with a JSON body template is a problem on its own, even with a valid
    // https address.
    NotifySettings get = WebhookTo(QStringLiteral("https://hook.example.com/"));
    get.method = QStringLiteral("GET");
    get.body = QStringLiteral("{\"t\":\"{text}\"}");
    EXPECT_EQ(
        NotifySettingsProblems(get),
        QStringList{
            "A GET request cannot carry a JSON body template, please use POST or a form template"});
}

// Every caption, choice, hint and button of the dialog is English for every channel, and so
// are its problems and the answer of 测试通知.
TEST_F(NotifyInEnglish, TheDialogIsEnglishForEveryChannel) {
    PushSender sender;
    // The dialog sends its test messages through this sender, which the test keeps alive for the
    // dialog's lifetime.
    NotifyDialog dialog(WebhookTo(site_.address(QStringLiteral("/hook"))), {}, sender);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Notifications"));
    auto* channel = dialog.findChild<QComboBox*>(QStringLiteral("通知方式"));
    ASSERT_NE(channel, nullptr);
    QStringList names;
    for (int i = 0; i < channel->count(); ++i) names << channel->itemText(i);
    EXPECT_EQ(names, (QStringList{"Off", "ntfy", "Bark", "Server酱", "PushPlus", "Telegram bot",
                                  "Webhook"}));
    // Showing the dialog makes isVisible reflect which widgets the chosen channel uses, so hidden
    // captions of other channels are not checked.
    dialog.show();
    for (int i = 0; i < channel->count(); ++i) {
        channel->setCurrentIndex(i);
        // Processing events lets the dialog finish swapping widgets for the new channel before
        // they are read.
        QCoreApplication::processEvents();
        SCOPED_TRACE(names[i].toStdString());
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible()) texts << label->text();
        }
        for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
            for (int item = 0; item < box->count(); ++item) texts << box->itemText(item);
        }
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (edit->isVisible()) texts << edit->placeholderText();
        }
        // The placeholders of plain-text edits are checked whether or not the edits are shown.
        for (QPlainTextEdit* edit : dialog.findChildren<QPlainTextEdit*>())
            texts << edit->placeholderText();
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
        for (const QString& text : texts)
            EXPECT_EQ(ChineseIn(text), QString()) << text.toStdString();
    }
    // A channel that lacks what it needs says so at once, also on 测试通知.
    channel->setCurrentIndex(names.indexOf(QStringLiteral("Telegram bot")));
    // The problem label is already filled by choosing the channel; nothing has been sent yet.
    auto* problems = dialog.findChild<QLabel*>(QStringLiteral("通知设置问题"));
    EXPECT_EQ(problems->text(), QStringLiteral("Telegram bot needs notify_token\n"
                                               "Telegram bot needs notify_chat (the chat ID)"));
    // With the token missing, the test send reports the first problem instead of sending anything.
    dialog.SendTest();
    auto* answer = dialog.findChild<QLabel*>(QStringLiteral("通知测试结果"));
    EXPECT_EQ(answer->text(),
              QStringLiteral("Notification failed: Telegram bot needs notify_token"));
    // An hour of 25 is out of range, so the digest-time problem is listed first, ahead of the
    // channel's problems.
    dialog.findChild<QLineEdit*>(QStringLiteral("汇总时间"))->setText(QStringLiteral("25:00"));
    EXPECT_TRUE(problems->text().startsWith(
        QStringLiteral("The daily digest time should be HH:MM (such as 21:30), or empty")));

    // The test message itself, and the service's answer.
    channel->setCurrentIndex(names.indexOf(QStringLiteral("Webhook")));
    dialog.findChild<QLineEdit*>(QStringLiteral("通知地址"))
        ->setText(site_.address(QStringLiteral("/hook")));
    dialog.SendTest();
    // Until the service answers, the label reads "Sending"; the wait ends once it holds the
    // result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answer->text().startsWith(QStringLiteral("Sending")); }, 5000))
        << answer->text().toStdString();
    EXPECT_EQ(answer->text(), QStringLiteral("Sent: HTTP 200\nAnswer: {\"ok\":true}"));
    // Exactly one request reaches /hook, which is this test message.
    ASSERT_EQ(site_.requestsTo("/hook").size(), 1u);
    const QJsonObject sent =
        QJsonDocument::fromJson(site_.requestsTo("/hook").front().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("title")).toString(),
              QStringLiteral("Lumtrell test notification"));
    EXPECT_EQ(
        sent.value(QStringLiteral("text")).toString(),
        QStringLiteral(
            "This is a test notification.\nThe day's sign-in results will arrive like this."));
}

}  // namespace
}  // namespace lumtrell
