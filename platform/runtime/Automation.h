#pragma once

// Automation objects, called by name as the form engine offers them; the services that make them say which
// can be created.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// The calls of the word processor's WordBasic object that the spell check makes. A call that the object
// refuses raises a Failure.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;

    // A new, empty scratch document becomes the current one.
    virtual void FileNew() = 0;
    // Inserts text at the insertion point, replacing the selection; CR LF line ends become CR.
    virtual void Insert(const QString& text) = 0;
    // The interactive spelling check over the scratch document; returns when the user has finished.
    virtual void ToolsSpelling() = 0;
    virtual void EditSelectAll() = 0;
    // The selected text, lines ending in CR; a whole document ends with its closing paragraph mark (CR).
    virtual QString Selection() = 0;
    // Closes the scratch document; 2 closes it without saving.
    virtual void FileExit(std::int16_t saveOption) = 0;

    // Not a call of the word processor's: where the object tells how far a long call has come. step gets
    // the share of ToolsSpelling's pass that is behind, from 0 to 1; waited follows each of its dialogs,
    // whose time is the user's and not the work's. An object without long work ignores them.
    virtual void setProgress(std::function<void(double done)> step, std::function<void()> waited) {
        (void)step;
        (void)waited;
    }
};

} // namespace platform
