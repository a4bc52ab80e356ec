// The real program's placement on a real window manager: the first start, restarts over a stored placement,
// and stored placements that are out of reach. The frame is read from the X server and the window manager.
#include "DesktopFixture.h"
#include "PrivateDisplay.h"

#include <QFile>

namespace desktoptest {
namespace {

const QString kUntitled = QStringLiteral("Zendry: Untitled");

// 4400 x 2140 twips with the top-left corner at the screen's centre, to the pixel.
const QRect kFirstRunFrame(PrivateDisplay::width() / 2, PrivateDisplay::height() / 2, 293, 143);

class StartPlacement : public DesktopTest {
protected:
    // Starts the program, waits until its frame stands at expected and closes it with the close box.
    ::testing::AssertionResult startAndClose(const QRect& expected) {
        RealProgram program;
        if (!program.start())
            return ::testing::AssertionFailure() << "the program does not start";
        const Window window = program.waitForWindow(probe, kUntitled);
        if (!window)
            return ::testing::AssertionFailure() << "no window: " << program.output().toStdString();
        // Everything the program had to say about the frame has been said once it answers.
        const ::testing::AssertionResult placed = settlesAt(probe, window, expected);
        probe.requestClose(window);
        if (!program.waitForCleanEnd())
            return ::testing::AssertionFailure() << "the close box does not end the program";
        return placed;
    }
};

TEST_F(StartPlacement, EveryFirstStartShowsTheDefaultFrameWithItsCornerAtTheScreenCentre) {
    constexpr int kStarts = 20;
    int good = 0;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        QFile::remove(settingsFile());
        const ::testing::AssertionResult placed = startAndClose(kFirstRunFrame);
        EXPECT_TRUE(placed);
        // What the frame shows is what is stored.
        EXPECT_EQ(storedFrame(), kFirstRunFrame);
        good += placed && storedFrame() == kFirstRunFrame;
    }
    EXPECT_EQ(good, kStarts);
}

TEST_F(StartPlacement, AStoredPlacementIsRestoredExactlyOnEveryRestart) {
    const QRect stored(100, 80, 400, 267);
    storeFrame(stored);
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        EXPECT_TRUE(startAndClose(stored));
        EXPECT_EQ(storedFrame(), stored);
    }
}

} // namespace
} // namespace desktoptest
