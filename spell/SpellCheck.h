#pragma once

// The spell check: the document's plain text goes to the word processor's automation object ("Word.Basic"),
// the user corrects it there, and the corrected text replaces the document, formatting and all.

#include <QString>

#include <functional>
#include <memory>

namespace platform {
class AutomationObject;
class MessageBoxes;
class RichTextBox;
} // namespace platform

namespace spell {

// Creates an automation object by its ProgID; raises Failure 429, or returns null, where it cannot.
using ObjectFactory = std::function<std::unique_ptr<platform::AutomationObject>(const QString& progId)>;

// Click of mnuSpellCheck. Where the object cannot be created (also where createObject is empty): "Error 429
// opening Word." and what is missing, the document unchanged. Any later failure closes the object, leaves
// the document as it was and names the failure in a message box.
void mnuSpellCheck_Click(platform::RichTextBox& txtEdit, platform::MessageBoxes& messageBoxes,
                         const ObjectFactory& createObject);

// A number as text the way the form engine's Str does it: a leading space for a non-negative number.
QString Str(long long number);

} // namespace spell
