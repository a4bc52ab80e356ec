#pragma once

// The interactive spelling check over one text: each word the dictionary does not know is put to the user,
// whose answers correct the text. Numbers and words with digits in them are not checked.

#include <QString>

#include <functional>

namespace platform {

class SpellDictionary;
class SpellingPresenter;

// Returns false where the user cancelled; the text then keeps the corrections made until then. step, where
// given, gets the share of the text checked now and then; waited follows each answer of the user's.
bool CheckSpelling(QString& text, SpellDictionary& dictionary, SpellingPresenter& presenter,
                   const std::function<void(double done)>& step = {},
                   const std::function<void()>& waited = {});

} // namespace platform
