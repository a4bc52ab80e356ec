#pragma once

// The system clipboard in its plain-text format only: no formatting is put on it or taken from it.

#include <QString>

namespace platform {

class Clipboard {
public:
    static void Clear();
    // Puts text on the clipboard as plain text, with the platform's own line ends.
    static void SetText(const QString& text);
    // The clipboard's plain text, or an empty text when it holds none (a picture only, say).
    static QString GetText();
};

} // namespace platform
