#include "SpellFixture.h"

#include "platform/runtime/Failure.h"

namespace spelltest {

using platform::SpellingAction;
using platform::SpellingAnswer;
using platform::SpellingQuestion;

SpellingAnswer ScriptedUser::present(const SpellingQuestion& question) {
    // Recorded before the queue is looked at, so a question that nobody scripted still counts in
    // asked.
    asked.push_back(question);
    if (answers.empty())
        return {SpellingAction::Cancel, QString()};
    // Taken off the queue before it runs, so an answer may itself queue further answers.
    Answer next = std::move(answers.front());
    answers.pop_front();
    return next(question);
}

void ScriptedUser::answer(SpellingAction action, const QString& replacement) {
    answers.push_back([action, replacement](const SpellingQuestion&) {
        return SpellingAnswer{action, replacement};
    });
}

void ScriptedUser::chooseSuggestion(const QString& suggestion, SpellingAction action) {
    answers.push_back([this, suggestion, action](const SpellingQuestion& question) {
        const qsizetype rank = question.suggestions.indexOf(suggestion);
        chosenRanks.push_back(rank);
        return rank < 0 ? SpellingAnswer{SpellingAction::Cancel, QString()}
                        : SpellingAnswer{action, suggestion};
    });
}

void ScriptedWordBasic::call(const QString& name) {
    // Logged before the throw, so a failing call is the last entry in the record. An empty failAt_
    // matches no call name.
    log_->calls.push_back(name);
    if (name == failAt_)
        throw platform::Failure(kFailureNumber, failureDescription());
}

void ScriptedWordBasic::Insert(const QString& text) {
    log_->inserted = text;
    call(QStringLiteral("Insert"));
}

QString ScriptedWordBasic::Selection() {
    call(QStringLiteral("Selection"));
    return selection_;
}

void ScriptedWordBasic::FileExit(std::int16_t saveOption) {
    log_->exitOption = saveOption;
    call(QStringLiteral("FileExit"));
}

void SpellTest::SetUp() {
    FreshSettings::SetUp();
    // Enchant keeps the personal word list in $XDG_CONFIG_HOME/enchant, but GLib reads that variable only
    // once per process; naming the folder here gives each test a word list of its own.
    qputenv("ENCHANT_CONFIG_DIR", (configDir() + QStringLiteral("/enchant")).toLocal8Bit());
    factory = [this](const QString& progId) {
        progIds.push_back(progId);
        return platform::CreateObject(progId, environment());
    };
}

void SpellTest::TearDown() {
    editor_.reset();
    qunsetenv("ENCHANT_CONFIG_DIR");
}

platform::AutomationEnvironment SpellTest::environment() const {
    platform::AutomationEnvironment result;
    result.spellingDialogs = user;
    result.messageBoxes = boxes;
    result.languages = languages;
    return result;
}

std::unique_ptr<platform::AutomationObject> SpellTest::createService() {
    // Bypasses factory, so progIds gains no entry here.
    return platform::CreateObject(QStringLiteral("Word.Basic"), environment());
}

void SpellTest::scriptWordBasic(const QString& selection, const QString& failAt) {
    factory = [this, selection,
               failAt](const QString& progId) -> std::unique_ptr<platform::AutomationObject> {
        progIds.push_back(progId);
        return std::make_unique<ScriptedWordBasic>(calls, selection, failAt);
    };
}

app::frmEditor& SpellTest::editor() {
    if (!editor_) {
        app::EditorServices services;
        services.messageBoxes = boxes;
        services.dialogs = dialogs;
        services.endProgram = [this] { ++programEnds; };
        // Looks up factory at call time, so scriptWordBasic takes effect even after the editor has
        // been made.
        services.createObject = [this](const QString& progId) { return factory(progId); };
        editor_ = std::make_unique<app::frmEditor>(std::move(services));
        editor_->Load();
    }
    return *editor_;
}

QString SpellTest::personalWordList() const {
    return configDir() + QStringLiteral("/enchant/en_US.dic");
}

} // namespace spelltest
