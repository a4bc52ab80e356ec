// Every command that changes the document is taken back by exactly one Undo, whatever the selection: the
// document comes back with the format of every character, and an edit made before the command stays.

#include "QStringPrinting.h"
#include "find/FindDialogOwner.h"
#include "find/frmFind.h"
#include "support/EditorFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <stdexcept>

using platform::RichTextBox;
using testsupport::EditorTest;

namespace {

// The document's text before and after the edit made before each command.
const QString kUnedited = QStringLiteral("alpha beta <i>\r\ngamma\r\ndelta");
const QString kEdited = kUnedited + QStringLiteral("!");

class UndoFixture : public EditorTest {
public: // for the commands of the table
    using EditorTest::dialogs;
    using EditorTest::editor;
    using EditorTest::txt;
    void trigger(const char* item) { editor().menuItem(QLatin1String(item))->trigger(); }

protected:
    // "alpha beta <i>" and "gamma", a line break, "delta" as two paragraphs; "beta" bold, "gamma" red and
    // italic, "delta" underlined, the first paragraph justified (as RTF can give it), the second centred, so
    // that every alignment changes something. Then "!" typed at the end: the edit before the command.
    void makeDocument() {
        txt().setText(QStringLiteral("alpha beta <i>\r\ngamma\u2028delta"));
        format(6, 4, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
        format(16, 5, [](QTextCharFormat& f) {
            f.setForeground(QColor(Qt::red));
            f.setFontItalic(true);
        });
        format(23, 5, [](QTextCharFormat& f) { f.setFontUnderline(true); });
        for (const auto& [block, alignment] : {std::pair{txt().document()->firstBlock(), Qt::AlignJustify},
                                               std::pair{txt().document()->lastBlock(), Qt::AlignHCenter}}) {
            QTextBlockFormat aligned;
            aligned.setAlignment(alignment);
            QTextCursor(block).mergeBlockFormat(aligned);
        }
        txt().document()->clearUndoRedoStacks();
        txt().setSelStart(txt().TextLength());
        QTest::keyClicks(txt().widget(), QStringLiteral("!"));
        ASSERT_EQ(txt().Text(), kEdited);
    }

    template <class Change> void format(int start, int length, Change change) {
        QTextCursor cursor(txt().document());
        cursor.setPosition(txt().toDocumentPosition(start));
        cursor.setPosition(txt().toDocumentPosition(start + length), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        change(f);
        cursor.mergeCharFormat(f);
    }

    // The document with every character's format and, with caret true, where the caret stands and the format
    // it gives what is typed next.
    QString state(bool caret) {
        QString s = txt().document()->toHtml();
        if (caret) {
            const auto flag = [](platform::Tristate t) { return t ? (*t ? '1' : '0') : '?'; };
            s += QStringLiteral("\ncaret %1: %2%3%4%5 %6")
                     .arg(txt().SelStart())
                     .arg(flag(txt().SelBold()))
                     .arg(flag(txt().SelItalic()))
                     .arg(flag(txt().SelUnderline()))
                     .arg(flag(txt().SelStrikeThru()))
                     .arg(txt().SelColor().value_or(0xFFFFFFFF));
        }
        return s;
    }
};

struct Command {
    const char* name;
    std::function<void(UndoFixture&)> run;
    bool movesCaret = false; // the command or its Undo puts the caret or a selection elsewhere
};

struct Selection {
    const char* name;
    std::int64_t start, length; // length -1: Select All
};

void PrintTo(const Command& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(const Selection& s, std::ostream* out) {
    *out << s.name;
}

// Cut with nothing selected changes nothing and records nothing; every other row is one step.
int expectedUndos(const Command& command, const Selection& selection) {
    return std::string(command.name) == "Cut" && selection.length == 0 ? 0 : 1;
}

const Command kCommands[] = {
    {"Typing", [](UndoFixture& f) { QTest::keyClicks(f.txt().widget(), QStringLiteral("xy z")); }},
    {"Paste",
     [](UndoFixture& f) {
         QGuiApplication::clipboard()->setText(QStringLiteral("pasted\ntext"));
         f.trigger("mnuEditItem2");
     }},
    {"Cut", [](UndoFixture& f) { f.trigger("mnuEditItem0"); }},
    {"Bold", [](UndoFixture& f) { f.trigger("mnuStyleBold"); }},
    {"Italic", [](UndoFixture& f) { f.trigger("mnuStyleItalic"); }},
    {"Underline", [](UndoFixture& f) { f.trigger("mnuStyleUnderline"); }},
    {"Strikethrough", [](UndoFixture& f) { f.trigger("mnuStyleStrikethrough"); }},
    {"FontColor",
     [](UndoFixture& f) {
         f.dialogs->chooseColor(0x00AA00);
         f.trigger("mnuFontColor");
     }},
    {"AlignLeft", [](UndoFixture& f) { f.trigger("mnuAlignLeft"); }, true},
    {"AlignCenter", [](UndoFixture& f) { f.trigger("mnuAlignCenter"); }, true},
    {"AlignRight", [](UndoFixture& f) { f.trigger("mnuAlignRight"); }, true},
    {"InsertTimeAndDate", [](UndoFixture& f) { f.trigger("mnuTimeDate"); }},
    {"ColorHtmlTags", [](UndoFixture& f) { f.trigger("mnuHTMLcolor"); }, true},
    {"ReplaceWith",
     [](UndoFixture& f) {
         f.trigger("mnuFind");
         find::frmFind* dialog = find::LoadedFindDialog(f.editor());
         ASSERT_NE(dialog, nullptr);
         dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("gamma"));
         dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("GAMMA!"));
         dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
         ASSERT_TRUE(f.txt().Text().contains(QStringLiteral("GAMMA!"))) << f.txt().Text().toStdString();
     },
     true},
};

const Selection kSelections[] = {
    {"Empty", 2, 0},
    {"OneCharacter", 7, 1},
    {"WholeDocument", 0, -1},
    {"Mixed", 8, 11}, // from inside the bold word over the paragraph end into the red one
};

// The document made, the row's selection taken and the state before the command kept.
class UndoSteps : public UndoFixture, public ::testing::WithParamInterface<std::tuple<Command, Selection>> {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        const auto& [command, selection] = GetParam();
        makeDocument();
        if (selection.length < 0) {
            trigger("mnuSelectAll");
        } else {
            txt().setSelStart(selection.start);
            txt().setSelLength(selection.length);
        }
        caret = selection.length == 0 && !command.movesCaret;
        before = now();
    }
    QString now() { return state(caret); }
    void run() { std::get<0>(GetParam()).run(*this); }

