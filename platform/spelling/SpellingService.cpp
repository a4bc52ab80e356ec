/*
 * Keeps one scratch text in memory and runs the spelling check over it. A caller opens it with
 * FileNew, fills it with Insert, corrects it with ToolsSpelling, and reads it back through
 * EditSelectAll and Selection. Text calls before FileNew fail with kNoDocument; after FileExit
 * every call but setProgress fails with kServiceClosed.
 */
#include "platform/spelling/SpellingService.h"

#include "platform/runtime/Failure.h"
#include "platform/spelling/SpellDictionary.h"
#include "platform/spelling/SpellingPass.h"
#include "platform/spelling/SpellingPresenter.h"

#include <algorithm>

namespace platform {

SpellingService::SpellingService(std::unique_ptr<SpellDictionary> dictionary,
                                 std::shared_ptr<SpellingPresenter> dialogs,
                                 std::shared_ptr<MessageBoxPresenter> messageBoxes)
    : dictionary_(std::move(dictionary)), dialogs_(std::move(dialogs)),
      messageBoxes_(std::move(messageBoxes)) {}

// Defined here because the header only declares SpellDictionary, and unique_ptr needs the full
// type to delete it.
SpellingService::~SpellingService() = default;

void SpellingService::requireRunning() const {
    if (exited_)
        throw Failure(kServiceClosed, QStringLiteral("The spelling service has been closed."));
}

void SpellingService::requireDocument() const {
    requireRunning();
    if (!documentOpen_)
        throw Failure(kNoDocument);
}

void SpellingService::FileNew() {
    requireRunning();
    documentOpen_ = true;
    scratch_.clear();
    insertionPoint_ = 0;
    allSelected_ = false;
}

namespace {

// text with every CR LF as CR, in one pass: QString::replace moves the rest of the text again for each
// match it shortens, which for a long text of short lines takes seconds.
QString crLfAsCr(const QString& text) {
    QString paragraphs(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* const out = paragraphs.data();
    qsizetype kept = 0;
    // Drops an LF only directly after a CR, so a lone LF stays: "a\r\nb\nc" becomes "a\rb\nc". The
    // result cannot outgrow the input, so the buffer suffices.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (in[i] != QLatin1Char('\n') || i == 0 || in[i - 1] != QLatin1Char('\r'))
            out[kept++] = in[i];
    paragraphs.truncate(kept);
    return paragraphs;
}

} // namespace

void SpellingService::Insert(const QString& text) {
    requireDocument();
    QString paragraphs = crLfAsCr(text);
    // Inserting over a full selection replaces the text, as in an editor.
    if (allSelected_) {
        scratch_.clear();
        insertionPoint_ = 0;
        allSelected_ = false;
    }
    scratch_.insert(insertionPoint_, paragraphs);
    insertionPoint_ += paragraphs.size();
}

void SpellingService::ToolsSpelling() {
    requireDocument();
    if (!dialogs_)
        throw Failure(kInvalidCall, QStringLiteral("The spelling dialog is not available."));
    // A cancelled check shows no completion message, but its corrections stay in scratch_.
    if (CheckSpelling(scratch_, *dictionary_, *dialogs_, step_, waited_)) {
        messageBoxes_.MsgBox(QStringLiteral("The spelling check is complete."), vbOKOnly | vbInformation);
        if (waited_)
            waited_();
    }
    // Corrections can shorten the text, and an insertion point past its end would be invalid.
    insertionPoint_ = std::min(insertionPoint_, scratch_.size());
    allSelected_ = false;
}

void SpellingService::EditSelectAll() {
    requireDocument();
    allSelected_ = true;
}

QString SpellingService::Selection() {
    requireDocument();
    // Adds the closing paragraph mark that scratch_ leaves out, so an empty document selects as a
    // single CR.
    return allSelected_ ? scratch_ + QLatin1Char('\r') : QString();
}

void SpellingService::setProgress(std::function<void(double done)> step, std::function<void()> waited) {
    step_ = std::move(step);
    waited_ = std::move(waited);
}

// A second call raises kServiceClosed, as the first has set exited_.
void SpellingService::FileExit(std::int16_t) {
    // Nothing here is ever saved, so every save option closes the same way.
    requireRunning();
    exited_ = true;
    documentOpen_ = false;
    scratch_.clear();
}

} // namespace platform
