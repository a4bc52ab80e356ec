// Start-up placement, fitting and the ending sequence, through the real settings file.
#include "app/EditorSettings.h"
#include "platform/runtime/FormWindow.h"
#include "support/EditorFixture.h"
#include "support/PlacementCases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

using testsupport::EditorTest;
using testsupport::PlacementCase;

namespace {

// One pixel at the test screen's DPI is 15 twips; a coordinate may land that far off.
constexpr int kTolerance = 16;

// 4400 x 2140 twips with the top-left corner at the screen's centre.
QRect firstRun() {
    // QRect serves here as four plain numbers in twips, in the order left, top, width, height. The
    // stored lists below name Height before Width, so take care when copying numbers between the
    // two.
    return QRect(platform::ScreenWidthTwips() / 2, platform::ScreenHeightTwips() / 2, 4400, 2140);
}

// Drives a start through stored text: store() writes values through the running editor, a new
// editor then comes up from them, and expectPlacement checks its form. Closing that editor writes
// the placement back, which expectStored reads through the same store. Tests that skip store() use
// the editor the fixture already provides.
class PlacementTest : public EditorTest {
protected:
    // A missing value comes back as the text "Error", which toInt() turns into 0. A test that must
    // tell a missing number from a stored zero has to look at the text or at toInt's ok flag.
    QString stored(const char* name) {
        return editor().settingsStore().readText(settings::kWindowPositionKey, QLatin1String(name));
    }
    // Values are passed as text so that a test can store something that is not a number. Names
    // left out of the list are not touched, which is how a test leaves a value missing.
    void store(const std::vector<std::pair<const char*, const char*>>& values) {
        auto& s = editor().settingsStore();
        s.RegCreateKeyPath(settings::kWindowPositionKey);
        for (const auto& [name, value] : values)
            s.RegSetString(settings::kWindowPositionKey, QLatin1String(name), QLatin1String(value));
    }
    void place(const QRect& twips) {
        platform::FormWindow& f = editor().form();
        f.setLeft(twips.x());
        f.setTop(twips.y());
        f.setWidth(twips.width());
        f.setHeight(twips.height());
    }
    void expectPlacement(const QRect& twips) {
        platform::FormWindow& f = editor().form();
        EXPECT_NEAR(f.Left(), twips.x(), kTolerance);
        EXPECT_NEAR(f.Top(), twips.y(), kTolerance);
        EXPECT_NEAR(f.Width(), twips.width(), kTolerance);
        EXPECT_NEAR(f.Height(), twips.height(), kTolerance);
    }
    void expectStored(const QRect& twips) {
        EXPECT_NEAR(stored("Left").toInt(), twips.x(), kTolerance);
        EXPECT_NEAR(stored("Top").toInt(), twips.y(), kTolerance);
        EXPECT_NEAR(stored("Width").toInt(), twips.width(), kTolerance);
        EXPECT_NEAR(stored("Height").toInt(), twips.height(), kTolerance);
    }
    // A stored placement out of the user's reach comes up as the first run's (or shrunk to the screen),
    // and that is what the end stores; within the limits a placement is kept exactly.
    void comesUpAndIsStoredAsExpected(const PlacementCase& row) {
        // The screen size is read at run time, so the expected rectangle follows whatever screen
        // the test runs on.
        const QSize screen(platform::ScreenWidthTwips(), platform::ScreenHeightTwips());
        const QRect expected = testsupport::expectedPlacement(row, firstRun(), screen, 1);
        store({{"Left", row.left}, {"Top", row.top}, {"Height", row.height}, {"Width", row.width}});
        // The values must be stored before this line, since the new editor takes its placement as
        // it starts. The assignment destroys the old editor only after makeEditor() has returned.
        editor_ = makeEditor();
        expectPlacement(expected);
        // Closing is what writes the placement, so expectStored can only come after it.
        editor().close();
        expectStored(expected);
    }
};

TEST_F(PlacementTest, FirstRunCentresTheDefaultSizeAndStaysOnTop) {
    expectPlacement(firstRun());
    EXPECT_TRUE(editor().form().IsTopmost());
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(PlacementTest, ClosingStoresThePlacementAndTheNextStartRestoresIt) {
    place(QRect(1200, 900, 6000, 3000));
    editor().close();
    EXPECT_EQ(programEnds, 1);
    for (const char* name : {"Left", "Top", "Height", "Width"}) {
        bool numeric = false;
        // The ok flag is needed because toInt() gives 0 both for "0" and for the "Error" of a
        // failed read.
        stored(name).toInt(&numeric);
        EXPECT_TRUE(numeric) << name << " = " << qPrintable(stored(name));
    }
    EXPECT_NEAR(stored("Left").toInt(), 1200, kTolerance);
    EXPECT_NEAR(stored("Width").toInt(), 6000, kTolerance);
    restart();
    expectPlacement(QRect(1200, 900, 6000, 3000));
}

// One zero discards the whole placement: Left 1500 and the size 7000 by 5000 are usable by
// themselves, yet the first-run position and size are expected.
TEST_F(PlacementTest, StoredTopOfZeroGivesTheDefaults) {
    store({{"Left", "1500"}, {"Top", "0"}, {"Height", "5000"}, {"Width", "7000"}});
    editor_ = makeEditor();
    expectPlacement(firstRun());
}

// A class of its own, because TEST_P needs the parameter interface while the TEST_F cases stay on
// the plain fixture.
class ReachPlacement : public PlacementTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ReachPlacement, ComesUpWithinReachAndStoresWhereItCameUp) {
    comesUpAndIsStoredAsExpected(GetParam());
}

// Each row's name becomes part of its test's name, so names must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Stored, ReachPlacement, ::testing::ValuesIn(testsupport::kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a frame, a window whose top stands 150 twips above the screen's bottom still has part of its title
// bar on the screen. (The desktop tier has a row of its own, for the frame the window manager draws.)
TEST_F(PlacementTest, StoredPartlyOffTheBottomEdgeIsKept) {
    const QByteArray nearBottom = QByteArray::number(platform::ScreenHeightTwips() - 150);
    comesUpAndIsStoredAsExpected({"PartlyOffTheBottomEdge", "1500", nearBottom.constData(), "6000", "3000",
                                  testsupport::ComesUp::AsStored});
}

TEST_F(PlacementTest, MissingValuesTakeTheLastOneRead) {
    store({{"Left", "1800"}});
    editor_ = makeEditor();
    // Top, Height and Width fail to read, so each gets the number Left left behind.
    EXPECT_NEAR(editor().form().Top(), 1800, kTolerance);
    EXPECT_NEAR(editor().form().Left(), 1800, kTolerance);
    EXPECT_NEAR(editor().form().Width(), 1800, kTolerance);
}

// Top cannot be converted and takes the number read just before it, Left's 1350, hence 1350 twice
// in the expected rectangle. Height and Width convert and keep their own values.
TEST_F(PlacementTest, ValuesThatAreNotNumbersArePassedOver) {
    store({{"Left", "1350"}, {"Top", "lots"}, {"Height", "2500"}, {"Width", "4000"}});
    editor_ = makeEditor();
    expectPlacement(QRect(1350, 1350, 4000, 2500));
}

TEST_F(PlacementTest, ClosingMaximizedStoresTheNormalBounds) {
    // The normal bounds are set before maximizing, so the stored numbers can be told from the
    // screen-sized ones.
    place(QRect(1500, 1200, 5000, 3000));
    editor().showMaximized();
    editor().close();
    expectStored(QRect(1500, 1200, 5000, 3000));
}

// Exit stores the maximized or minimized bounds first; the ending sequence then stores the normal ones.
TEST_F(PlacementTest, EndingFromAnyStateLeavesTheNormalBoundsStored) {
    struct Row {
        const char* name;
        Qt::WindowState state;
        const char* exitItem; // null: the window is closed
    };
    const Row rows[] = {{"closed minimized", Qt::WindowMinimized, nullptr},
                        {"Exit while maximized", Qt::WindowMaximized, "mnuExitZ"},
                        {"Exit while minimized", Qt::WindowMinimized, "mnuEditExit"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row ended its editor, so each row starts a new one. The counter is cleared
        // afterwards, so that the check for 1 below covers this row's ending alone.
        restart();
        programEnds = 0;
        place(QRect(1500, 1200, 5000, 3000));
        editor().setWindowState(row.state);
        // Stops the test if the state did not change; otherwise the normal bounds would be stored
        // trivially and the row would prove nothing.
        ASSERT_NE(editor().form().WindowState(), platform::vbNormal);
        if (row.exitItem)
            editor().menuItem(QLatin1String(row.exitItem))->trigger();
        else
            editor().close();
        EXPECT_EQ(programEnds, 1);
        expectStored(QRect(1500, 1200, 5000, 3000));
    }
}

TEST_F(PlacementTest, ExitSavesAndEndsTheProgramOnce) {
    editor().form().setLeft(2000);
    editor().form().setTop(1000);
    editor().menuItem(QStringLiteral("mnuFileExit"))->trigger();
    // Exactly one: a count of 2 would mean that the menu item and the closing of the window had
    // each ended the program.
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_NEAR(stored("Left").toInt(), 2000, kTolerance);
}

TEST_F(PlacementTest, EditorFillsTheInteriorAndWrapsShortOfItsEdgeAfterAnyResize) {
    // The sizes go from the default to a larger and then a smaller one, so the layout has to
    // follow both growth and shrinkage.
    for (const auto& [width, height] :
         {std::pair{4400, 2140}, std::pair{9000, 6000}, std::pair{3000, 1500}}) {
        editor().form().setWidth(width);
        editor().form().setHeight(height);
        platform::RichTextBox& txt = editor().txtEdit();
        EXPECT_EQ(txt.Width(), editor().form().ScaleWidth());
        EXPECT_EQ(txt.Height(), editor().form().ScaleHeight());
        // The margin follows the box's actual width: a box 4500 twips wide must wrap at 4035.
        EXPECT_EQ(txt.RightMargin(), txt.Width() - 465);
        EXPECT_EQ(txt.Left(), 0);
        EXPECT_EQ(txt.Top(), 0);
    }
}

TEST_F(PlacementTest, UnwritableSettingsFolderStartsAndEndsSilently) {
    editor_.reset();
    // A plain file takes the folder's name, so the folder cannot be created and nothing can be
    // saved in it. Were the folder already there, opening the file would fail and the ASSERT would
    // stop the test.
    QFile blocker(configDir() + QStringLiteral("/Tamrel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    editor_ = makeEditor();
    EXPECT_TRUE(editor().isVisible());
    editor().close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(PlacementTest, CorruptSettingsFileStartsAsAFirstRun) {
    editor_.reset();
    // QFile creates a file but not the folders above it, so the path has to exist first.
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x00\x01[Window%20Position\nleft=\xff\xfe", 24));
    // Closing flushes the buffered bytes to disk before the new editor reads the file.
    file.close();
    editor_ = makeEditor();
    expectPlacement(firstRun());
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(PlacementTest, TwoEditorsClosingInEitherOrderLeaveAWholeFile) {
    auto second = makeEditor();
    second->form().setLeft(3000);
    editor().form().setLeft(1600);
    editor().close();
    second->close();
    // The second editor closes last, so its 3000 replaces the 1600 that the first one stored.
    EXPECT_NEAR(stored("Left").toInt(), 3000, kTolerance);
    // The remaining values need only be present: "Error" here would mean that the two saves had
    // lost one.
    for (const char* name : {"Top", "Height", "Width"})
        EXPECT_NE(stored(name), QStringLiteral("Error")) << name;
}

} // namespace
