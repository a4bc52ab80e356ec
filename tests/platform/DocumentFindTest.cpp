// The document's find read in pieces against the document's own find, over texts where the pieces' edges, the
// whole-word rule and the case rule all matter.
#include "platform/richtext/DocumentFind.h"

#include "platform/richtext/DocumentText.h"

#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// What the editor control's Find relied on before: Qt's find from `from`, refused when it ends past limit.
int qtFind(const QTextDocument& document, const QString& text, int from, int limit,
           QTextDocument::FindFlags flags) {
    if (text.isEmpty())
        return -1;
    const QTextCursor match = document.find(text, from, flags);
    // Only the first match needs checking against the limit, since a later one would end further
    // on still. With "ab" found at 4 the match ends at 6, so a limit of 6 gives 4 and a limit of 5
    // gives -1.
    return match.isNull() || match.selectionEnd() > limit ? -1 : match.selectionStart();
}

// Words, spaces, no-break spaces, paragraphs, line breaks inside them, letters of other cases and outside the
// basic plane.
QString randomText(QRandomGenerator& random, int length) {
    // The last two letters outside the basic plane are the small and capital form of one letter,
    // and each takes two QChars. They test the case rule and positions counted in QChars together.
    static const QString pieces[] = {
        QStringLiteral("ab"),     QStringLiteral("AB"),         QStringLiteral("a"),
        QStringLiteral("b"),      QStringLiteral(" "),          QString(QChar::Nbsp),
        QStringLiteral("\n"),     QStringLiteral("1"),          QStringLiteral("\u00e4"),
        QStringLiteral("\u00c4"), QStringLiteral("\U00010428"), QStringLiteral("\U00010400"),
        QStringLiteral("-"),      QString(QChar::LineSeparator)};
    QString text;
    // The text can end one character past length, when a piece of two lands on the last place: at
    // size 4 of 5, adding "ab" gives 6.
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

// The four combinations of the two rules, with {} for neither. The backward flag is left out, as
// findForwards goes one way.
const QTextDocument::FindFlags kFlagSets[] = {QTextDocument::FindWholeWords,
                                              {},
                                              QTextDocument::FindCaseSensitively,
                                              QTextDocument::FindWholeWords |
                                                  QTextDocument::FindCaseSensitively};

TEST(DocumentFind, AgreesWithTheDocumentsFindOnSmallTexts) {
    // A fixed seed gives the same texts, starts and limits on every run, so a round named in a
    // failure can be repeated.
    QRandomGenerator random(20240611);
    // Some of these hold a paragraph separator or a line separator, so a possible occurrence lies
    // across a line end. Whatever Qt's find answers there is what the search in pieces has to
    // answer too.
    const QString soughts[] = {
        QStringLiteral("ab"),    QStringLiteral("a"),       QStringLiteral("b a"),
        QStringLiteral("AB"),    QStringLiteral("\u00e4b"), QStringLiteral("\U00010400"),
        QStringLiteral("ab ab"), QString(QChar::Nbsp),      QStringLiteral("a\u2029b"),
        QStringLiteral("1-a"),   QStringLiteral("b\u2028a")};
    for (int round = 0; round < 300; ++round) {
        QTextDocument document;
        document.setPlainText(randomText(random, 1 + random.bounded(60)));
        // characterCount includes the separator that closes the last paragraph, so one less is the
        // last position a cursor can take.
        const int length = document.characterCount() - 1;
        for (const QString& sought : soughts)
            for (const QTextDocument::FindFlags flags : kFlagSets) {
                // The upper bound of bounded() is left out, so the added one lets the search also
                // start at the very end, where nothing remains to be found.
                const int from = random.bounded(length + 1);
                // Half the searches run to the end, the others to a limit between from and the
                // end, both included. With length 10 and from 7, bounded(4) adds 0 to 3 and the
                // limit falls between 7 and 10.
                const int limit = random.bounded(2) ? length : from + random.bounded(length - from + 1);
                // Pieces of 1 << 20 characters are far longer than these texts of about 60, so
                // each text fits into one piece and the matching rules are tested apart from the
                // piece edges.
                ASSERT_EQ(platform::findForwards(document, sought, from, limit, flags, 1 << 20),
                          qtFind(document, sought, from, limit, flags))
                    << "round " << round << " sought " << sought.toStdString() << " from " << from
                    << " limit " << limit << " flags " << flags.toInt() << "\n"
                    << document.toPlainText().toStdString();
            }
    }
}

// Small pieces, so that occurrences and skipped occurrences cross from one piece into the next everywhere.
TEST(DocumentFind, AgreesWithTheDocumentsFindAcrossPieces) {
    QRandomGenerator random(20240612);
    QTextDocument document;
    document.setPlainText(randomText(random, 8000));
    const int length = document.characterCount() - 1;
    const QString soughts[] = {QStringLiteral("ab"), QStringLiteral("ab ab"), QStringLiteral("b1-a"),
                               QStringLiteral("\U00010428"), QStringLiteral("a\u2028b")};
    // The text of about 8000 characters is some 500, 80 or 4 pieces long at these sizes, so the
    // same occurrences meet the edges at different places.
    for (const int pieceChars : {16, 100, 2000})
        for (const QString& sought : soughts)
            for (const QTextDocument::FindFlags flags : kFlagSets)
                for (int round = 0; round < 20; ++round) {
                    const int from = random.bounded(length + 1);
                    ASSERT_EQ(platform::findForwards(document, sought, from, length, flags, pieceChars),
                              qtFind(document, sought, from, length, flags))
                        << "pieces " << pieceChars << " sought " << sought.toStdString() << " from " << from
                        << " flags " << flags.toInt();
                }
}

// Between the pieces read in vain the search reports how far it has come, rising to the whole; what it finds
// is what it finds without the reports; and a change made from a report stops the search.
TEST(DocumentFind, ReportsItsProgressBetweenPiecesAndStopsWhereTheDocumentChanges) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("alpha beta gamma\n").repeated(2000) + QStringLiteral("omega"));
    const int length = document.characterCount() - 1;
    // Each repeated line has 17 characters, so 2000 of them put "omega" at 34000 and the end at
    // 34005.
    const int omega = length - 5;
    struct Case {
        QString sought;
        int expected;
    };
    // All three searches have to read through to the end: "omega" stands there, "delta" is
    // nowhere, and "eta" occurs in every "beta" but is refused each time as part of a word.
    for (const Case& c : {Case{QStringLiteral("omega"), omega}, Case{QStringLiteral("delta"), -1},
                          Case{QStringLiteral("eta"), -1}}) {
        std::vector<double> reports;
        const auto report = [&](double done) { reports.push_back(done); };
        EXPECT_EQ(platform::findForwards(document, c.sought, 0, length, QTextDocument::FindWholeWords, 1000,
                                         report),
                  c.expected);
        // About 34 pieces of 1000 characters are read, which leaves plenty of gaps for reports.
        // With too few, the checks on their order would prove little.
        ASSERT_GT(reports.size(), 2u) << c.sought.toStdString();
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_GT(reports.front(), 0);
        EXPECT_LE(reports.back(), 1);
        // A search without a result has read everything and must end at exactly 1. One that finds
        // something may stop before that.
        if (c.expected < 0) {
            EXPECT_EQ(reports.back(), 1);
        }
    }
    for (const QString& sought : {QStringLiteral("omega"), QStringLiteral("delta")}) {
        const auto ranges = platform::outwardRanges(document, 0, length, true, 6, 1000);
        std::vector<double> read;
        // A negative result tells firstFound to go on to the next range. The callback gives 1 or
        // -1, so the comparison below shows that reporting does not alter the outcome.
        const auto search = [&](std::size_t, QString raw) -> std::int64_t {
            return raw.contains(sought) ? 1 : -1;
        };
        EXPECT_EQ(platform::firstFound(document, ranges, search, [&](double done) { read.push_back(done); }),
                  platform::firstFound(document, ranges, search));
        ASSERT_GT(read.size(), 2u);
        EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
        EXPECT_LE(read.back(), 1);
    }

    // Each report inserts a letter at the start of the document, which shifts every position the
    // running search still relies on. The search must then throw DocumentChanged instead of
    // returning a position.
    const auto change = [&](double) { QTextCursor(&document).insertText(QStringLiteral("x")); };
    EXPECT_THROW(platform::findForwards(document, QStringLiteral("delta"), 0, length, {}, 1000, change),
                 platform::DocumentChanged);
    // The length is read again because the change above has already made the document longer than
    // the stored value. The callback below finds nothing, so the search goes on until a report
    // changes the text.
    const auto ranges = platform::outwardRanges(document, 0, document.characterCount() - 1, true, 6, 1000);
    EXPECT_THROW(platform::firstFound(
                     document, ranges, [](std::size_t, QString) -> std::int64_t { return -1; }, change),
                 platform::DocumentChanged);
}

} // namespace
