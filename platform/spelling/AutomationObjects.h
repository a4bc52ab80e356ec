#pragma once

// The automation objects the program can create by their ProgID. The only one is "Word.Basic", which on this
// platform is a spelling service over Enchant.

#include "platform/runtime/Automation.h"

#include <QStringList>

#include <memory>

namespace platform {

class MessageBoxPresenter;
class SpellingPresenter;

// What a created object needs from the program: the presenters of its dialogs and message boxes.
struct AutomationEnvironment {
    std::shared_ptr<SpellingPresenter> spellingDialogs;
    std::shared_ptr<MessageBoxPresenter> messageBoxes;
    // Dictionary languages to try, in order; empty: the locale's language, then English (US).
    QStringList languages;
};

// Creates the object registered under progId (compared without regard to case). Raises Failure 429 where it
// cannot be created; its description says what is missing.
std::unique_ptr<AutomationObject> CreateObject(const QString& progId,
                                               const AutomationEnvironment& environment);

} // namespace platform
