// The rule model behind the sign-in list: 0-based positions with safe reads outside, the rule
// taken apart once with its check and roles, the bytes a rule was loaded as kept only while
// its text stays, and a rule's own settings that stay with it.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TestText.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {
namespace {

RuleSetting Loaded(const QString& text, const QByteArray& bytes, QMap<QString, QString> own = {}) {
    return RuleSetting{SettingText::Loaded(StoredText{bytes, text}), std::move(own)};
}

TEST(SignInRuleModelTest, ZeroBasedOperationsAndOutOfRangeReads) {
    SignInRuleModel rules;
    EXPECT_EQ(rules.append(QStringLiteral("a")), 0);
    EXPECT_EQ(rules.append(QStringLiteral("")), 1) << "an empty text is a rule too";
    EXPECT_EQ(rules.append(QStringLiteral("c")), 2);
    EXPECT_EQ(rules.count(), 3);
    EXPECT_EQ(rules.rowCount(), 3);
    EXPECT_EQ(rules.textAt(0), QStringLiteral("a"));
    EXPECT_EQ(rules.textAt(2), QStringLiteral("c"));
    for (int outside : {-1, 3, 100}) {
        EXPECT_TRUE(rules.textAt(outside).isEmpty()) << outside;
        EXPECT_EQ(rules.ruleAt(outside).site, 0) << outside;
        EXPECT_FALSE(rules.data(rules.index(outside)).isValid()) << outside;
    }
    rules.removeAt(-1);
    rules.removeAt(3);
    EXPECT_EQ(rules.count(), 3) << "deletes outside the list do nothing";
    rules.replaceAt(7, QStringLiteral("x"));
    EXPECT_EQ(rules.textAt(2), QStringLiteral("c")) << "a replace outside the list does nothing";
    rules.removeAt(0);
    EXPECT_EQ(rules.count(), 2);
    EXPECT_EQ(rules.textAt(1), QStringLiteral("c"));
}

// The parsed rule, the check and the roles come from the text at once, and follow it when it
// is replaced, through replaceAt or the edit role alike.
TEST(SignInRuleModelTest, RulesAreTakenApartOnceAndFollowTheirText) {
    SignInRuleModel rules;
    rules.append(QStringLiteral("P@3#http://论坛.example/sign.php<formhash={formhash}&msg=签到>"));
    const ParsedRule post = rules.ruleAt(0);
    EXPECT_EQ(post.method, QStringLiteral("P"));
    EXPECT_EQ(post.site, 3);
    EXPECT_EQ(post.address, QStringLiteral("http://论坛.example/sign.php"));
    EXPECT_EQ(post.postData, QStringLiteral("formhash={formhash}&msg=签到"));
    EXPECT_EQ(post.variable, QStringLiteral("formhash"));
    EXPECT_EQ(post.bytes.postData, test::Gb(QStringLiteral("formhash={formhash}&msg=签到")))
        << "what the rule sends are its GB18030 bytes";
    EXPECT_EQ(rules.data(rules.index(0), Qt::ToolTipRole).toString(),
              QStringLiteral("站点3：提交到 http://论坛.example/sign.php，变量 formhash"));
    EXPECT_FALSE(rules.data(rules.index(0), SignInRuleModel::SendsNothingRole).toBool());

    QSignalSpy changed(&rules, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(rules.setData(rules.index(0), QStringLiteral("G@9#http://bbs.example.com/")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rules.ruleAt(0).site, 9);
    EXPECT_EQ(rules.data(rules.index(0), Qt::ToolTipRole).toString(),
              QStringLiteral("不会发送：站点编号须为 1 到 8"));
    EXPECT_TRUE(rules.data(rules.index(0), SignInRuleModel::SendsNothingRole).toBool());
    EXPECT_EQ(rules.checkAt(0).kind, RuleCheck::Kind::Problem);

    // The values handed to a pass are copies: a later edit does not reach them.
    const std::vector<ParsedRule> pass = rules.rules();
    rules.replaceAt(0, QStringLiteral("G@1#http://bbs.example.com/"));
    ASSERT_EQ(pass.size(), 1u);
    EXPECT_EQ(pass[0].site, 9);
    EXPECT_EQ(rules.rules()[0].site, 1);
}

TEST(SignInRuleModelTest, LoadedBytesStayOnlyWhileTheTextDoesAndOwnSettingsStayWithTheRule) {
    SignInRuleModel rules;
    const QMap<QString, QString> own = {{QStringLiteral("success"), QStringLiteral("签到成功")}};
    rules.setRules({Loaded(QStringLiteral("G@1#a"), "G@1#a-bytes"),
                    Loaded(QStringLiteral("G@2#b"), "G@2#b-bytes", own)});
    EXPECT_EQ(rules.data(rules.index(1), SignInRuleModel::LoadedBytesRole).toByteArray(),
              QByteArray("G@2#b-bytes"));

    rules.replaceAt(1, QStringLiteral("G@2#changed"));
    EXPECT_FALSE(rules.data(rules.index(1), SignInRuleModel::LoadedBytesRole).isValid());
    rules.replaceAt(1, QStringLiteral("G@2#b"));
    EXPECT_EQ(rules.data(rules.index(1), SignInRuleModel::LoadedBytesRole).toByteArray(),
              QByteArray("G@2#b-bytes"))
        << "back to the loaded text: the loaded bytes are written again";

    rules.removeAt(0);
    const std::vector<RuleSetting> settings = rules.ruleSettings();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].text.text, QStringLiteral("G@2#b"));
    ASSERT_TRUE(settings[0].text.loaded.has_value());
    EXPECT_EQ(settings[0].text.loaded->bytes, QByteArray("G@2#b-bytes"));
    EXPECT_EQ(settings[0].own, own) << "a rule's own settings move with it";
}

// A deleted rule comes back in its place with all it held: the bytes it was loaded as, its
// own settings and its tries; the last deleted first, until the removals are forgotten.
TEST(SignInRuleModelTest, ADeletionIsUndoneWithEverythingTheRuleHeld) {
    SignInRuleModel rules;
    const QMap<QString, QString> own = {{QStringLiteral("success"), QStringLiteral("签到成功")}};
    rules.setRules({Loaded(QStringLiteral("G@1#a"), "a-bytes"),
                    Loaded(QStringLiteral("G@2#b"), "b-bytes", own),
                    Loaded(QStringLiteral("G@3#c"), "c-bytes")});
    const QDateTime at(QDate(2026, 12, 13), QTime(8, 5));
    rules.setProgressAt(1, AfterTry({}, Verdict::NetworkError, at.date(), at, 0));
    const RuleProgress tried = rules.progressAt(1);
    const std::vector<RuleSetting> before = rules.ruleSettings();
    QSignalSpy removals(&rules, &SignInRuleModel::removalsChanged);

    EXPECT_EQ(rules.undoRemoval(), -1) << "nothing to undo";
    EXPECT_FALSE(rules.canUndoRemoval());
    rules.removeKeepingForUndo(1);
    rules.removeKeepingForUndo(1);  // c, now at 1
    rules.removeKeepingForUndo(5);  // outside: nothing kept
    EXPECT_EQ(rules.count(), 1);
    EXPECT_TRUE(rules.canUndoRemoval());
    EXPECT_EQ(removals.count(), 2);

    EXPECT_EQ(rules.undoRemoval(), 1);
    EXPECT_EQ(rules.textAt(1), QStringLiteral("G@3#c")) << "the last deleted comes back first";
    EXPECT_EQ(rules.undoRemoval(), 1);
    EXPECT_FALSE(rules.canUndoRemoval());
    EXPECT_EQ(rules.ruleSettings(), before) << "texts, loaded bytes and own settings";
    EXPECT_EQ(rules.progressAt(1), tried);
    EXPECT_EQ(rules.data(rules.index(1), SignInRuleModel::LoadedBytesRole).toByteArray(),
              QByteArray("b-bytes"));

    // A place beyond the list's end now puts the rule last.
    rules.removeKeepingForUndo(2);
    rules.removeAt(0);
    rules.removeAt(0);
    EXPECT_EQ(rules.undoRemoval(), 0);
    EXPECT_EQ(rules.textAt(0), QStringLiteral("G@3#c"));

    // Forgotten, after a save or a new set of rules.
    rules.removeKeepingForUndo(0);
    rules.forgetRemovals();
    EXPECT_EQ(rules.undoRemoval(), -1);
    rules.append(QStringLiteral("G@4#d"));
    rules.removeKeepingForUndo(0);
    rules.setRules({});
    EXPECT_FALSE(rules.canUndoRemoval());
}

TEST(SignInRuleModelTest, PatternsAreTheRulesOwnSettingsAndTriesShowInTheListUntilTheTextChanges) {
    SignInRuleModel rules;
    rules.setRules({Loaded(QStringLiteral("G@1#a"), "a"), Loaded(QStringLiteral("G@2#b"), "b")});

    // The patterns live in the rule's own settings, an empty one not at all, and follow the
    // rule when another is deleted.
    rules.setPatternsAt(1, RulePatterns{QStringLiteral("/\\+\\d+/"), QString()});
    EXPECT_EQ(rules.patternsAt(1), (RulePatterns{QStringLiteral("/\\+\\d+/"), QString()}));
    EXPECT_EQ(rules.patternsAt(0), RulePatterns{});
    rules.removeAt(0);
    const std::vector<RuleSetting> settings = rules.ruleSettings();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].own, (QMap<QString, QString>{{QStringLiteral("success"), QStringLiteral("/\\+\\d+/")}}));
    EXPECT_EQ(rules.patternsAt(0).success, QStringLiteral("/\\+\\d+/"));

    // Before a try the rule shows no verdict; after one its mark, its tooltip and its role.
    const QModelIndex rule = rules.index(0);
    EXPECT_FALSE(rules.data(rule, SignInRuleModel::VerdictRole).isValid());
    EXPECT_TRUE(rules.data(rule, Qt::DecorationRole).value<QIcon>().isNull());
    const QDateTime at(QDate(2026, 12, 13), QTime(8, 5));
    rules.setProgressAt(0, AfterTry({}, Verdict::NetworkError, at.date(), at, 0));
    EXPECT_EQ(rules.data(rule, SignInRuleModel::VerdictRole).toInt(), int(Verdict::NetworkError));
    EXPECT_FALSE(rules.data(rule, Qt::DecorationRole).value<QIcon>().isNull());
    const QString tip = rules.data(rule, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QStringLiteral("上次：网络错误 12-13 08:05"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("下次尝试：08:07"))) << tip.toStdString();

    // The same text keeps the tries; another text is another rule.
    rules.replaceAt(0, QStringLiteral("G@2#b"));
    EXPECT_EQ(rules.progressAt(0).tries, 1);
    rules.replaceAt(0, QStringLiteral("G@2#c"));
    EXPECT_EQ(rules.progressAt(0), RuleProgress{});
    EXPECT_FALSE(rules.data(rule, SignInRuleModel::VerdictRole).isValid());
    EXPECT_EQ(rules.patternsAt(0).success, QStringLiteral("/\\+\\d+/")) << "the patterns stay with the rule";
}

}  // namespace
}  // namespace lumtrell
