#pragma once

// The document the editor works on, and what its file commands work with: the state of its file, the menu
// items that hold the recent-files list, the window's title and the wrap margin, over the collaborators the
// window hands in. Nothing here knows the window itself.

#include "documents/DocumentState.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QAction;

namespace platform {
class CommonDialog;
class MessageBoxes;
class RichTextBox;
} // namespace platform

namespace settings {
class RegistryStore;
}

namespace documents {

class DocumentSession {
public:
    static constexpr int kRecentSlots = 6;

    // The window's title, as the commands read and set it.
    struct TitleBar {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    struct Collaborators {
        platform::RichTextBox& control;
        platform::CommonDialog& dialog;
        settings::RegistryStore& store;
        platform::MessageBoxes& messageBoxes;
        TitleBar title;
        // The gutter kept between the wrap margin and the control's right edge, in twips.
        int wrapGutter;
    };

    explicit DocumentSession(Collaborators collaborators);
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    DocumentState& document() { return document_; }
    platform::RichTextBox& control() { return with_.control; }
    platform::CommonDialog& dialog() { return with_.dialog; }
    settings::RegistryStore& settingsStore() { return with_.store; }
    platform::MessageBoxes& messageBoxes() { return with_.messageBoxes; }

    QString Caption() const;
    void setCaption(const QString& caption);

    // The menu items mnuMRU1 to mnuMRU6, whose captions are the recent-files list.
    void setRecentSlots(const std::array<QAction*, kRecentSlots>& items);
    // Slot i, 1 to 6, or null when it has no menu item.
    QAction* recentSlot(int i) const;

    // The control wraps its lines at its width less the gutter again, after a printer layout or a resize.
    void resetWrapMargin();

private:
    Collaborators with_;
    DocumentState document_;
    std::array<QPointer<QAction>, kRecentSlots> recentSlots_;
};

} // namespace documents
