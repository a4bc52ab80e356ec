// A text appended in bulk must leave the document as QTextCursor::insertText leaves it: the same blocks,
// fragments, revisions and signals, the same behaviour under later edits and undo, and a layout that sees
// every new paragraph.
#include "platform/richtext/BlockLayout.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "support/RandomEdits.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything of a document a reader can see, block by block and fragment by fragment, with the
// revisions an editor keeps for its changed lines.
std::string structureOf(const QTextDocument& doc) {
    std::ostringstream out;
    out << doc.characterCount() << " chars, " << doc.blockCount() << " blocks, revision " << doc.revision()
        << ", undo " << doc.availableUndoSteps() << '/' << doc.availableRedoSteps() << ", modified "
        << doc.isModified() << '\n';
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        out << "block " << block.position() << '+' << block.length() << " revision " << block.revision()
            << " state " << block.userState() << " format " << block.blockFormatIndex() << '/'
            << block.charFormatIndex() << " visible " << block.isVisible() << '\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            out << "  " << fragment.position() << '+' << fragment.length() << ' '
                << fragment.text().toStdString() << " | " << fragment.charFormatIndex() << '\n';
        }
    }
    return out.str();
}

// What the document told its listeners while it filled.
struct Signals {
    explicit Signals(QTextDocument& doc) {
        QObject::connect(&doc, &QTextDocument::contentsChange, &guard,
                         [this](int from, int removed, int added) {
                             log << "change " << from << ' ' << removed << ' ' << added << '\n';
                         });
        QObject::connect(&doc, &QTextDocument::blockCountChanged, &guard,
                         [this](int count) { log << "blocks " << count << '\n'; });
        QObject::connect(&doc, &QTextDocument::contentsChanged, &guard, [this] { log << "changed\n"; });
        QObject::connect(&doc, &QTextDocument::cursorPositionChanged, &guard,
                         [this](const QTextCursor& c) { log << "cursor " << c.position() << '\n'; });
    }
    QObject guard; // ends the connections with the log
    std::ostringstream log;
};

// Fills both documents as the open does: the first piece with setPlainText, the rest appended at the end
// with undo off, one the ordinary way and one in bulk. A cursor left at the start sees both alike.
void fill(QTextDocument& doc, const std::vector<QString>& pieces, bool bulk) {
    doc.setPlainText(pieces.front());
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    for (size_t i = 1; i < pieces.size(); ++i) {
        cursor.movePosition(QTextCursor::End);
        if (bulk)
            platform::textengine::appendText(cursor, pieces[i]);
        else
            cursor.insertText(pieces[i]);
        EXPECT_EQ(cursor.position(), doc.characterCount() - 1);
    }
    doc.setUndoRedoEnabled(true);
}

void expectAppendedAsInsertText(const std::vector<QString>& pieces, const std::string& name) {
    QTextDocument bulk, expected;
    QTextCursor startOfBulk(&bulk), startOfExpected(&expected);
    std::string bulkSignals, expectedSignals;
    {
        Signals a(bulk), b(expected);
        fill(bulk, pieces, true);
        fill(expected, pieces, false);
        bulkSignals = a.log.str();
        expectedSignals = b.log.str();
    }
    ASSERT_EQ(structureOf(bulk), structureOf(expected)) << name;
    EXPECT_EQ(bulkSignals, expectedSignals) << name;
    EXPECT_EQ(bulk.toPlainText(), expected.toPlainText()) << name;
    EXPECT_EQ(startOfBulk.position(), startOfExpected.position()) << name;
    testsupport::editThenUndoBoth(bulk, expected, 11, 80, true, [&](const char* stage) {
        EXPECT_EQ(structureOf(bulk), structureOf(expected)) << name << ", " << stage;
    });
}

QString lines(int count, int seed) {
    QString text;
    for (int i = 0; i < count; ++i) {
        if ((i + seed) % 5 != 3) // some empty lines, some in a row
            text += QStringLiteral("line %1 of piece %2").arg(i).arg(seed);
        text += QLatin1Char('\n');
    }
    return text;
}

