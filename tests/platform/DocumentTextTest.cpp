/*
 * Checks that a QTextDocument read in pieces, with the conversion of pieces allowed on several
 * threads, gives the same text as one read whole. fill builds three kinds of document and piecesOf
 * gathers the pieces; the parameterised tests run every kind against every piece size and compare
 * with toRawText. The other tests cover an empty document and reads that end early: a take that
 * returns false, an exception from either callback, a document changed meanwhile. Counters touched
 * while converting or searching are atomic, those of the taking callback plain, since takes come
 * one after another.
 */
#include "platform/richtext/DocumentText.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace {

// Every paragraph end and every line break inside a paragraph is a line end of the text.
QString expectedLf(const QTextDocument& document) {
    // toRawText keeps both separators as they lie in the document. Each is one UTF-16 unit
    // replaced by one, so length and positions stay those of the raw text.
    return document.toRawText()
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// texts holds the pieces in the order they were taken; complete is what forEachTextPieceLf
// returned, false when a take asked for no more.
struct Pieces {
    QStringList texts;
    bool complete = false;
};

// Sends each piece through UTF-8 and back. A piece cut between the halves of a surrogate pair
// would come out with replacement characters and spoil the joined text, so the comparison catches
// it.
Pieces piecesOf(const QTextDocument& document, int pieceChars) {
    Pieces pieces;
    pieces.complete = platform::forEachTextPieceLf(
        document, pieceChars, [](QString text) { return text.toUtf8(); },
        [&](const QByteArray& bytes) {
            pieces.texts << QString::fromUtf8(bytes);
            return true;
        });
    return pieces;
}

// Documents whose text lies in the document's buffer in many fragments, out of order.
void fill(QTextDocument& document, const char* kind) {
    // One line is 24 UTF-16 units, with the emoji's two at offsets 6 and 7 and the line separator
    // at 13. Forty lines make 960, and characterCount says 961 because it counts the end of the
    // last, empty paragraph.
    const QString line = QStringLiteral("Gr\u00FC\u00DFe \U0001F600 line\u2028break\tend\n");
    document.setPlainText(line.repeated(40));
    QTextCursor cursor(&document);
    if (qstrcmp(kind, "formatted") == 0) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Bold runs of 5 with 6 plain characters between them: 3 to 8, 14 to 19 and so on. As 11
        // does not divide the line's 24, the runs drift along the lines; the one at 223 starts at
        // offset 7 of its line, so a format border falls between the halves of an emoji.
        for (int at = 3; at + 5 < document.characterCount(); at += 11) {
            cursor.setPosition(at);
            cursor.setPosition(at + 5, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(bold);
        }
    } else if (qstrcmp(kind, "edited") == 0) {
        // Works from the end towards the start, inserting at one place and removing at another.
        // The first round inserts 8 units at 951 and removes two at 475, a tab and the letter
        // after it.
        for (int at = document.characterCount() - 10; at > 0; at -= 37) {
            cursor.setPosition(at);
            cursor.insertText(QStringLiteral("[\U0001F4A9 ins]"));
            const int from = at / 2;
            // Removing one half of a pair would leave a lone surrogate, which does not survive the
            // way through UTF-8, so such a place is passed over.
            if (document.characterAt(from).isSurrogate() || document.characterAt(from + 1).isSurrogate())
                continue;
            cursor.setPosition(from);
            cursor.setPosition(from + 2, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
}

// The parameter is the kind of document given to fill and the piece size in UTF-16 units.
class DocumentTextPieces : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(DocumentTextPieces, JoinToTheWholeTextAndNeverSplitASurrogatePair) {
    QTextDocument document;
    fill(document, std::get<0>(GetParam()));
    const int pieceChars = std::get<1>(GetParam());

    const Pieces pieces = piecesOf(document, pieceChars);

    EXPECT_TRUE(pieces.complete);
    EXPECT_EQ(pieces.texts.join(QString()), expectedLf(document));
    for (const QString& piece : pieces.texts) {
        // An assertion that stops the test, because back() and front() below must not be called on
        // an empty string.
        ASSERT_FALSE(piece.isEmpty());
        // A piece may run one unit over the size asked for to keep a pair whole: at size 1 an
        // emoji comes as a piece of 2.
        EXPECT_LE(piece.size(), pieceChars + 1);
        EXPECT_FALSE(piece.back().isHighSurrogate());
        EXPECT_FALSE(piece.front().isLowSurrogate());
    }
}

TEST_P(DocumentTextPieces, ReadTogetherGiveTheRawText) {
    QTextDocument document;
    fill(document, std::get<0>(GetParam()));
    // Here the separators stay as they are, unlike in the LF pieces above.
    EXPECT_EQ(platform::rawDocumentText(document, std::get<1>(GetParam())), document.toRawText());
}

TEST_P(DocumentTextPieces, PositionsOfACharacterAreThoseOfTheRawText) {
    QTextDocument document;
    fill(document, std::get<0>(GetParam()));
    const QString raw = document.toRawText();
    const int length = document.characterCount();
    // The end of a range is exclusive. The ranges are the whole document, an inner stretch, a
    // single position, bounds beyond both ends that must be clamped, and a reversed one that
    // yields nothing. In the plain document the separators lie at 13, 37, 61 and so on.
    for (const auto& [from, to] : {std::pair{0, length}, std::pair{5, length - 7}, std::pair{40, 41},
                                   std::pair{-3, 2 * length}, std::pair{30, 10}}) {
        std::vector<int> expected;
        for (int at = std::max(from, 0); at < std::min(to, static_cast<int>(raw.size())); ++at)
            if (raw[at] == QChar::LineSeparator)
                expected.push_back(at);
        EXPECT_EQ(platform::positionsOf(document, QChar::LineSeparator, from, to, std::get<1>(GetParam())),
                  expected)
            << "from " << from << " to " << to;
    }
}

// Size 1 is smaller than a surrogate pair, and 100000 is more than any of these documents holds;
// the edited one stays below 1200 units.
INSTANTIATE_TEST_SUITE_P(Documents, DocumentTextPieces,
                         ::testing::Combine(::testing::Values("plain", "formatted", "edited"),
                                            ::testing::Values(1, 3, 7, 64, 100000)));

// Even an empty document counts one character, the end of its only paragraph. That end must not
// come out as a piece, and a read with nothing to take still counts as complete.
TEST(DocumentText, AnEmptyDocumentHasNoPieces) {
    QTextDocument document;
    const Pieces pieces = piecesOf(document, 4);
    EXPECT_TRUE(pieces.complete);
    EXPECT_TRUE(pieces.texts.isEmpty());
    EXPECT_EQ(platform::rawDocumentText(document, 4), QString());
}

TEST(DocumentText, AFalseTakeStopsThePieces) {
    QTextDocument document;
    fill(document, "plain");
    std::atomic<int> converted{0};
    int taken = 0;

    const bool complete = platform::forEachTextPieceLf(
        document, 5,
        [&](QString text) {
            ++converted;
            return text.toUtf8();
        },
        [&](const QByteArray&) { return ++taken < 2; });

    EXPECT_FALSE(complete);
    EXPECT_EQ(taken, 2);
    // 961 / 5 is 192. Pieces converted ahead of the one refused are allowed, so the test sets only
    // an upper bound.
    EXPECT_LT(converted, document.characterCount() / 5); // far from every piece was read
}

// A failure in converting a piece, or in taking one, reaches the caller, and only once no thread is still
// converting.
TEST(DocumentText, AFailureInAPieceReachesTheCallerAfterEveryThread) {
    QTextDocument document;
    fill(document, "plain");
    const qsizetype pieces = piecesOf(document, 5).texts.size();
    for (const bool inTake : {false, true}) {
        std::atomic<int> started{0}, converting{0};
        int taken = 0;
        const auto convert = [&](QString text) {
            ++converting;
            // True for exactly one call, the third to get here on whichever thread. When the take
            // is to fail, started is not counted at all.
            const bool fails = !inTake && started++ == 2;
            QByteArray bytes = text.toUtf8();
            // Counted down before the throw, so that a failing conversion also leaves the counter
            // at zero and anything else means a thread still inside convert.
            --converting;
            if (fails)
                throw std::runtime_error("cannot convert");
            return bytes;
        };
        const auto take = [&](const QByteArray&) {
            // The first take raises taken to 1 and the second throws before counting, so taken
            // ends at 1.
            if (inTake && taken == 1)
                throw std::runtime_error("cannot take");
            return ++taken > 0;
        };
        EXPECT_THROW(platform::forEachTextPieceLf(document, 5, convert, take), std::runtime_error)
            << "in take " << inTake;
        EXPECT_EQ(converting, 0) << "in take " << inTake;
        if (inTake)
            EXPECT_EQ(taken, 1);
        else
            EXPECT_LT(taken, pieces) << "the failed piece is never taken";
    }
}

// The text is read on other threads only while the document stands still: a change made meanwhile by a
// callback on this thread, to the text or only to its formats, is a failure that reaches the caller once no
// thread still reads. The change comes with the last piece, when no thread reads any more, so that the test
// itself races with nothing.
TEST(DocumentText, AChangeWhileTheTextIsReadIsAFailure) {
    // The first change alters the text; the second makes three characters bold, leaving text and
    // length as they were, so comparing lengths would not notice it.
    const std::function<void(QTextDocument&)> changes[] = {
        [](QTextDocument& document) { QTextCursor(&document).insertText(QStringLiteral("x")); },
        [](QTextDocument& document) {
            QTextCursor cursor(&document);
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 3);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
        },
    };
    for (const auto& change : changes) {
        for (const int pieceChars : {5, 1 << 20}) { // several pieces, and one
            QTextDocument document;
            fill(document, "plain");
            // A first read counts the pieces, so that take below can tell which one is the last.
            const qsizetype pieces = piecesOf(document, pieceChars).texts.size();
            std::atomic<int> converting{0};
            qsizetype taken = 0;
            const auto convert = [&](QString text) {
                ++converting;
                QByteArray bytes = text.toUtf8();
                --converting;
                return bytes;
            };
            const auto take = [&](const QByteArray&) {
                if (++taken == pieces)
                    change(document);
                return true;
            };
            // Every piece has been taken by the time of the change, yet the call must throw rather
            // than report a complete read.
            EXPECT_THROW(platform::forEachTextPieceLf(document, pieceChars, convert, take),
                         platform::DocumentChanged)
                << pieceChars;
            EXPECT_EQ(converting, 0);
            // Unchanged, the same document reads as before.
            EXPECT_TRUE(piecesOf(document, pieceChars).complete);
        }
    }

    // A search whose first piece, searched on this thread, changes the document starts no threads on it.
    QTextDocument document;
    fill(document, "plain");
    const int length = document.characterCount() - 1;
    const auto ranges = platform::outwardRanges(document, 0, length, true, 2, 64);
    // With ranges left after the first, a count of one below proves that the search stopped, not
    // that it ran out of ranges.
    ASSERT_GT(ranges.size(), 2u);
    std::atomic<int> searched{0};
    EXPECT_THROW(platform::firstFound(document, ranges,
                                      [&](std::size_t index, QString) -> std::int64_t {
                                          ++searched;
                                          if (index == 0)
                                              QTextCursor(&document).insertText(QStringLiteral("x"));
                                          return -1;
                                      }),
                 platform::DocumentChanged);
    EXPECT_EQ(searched, 1);
}

} // namespace
