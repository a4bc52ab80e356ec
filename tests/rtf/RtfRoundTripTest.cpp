// Documents written as RTF and read back come back with the same text and the same formatting everywhere.
#include "rtf/RtfTestSupport.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using platform::rtf::readDocument;
using platform::rtf::writeDocument;

// Reads what the writer made of source and checks text, character formatting and paragraph formatting.
void expectRoundTrip(const QTextDocument& source, const QFont& base) {
    // The base font stands in for whatever the source leaves unset, so the writer and both fact
    // lookups need the same one; with another, unformatted text would compare as different.
    const QByteArray rtf = writeDocument(source, base);
    QTextDocument loaded;
    ASSERT_TRUE(readDocument(rtf, loaded).ok) << rtf.constData();
    // Fatal, because the facts below are compared by index and mean nothing once the texts differ.
    ASSERT_EQ(loaded.toRawText(), source.toRawText()) << rtf.constData();
    const auto expected = rtftest::charFacts(source, base);
    const auto actual = rtftest::charFacts(loaded, base);
    // The loop uses one index for both lists, so their sizes have to agree first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "character " << i << " of\n" << rtf.constData();
    EXPECT_EQ(rtftest::alignments(loaded), rtftest::alignments(source)) << rtf.constData();
    // An empty paragraph has no character to carry its formatting, so the comparison above passes
    // over it and it needs one of its own.
    EXPECT_EQ(rtftest::emptyParagraphFacts(loaded, base), rtftest::emptyParagraphFacts(source, base))
        << rtf.constData();
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(writeDocument(loaded, base), rtf);
}

// Pieces of text that together cover every kind of character the writer treats differently.
const QStringList& textPieces() {
    // Some pieces are harmless alone and matter by their neighbours: a digit, "-1" or a space
    // right after a control word would be read as its number or its delimiter. The random
    // documents pick from this list by index, so a piece added or moved changes what a seed
    // produces.
    static const QStringList pieces = {
        QStringLiteral("plain words"),
        QStringLiteral(" "),
        QStringLiteral("\\"),
        QStringLiteral("{"),
        QStringLiteral("}"),
        QStringLiteral("{\\b not bold}"),
        QStringLiteral(";"),
        QStringLiteral("?"),
        QStringLiteral("-1"),
        QStringLiteral("\t"),
        QString(QChar::LineSeparator),
        QStringLiteral("caf\u00e9 \u00df \u00ff"),
        QStringLiteral("\u20ac\u201c\u201d\u2014\u0178"),                    // Windows-1252's own characters
        QStringLiteral("\u0081\u009d"),                                      // unassigned in Windows-1252
        QStringLiteral("\u03b1\u03b2\u03b3 \u0416\u0438\u0437\u043d\u044c"), // Greek, Cyrillic
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627"), // Hebrew, Arabic
        QStringLiteral("\u0915\u094d\u0937 \u0e01\u0e02"),                         // Devanagari, Thai
        QStringLiteral("\u6f22\u5b57\u304b\u306a \ud55c\uad6d\uc5b4"),             // CJK, kana, Hangul
        QStringLiteral("\U0001F600\U0001D11E"),                                    // beyond the BMP
        QStringLiteral("e\u0301"),                                                 // combining mark
        QStringLiteral("\u00a0\u00ad\u2011\ufeff\ufffd\uffff"),
        QStringLiteral("\u0001\u001f\u007f"),
        QStringLiteral("0123456789"),
    };
    return pieces;
}

// Makes base fonts and documents out of one seeded generator. Two objects with the same seed give
// equal documents if they get the same calls in the same order; baseFont draws numbers too, so
// leaving it out shifts everything made afterwards.
class RandomDocuments {
public:
    explicit RandomDocuments(unsigned seed) : rng_(seed) {}

    QFont baseFont() {
        static const char* families[] = {"Arial", "Liberation Serif", "Courier New"};
        QFont font(QString::fromLatin1(families[pick(3)]));
        // Sizes here are multiples of half a point, the unit of \fs, so 12.5 can be written as 25
        // without rounding.
        static const qreal sizes[] = {9, 10, 12.5, 16};
        font.setPointSizeF(sizes[pick(4)]);
        // A base font that is itself bold, italic or underlined turns the usual case around: a run
        // that sets the property off is then the one that differs from the base.
        font.setBold(pick(4) == 0);
        font.setItalic(pick(4) == 0);
        font.setUnderline(pick(6) == 0);
        font.setStrikeOut(pick(6) == 0);
        return font;
    }

