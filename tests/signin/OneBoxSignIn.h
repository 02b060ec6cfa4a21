#pragma once
// One real browser box on the loopback forum, and one rule carried out in it by the sign-in
// pass, its answer judged as the run judges it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "BrowserTestSupport.h"
#include "browser/BrowserBox.h"
#include "browser/BrowserProfile.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/SignInPass.h"

namespace lumtrell::test {

class OneBoxSignIn : public ::testing::Test {
protected:
    OneBoxSignIn() : record(dir.filePath(QStringLiteral("record.log"))) {
        inputs.siteIntervalSeconds = [] { return 0; };
        box = std::make_unique<BrowserBox>(&SharedProfile(), nullptr);
        box->resize(507, 256);
        box->show();
        inputs.boxes[0] = box.get();
    }

    // Loads the site's page at `path` in the box; the site's request log starts after it.
    void show(const QString& path) {
        box->Navigate(SharedSite().address(path));
        ASSERT_TRUE(WaitUntil([&] { return box->loadState() == BrowserBoxApi::LoadState::Loaded; }));
        SharedSite().clear();
    }

    // Runs the pass over the one rule; the verdict its answer got within `timeoutMs`.
    std::optional<Verdict> carryOut(const ParsedRule& rule, int timeoutMs) {
        RunGatherer judge(record, inputs.boxes);
        judge.Watch(1, box.get());
        std::optional<Verdict> verdict;
        QObject::connect(&judge, &RunGatherer::signInJudged,
                         [&verdict](int, Verdict judged, const QString&, const QString&) { verdict = judged; });
        inputs.report = [&judge](const SignInReport& report) { judge.SignInReported(report); };
        inputs.scriptAnswered = [&judge](int number, int site, const LoadOutcome& outcome,
                                         const std::optional<QVariant>& facts) {
            judge.ScriptAnswered(number, site, outcome, facts);
        };
        inputs.rules = {rule};
        EXPECT_EQ(SignInPass(inputs), WaitResult::Elapsed);
        WaitUntil([&] { return verdict.has_value(); }, timeoutMs);
        inputs.report = nullptr;
        inputs.scriptAnswered = nullptr;
        return verdict;
    }

    QTemporaryDir dir;
    RunRecord record;
    SignInInputs inputs;
    std::unique_ptr<BrowserBox> box;
};

}  // namespace lumtrell::test
