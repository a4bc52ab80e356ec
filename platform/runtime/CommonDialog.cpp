/*
 * Runs the file, font and colour dialogs over one set of shared properties. Each Show call passes
 * its kind to the presenter, which fills a Qt dialog from the properties, waits for the user and,
 * on OK only, writes the choice back. That result then seeds the next dialog of the kind. The
 * filter text and start folder are translated into Qt's terms on the way.
 */
#include "platform/runtime/CommonDialog.h"

#include "platform/runtime/Failure.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QRegularExpression>

namespace platform {

CommonDialog::CommonDialog(std::shared_ptr<DialogPresenter> presenter) : presenter_(std::move(presenter)) {}

bool CommonDialog::show(DialogKind kind) {
    // Without a presenter the dialog counts as cancelled, so CancelError applies then too.
    const bool accepted = presenter_ && presenter_->present(kind, *this);
    if (!accepted && CancelError)
        throw Failure(kCancelError);
    return accepted;
}

bool CommonDialog::ShowOpen() {
    return show(DialogKind::Open);
}
bool CommonDialog::ShowSave() {
    return show(DialogKind::Save);
}
bool CommonDialog::ShowFont() {
    return show(DialogKind::Font);
}
bool CommonDialog::ShowColor() {
    return show(DialogKind::Color);
}

QStringList CommonDialog::qtFilters() const {
    const QStringList items = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Items come in pairs of description and patterns, and a last item without a partner is
    // ignored. "Text (*.txt)|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
    for (int i = 0; i + 1 < items.size(); i += 2) {
        QString description = items.at(i).trimmed();
        QStringList patterns = items.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // An entry without patterns would have nothing to match, so it is left out.
        if (patterns.isEmpty())
            continue;
        // The description often names its patterns already; Qt reads them from the last parentheses.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString CommonDialog::startFolder() const {
    const QFileInfo info(InitDir);
    return !InitDir.isEmpty() && info.isDir() ? info.absoluteFilePath() : QDir::homePath();
}

bool QtDialogPresenter::present(DialogKind kind, CommonDialog& dialog) {
    // Owned by the active window, so that a dialog stays above an editor that is kept on top.
    QWidget* const parent = parent_ ? parent_ : QApplication::activeWindow();
    switch (kind) {
    case DialogKind::Open:
    case DialogKind::Save: {
        QFileDialog files(parent, dialog.DialogTitle, dialog.startFolder());
        files.setAcceptMode(kind == DialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Opening needs a file that exists, while saving may name a new one.
        files.setFileMode(kind == DialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const QStringList filters = dialog.qtFilters();
        files.setNameFilters(filters);
        // FilterIndex counts from 1, while the list counts from 0. A value outside the list, such
        // as the initial 0, leaves the choice to Qt.
        if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
            files.selectNameFilter(filters.at(dialog.FilterIndex - 1));
        if (!dialog.FileName.isEmpty())
            files.selectFile(dialog.FileName);
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
            return false;
        dialog.FileName = files.selectedFiles().constFirst();
        // Back to counting from 1: the third filter, at 2, gives 3. A filter that is not found
        // gives -1 + 1 = 0, which again means no choice.
        dialog.FilterIndex = static_cast<int>(filters.indexOf(files.selectedNameFilter())) + 1;
        return true;
    }
    case DialogKind::Font: {
        QFont initial(dialog.FontName);
        // Qt accepts only point sizes above 0, so other values fall back to 9.
        initial.setPointSizeF(dialog.FontSize > 0 ? dialog.FontSize : 9.0);
        initial.setBold(dialog.FontBold);
        initial.setItalic(dialog.FontItalic);
        initial.setUnderline(dialog.FontUnderline);
        initial.setStrikeOut(dialog.FontStrikethru);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
        // getFont returns the initial font on cancel, so only ok tells a cancel from an unchanged
        // choice.
        if (!ok)
            return false;
        dialog.FontName = chosen.family();
        dialog.FontSize = static_cast<float>(chosen.pointSizeF());
        dialog.FontBold = chosen.bold();
        dialog.FontItalic = chosen.italic();
        dialog.FontUnderline = chosen.underline();
        dialog.FontStrikethru = chosen.strikeOut();
        return true;
    }
    case DialogKind::Color: {
        const QColor chosen = QColorDialog::getColor(fromOleColor(dialog.Color), parent);
        // An invalid colour is how QColorDialog reports a cancel.
        if (!chosen.isValid())
            return false;
        dialog.Color = toOleColor(chosen);
        return true;
    }
    }
    return false;
}

} // namespace platform