    // A new document already has one block, so the first round formats that block and only later
    // rounds insert one. The result has 1 to 10 paragraphs.
    void fill(QTextDocument& doc) {
        QTextCursor cursor(&doc);
        const int blocks = 1 + pick(10);
        for (int b = 0; b < blocks; ++b) {
            if (b == 0) {
                cursor.setBlockFormat(blockFormat());
                cursor.setBlockCharFormat(charFormat());
            } else {
                cursor.insertBlock(blockFormat(), charFormat());
            }
            // About a quarter of the paragraphs get no text at all, so that their only character
            // format is the block's own; the others get 1 to 6 runs.
            const int runs = pick(4) == 0 ? 0 : 1 + pick(6);
            for (int r = 0; r < runs; ++r)
                cursor.insertText(text(), charFormat());
        }
    }

private:
    // The distribution includes both ends, so the result runs from 0 to n - 1 and can index an
    // array of n entries. The n must be at least 1. With n = 2 the result serves as a yes or no.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Joins 1 to 4 pieces with nothing between them, so that one can directly follow another
    // within a run, such as "-1" after a tab or an open brace after a backslash.
    QString text() {
        QString s;
        const int pieces = 1 + pick(4);
        for (int i = 0; i < pieces; ++i)
            s += textPieces().at(pick(static_cast<int>(textPieces().size())));
        return s;
    }

    QTextBlockFormat blockFormat() {
        static const Qt::Alignment alignments[] = {
            Qt::AlignLeft,     Qt::AlignHCenter, Qt::AlignRight,
            Qt::AlignJustify,  Qt::AlignCenter,  Qt::AlignLeft | Qt::AlignAbsolute,
            Qt::AlignTrailing,
        };
        QTextBlockFormat f;
        // The values 0 to 6 index the seven alignments, and 7 leaves the alignment unset.
        // AlignCenter also carries a vertical flag, and AlignTrailing is another name for
        // AlignRight.
        const int choice = pick(8);
        if (choice < 7)
            f.setAlignment(alignments[choice]);
        return f;
    }

    // Each property is left unset in a share of the runs, so that unset values, which fall back to
    // the base font, mix with explicit ones in the same paragraph.
    QTextCharFormat charFormat() {
        QTextCharFormat f;
        // The odd name holds a semicolon, braces and a backslash, which in a font table would end
        // the entry, open or close a group or start a control word. Two names are not ASCII, which
        // is why they are read as UTF-8.
        static const char* families[] = {
            "Arial",       "Times New Roman", "DejaVu Sans Mono", "Schrift \u00c4 \u03a9", "Odd;Name {x} \\y",
            "\u5b8b\u4f53"};
        if (pick(2))
            f.setFontFamilies({QString::fromUtf8(families[pick(6)])});
        // The smallest size, 0.5 pt, is \fs1, the lowest number above zero; the reader ignores a
        // size of zero.
        static const qreal sizes[] = {8, 9, 10.5, 11, 12, 14, 20, 36.5, 72, 0.5};
        if (pick(2))
            f.setFontPointSize(sizes[pick(10)]);
        // RTF's \b knows only on and off, so Light or Black cannot come back as such; what has to
        // survive is on which side of bold each weight falls.
        static const int weights[] = {QFont::Normal, QFont::Bold, QFont::Light, QFont::DemiBold,
                                      QFont::Black};
        if (pick(2))
            f.setFontWeight(weights[pick(5)]);
        if (pick(2))
            f.setFontItalic(pick(2));
        // Half of the draws set no underline. The other two cases can also set it explicitly to
        // none, which is not the same as unset when the base font is underlined.
        switch (pick(4)) {
        case 0:
            f.setFontUnderline(pick(2));
            break;
        case 1: {
            static const QTextCharFormat::UnderlineStyle styles[] = {
                QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline,
                QTextCharFormat::DotLine,         QTextCharFormat::DashDotLine,
                QTextCharFormat::DashDotDotLine,  QTextCharFormat::WaveUnderline,
                QTextCharFormat::NoUnderline};
            f.setUnderlineStyle(styles[pick(7)]);
            break;
        }
        default:
            break;
        }
        if (pick(2))
            f.setFontStrikeOut(pick(2));
        // Black has a case of its own because three random numbers would hardly ever produce it,
        // and because it is a colour that was set and not the lack of one.
        switch (pick(3)) {
        case 0:
            f.setForeground(QColor(pick(256), pick(256), pick(256)));
            break;
        case 1:
            f.setForeground(QColor(Qt::black));
            break;
        default:
            break;
        }
        return f;
    }

