#include "documents/RecentFiles.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"

#include <QAction>

namespace documents {

using platform::skipOnError;

namespace {

constexpr int kSlots = 6;
const char* const kValueNames[kSlots] = {"One", "Two", "Three", "Four", "Five", "Six"};

QAction& slot(app::frmEditor& editor, int i) {
    QAction* item = editor.menuItem(QStringLiteral("mnuMRU%1").arg(i));
    if (!item)
        throw platform::Failure(platform::kInvalidProperty, QStringLiteral("No such menu item"));
    return *item;
}

} // namespace

void ZmenU(app::frmEditor& editor) {
    for (int i = 1; i <= kSlots; ++i) {
        skipOnError([&] {
            const QVariant v =
                editor.settingsStore().RegGetString(settings::kMruKey, QLatin1String(kValueNames[i - 1]));
            if (v.isNull()) // an unknown root: the caption cannot take it
                return;
            QAction& item = slot(editor, i);
            item.setText(v.toString());
            if (v.toString() == settings::kReadFailed)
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
    settings::RegistryStore& store = editor.settingsStore();
    skipOnError([&] { store.RegCreateKeyPath(settings::kMruKey); });
    for (int i = 1; i <= kSlots; ++i)
        skipOnError([&] {
            store.RegSetString(settings::kMruKey, QLatin1String(kValueNames[i - 1]), slot(editor, i).text());
        });
}

} // namespace documents
