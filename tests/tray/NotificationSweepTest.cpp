/*
 * Tests SweepToolbar and SweepNotificationArea against a fake toolbar that logs every mouse move
 * it is sent and reports a fixed size. The fake counts its size reads and can stop answering after
 * a set number of moves. Sweep wraps it and checks that the count SweepToolbar returns equals the
 * moves logged, which holds whenever every move is answered. The cases cover the order of points,
 * the counts for odd, tiny and negative sizes, a sweep cut short, and the finder being called
 * once.
 */
#include <gtest/gtest.h>

#include <QPoint>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "tray/NotificationSweep.h"

namespace lumtrell {
namespace {

using Moves = std::vector<QPoint>;

// A toolbar of a given size that writes the moves it is sent to `log`; after `answers`
// moves it stops answering (never when negative).
class FakeToolbar : public NotificationToolbar {
public:
    FakeToolbar(QSize size, Moves& log, int answers = -1)
        : size_(size), log_(log), answers_(answers) {}

    QSize clientSize() const override {
        ++sizeReads;
        return size_;
    }
    bool SendMouseMove(int x, int y) override {
        log_.emplace_back(x, y);
        // The move just logged is counted, so with answers 4 the first four moves answer and the
        // fifth is refused.
        return answers_ < 0 || static_cast<int>(log_.size()) <= answers_;
    }

    // Mutable because clientSize() is const; lets a test check that the size is read only once.
    mutable int sizeReads = 0;

private:
    QSize size_;
    Moves& log_;
    int answers_;
};

Moves Sweep(QSize size) {
    Moves moves;
    FakeToolbar toolbar(size, moves);
    const int handled = SweepToolbar(toolbar);
    EXPECT_EQ(handled, static_cast<int>(moves.size()));
    return moves;
}

TEST(SweepToolbarTest, VisitsEverySecondPixelRowByRowReadingTheSizeOnce) {
    Moves moves;
    FakeToolbar toolbar(QSize(5, 4), moves);
    EXPECT_EQ(SweepToolbar(toolbar), 4);
    EXPECT_EQ(moves, (Moves{{2, 2}, {4, 2}, {2, 4}, {4, 4}}));
    EXPECT_EQ(toolbar.sizeReads, 1);
}

TEST(SweepToolbarTest, MessageCountFollowsTheHalvedSize) {
    struct Case {
        QSize size;
        size_t messages;
    };
    // The size is halved and rounded down: 120 x 40 gives 60 x 20 = 1200 moves, and 121 x 41 gives
    // the same. A width or height below 2 halves to 0, so nothing is sent.
    const Case cases[] = {
        {{120, 40}, 1200}, {{121, 41}, 1200}, {{3, 3}, 1}, {{2, 2}, 1},  {{1, 40}, 0},
        {{120, 1}, 0},     {{1, 1}, 0},       {{0, 0}, 0}, {{-4, 6}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sweep(c.size).size(), c.messages) << c.size.width() << " x " << c.size.height();
    }
}

TEST(SweepToolbarTest, OddSizesGetTheSameMovesAsTheEvenSizeBelow) {
    const Moves even = Sweep(QSize(120, 40));
    ASSERT_EQ(even.size(), 1200u);
    EXPECT_EQ(Sweep(QSize(121, 41)), even);
    // 20 rows of 60 points: a row ends at the right edge, the next starts at the left.
    EXPECT_EQ(even.front(), QPoint(2, 2));
    // The last point of the first row is the 60th move, at x = 60 * 2 = 120.
    EXPECT_EQ(even[59], QPoint(120, 2));
    EXPECT_EQ(even[60], QPoint(2, 4));
    EXPECT_EQ(even.back(), QPoint(120, 40));

    EXPECT_EQ(Sweep(QSize(3, 3)), Moves{QPoint(2, 2)});
}

TEST(SweepToolbarTest, ToolbarThatStopsAnsweringEndsTheSweep) {
    Moves moves;
    FakeToolbar toolbar(QSize(120, 40), moves, 4);
    EXPECT_EQ(SweepToolbar(toolbar), 4);
    // With answers 4, the count stops at 4 while the log holds 5: the fifth, unanswered move was
    // still sent.
    EXPECT_EQ(moves.size(), 5u) << "no move is sent after the one left unanswered";
}

TEST(SweepNotificationAreaTest, FindsTheToolbarOnceAndSweepsIt) {
    int finds = 0;
    Moves moves;
    // The finder counts its own calls, so the test can show it runs exactly once per sweep.
    SweepNotificationArea([&]() -> std::unique_ptr<NotificationToolbar> {
        ++finds;
        return std::make_unique<FakeToolbar>(QSize(6, 2), moves);
    });
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(moves, (Moves{{2, 2}, {4, 2}, {6, 2}}));

    finds = 0;
    SweepNotificationArea([&]() -> std::unique_ptr<NotificationToolbar> {
        ++finds;
        return nullptr;
    });
    EXPECT_EQ(finds, 1) << "without a toolbar the sweep sends nothing and returns";
}

#ifndef Q_OS_WIN
TEST(SweepNotificationAreaTest, OnlyWindowsHasAToolbarToSweep) {
    EXPECT_EQ(FindNotificationToolbar(), nullptr);
    SweepNotificationArea();  // finds nothing, sends nothing
}
#endif

}  // namespace
}  // namespace lumtrell
