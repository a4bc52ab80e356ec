#pragma once

// One spelling dictionary of the installed ones, through Enchant, with the user's personal word list.
// Enchant stays out of this header.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

struct str_enchant_broker;
struct str_enchant_dict;

namespace platform {

class SpellDictionary {
public:
    // The dictionary of the first language in the list that has one installed. Raises Failure 429 where
    // Enchant cannot start, has no spelling engine, or no dictionary for any of the languages.
    static std::unique_ptr<SpellDictionary> open(const QStringList& languages);
    // The languages to try for a locale: its own (de_AT), its language alone (de), then English (US).
    static QStringList localeLanguages(const QLocale& locale = QLocale());

    ~SpellDictionary();
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

    QString language() const { return language_; }
    bool check(const QString& word) const;
    QStringList suggest(const QString& word) const;
    // Into the personal word list, which outlives this dictionary (Enchant keeps it in its user config
    // folder).
    void add(const QString& word);
    // Accepted until this dictionary is closed.
    void ignoreAll(const QString& word);
    // Lets the engine rank this correction higher next time.
    void storeReplacement(const QString& word, const QString& replacement);

private:
    SpellDictionary(str_enchant_broker* broker, str_enchant_dict* dict, QString language);

    str_enchant_broker* broker_;
    str_enchant_dict* dict_;
    QString language_;
};

} // namespace platform
