#pragma once

// The spelling dialog: the word not in the dictionary in its sentence, suggestions, a replacement box and the
// six answers. Closing it any other way is Cancel.

#include "platform/spelling/SpellingPresenter.h"

#include <QDialog>

class QLineEdit;

namespace platform {

class SpellingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpellingDialog(const SpellingQuestion& question, QWidget* parent = nullptr);

    SpellingAnswer answer() const { return answer_; }

private:
    void finish(SpellingAction action);

    QLineEdit* changeTo_;
    SpellingAnswer answer_;
};

} // namespace platform
