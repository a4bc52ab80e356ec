/*
 * Walks a text word by word, asks the presenter about words the dictionary rejects, and builds the
 * corrected text beside the unchanged original. Positions from the boundary finders refer to the
 * original, while the context shown to the user mixes corrected text before the word with original
 * text after it; CorrectedText translates between the two. The caller's text is assigned once, at
 * the end or on Cancel. Replacements are not checked themselves, since the walk stays on the
 * original.
 */
#include "platform/spelling/SpellingPass.h"

#include "platform/spelling/SpellDictionary.h"
#include "platform/spelling/SpellingPresenter.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {
// How much of a long sentence the dialog shows on each side of the word.
constexpr qsizetype kContextReach = 160;
// How many characters are checked between two reports of the progress.
constexpr qsizetype kStepChars = 1 << 16;

// The word finder also yields spaces and punctuation, which have no letter and are passed over.
// "don't" is checked, "--" and "mp3" are not. Going by code points keeps letters outside the
// 16-bit range whole.
bool isCheckable(QStringView segment) {
    bool letter = false;
    for (const char32_t c : segment.toUcs4()) {
        if (QChar::isDigit(c))
            return false;
        letter = letter || QChar::isLetter(c);
    }
    return letter;
}

// Builds the corrected text while the word finder walks the original, so a correction costs its own length
// and not the length of the whole text.
class CorrectedText {
public:
    explicit CorrectedText(const QString& original) : original_(original) { text_.reserve(original.size()); }

    // Copies the original up to position (not before what is already copied).
    void copyTo(qsizetype position) {
        text_.append(QStringView(original_).mid(copied_, position - copied_));
        copied_ = position;
    }
    // Calls must come in text order without overlap. Replacing "alot" at 10 to 14 with "a lot"
    // adds 1 to the total shift and records (14, 1).
    void replace(qsizetype start, qsizetype end, const QString& replacement) {
        copyTo(start);
        text_.append(replacement);
        copied_ = end;
        shift_ += replacement.size() - (end - start);
        shifts_.emplace_back(end, shift_);
    }
    // Where a position of the original at or before the copied part now lies.
    qsizetype correctedPosition(qsizetype position) const {
        // Finds the last correction ending at or before the position and adds its total shift.
        // With (14, 1) recorded, 13 stays 13 and 14 becomes 15. The search relies on the ends
        // being in ascending order.
        auto after = std::upper_bound(
            shifts_.begin(), shifts_.end(), position,
            [](qsizetype p, const std::pair<qsizetype, qsizetype>& s) { return p < s.first; });
        return position + (after == shifts_.begin() ? 0 : std::prev(after)->second);
    }
    const QString& text() const { return text_; }
    QString finish() {
        copyTo(original_.size());
        return std::move(text_);
    }

private:
    // Held by reference, so the original must outlive this object.
    const QString& original_;
    QString text_;
    qsizetype copied_ = 0;
    qsizetype shift_ = 0;
    std::vector<std::pair<qsizetype, qsizetype>> shifts_; // (end in the original, total shift from there)
};

// The sentence around the word at [start, end), with the corrections made before the word.
void describeContext(const QString& original, const CorrectedText& corrected, qsizetype start, qsizetype end,
                     QTextBoundaryFinder& sentences, SpellingQuestion& question) {
    sentences.setPosition(start);
    const qsizetype sentenceStart =
        sentences.isAtBoundary() ? start : std::max<qsizetype>(0, sentences.toPreviousBoundary());
    sentences.setPosition(end);
    qsizetype sentenceEnd = sentences.isAtBoundary() ? end : sentences.toNextBoundary();
    if (sentenceEnd < 0)
        sentenceEnd = original.size();

    // The caller has copied the original up to the word, so the corrected text ends where the word
    // begins. If that text is 500 long and its sentence starts at 200, the context starts at 340
    // and the word at 160 within it.
    const qsizetype from =
        std::max(corrected.correctedPosition(sentenceStart), corrected.text().size() - kContextReach);
    const qsizetype to = std::min(sentenceEnd, end + kContextReach);
    question.context = corrected.text().mid(from) + original.mid(start, to - start);
    question.wordStart = corrected.text().size() - from;
    // Drops the space after the sentence, but stops at the end of the word.
    while (question.context.size() > question.wordStart + question.word.size() &&
           question.context.back().isSpace())
        question.context.chop(1);
}
} // namespace

bool CheckSpelling(QString& text, SpellDictionary& dictionary, SpellingPresenter& presenter,
                   const std::function<void(double done)>& step, const std::function<void()>& waited) {
    const QString original = text;
    CorrectedText corrected(original);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, original);
    // Made at the first unknown word, so a text without any needs no search for sentences.
    std::optional<QTextBoundaryFinder> sentences;
    QHash<QString, QString> changeAll;
    qsizetype nextStep = kStepChars;

    for (qsizetype start = 0, end = words.toNextBoundary(); end >= 0;
         start = end, end = words.toNextBoundary()) {
        // Reports come at word boundaries: in a text of 200000 characters the first is at about
        // 0.33. An empty text does not get here, so the division is by a positive size.
        if (step && start >= nextStep) {
            step(static_cast<double>(start) / static_cast<double>(original.size()));
            nextStep = start + kStepChars;
        }
        const QStringView segment = QStringView(original).mid(start, end - start);
        if (!isCheckable(segment))
            continue;
        const QString word = segment.toString();
        // Looked up before the dictionary, by exact spelling: a Change All for "teh" leaves "Teh"
        // to be asked about.
        if (const auto known = changeAll.constFind(word); known != changeAll.cend()) {
            corrected.replace(start, end, *known);
            continue;
        }
        if (dictionary.check(word))
            continue;

        // describeContext needs the corrected text to reach exactly to the word.
        corrected.copyTo(start);
        if (!sentences)
            sentences.emplace(QTextBoundaryFinder::Sentence, original);
        SpellingQuestion question;
        question.word = word;
        question.suggestions = dictionary.suggest(word);
        question.language = dictionary.language();
        describeContext(original, corrected, start, end, *sentences, question);

        const SpellingAnswer answer = presenter.present(question);
        if (waited)
            waited();
        switch (answer.action) {
        case SpellingAction::ChangeAll:
            // Stored even if the replacement equals the word, which then passes without a question
            // for the rest of this check.
            changeAll.insert(word, answer.replacement);
            [[fallthrough]];
        case SpellingAction::Change:
            if (answer.replacement != word) {
                // An empty replacement deletes the word, leaving the spaces around it, and is no
                // correction for the dictionary to learn.
                if (!answer.replacement.isEmpty())
                    dictionary.storeReplacement(word, answer.replacement);
                corrected.replace(start, end, answer.replacement);
            }
            break;
        case SpellingAction::Ignore:
            // Nothing is remembered, so the next occurrence is asked about again.
            break;
        case SpellingAction::IgnoreAll:
            dictionary.ignoreAll(word);
            break;
        case SpellingAction::AddToDictionary:
            dictionary.add(word);
            break;
        case SpellingAction::Cancel:
            // The rest of the original is copied unchanged, so a cancelled check still yields the
            // whole text.
            text = corrected.finish();
            return false;
        }
    }
    text = corrected.finish();
    return true;
}

} // namespace platform
