#include "documents/RecentFiles.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

#include <QAction>

namespace documents {

using platform::skipOnError;

namespace {

constexpr int kSlots = settings::kRecentFileSlots;

QAction& slot(app::frmEditor& editor, int i) {
    QAction* item = editor.menuItem(QStringLiteral("mnuMRU%1").arg(i));
    if (!item)
        throw platform::Failure(platform::kInvalidProperty, QStringLiteral("No such menu item"));
    return *item;
}

} // namespace

void ZmenU(app::frmEditor& editor) {
    const settings::RecentFilesSetting entries = settings::ReadRecentFiles(editor.settingsStore());
    for (int i = 1; i <= kSlots; ++i) {
        const std::optional<QString>& entry = entries[i - 1];
        if (!entry) // an unknown root: the caption cannot take it
            continue;
        skipOnError([&] {
            QAction& item = slot(editor, i);
            item.setText(*entry);
            if (*entry == settings::kReadFailed)
                item.setVisible(false);
        });
    }
}

void upDmenus(app::frmEditor& editor) {
    for (int i = kSlots - 1; i >= 1; --i) {
        skipOnError([&] {
            QAction& from = slot(editor, i);
            QAction& to = slot(editor, i + 1);
            to.setText(from.text());
            to.setVisible(to.text() != settings::kReadFailed);
        });
    }
    skipOnError([&] {
        QAction& first = slot(editor, 1);
        first.setText(editor.document.CurrentFile);
        first.setVisible(true);
    });
    settings::RecentFilesSetting entries;
    for (int i = 1; i <= kSlots; ++i)
        skipOnError([&] { entries[i - 1] = slot(editor, i).text(); });
    settings::WriteRecentFiles(editor.settingsStore(), entries);
}

} // namespace documents
