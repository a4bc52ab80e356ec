#include "documents/RecentFiles.h"

#include "documents/DocumentSession.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/RegistryStore.h"

#include <QAction>

namespace documents {

using platform::skipOnError;

namespace {

constexpr int kSlots = DocumentSession::kRecentSlots;
const char* const kValueNames[kSlots] = {"One", "Two", "Three", "Four", "Five", "Six"};

QAction& slot(DocumentSession& session, int i) {
    QAction* item = session.recentSlot(i);
    if (!item)
        throw platform::Failure(platform::kInvalidProperty, QStringLiteral("No such menu item"));
    return *item;
}

} // namespace

void ZmenU(DocumentSession& session) {
    for (int i = 1; i <= kSlots; ++i) {
        skipOnError([&] {
            const QVariant v =
                session.settingsStore().RegGetString(settings::kMruKey, QLatin1String(kValueNames[i - 1]));
            if (v.isNull()) // an unknown root: the caption cannot take it
                return;
            QAction& item = slot(session, i);
            item.setText(v.toString());
            if (v.toString() == settings::kReadFailed)
                item.setVisible(false);
        });
    }
}

void upDmenus(DocumentSession& session) {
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
    settings::RegistryStore& store = session.settingsStore();
    skipOnError([&] { store.RegCreateKeyPath(settings::kMruKey); });
    for (int i = 1; i <= kSlots; ++i)
        skipOnError([&] {
            store.RegSetString(settings::kMruKey, QLatin1String(kValueNames[i - 1]), slot(session, i).text());
        });
}

} // namespace documents
