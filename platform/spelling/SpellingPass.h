#pragma once

// The interactive spelling check over one text: each word the dictionary does not know is put to the user,
// whose answers correct the text. Numbers and words with digits in them are not checked.

#include <QString>

namespace platform {

class SpellDictionary;
class SpellingPresenter;

// Returns false where the user cancelled; the text then keeps the corrections made until then.
bool CheckSpelling(QString& text, SpellDictionary& dictionary, SpellingPresenter& presenter);

} // namespace platform
