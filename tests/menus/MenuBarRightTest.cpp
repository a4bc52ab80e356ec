#include "platform/runtime/MenuBarStyle.h"
#include "support/EditorFixture.h"

#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTextEdit>

namespace {

class ExitAtTheRight : public testsupport::EditorTest {};

TEST_F(ExitAtTheRight, StartUpMarksTheCaptionAndTheBarPlacesExitAtItsRightEnd) {
    QAction* exitZ = editor().menuItem("mnuExitZ");
    EXPECT_EQ(exitZ->text(), QStringLiteral("E&xit") + QChar(8)) << "the caption keeps its character 8";

    QMenuBar* bar = editor().menuBar();
    const QRect exit = bar->actionGeometry(exitZ);
    const QRect save = bar->actionGeometry(editor().menuItem("mnuSaveZ"));
    EXPECT_GT(exit.left(), save.right() + bar->width() / 4) << "a gap separates Exit from the other items";
    EXPECT_LE(bar->width() - exit.right(), 12) << "Exit ends at the bar's right end";

    // Still at the right end after the window grows.
    editor().resize(editor().width() + 200, editor().height());
    EXPECT_LE(bar->width() - bar->actionGeometry(exitZ).right(), 12);
}

// No font has a glyph for the mark: the bar measures it without looking through every installed font, and
// only while it holds one. Its menus, which show file names in any script, and the editor keep font merging.
TEST_F(ExitAtTheRight, OnlyTheMarkedBarDoesWithoutFontMerging) {
    const auto unmerged = [](const QWidget* widget) {
        return (widget->font().styleStrategy() & QFont::NoFontMerging) != 0;
    };
    QMenuBar* bar = editor().menuBar();
    EXPECT_TRUE(unmerged(bar));
    EXPECT_FALSE(unmerged(editor().menu("mnuFile")));
    EXPECT_FALSE(unmerged(editor().txtEdit().widget()));

    editor().menuItem("mnuExitZ")->setText(QStringLiteral("E&xit"));
    EXPECT_FALSE(unmerged(bar));
}

// The mark is not shown: the marked item looks exactly like an unmarked one in the same place.
TEST(RightJustifiedMenuBar, DrawsAndMeasuresTheCaptionWithoutTheMark) {
    struct SeparatorsRightAlign : QProxyStyle {
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* data) const override {
            return hint == SH_DrawMenuBarSeparator ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    QMainWindow marked, plain;
    SeparatorsRightAlign plainStyle;
    plain.menuBar()->setStyle(&plainStyle);
    platform::UseRightJustifiedItems(marked.menuBar());
    marked.menuBar()->addAction(QStringLiteral("&Open"));
    QAction* markedExit = marked.menuBar()->addAction(QStringLiteral("E&xit") + QChar(8));
    plain.menuBar()->addAction(QStringLiteral("&Open"));
    plain.menuBar()->addSeparator();
    QAction* plainExit = plain.menuBar()->addAction(QStringLiteral("E&xit"));
    for (QMainWindow* window : {&marked, &plain}) {
        window->resize(400, 200);
        window->show();
    }

    const QRect markedRect = marked.menuBar()->actionGeometry(markedExit);
    ASSERT_EQ(markedRect, plain.menuBar()->actionGeometry(plainExit));
    EXPECT_GT(markedRect.left(), 200);
    EXPECT_EQ(marked.menuBar()->grab(markedRect).toImage(), plain.menuBar()->grab(markedRect).toImage());

    // Without the mark the item goes back among the others.
    markedExit->setText(QStringLiteral("E&xit"));
    EXPECT_LT(marked.menuBar()->actionGeometry(markedExit).left(), 200);
}

} // namespace
