#pragma once

// The same edits on two documents, spread over the whole text, so that a document built in bulk can be held
// against one built the ordinary way after edits too.

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <random>

namespace testsupport {

// count edits chosen by seed: typed text, deletions, italic spans, new paragraphs and, with withLineBreaks,
// text holding a line end.
inline void applyRandomEdits(QTextDocument& doc, unsigned seed, int count, bool withLineBreaks) {
    std::mt19937 random(seed);
    QTextCursor cursor(&doc);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    for (int i = 0; i < count; ++i) {
        const int length = doc.characterCount() - 1;
        const int at = length > 0 ? static_cast<int>(random() % length) : 0;
        cursor.setPosition(at);
        const unsigned kind = random() % (withLineBreaks ? 5 : 4);
        if (kind == 0) {
            cursor.insertText(QStringLiteral("new"));
        } else if (kind == 1) {
            cursor.setPosition(std::min(at + 7, length), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else if (kind == 2) {
            cursor.setPosition(std::min(at + 5, length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(italic);
        } else if (kind == 3 && withLineBreaks) {
            cursor.insertText(QStringLiteral("two\nlines"));
        } else {
            cursor.insertBlock();
        }
    }
}

// The same edits on both documents, then every step of each undone; check runs after the edits with
// "edited" and after the undoing with "undone".
template <class Check>
void editThenUndoBoth(QTextDocument& a, QTextDocument& b, unsigned seed, int count, bool withLineBreaks,
                      const Check& check) {
    applyRandomEdits(a, seed, count, withLineBreaks);
    applyRandomEdits(b, seed, count, withLineBreaks);
    check("edited");
    for (QTextDocument* doc : {&a, &b})
        while (doc->isUndoAvailable())
            doc->undo();
    check("undone");
}

} // namespace testsupport