    // Each draw moves this state on, so a draw added or removed in one method changes every later
    // choice.
    std::mt19937 rng_;
};

TEST(RtfRoundTrip, RandomDocumentsComeBackExactly) {
    // One generator serves all 300 rounds, so a document depends on every draw before it. To
    // repeat round 40 alone, the rounds before it still have to be generated.
    RandomDocuments random(20240611);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const QFont base = random.baseFont();
        QTextDocument doc;
        random.fill(doc);
        expectRoundTrip(doc, base);
        // A failed ASSERT in expectRoundTrip leaves only that function, so the loop has to ask for
        // failures itself. It stops at the first bad document, as each message can contain a whole
        // RTF file.
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

struct NamedDocument {
    const char* name;
    // Gets a cursor at the start of an empty document and fills that document through it.
    std::function<void(QTextCursor&)> build;
};

// Puts the name into failure messages in place of the raw bytes of the struct and its
// std::function.
void PrintTo(const NamedDocument& d, std::ostream* os) {
    *os << d.name;
}

class RtfNamedRoundTrip : public ::testing::TestWithParam<NamedDocument> {};

TEST_P(RtfNamedRoundTrip, ComesBackExactly) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    GetParam().build(cursor);
    expectRoundTrip(doc, QFont(QStringLiteral("Arial"), 9));
}

QTextCharFormat bold() {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    return f;
}

QTextBlockFormat aligned(Qt::Alignment a) {
    QTextBlockFormat f;
    f.setAlignment(a);
    return f;
}

// The names go into the test names unchanged, so they may hold only letters, digits and
// underscores, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RtfNamedRoundTrip,
    ::testing::Values(NamedDocument{"EmptyDocument", [](QTextCursor&) {}},
                      NamedDocument{"OnlyEmptyParagraphs",
                                    [](QTextCursor& c) {
                                        // With the block that a new document starts with, this
                                        // makes three empty paragraphs, of which the last is
                                        // right-aligned and bold.
                                        c.insertBlock();
                                        c.insertBlock(aligned(Qt::AlignRight), bold());
                                    }},
                      NamedDocument{"TrailingEmptyParagraph",
                                    [](QTextCursor& c) {
                                        // The reader opens no paragraph after the final \par:
                                        // "abc\par" loads as one paragraph and "abc\par\par" as
                                        // two. The writer therefore has to mark the empty last
                                        // paragraph, or it would be lost.
                                        c.insertText(QStringLiteral("last line then an empty one"));
                                        c.insertBlock();
                                    }},
                      NamedDocument{"EscapesAndControlWordLookalikes",
                                    [](QTextCursor& c) {
                                        // Typed text that reads like control words, a \bin count
                                        // and unmatched braces among it, must come back letter for
                                        // letter.
                                        c.insertText(QStringLiteral("\\par {\\b x} \\u233? \\'e9 \\bin5 }{"));
                                        c.insertText(QStringLiteral("tab\tafter"), bold());
                                        // The leading space and the digit after the tab are
                                        // characters that a control word written just before them
                                        // could swallow.
                                        c.insertText(QStringLiteral(" 1\t2"));
                                    }},
                      NamedDocument{"ScriptsOfTheWorld",
                                    [](QTextCursor& c) {
                                        for (const QString& piece : textPieces()) {
                                            c.insertText(piece);
                                            // A block follows each piece, the last one too, so the
                                            // document ends in an empty paragraph. The first
                                            // paragraph has no alignment set, and all after it are
                                            // centred.
                                            c.insertBlock(aligned(Qt::AlignHCenter));
                                        }
                                    }},
                      NamedDocument{"EveryFormatOnOneWord",
                                    [](QTextCursor& c) {
                                        QTextCharFormat f;
                                        f.setFontFamilies({QStringLiteral("Liberation Mono")});
                                        // Written in half points this is \fs31, an odd number, so
                                        // a writer that rounded to whole points would show here.
                                        f.setFontPointSize(15.5);
                                        f.setFontWeight(QFont::Bold);
                                        f.setFontItalic(true);
                                        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
                                        f.setFontStrikeOut(true);
                                        f.setForeground(QColor(1, 2, 3));
                                        c.insertText(QStringLiteral("before "));
                                        c.insertText(QStringLiteral("all"), f);
                                        c.insertText(QStringLiteral(" after"));
                                    }},
                      NamedDocument{"LineBreaksInsideAParagraph",
                                    [](QTextCursor& c) {
                                        // A line separator breaks the line but not the block, so
                                        // this stays one paragraph and must not come back as two.
                                        c.insertText(QStringLiteral("one") + QChar(QChar::LineSeparator) +
                                                     QStringLiteral("two"));
                                        c.insertBlock(aligned(Qt::AlignJustify));
                                        // This paragraph holds nothing but the break, yet it is
                                        // not empty: it has one character whose format is
                                        // compared.
                                        c.insertText(QString(QChar::LineSeparator));
                                    }}),
    [](const ::testing::TestParamInfo<NamedDocument>& info) { return std::string(info.param.name); });

