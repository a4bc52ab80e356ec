#pragma once

// The RTF parser: what a file says, as text, runs of one character formatting, paragraphs and the font and
// colour tables, before any of it goes into a document.

#include "platform/rtf/RtfFormat.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <vector>

namespace platform::rtf {

// Character formatting as RTF states it: the font and colour are numbers into the file's tables.
struct CharState {
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    int color = 0;
    quint8 underline = QTextCharFormat::NoUnderline;
    bool bold = false;
    bool italic = false;
    bool strike = false;

    bool operator==(const CharState& o) const {
        return font == o.font && halfPoints == o.halfPoints && color == o.color && underline == o.underline &&
               bold == o.bold && italic == o.italic && strike == o.strike;
    }
    bool operator!=(const CharState& o) const { return !(*this == o); }
};

struct Run {
    CharState format;
    qsizetype start;
    qsizetype length;
};

struct Paragraph {
    size_t firstRun = 0;
    CharState mark; // formatting of the paragraph mark: what an empty paragraph's text will take
    Alignment align = Alignment::Left;
    bool alignLocked = false; // a table row joined from cells keeps the first cell's alignment
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's code page
};

struct ParsedDocument {
    QString text;
    std::vector<Run> runs;
    std::vector<Paragraph> paragraphs;
    QHash<int, FontEntry> fonts;
    std::vector<QColor> colors; // invalid: the automatic colour
};

// What a parse has read so far, handed on now and then: the share of the data read, and the document so far,
// whose paragraphs before settled stay as they are, with their runs and text (what follows may still change).
using ParseProgress = std::function<void(double done, const ParsedDocument& sofar, size_t settled)>;

// Parses data, which begins with "{\\rtf"; whatever follows, however broken, gives what can be read of it.
// between, where given, gets what is read after each reportBytes of data.
ParsedDocument parse(const QByteArray& data, const ParseProgress& between = {},
                     qsizetype reportBytes = 1 << 20);

} // namespace platform::rtf
