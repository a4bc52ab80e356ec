/*
 * Keeps the recent-files list in the menu captions and copies it from and to the settings. One
 * function fills the captions from the store; the other shifts them down, puts CurrentFile first
 * and stores the result, so CurrentFile must be set before that call. Each slot is handled in its
 * own skipOnError, so a missing item costs only the steps that need it.
 */
#include "documents/RecentFiles.h"

#include "documents/DocumentSession.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

#include <QAction>

namespace documents {

using platform::skipOnError;

namespace {

constexpr int kSlots = settings::kRecentFileSlots;
static_assert(kSlots == DocumentSession::kRecentSlots);

QAction& slot(DocumentSession& session, int i) {
    QAction* item = session.recentSlot(i);
    if (!item)
        throw platform::Failure(platform::kInvalidProperty, QStringLiteral("No such menu item"));
    return *item;
}

} // namespace

void ZmenU(DocumentSession& session) {
    const settings::RecentFilesSetting entries = settings::ReadRecentFiles(session.settingsStore());
    for (int i = 1; i <= kSlots; ++i) {
        const std::optional<QString>& entry = entries[i - 1];
        if (!entry) // an unknown root: the caption cannot take it
            continue;
        skipOnError([&] {
            QAction& item = slot(session, i);
            item.setText(*entry);
            if (*entry == settings::kReadFailed)
                item.setVisible(false);
        });
    }
}

void upDmenus(DocumentSession& session) {
    // Works from the bottom up, 5 to 6 first and 1 to 2 last, so no caption is overwritten before
    // it is copied; the old sixth drops out.
    for (int i = kSlots - 1; i >= 1; --i) {
        skipOnError([&] {
            QAction& from = slot(session, i);
            QAction& to = slot(session, i + 1);
            to.setText(from.text());
            to.setVisible(to.text() != settings::kReadFailed);
        });
    }
    skipOnError([&] {
        QAction& first = slot(session, 1);
        first.setText(session.document().CurrentFile);
        first.setVisible(true);
    });
    settings::RecentFilesSetting entries;
    for (int i = 1; i <= kSlots; ++i)
        skipOnError([&] { entries[i - 1] = slot(session, i).text(); });
    settings::WriteRecentFiles(session.settingsStore(), entries);
}

} // namespace documents
