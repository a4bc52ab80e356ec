/*
 * Checks the editor window as it stands once the fixture has made it, and that a caption comes
 * back unchanged from both the editor and the native window title.
 */
#include "support/EditorFixture.h"

#include <QTextEdit>
#include <QWindow>

using testsupport::EditorTest;

TEST_F(EditorTest, StartsUntitledWithTheEditorControl) {
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Zendry: Untitled"));
    EXPECT_EQ(editor().objectName(), QStringLiteral("frmEditor"));
    EXPECT_NE(editor().findChild<QTextEdit*>(QStringLiteral("txtEdit")), nullptr);
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(EditorTest, ACaptionHoldingTheModifiedMarkPlaceholderIsShownWhole) {
    const QString path = QStringLiteral("/tmp/notes [*] draft.txt");
    editor().setCaption(QStringLiteral("Zendry: ") + path);
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + path);
    // Without a native window the title counts as empty, so the check fails instead of crashing.
    EXPECT_EQ(editor().windowHandle() ? editor().windowHandle()->title() : QString(),
              QStringLiteral("Zendry: ") + path);
}
