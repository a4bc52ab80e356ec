// Stored placements that would put the window out of the user's reach, on a real window manager: the window
// comes up where the first run puts it (or shrunk to the screen), and that corrected placement is stored.
#include "DesktopFixture.h"
#include "PrivateDisplay.h"
#include "support/PlacementCases.h"

namespace desktoptest {
namespace {

using testsupport::PlacementCase;

// 4400 x 2140 twips with the top-left corner at the screen's centre.
const QRect kFirstRun(PrivateDisplay::width() / 2, PrivateDisplay::height() / 2, 293, 143);

class ReachTest : public DesktopTest {
protected:
    void comesUpAndIsStoredAsExpected(const PlacementCase& row) {
        // The screen's free area is the whole screen: this desktop has no panels.
        const QSize screen(PrivateDisplay::width(), PrivateDisplay::height());
        const QRect expected = testsupport::expectedPlacement(row, kFirstRun, screen, kTwipsPerPixel);
        store({{"Left", QLatin1String(row.left)},
               {"Top", QLatin1String(row.top)},
               {"Height", QLatin1String(row.height)},
               {"Width", QLatin1String(row.width)}});
        const std::unique_ptr<app::frmEditor> editor = makeEditor();
        const Window window = framed(editor.get());
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(settlesAt(probe, window, expected));
        probe.requestClose(window);
        ASSERT_TRUE(waitFor([&] { return programEnds == 1; }));
        EXPECT_EQ(storedFrame(), expected);
    }
};

class ReachPlacement : public ReachTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ReachPlacement, ComesUpWithinReachAndStoresWhereItCameUp) {
    comesUpAndIsStoredAsExpected(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stored, ReachPlacement, ::testing::ValuesIn(testsupport::framedPlacementCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame's top 24 pixels above the screen's bottom: part of the title bar is on the screen.
TEST_F(ReachTest, StoredPartlyOffTheBottomEdgeIsKept) {
    comesUpAndIsStoredAsExpected(
        {"PartlyOffTheBottomEdge", "1500", "15000", "6000", "3000", testsupport::ComesUp::AsStored});
}

} // namespace
} // namespace desktoptest
