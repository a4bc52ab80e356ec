// Every item of the menu tree reaches its command, and a binding that names no item says so in every build.
#include "app/CommandDispatch.h"
#include "support/EditorFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The tree's items whose binding count differs from what the item needs: one Click for every item that is
// not a submenu, none for a submenu; one opening command for the Edit menu (its enabling), none for the
// other submenus. Each entry reads "name: clicks/openings".
void wrongBindings(const QWidget& container, std::vector<std::string>& wrong) {
    for (const QAction* item : container.actions()) {
        if (item->isSeparator())
            continue;
        const QMenu* submenu = item->menu();
        const int clicks = app::clickBindings(*item);
        const int openings = submenu ? app::openBindings(*submenu) : 0;
        const bool isEdit = submenu && submenu->objectName() == QLatin1String("mnuEdit");
        const int wantClicks = submenu ? 0 : 1;
        const int wantOpenings = isEdit ? 1 : 0;
        if (clicks != wantClicks || openings != wantOpenings)
            wrong.push_back(
                QStringLiteral("%1: %2/%3").arg(item->objectName()).arg(clicks).arg(openings).toStdString());
        if (submenu)
            wrongBindings(*submenu, wrong);
    }
}

int countItems(const QWidget& container) {
    int count = 0;
    for (const QAction* item : container.actions()) {
        if (item->isSeparator())
            continue;
        ++count;
        if (item->menu())
            count += countItems(*item->menu());
    }
    return count;
}

class MenuBinding : public testsupport::EditorTest {};

TEST_F(MenuBinding, EveryItemOfTheTreeHasExactlyOneCommand) {
    std::vector<std::string> wrong;
    wrongBindings(*editor().menuBar(), wrong);
    EXPECT_THAT(wrong, IsEmpty());
    // The walk reached the whole tree: 39 items and 6 submenus.
    EXPECT_EQ(countItems(*editor().menuBar()), 45);
}

// Collects what the program writes to its error output while it lives.
class ErrorOutput {
public:
    ErrorOutput() {
        messages().clear();
        previous_ = qInstallMessageHandler(&record);
    }
    ~ErrorOutput() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& messages() {
        static std::vector<std::string> list;
        return list;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg)
            messages().push_back(text.toStdString());
    }
    QtMessageHandler previous_;
};

TEST_F(MenuBinding, AnUnknownNameIsReportedAndBindsNothing) {
    {
        ErrorOutput errors;
        EXPECT_FALSE(app::onClick(editor(), QStringLiteral("mnuNoSuchItem"), [] {}));
        EXPECT_FALSE(app::onOpen(editor(), QStringLiteral("mnuNoSuchMenu"), [] {}));
        EXPECT_THAT(ErrorOutput::messages(),
                    ElementsAre(HasSubstr("\"mnuNoSuchItem\""), HasSubstr("\"mnuNoSuchMenu\"")));
    }
    std::vector<std::string> wrong;
    wrongBindings(*editor().menuBar(), wrong);
    EXPECT_THAT(wrong, IsEmpty());
}

// The count is of live connections: a second binding shows, so the walk above catches an item bound twice.
TEST_F(MenuBinding, ABindingOfAKnownItemRunsOnItsClickAndCounts) {
    QAction* item = editor().menuItem(QStringLiteral("mnuUndo"));
    int runs = 0;
    EXPECT_TRUE(app::onClick(editor(), QStringLiteral("mnuUndo"), [&runs] { ++runs; }));
    EXPECT_EQ(app::clickBindings(*item), 2);
    item->trigger();
    EXPECT_EQ(runs, 1);
}

} // namespace
