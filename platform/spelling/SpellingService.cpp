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

void SpellingService::Insert(const QString& text) {
    requireDocument();
    QString paragraphs = text;
    paragraphs.replace(QLatin1String("\r\n"), QLatin1String("\r"));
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
    if (CheckSpelling(scratch_, *dictionary_, *dialogs_))
        messageBoxes_.MsgBox(QStringLiteral("The spelling check is complete."), vbOKOnly | vbInformation);
    insertionPoint_ = std::min(insertionPoint_, scratch_.size());
    allSelected_ = false;
}

void SpellingService::EditSelectAll() {
    requireDocument();
    allSelected_ = true;
}

QString SpellingService::Selection() {
    requireDocument();
    return allSelected_ ? scratch_ + QLatin1Char('\r') : QString();
}

void SpellingService::FileExit(std::int16_t) {
    // Nothing here is ever saved, so every save option closes the same way.
    requireRunning();
    exited_ = true;
    documentOpen_ = false;
    scratch_.clear();
}

} // namespace platform
