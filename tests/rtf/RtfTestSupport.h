#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

class QTextDocument;
class QTextCharFormat;

namespace rtftest {

// A character's formatting as it shows, worked out from QFont's own resolution against the base font.
struct Facts {
    QString family;
    qreal pointSize = 0;
    bool bold = false;
    bool italic = false;
    int underline = 0;
    bool strikeOut = false;
    QColor color; // invalid: automatic

    bool operator==(const Facts& o) const;
};
std::ostream& operator<<(std::ostream& os, const Facts& f);

Facts factsOf(const QTextCharFormat& format, const QFont& base);

// The facts of every character of the document, in order (paragraph marks excluded).
std::vector<Facts> charFacts(const QTextDocument& doc, const QFont& base);

// Each paragraph's horizontal alignment: 'L', 'C', 'R' or 'J'.
QString alignments(const QTextDocument& doc);

// The facts of each empty paragraph's own format, the one text typed into it takes.
std::vector<Facts> emptyParagraphFacts(const QTextDocument& doc, const QFont& base);

// The facts at one character position of the document's raw text.
Facts factsAt(const QTextDocument& doc, int position, const QFont& base);

// Position of the first occurrence of needle in the document's raw text, or -1.
int find(const QTextDocument& doc, const QString& needle);

// The paragraphs' texts.
QStringList paragraphs(const QTextDocument& doc);

QByteArray readFixture(const QString& name);
QString fixturePath(const QString& name);

} // namespace rtftest
