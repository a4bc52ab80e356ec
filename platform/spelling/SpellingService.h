#pragma once

// What "Word.Basic" creates on this platform: a scratch text and an interactive spelling check over it,
// answering the WordBasic calls of the spell check.

#include "platform/runtime/Automation.h"
#include "platform/runtime/MessageBox.h"

#include <QString>

#include <memory>

namespace platform {

class SpellDictionary;
class SpellingPresenter;

class SpellingService : public AutomationObject {
public:
    SpellingService(std::unique_ptr<SpellDictionary> dictionary, std::shared_ptr<SpellingPresenter> dialogs,
                    std::shared_ptr<MessageBoxPresenter> messageBoxes);
    ~SpellingService() override;

    void FileNew() override;
    void Insert(const QString& text) override;
    void ToolsSpelling() override;
    void EditSelectAll() override;
    QString Selection() override;
    void FileExit(std::int16_t saveOption) override;
    void setProgress(std::function<void(double done)> step, std::function<void()> waited) override;

private:
    void requireRunning() const;
    void requireDocument() const;

    std::unique_ptr<SpellDictionary> dictionary_;
    std::shared_ptr<SpellingPresenter> dialogs_;
    MessageBoxes messageBoxes_;
    bool documentOpen_ = false;
    bool exited_ = false;
    QString scratch_; // lines end in CR; the closing paragraph mark is not stored
    qsizetype insertionPoint_ = 0;
    bool allSelected_ = false;
    std::function<void(double done)> step_;
    std::function<void()> waited_;
};

} // namespace platform
