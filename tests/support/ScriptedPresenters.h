#pragma once

// Presenters that answer modal dialogs the way a scripted user would, and record what was shown.

#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

class RecordingMessageBoxes : public platform::MessageBoxPresenter {
public:
    int present(const platform::MessageBoxRequest& request) override {
        shown.push_back(request);
        if (answers.empty())
            return platform::vbOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<platform::MessageBoxRequest> shown;
    std::deque<int> answers; // buttons to press, in order; OK once they run out
};

// Each answer sees the dialog's state when shown; it returns true for OK (after writing the result into the
// dialog) or false for cancel. With no answer left, a dialog is cancelled.
class ScriptedDialogs : public platform::DialogPresenter {
public:
    using Answer = std::function<bool(platform::DialogKind, platform::CommonDialog&)>;

    bool present(platform::DialogKind kind, platform::CommonDialog& dialog) override {
        shown.push_back({kind, dialog.Filter, dialog.FilterIndex, dialog.InitDir, dialog.FileName});
        if (answers.empty())
            return false;
        Answer answer = std::move(answers.front());
        answers.pop_front();
        return answer(kind, dialog);
    }

    // Convenience answers.
    void chooseFile(const QString& path) {
        answers.push_back([path](platform::DialogKind, platform::CommonDialog& d) {
            d.FileName = path;
            return true;
        });
    }
    void cancel() {
        answers.push_back([](platform::DialogKind, platform::CommonDialog&) { return false; });
    }
    void chooseColor(platform::OleColor color) {
        answers.push_back([color](platform::DialogKind, platform::CommonDialog& d) {
            d.Color = color;
            return true;
        });
    }

    struct Shown {
        platform::DialogKind kind;
        QString filter;
        int filterIndex;
        QString initDir;
        QString fileName;
    };
    std::vector<Shown> shown;
    std::deque<Answer> answers;
};

} // namespace testsupport