TEST(AppendText, BuildsTheDocumentInsertTextBuilds) {
    const QString sep(QChar::ParagraphSeparator);
    const struct {
        const char* name;
        std::vector<QString> pieces;
    } cases[] = {
        {"lines", {lines(10, 0), lines(40, 1), lines(7, 2)}},
        {"first piece empty", {QString(), lines(5, 1), lines(5, 2)}},
        {"pieces not ending in a line end",
         {QStringLiteral("ab\ncd"), QStringLiteral("ef\ngh"), QStringLiteral("ij"),
          QStringLiteral("kl\nmn")}},
        {"pieces without line ends",
         {QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef\n"), QStringLiteral("gh"),
          QStringLiteral("\nij")}},
        {"only line ends", {QStringLiteral("\n"), QStringLiteral("\n\n\n"), QStringLiteral("\n")}},
        {"every kind of line end",
         {QStringLiteral("a"), QStringLiteral("b\r\nc\rd\ne") + sep + QStringLiteral("f\r\r\ng\n\r"),
          QStringLiteral("\nh") + QChar(0xfdd0) + QStringLiteral("i") + QChar(0xfdd1) +
              QStringLiteral("j\u2028k")}},
        {"a piece starting with a line end",
         {QStringLiteral("ab"), QStringLiteral("\ncd\n"), QStringLiteral("\n")}},
        {"one large piece", {QStringLiteral("start"), lines(3000, 4)}},
    };
    for (const auto& c : cases)
        expectAppendedAsInsertText(c.pieces, c.name);
}

// Pieces of letters and line ends of every kind in random order, short and long, some empty.
TEST(AppendText, BuildsRandomPiecesAsInsertTextDoes) {
    const QChar alphabet[] = {u'a', u'b', u'\n', u'\r', QChar::ParagraphSeparator, QChar::LineSeparator};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        std::vector<QString> pieces(2 + random() % 6);
        for (QString& piece : pieces) {
            const int length = static_cast<int>(random() % (random() % 3 == 0 ? 200 : 6));
            for (int i = 0; i < length; ++i)
                piece += alphabet[random() % (random() % 2 ? 2 : 6)];
        }
        expectAppendedAsInsertText(pieces, "seed " + std::to_string(seed));
    }
}

// Where the bulk way does not apply, the text goes in as insertText puts it.
TEST(AppendText, ElsewhereThanAtTheEndInsertsAsInsertText) {
    QTextDocument bulk, expected;
    for (QTextDocument* doc : {&bulk, &expected})
        doc->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QTextCursor a(&bulk), b(&expected);
    a.setPosition(5);
    b.setPosition(5);
    platform::textengine::appendText(a, QStringLiteral("x\ny"));
    b.insertText(QStringLiteral("x\ny"));
    // With undo on, the insertion is one step to undo.
    a.movePosition(QTextCursor::End);
    b.movePosition(QTextCursor::End);
    platform::textengine::appendText(a, QStringLiteral("\nlast"));
    b.insertText(QStringLiteral("\nlast"));
    EXPECT_EQ(structureOf(bulk), structureOf(expected));
    bulk.undo();
    expected.undo();
    EXPECT_EQ(structureOf(bulk), structureOf(expected));
}

// An editor filled in bulk lays out, scrolls and shows its last line as one filled the ordinary way.
TEST(AppendText, TheLayoutSeesEveryParagraph) {
    QTextEdit bulk, expected;
    for (QTextEdit* edit : {&bulk, &expected}) {
        edit->resize(500, 300);
        platform::BlockLayout::install(edit);
        edit->show();
    }
    const std::vector<QString> pieces{lines(50, 0), lines(2000, 1), lines(3000, 2)};
    fill(*bulk.document(), pieces, true);
    fill(*expected.document(), pieces, false);
    QApplication::processEvents();
    EXPECT_EQ(bulk.document()->documentLayout()->documentSize(),
              expected.document()->documentLayout()->documentSize());
    ASSERT_GT(bulk.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(bulk.verticalScrollBar()->maximum(), expected.verticalScrollBar()->maximum());
    for (QTextEdit* edit : {&bulk, &expected})
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QTextBlock last = bulk.document()->lastBlock().previous();
    EXPECT_EQ(bulk.document()->documentLayout()->blockBoundingRect(last),
              expected.document()->documentLayout()->blockBoundingRect(
                  expected.document()->lastBlock().previous()));
    EXPECT_EQ(bulk.cursorForPosition(QPoint(5, 280)).position(),
              expected.cursorForPosition(QPoint(5, 280)).position());
}

} // namespace