TEST(RtfWriter, SameDocumentGivesSameBytes) {
    // Two documents built alike, in separate objects, so that no hash order or address can leak into the
    // output.
    RandomDocuments first(7);
    RandomDocuments second(7);
    const QFont base = first.baseFont();
    // The result is not needed. The call moves the second generator as far as the first, and
    // without it the two documents would differ.
    second.baseFont();
    QTextDocument a;
    QTextDocument b;
    first.fill(a);
    second.fill(b);
    EXPECT_EQ(writeDocument(a, base), writeDocument(b, base));
}

// The exact bytes for a small document: a change in the writer's output shows up here first.
TEST(RtfWriter, WritesTheExpectedBytes) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Plain "));
    c.insertText(QStringLiteral("bold"), bold());
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({QStringLiteral("Times New Roman")});
    red.setFontPointSize(14);
    // One run that needs a colour, a second font and a size of its own, and whose text has three
    // characters that must be escaped.
    c.insertText(QStringLiteral(" red {x}\\"), red);
    c.insertBlock(aligned(Qt::AlignHCenter));
    // Neither this call nor the insertBlock before it names a character format, so both carry on
    // the current one: the paragraph is still red Times New Roman at 14 pt.
    c.insertText(QStringLiteral("caf\u00e9 \u0416 \U0001F600\ttab"));
    // No text follows, so the expected bytes end with an empty right-aligned paragraph.
    c.insertBlock(aligned(Qt::AlignRight));
    const QByteArray expected = rtftest::readFixture(QStringLiteral("writer_expected.rtf"));
    ASSERT_FALSE(expected.isEmpty());
    // As std::string a mismatch is printed as text that can be compared by eye.
    EXPECT_EQ(writeDocument(doc, QFont(QStringLiteral("Arial"), 9)).toStdString(), expected.toStdString());
}

// What no reader keeps (NUL, half a surrogate pair) is written as U+FFFD; a pair split over two runs is
// still one character.
TEST(RtfWriter, WritesNulAndHalfSurrogatePairsAsReplacementCharacters) {
    const QString smile = QStringLiteral("\U0001F600");
    QTextDocument doc;
    QTextCursor c(&doc);
    // D800 is followed by "c", and DC00 comes right after it, so each is a half without a partner.
    // The last unit is the high half of the smile, whose low half follows in the next run.
    c.insertText(QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0xD800) + QStringLiteral("c") +
                 QChar(0xDC00) + smile.front());
    // The bold format puts the low half into a run of its own, so the writer must join a pair
    // across a change of format.
    c.insertText(QString(smile.back()), bold());
    // A high half at the very end of the document, with nothing after it to complete it.
    c.insertText(QString(QChar(0xD83D)));
    const QFont base(QStringLiteral("Arial"), 9);
    const QByteArray rtf = writeDocument(doc, base);
    QTextDocument loaded;
    ASSERT_TRUE(readDocument(rtf, loaded).ok);
    const QString bad(QChar::ReplacementCharacter);
    EXPECT_EQ(loaded.toRawText(), "a" + bad + "b" + bad + "c" + bad + smile + bad) << rtf.constData();
}

} // namespace
