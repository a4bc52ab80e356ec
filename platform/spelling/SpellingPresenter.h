#pragma once

// The interactive spelling dialog, asked once for each word not in the dictionary. The program's presenter
// shows the dialog modally; tests answer as a scripted user.

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

enum class SpellingAction { Change, ChangeAll, Ignore, IgnoreAll, AddToDictionary, Cancel };

struct SpellingQuestion {
    QString word;
    // The sentence around the word, as corrected so far; the word starts at wordStart.
    QString context;
    qsizetype wordStart = 0;
    QStringList suggestions; // best first, as the dictionary ranks them
    QString language;        // the dictionary's language tag, e.g. en_US
};

struct SpellingAnswer {
    SpellingAction action = SpellingAction::Cancel;
    QString replacement; // for Change and Change All
};

class SpellingPresenter {
public:
    virtual ~SpellingPresenter() = default;
    virtual SpellingAnswer present(const SpellingQuestion& question) = 0;
};

class QtSpellingPresenter : public SpellingPresenter {
public:
    // With no parent the dialog sits over the active window, which may be a stay-on-top one.
    explicit QtSpellingPresenter(QWidget* parent = nullptr) : parent_(parent) {}
    SpellingAnswer present(const SpellingQuestion& question) override;

private:
    QWidget* parent_;
};

} // namespace platform
