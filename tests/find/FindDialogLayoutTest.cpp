// The find dialog's window and controls as laid out: names, captions, places in twips, fonts, tab order.
#include "find/FindDialogOwner.h"
#include "find/frmFind.h"
#include "platform/runtime/Twips.h"
#include "support/EditorFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// Compares the live find dialog with its design measurements, which are kept in twips while Qt
// reports pixels. Each row of the table becomes one parameterized test that finds the widget by
// object name and checks its class, caption, parent, place and font, turning pixels back into
// twips and allowing for rounding. The shared fixture opens the dialog through the editor's menu
// before each test and keeps a pointer to it. The remaining tests question the window itself, its
// focus chain and its keyboard handling, and those that send keys first wait for focus or
// activation, which arrive through the event loop.
struct ControlLayout {
    const char* name;
    const char* container; // the widget the place is relative to
    const char* kind;      // the Qt class standing for the control
    const char* caption;
    int left, top, width, height;
    bool bold; // the dialog's bold font rather than the regular one
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of a dump of its bytes.
void PrintTo(const ControlLayout& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
const ControlLayout kControls[] = {
    {"Label1",        "frmFind", "QLabel",       "Fi&nd What:",    90,   90,   915,  240, false},
    {"Text1",         "frmFind", "QLineEdit",    "",               1275, 30,   3195, 315, false},
    {"optDirection1", "Frame1",  "QRadioButton", "&Down",          150,  210,  852,  252, false},
    {"optDirection0", "Frame1",  "QRadioButton", "&Up",            1140, 210,  612,  252, false},
    {"chkCase",       "frmFind", "QCheckBox",    "Match &Case",    1875, 555,  1155, 315, false},
    {"cmdFind",       "frmFind", "QPushButton",  "&Find",          3150, 525,  1290, 360, false},
    {"cmdcancel",     "frmFind", "QPushButton",  "E&xit",          3750, 1350, 675,  285, false},
    {"Frame1",        "frmFind", "QGroupBox",    "Direction",      0,    375,  1815, 495, false},
    {"Label2",        "frmFind", "QLabel",       "",               0,    1200, 3195, 255, true},
    {"Text2",         "frmFind", "QLineEdit",    "",               1275, 1725, 3195, 315, true},
    {"Command2",      "frmFind", "QPushButton",  "Replace &With:", 0,    1725, 1245, 315, false},
    {"Label3",        "frmFind", "QLabel",       "Optional:",      60,   1500, 1305, 225, false},
};
// clang-format on

QString caption(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    // QPushButton, QRadioButton and QCheckBox all derive from QAbstractButton, so one cast serves
    // three kinds of row.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    // No row has this caption, so a widget of an unexpected class fails the comparison instead of
    // passing as one with an empty caption.
    return QStringLiteral("?");
}

// Half a pixel in twips, and one twip for the rounding of the design value itself.
int toleranceX() {
    // At 96 dpi a pixel is 15 twips, so placing a control on a whole pixel can shift it by up to
    // 7.5 twips from its design value.
    return int(std::ceil(platform::kTwipsPerInch / platform::screenDpiX() / 2)) + 1;
}
int toleranceY() {
    return int(std::ceil(platform::kTwipsPerInch / platform::screenDpiY() / 2)) + 1;
}
// Horizontal and vertical lengths are converted with their own resolution, since a screen's two
// resolutions can differ.
int twipsX(int pixels) {
    return platform::pixelsToTwips(pixels, platform::screenDpiX());
}
int twipsY(int pixels) {
    return platform::pixelsToTwips(pixels, platform::screenDpiY());
}

class FindDialogLayout : public testsupport::EditorTest {
protected:
    // The base class goes first because the next line already uses editor(). A failed ASSERT in
    // SetUp makes GoogleTest skip the test body, so the tests can use the dialog pointer without
    // checking it.
    void SetUp() override {
        EditorTest::SetUp();
        editor().menuItem(QStringLiteral("mnuFind"))->trigger();
        dialog = find::LoadedFindDialog(editor());
        ASSERT_NE(dialog, nullptr);
    }
    // The search is recursive, so it also reaches the option buttons inside Frame1. The result is
    // null when nothing has that name.
    QWidget* child(const char* name) { return dialog->findChild<QWidget*>(QLatin1String(name)); }

    // Fetched once and not owned. It stays good because no test on this fixture closes the dialog;
    // one that did would have to look it up again.
    find::frmFind* dialog = nullptr;
};

// Adds the table row as a parameter, leaving FindDialogLayout free for the plain TEST_F tests.
class FindDialogControls : public FindDialogLayout, public ::testing::WithParamInterface<ControlLayout> {};

TEST_P(FindDialogControls, NameCaptionPlaceAndFont) {
    const ControlLayout& row = GetParam();
    QWidget* widget = child(row.name);
    ASSERT_NE(widget, nullptr);
    // This is the exact run-time class, so a subclass with its own meta-object would fail as well.
    EXPECT_STREQ(widget->metaObject()->className(), row.kind);
    EXPECT_EQ(caption(widget), QString::fromUtf8(row.caption));
    // findChild looks below the dialog and never returns the dialog itself, so its name needs a
    // branch of its own.
    const QWidget* container =
        QLatin1String(row.container) == QLatin1String("frmFind") ? dialog : child(row.container);
    // x() and y() count from the parent widget, so the places below mean something only if the
    // parent is right: optDirection1's 150 is measured from the left edge of Frame1.
    EXPECT_EQ(widget->parentWidget(), container);
    EXPECT_NEAR(twipsX(widget->x()), row.left, toleranceX());
    EXPECT_NEAR(twipsY(widget->y()), row.top, toleranceY());
    EXPECT_NEAR(twipsX(widget->width()), row.width, toleranceX());
    EXPECT_NEAR(twipsY(widget->height()), row.height, toleranceY());

    const QFont font = widget->font();
    // QFont reports the family that was asked for, so this holds even where the font is not
    // installed.
    EXPECT_EQ(font.family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_EQ(font.bold(), row.bold);
    EXPECT_TRUE(widget->isVisible());
}

// The names become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FindDialogControls, ::testing::ValuesIn(kControls),
                         [](const ::testing::TestParamInfo<ControlLayout>& info) { return info.param.name; });

TEST_F(FindDialogLayout, WindowIsAFixedFindWindowAtItsDesignPlace) {
    EXPECT_EQ(dialog->objectName(), "frmFind");
    EXPECT_EQ(dialog->windowTitle(), "Find");
    // The client area, not the frame, stands at the design place.
    const QRect client = dialog->geometry();
    // At 96 dpi the design size comes to whole pixels: 4485 / 15 = 299 wide and 2130 / 15 = 142
    // high.
    EXPECT_NEAR(twipsX(client.width()), 4485, toleranceX());
    EXPECT_NEAR(twipsY(client.height()), 2130, toleranceY());
    EXPECT_NEAR(twipsX(client.x()), 3765, toleranceX());
    EXPECT_NEAR(twipsY(client.y()), 3615, toleranceY());
    EXPECT_EQ(dialog->minimumSize(), dialog->size()) << "no resizing";
    EXPECT_EQ(dialog->maximumSize(), dialog->size());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);

    // Qt children inherit their parent's font, so a row with bold false passes only if the control
    // overrides this bold one.
    const QFont font = dialog->font();
    EXPECT_EQ(font.family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(font.bold());
    // Where the font itself is not installed the metric-compatible substitute stands in.
    EXPECT_TRUE(QFontInfo(font).family() == "Times New Roman" ||
                QFontInfo(font).family() == "Liberation Serif")
        << QFontInfo(font).family().toStdString();
}

TEST_F(FindDialogLayout, ModelessTopLevelNotKeptAboveWhileTheEditorIsTopmost) {
    EXPECT_TRUE(editor().form().IsTopmost());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->windowType(), Qt::Window) << "a dialog-type window is kept above its application";
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    // A transient parent would keep the dialog above that window even without a parent widget, so
    // both links have to be absent.
    EXPECT_EQ(dialog->windowHandle()->transientParent(), nullptr);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(FindDialogLayout, FocusChainFollowsTheTabOrder) {
    QStringList chain;
    QWidget* widget = child("Text1");
    do {
        // The chain also holds widgets that take no focus, and the dialog itself, which is not its
        // own ancestor; both are left out here.
        if (widget->focusPolicy() != Qt::NoFocus && dialog->isAncestorOf(widget))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != child("Text1"));
    EXPECT_EQ(chain, QStringList({"Text1", "optDirection1", "optDirection0", "chkCase", "cmdFind",
                                  "cmdcancel", "Text2", "Command2"}));
}

// Tab stops at every enabled control in order, entering the direction group at the selected option.
TEST_F(FindDialogLayout, TabVisitsTheEnabledControlsAndTheSelectedOption) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == child("Text1"); }, 5000));
    // Seven Tabs give eight names, counting the starting widget. Every key goes to whichever
    // widget has the focus at that moment.
    auto walk = [&] {
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    };
    // Six controls can be reached, so seven Tabs wrap round and end on optDirection0, where the
    // Left key below needs the focus to be.
    EXPECT_EQ(walk(), QStringList({"Text1", "optDirection0", "chkCase", "cmdcancel", "Text2", "Command2",
                                   "Text1", "optDirection0"}))
        << "Find is disabled while the box is empty";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); // Down stands to the left of Up
    EXPECT_TRUE(static_cast<QRadioButton*>(child("optDirection1"))->isChecked());
    EXPECT_EQ(editor().findState.FindDirection, 1);
    child("Text1")->setFocus();
    QTest::keyClicks(child("Text1"), "x");
    // With Find enabled there are seven stops, so the seventh Tab lands on Text1 again.
    EXPECT_EQ(walk(), QStringList({"Text1", "optDirection1", "chkCase", "cmdFind", "cmdcancel", "Text2",
                                   "Command2", "Text1"}));
}

TEST_F(FindDialogLayout, DefaultAndCancelButtonsAndAccessKey) {
    EXPECT_TRUE(static_cast<QPushButton*>(child("cmdFind"))->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(child("Command2"))->isDefault());
    EXPECT_EQ(static_cast<QLabel*>(child("Label1"))->buddy(), child("Text1"));
    EXPECT_TRUE(static_cast<QLabel*>(child("Label2"))->alignment() & Qt::AlignHCenter);

    // A label's access key works only in the active window, and activation arrives asynchronously.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 5000));
    child("Command2")->setFocus();
    QTest::keyClick(child("Command2"), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), child("Text1")) << "Alt+N moves to the find-what box";
}

} // namespace
