#pragma once

// Spell-check tests: a real Enchant dictionary with its personal word list in the test's own config folder,
// a scripted user answering the spelling dialog, and an editor whose "Word.Basic" a test can replace.

#include "app/frmEditor.h"
#include "platform/spelling/AutomationObjects.h"
#include "platform/spelling/SpellingPresenter.h"
#include "support/ScriptedPresenters.h"
#include "support/TestEnvironment.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace spelltest {

// Answers each question in turn; with no answer left it cancels. Every question is recorded.
class ScriptedUser : public platform::SpellingPresenter {
public:
    using Answer = std::function<platform::SpellingAnswer(const platform::SpellingQuestion&)>;

    platform::SpellingAnswer present(const platform::SpellingQuestion& question) override;

    void answer(platform::SpellingAction action, const QString& replacement = QString());
    // Picks the suggestion by its text, wherever the dictionary ranks it; cancels where it is not offered.
    void chooseSuggestion(const QString& suggestion,
                          platform::SpellingAction action = platform::SpellingAction::Change);

    std::vector<platform::SpellingQuestion> asked;
    std::deque<Answer> answers;
    std::vector<qsizetype> chosenRanks; // index of each chosen suggestion, -1 where it was missing
};

// A "Word.Basic" that records its calls, returns a chosen text from Selection and can fail at one call.
struct ScriptedCalls {
    std::vector<QString> calls;
    QString inserted;
    int exitOption = -1;
};

class ScriptedWordBasic : public platform::AutomationObject {
public:
    ScriptedWordBasic(std::shared_ptr<ScriptedCalls> log, QString selection, QString failAt)
        : log_(std::move(log)), selection_(std::move(selection)), failAt_(std::move(failAt)) {}

    void FileNew() override { call(QStringLiteral("FileNew")); }
    void Insert(const QString& text) override;
    void ToolsSpelling() override { call(QStringLiteral("ToolsSpelling")); }
    void EditSelectAll() override { call(QStringLiteral("EditSelectAll")); }
    QString Selection() override;
    void FileExit(std::int16_t saveOption) override;

    static constexpr int kFailureNumber = 4605;
    static QString failureDescription() { return QStringLiteral("The scripted call failed."); }

private:
    void call(const QString& name);

    std::shared_ptr<ScriptedCalls> log_;
    QString selection_;
    QString failAt_;
};

class SpellTest : public testsupport::FreshSettings {
protected:
    void SetUp() override;
    void TearDown() override;

    // The real spelling service, as the program creates it, over the test's presenters.
    platform::AutomationEnvironment environment() const;
    std::unique_ptr<platform::AutomationObject> createService();

    // "Word.Basic" becomes a scripted object returning selection from Selection (failing at failAt, if
    // named).
    void scriptWordBasic(const QString& selection, const QString& failAt = QString());

    // The editor, made on first use with createObject routed through factory.
    app::frmEditor& editor();

    QString personalWordList() const;

    std::shared_ptr<testsupport::RecordingMessageBoxes> boxes =
        std::make_shared<testsupport::RecordingMessageBoxes>();
    std::shared_ptr<testsupport::ScriptedDialogs> dialogs = std::make_shared<testsupport::ScriptedDialogs>();
    std::shared_ptr<ScriptedUser> user = std::make_shared<ScriptedUser>();
    std::shared_ptr<ScriptedCalls> calls = std::make_shared<ScriptedCalls>();
    QStringList languages{QStringLiteral("en_US")};
    std::vector<QString> progIds;
    int programEnds = 0;
    std::function<std::unique_ptr<platform::AutomationObject>(const QString&)> factory;

private:
    std::unique_ptr<app::frmEditor> editor_;
};

} // namespace spelltest
