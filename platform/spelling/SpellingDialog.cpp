/*
 * Puts one unknown word to the user and hands back the answer. The constructor builds the window
 * from a SpellingQuestion; the answer buttons and an activated suggestion end in finish(), which
 * stores the action with the text of the replacement box and closes the dialog.
 * QtSpellingPresenter runs the dialog modally and returns the stored answer, so its caller waits
 * until the user has decided.
 */
#include "platform/spelling/SpellingDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace platform {

// The replacement box starts with the first suggestion, or with the word itself where there is
// none; Change then returns the word as it was, which CheckSpelling takes as no correction.
SpellingDialog::SpellingDialog(const SpellingQuestion& question, QWidget* parent)
    : QDialog(parent), changeTo_(new QLineEdit(question.suggestions.value(0, question.word), this)) {
    setObjectName(QStringLiteral("dlgSpelling"));
    setWindowTitle(question.language.isEmpty() ? QStringLiteral("Spelling")
                                               : QStringLiteral("Spelling: %1").arg(question.language));

    auto* context = new QTextEdit(this);
    context->setObjectName(QStringLiteral("txtNotInDictionary"));
    context->setReadOnly(true);
    context->setAcceptRichText(false);
    context->setPlainText(question.context);
    QTextCursor word(context->document());
    word.setPosition(static_cast<int>(question.wordStart));
    word.setPosition(static_cast<int>(question.wordStart + question.word.size()), QTextCursor::KeepAnchor);
    QTextCharFormat marked;
    marked.setForeground(Qt::red);
    marked.setFontWeight(QFont::Bold);
    word.mergeCharFormat(marked);
    // Leaves the cursor at the word's end without a selection: the word shows its red rather than
    // the selection colours, and ensureCursorVisible scrolls a long sentence to it.
    word.clearSelection();
    context->setTextCursor(word);
    context->ensureCursorVisible();
    context->setMaximumHeight(context->fontMetrics().lineSpacing() * 5);

    changeTo_->setObjectName(QStringLiteral("txtChangeTo"));

    auto* suggestions = new QListWidget(this);
    suggestions->setObjectName(QStringLiteral("lstSuggestions"));
    suggestions->addItems(question.suggestions);
    if (question.suggestions.isEmpty()) {
        suggestions->addItem(QStringLiteral("(no spelling suggestions)"));
        suggestions->setEnabled(false);
    } else {
        suggestions->setCurrentRow(0);
    }
    // Connected after the first row is chosen, so filling the list does not touch the box. The
    // enabled test keeps the placeholder line from becoming a replacement.
    connect(suggestions, &QListWidget::currentTextChanged, this, [this, suggestions](const QString& text) {
        if (suggestions->isEnabled() && !text.isEmpty())
            changeTo_->setText(text);
    });
    connect(suggestions, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        changeTo_->setText(item->text());
        finish(SpellingAction::Change);
    });

    auto label = [this](const QString& caption, QWidget* buddy) {
        auto* result = new QLabel(caption, this);
        result->setBuddy(buddy);
        return result;
    };
    auto button = [this](const char* name, const QString& caption, SpellingAction action) {
        auto* result = new QPushButton(caption, this);
        result->setObjectName(QLatin1String(name));
        // An auto-default button would take Enter while it has the focus; this way Enter stays
        // with Change.
        result->setAutoDefault(false);
        connect(result, &QPushButton::clicked, this, [this, action] { finish(action); });
        return result;
    };
    QPushButton* change = button("cmdChange", QStringLiteral("&Change"), SpellingAction::Change);
    change->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(button("cmdIgnore", QStringLiteral("&Ignore"), SpellingAction::Ignore));
    buttons->addWidget(button("cmdIgnoreAll", QStringLiteral("Ignore A&ll"), SpellingAction::IgnoreAll));
    buttons->addWidget(
        button("cmdAdd", QStringLiteral("&Add to Dictionary"), SpellingAction::AddToDictionary));
    buttons->addSpacing(12);
    buttons->addWidget(change);
    buttons->addWidget(button("cmdChangeAll", QStringLiteral("C&hange All"), SpellingAction::ChangeAll));
    buttons->addStretch();
    buttons->addWidget(button("cmdCancel", QStringLiteral("Cancel"), SpellingAction::Cancel));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(QStringLiteral("Not in &dictionary:"), context), 0, 0);
    grid->addWidget(context, 1, 0);
    grid->addWidget(label(QStringLiteral("Change &to:"), changeTo_), 2, 0);
    grid->addWidget(changeTo_, 3, 0);
    grid->addWidget(label(QStringLiteral("&Suggestions:"), suggestions), 4, 0);
    grid->addWidget(suggestions, 5, 0);
    grid->addLayout(buttons, 0, 1, 6, 1);
    // With the whole proposal selected, typing replaces it at once.
    changeTo_->setFocus();
    changeTo_->selectAll();
}

// The replacement is stored whatever the action, though CheckSpelling reads it for Change and
// Change All alone. Escape and the window's close button do not pass through here, so answer_
// keeps its initial Cancel.
void SpellingDialog::finish(SpellingAction action) {
    answer_.action = action;
    answer_.replacement = changeTo_->text();
    if (action == SpellingAction::Cancel)
        reject();
    else
        accept();
}

SpellingAnswer QtSpellingPresenter::present(const SpellingQuestion& question) {
    SpellingDialog dialog(question, parent_ ? parent_ : QApplication::activeWindow());
    // The result of exec() is not needed, as the action in the answer already tells Cancel from
    // the rest.
    dialog.exec();
    return dialog.answer();
}

} // namespace platform
