/*
 * Lets the file commands reach a title and menu items that may be absent, and derives the wrap
 * margin from the control's width.
 */
#include "documents/DocumentSession.h"

#include "platform/richtext/RichTextBox.h"

#include <QAction>

#include <utility>

namespace documents {

DocumentSession::DocumentSession(Collaborators collaborators) : with_(std::move(collaborators)) {}

QString DocumentSession::Caption() const {
    return with_.title.get ? with_.title.get() : QString();
}

void DocumentSession::setCaption(const QString& caption) {
    if (with_.title.set)
        with_.title.set(caption);
}

void DocumentSession::setRecentSlots(const std::array<QAction*, kRecentSlots>& items) {
    for (int i = 0; i < kRecentSlots; ++i)
        recentSlots_[i] = items[i];
}

// Slots count from 1, so slot 6 is recentSlots_[5]; QPointer turns null once its action is
// deleted, so test every result.
QAction* DocumentSession::recentSlot(int i) const {
    return i >= 1 && i <= kRecentSlots ? recentSlots_[i - 1].data() : nullptr;
}

void DocumentSession::resetWrapMargin() {
    with_.control.setRightMargin(with_.control.Width() - with_.wrapGutter);
}

} // namespace documents
