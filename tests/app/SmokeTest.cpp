#include "support/EditorFixture.h"

#include <QTextEdit>

using testsupport::EditorTest;

TEST_F(EditorTest, StartsUntitledWithTheEditorControl) {
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Zendry: Untitled"));
    EXPECT_EQ(editor().objectName(), QStringLiteral("frmEditor"));
    EXPECT_NE(editor().findChild<QTextEdit*>(QStringLiteral("txtEdit")), nullptr);
    EXPECT_TRUE(editor().isVisible());
}
