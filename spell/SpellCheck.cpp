#include "spell/SpellCheck.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Automation.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/LongWork.h"
#include "platform/runtime/MessageBox.h"

#include <QTextEdit>

namespace spell {

namespace {
const QChar kCR(13);
const QString kCrLf = QStringLiteral("\r\n");

std::unique_ptr<platform::AutomationObject> CreateObject(const ObjectFactory& create, const QString& progId) {
    if (!create)
        throw platform::Failure(platform::kCannotCreateObject,
                                QStringLiteral("ActiveX component can't create object"));
    auto object = create(progId);
    if (!object)
        throw platform::Failure(platform::kCannotCreateObject,
                                QStringLiteral("ActiveX component can't create object"));
    return object;
}
} // namespace

QString Str(long long number) {
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

void mnuSpellCheck_Click(platform::RichTextBox& txtEdit, platform::MessageBoxes& messageBoxes,
                         const ObjectFactory& createObject) {
    // Only the creation has a report of its own: without a word processor nothing else is tried.
    std::unique_ptr<platform::AutomationObject> WordBasic;
    try {
        WordBasic = CreateObject(createObject, QStringLiteral("Word.Basic"));
    } catch (const platform::Failure& failure) {
        messageBoxes.MsgBox(QStringLiteral("Error") + Str(failure.Number) + QStringLiteral(" opening Word.") +
                                kCrLf + failure.Description,
                            platform::vbOKOnly);
        return;
    }

    // A later failure closes the object and is reported. The document is replaced only as the last step, so
    // a failure on the way leaves it as it was.
    try {
        // A long text takes a while on its way out, through the check and back: one piece of work, its
        // progress in the title; the pass over the text is most of it.
        platform::LongWork work(txtEdit.widget()->window(), QStringLiteral("Checking"));
        WordBasic->setProgress(work.part(0.05, 0.95), [&work] { work.waited(); });
        WordBasic->FileNew();
        WordBasic->Insert(txtEdit.Text());
        work.step(0.05);
        WordBasic->ToolsSpelling();
        work.step(0.95);
        WordBasic->EditSelectAll();
        QString s = WordBasic->Selection();
        WordBasic->FileExit(2);

        // The scratch document's closing paragraph mark is not part of the text: one CR goes, however many
        // end s.
        if (!s.isEmpty() && s.back() == kCR)
            s.chop(1);

        // Every CR becomes CR LF, whatever follows it. Positions are 0-based and 64-bit, so a line of any
        // length converts; each line is copied once, from where the last CR left off.
        QString Result;
        Result.reserve(s.size() + s.count(kCR));
        qsizetype from = 0;
        qsizetype Pos = s.indexOf(kCR, from);
        while (Pos >= 0) {
            Result += QStringView(s).mid(from, Pos - from);
            Result += kCrLf;
            from = Pos + 1;
            Pos = s.indexOf(kCR, from);
        }
        Result += QStringView(s).mid(from);

        // The whole document becomes the corrected plain text; its formatting is lost.
        txtEdit.setText(Result, work.part(0.95, 1));
    } catch (const platform::Failure& failure) {
        platform::skipOnError([&] { WordBasic->FileExit(2); });
        WordBasic.reset();
        messageBoxes.MsgBox(QStringLiteral("Error") + Str(failure.Number) +
                                QStringLiteral(" during the spelling check.") + kCrLf + failure.Description,
                            platform::vbOKOnly);
    }
}

} // namespace spell
