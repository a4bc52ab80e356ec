#include "spell/SpellCheck.h"

#include "app/frmEditor.h"
#include "platform/runtime/Automation.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/MessageBox.h"

#include <memory>

namespace spell {

namespace {
const QChar kCR(13);
const QString kCrLf = QStringLiteral("\r\n");

std::unique_ptr<platform::AutomationObject> CreateObject(app::frmEditor& editor, const QString& progId) {
    const auto& create = editor.services().createObject;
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

void mnuSpellCheck_Click(app::frmEditor& editor) {
    // 1. The only guarded step.
    std::unique_ptr<platform::AutomationObject> WordBasic;
    try {
        WordBasic = CreateObject(editor, QStringLiteral("Word.Basic"));
    } catch (const platform::Failure& failure) {
        editor.messageBoxes().MsgBox(QStringLiteral("Error") + Str(failure.Number) +
                                         QStringLiteral(" opening Word.") + kCrLf + failure.Description,
                                     platform::vbOKOnly);
        return;
    }

    // 2. From here a failure closes the object and is reported; the document changes only in step 13.
    try {
        WordBasic->FileNew();                       // 3.
        WordBasic->Insert(editor.txtEdit().Text()); // 4.
        WordBasic->ToolsSpelling();                 // 5.
        WordBasic->EditSelectAll();                 // 6.
        QString s = WordBasic->Selection();         // 7.
        WordBasic->FileExit(2);                     // 8.

        // 9. One closing CR goes, however many there are.
        if (!s.isEmpty() && s.back() == kCR)
            s.chop(1);

        // 10. Positions are 0-based and 64-bit, so a line of any length converts. Instead of cutting s after
        // each CR, the rest of s starts at from: each line is copied once.
        QString Result;
        Result.reserve(s.size() + s.count(kCR));
        qsizetype from = 0;
        qsizetype Pos = s.indexOf(kCR, from);
        // 11. Every CR becomes CR LF, whatever follows it.
        while (Pos >= 0) {
            Result += QStringView(s).mid(from, Pos - from);
            Result += kCrLf;
            from = Pos + 1;
            Pos = s.indexOf(kCR, from);
        }
        // 12.
        Result += QStringView(s).mid(from);

        // 13. The whole document becomes the corrected plain text; its formatting is lost.
        editor.txtEdit().setText(Result);
    } catch (const platform::Failure& failure) {
        platform::skipOnError([&] { WordBasic->FileExit(2); });
        WordBasic.reset();
        editor.messageBoxes().MsgBox(QStringLiteral("Error") + Str(failure.Number) +
                                         QStringLiteral(" during the spelling check.") + kCrLf +
                                         failure.Description,
                                     platform::vbOKOnly);
    }
    // 14. The object is released as the command ends.
}

} // namespace spell
