// Long work on the GUI thread: the title shows its progress only once it runs long, comes back afterwards,
// and keys are let go while other events are handled.

#include "platform/runtime/LongWork.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using platform::LongWork;

namespace {

// The timing is static and shared by every LongWork, so each test saves it first and puts it back
// afterwards; otherwise a changed timing would reach later tests.
class LongWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowTitle(QStringLiteral("Zendry: a.txt"));
        saved = LongWork::timing();
    }
    void TearDown() override { LongWork::setTiming(saved); }
    // With all three times at zero, work shows its progress from the first step.
    static void longAtOnce() { LongWork::setTiming({0, 0, 0}); }

    QWidget window;
    LongWork::Timing saved;
};

TEST_F(LongWorkTest, WorkThatEndsSoonShowsNothing) {
    bool handled = false;
    // This timer fires as soon as events are handled, so handled tells whether step let any
    // through.
    QTimer::singleShot(0, [&] { handled = true; });
    {
        LongWork work(&window, QStringLiteral("Opening"));
        work.step(0.5);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Zendry: a.txt"));
    }
    EXPECT_FALSE(handled) << "nothing runs in between";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zendry: a.txt"));
}

TEST_F(LongWorkTest, LongWorkShowsItsProgressInTheTitleUntilItEnds) {
    longAtOnce();
    {
        LongWork work(&window, QStringLiteral("Saving"));
        // The percentage is cut off, not rounded: 0.426 shows as 42.
        work.step(0.426);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Saving 42% - Zendry: a.txt"));
        // A progress above 1 is held at 100%.
        work.step(2);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Saving 100% - Zendry: a.txt"));
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zendry: a.txt"));
}

TEST_F(LongWorkTest, ATitleTheWorkItselfSetsStays) {
    longAtOnce();
    {
        LongWork work(&window, QStringLiteral("Opening"));
        work.step(0.1);
        // The end of the work must not put the earlier title back over this one.
        window.setWindowTitle(QStringLiteral("Zendry: b.txt"));
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zendry: b.txt"));
}

// A share of the work steps the whole by its own progress; time spent waiting for the user does not count.
TEST_F(LongWorkTest, APartStepsItsShareAndWaitingForTheUserDoesNotCount) {
    // Each wait of 250 ms below is longer than the 200 set here, so the second work stays short
    // only because waited() discounts its wait.
    LongWork::setTiming({0, 200, 0});
    {
        LongWork work(&window, QStringLiteral("Checking"));
        QTest::qWait(250);
        // Half of the share from 0.5 to 0.9 is 0.5 + 0.5 * 0.4 = 0.7 of the whole. The 3 below is
        // held at the share's end, 0.9.
        work.part(0.5, 0.9)(0.5);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Checking 70% - Zendry: a.txt"));
        work.part(0.5, 0.9)(3);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Checking 90% - Zendry: a.txt"));
    }
    LongWork work(&window, QStringLiteral("Checking"));
    QTest::qWait(250); // a dialog of the work's
    work.waited();
    work.step(0.5);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zendry: a.txt")) << "not yet long";
}

TEST_F(LongWorkTest, KeysAreLetGoWhileOtherEventsAreHandled) {
    longAtOnce();
    QLineEdit edit(&window);
    window.show();
    edit.setFocus();
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    // Posted, not sent, so the key waits in the queue until step handles events; the queue owns
    // the event and deletes it.
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    {
        LongWork work(&window, QStringLiteral("Printing"));
        work.step(0.5);
        EXPECT_TRUE(handled);
        EXPECT_EQ(edit.text(), QString()) << "nothing is typed meanwhile";
    }
    // A second round of events shows that the key was dropped and not merely put off.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString()) << "nor afterwards";
}

} // namespace
