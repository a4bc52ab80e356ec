#pragma once

// The text the layout benchmarks open and type into: lines of words from a few to about 140 characters, and
// every thirtieth a paragraph of several hundred that wraps; the same characters in every run.

#include <QPlainTextEdit>
#include <QString>

#include <map>

namespace benchtext {

constexpr qsizetype kMB = 1024 * 1024;

inline QString generatedDocument(qsizetype characters) {
    static const char* const words[] = {"the",    "editor", "keeps",  "every",     "line",  "of",
                                        "text",   "while",  "a",      "paragraph", "wraps", "at",
                                        "margin", "quick",  "brown",  "foxes",     "jump",  "over",
                                        "lazy",   "dogs",   "number", "12345",     "and",   "again"};
    QString text;
    text.reserve(characters + 2048);
    unsigned seed = 20240601u;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int line = 0; text.size() < characters; ++line) {
        const unsigned count = line % 30 == 29 ? 80 + next() % 140 : 1 + next() % 24;
        for (unsigned w = 0; w < count; ++w) {
            text += QLatin1String(words[next() % (sizeof(words) / sizeof(words[0]))]);
            text += QLatin1Char(w + 1 < count ? ' ' : '\n');
        }
    }
    text.truncate(characters);
    return text;
}

// Generated once per size and shared by the benchmarks of one run.
inline const QString& documentOf(qsizetype megabytes) {
    static std::map<qsizetype, QString> made;
    auto it = made.find(megabytes);
    if (it == made.end())
        it = made.emplace(megabytes, generatedDocument(megabytes * kMB)).first;
    return it->second;
}

// The floor's editor: a QPlainTextEdit in the editor control's design font, at the view's size, shown.
inline void showFloorEditor(QPlainTextEdit& edit, int width, int height) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.0);
    edit.setFont(font);
    edit.resize(width, height);
    edit.show();
}

} // namespace benchtext