    bool caret = false;
    QString before;
};

std::string rowName(const ::testing::TestParamInfo<std::tuple<Command, Selection>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

TEST_P(UndoSteps, OneUndoRestoresTheDocumentExactly) {
    const auto& [command, selection] = GetParam();
    run();
    const QString after = now();
    const int expected = expectedUndos(command, selection);
    if (expected == 0) {
        EXPECT_EQ(after, before) << "the command changes nothing";
        trigger("mnuUndo");
        EXPECT_EQ(txt().Text(), kUnedited) << "Undo takes back the edit before the command";
        return;
    }
    ASSERT_NE(after, before) << "the command changes the document or the caret's format";

    int undos = 0;
    while (undos < 4 && now() != before) {
        trigger("mnuUndo");
        ++undos;
    }
    EXPECT_EQ(now(), before);
    EXPECT_EQ(undos, expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoSteps,
                         ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kSelections)),
                         rowName);

class RepeatedCommand : public UndoSteps {};

// Applied again, an alignment or a colour changes nothing and records no step that an Undo would seem to
// do nothing for: one Undo takes back the first application.
TEST_P(RepeatedCommand, RecordsNoSecondStep) {
    run();
    const QString once = now();
    run();
    ASSERT_EQ(now(), once);

    trigger("mnuUndo");
    EXPECT_EQ(now(), before);
}

const Command& commandNamed(const char* name) {
    for (const Command& command : kCommands)
        if (std::string(command.name) == name)
            return command;
    throw std::invalid_argument(name);
}

INSTANTIATE_TEST_SUITE_P(Commands, RepeatedCommand,
                         ::testing::Combine(::testing::Values(commandNamed("AlignRight"),
                                                              commandNamed("FontColor")),
                                            ::testing::ValuesIn(kSelections)),
                         rowName);

// The Font command sets the control's base font, not the selection's: the document's characters keep their
// formats and no undo step is recorded, so Undo still takes back the edit before it.
TEST_F(UndoFixture, FontChangesTheBaseFontAndRecordsNoStep) {
    makeDocument();
    txt().setSelStart(0);
    txt().setSelLength(5);
    dialogs->answers.push_back([](platform::DialogKind, platform::CommonDialog& d) {
        d.FontName = QStringLiteral("DejaVu Serif");
        d.FontSize = 14;
        return true;
    });
    trigger("mnuFont");
    ASSERT_EQ(txt().Font().Name, QStringLiteral("DejaVu Serif"));

    trigger("mnuUndo");
    EXPECT_EQ(txt().Text(), kUnedited);
    EXPECT_EQ(txt().Font().Name, QStringLiteral("DejaVu Serif"));
}

// Typing after a style given to the caret is a step of its own, and the caret's step still comes before
// the edit made before it.
TEST_F(UndoFixture, TypingWithTheCaretsNewStyleIsAStepOfItsOwn) {
    makeDocument();
    txt().setSelStart(5);
    trigger("mnuStyleBold");
    QTest::keyClicks(txt().widget(), QStringLiteral("ZZ"));
    txt().setSelStart(6);
    txt().setSelLength(1);
    ASSERT_EQ(txt().SelBold(), true);

    trigger("mnuUndo");
    EXPECT_EQ(txt().Text(), kEdited);
    trigger("mnuUndo");
    EXPECT_EQ(txt().Text(), kEdited);
    trigger("mnuUndo");
    EXPECT_EQ(txt().Text(), kUnedited);
}

} // namespace
