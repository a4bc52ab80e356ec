#pragma once

// The spell check: the document's plain text goes to the word processor's automation object ("Word.Basic"),
// the user corrects it there, and the corrected text replaces the document, formatting and all.

#include <QString>

namespace app {
class frmEditor;
}

namespace spell {

// Click of mnuSpellCheck. Where the object cannot be created: "Error 429 opening Word." and what is
// missing, the document unchanged. Any later failure closes the object, leaves the document as it was and
// names the failure in a message box.
void mnuSpellCheck_Click(app::frmEditor& editor);

// A number as text the way the form engine's Str does it: a leading space for a non-negative number.
QString Str(long long number);

} // namespace spell
