/*
 * Checks, suggests and learns words through one Enchant broker and one dictionary requested from
 * it. SpellDictionary::open tries language tags in order of preference and builds an object only
 * once a dictionary has loaded, so the other methods use dict_ without testing it. Words are
 * passed to Enchant as UTF-8 with their length in bytes.
 */
#include "platform/SpellDictionary.h"

#include "platform/Failure.h"

#include <enchant.h>

namespace platform {

namespace {
// Debian's ordering prefers Aspell for English; the dictionaries the program installs are Hunspell's.
constexpr const char* kProviderOrdering = "hunspell,nuspell,aspell";

// Enchant calls this once per provider; count must point to the caller's int.
void countProvider(const char*, const char*, const char*, void* count) {
    ++*static_cast<int*>(count);
}
void countDictionary(const char*, const char*, const char*, const char*, void* count) {
    ++*static_cast<int*>(count);
}

[[noreturn]] void cannotCreate(const QString& description) {
    throw Failure(kCannotCreateObject, description);
}
} // namespace

std::unique_ptr<SpellDictionary> SpellDictionary::open(const QStringList& languages) {
    EnchantBroker* broker = enchant_broker_init();
    if (!broker)
        cannotCreate(QStringLiteral("The spelling service (Enchant) could not be started."));
    int providers = 0;
    enchant_broker_describe(broker, countProvider, &providers);
    if (providers == 0) {
        // No object owns the broker yet, so it is freed before the throw.
        enchant_broker_free(broker);
        cannotCreate(QStringLiteral("The spelling service (Enchant) has no spelling engine installed."));
    }
    for (const QString& language : languages) {
        const QByteArray tag = language.toUtf8();
        if (tag.isEmpty() || !enchant_broker_dict_exists(broker, tag.constData()))
            continue;
        // Set before the request, because the ordering decides which provider Enchant asks first
        // for this tag.
        enchant_broker_set_ordering(broker, tag.constData(), kProviderOrdering);
        // A dictionary that is listed can still fail to load; the loop then moves on to the next
        // language.
        if (EnchantDict* dict = enchant_broker_request_dict(broker, tag.constData()))
            return std::unique_ptr<SpellDictionary>(new SpellDictionary(broker, dict, language));
    }
    // The count only chooses the message, and it must be taken while the broker still exists.
    int dictionaries = 0;
    enchant_broker_list_dicts(broker, countDictionary, &dictionaries);
    enchant_broker_free(broker);
    if (dictionaries == 0)
        cannotCreate(QStringLiteral("No spelling dictionary is installed."));
    cannotCreate(QStringLiteral("No spelling dictionary is installed for %1.")
                     .arg(languages.join(QLatin1String(" or "))));
}

QStringList SpellDictionary::localeLanguages(const QLocale& locale) {
    QStringList languages;
    if (locale.language() != QLocale::C) {
        // de_AT gives de_AT, de, en_US; en_US gives en_US, en, as the later duplicate is dropped.
        const QString name = locale.name(); // de_AT
        languages << name << name.section(QLatin1Char('_'), 0, 0);
    }
    languages << QStringLiteral("en_US");
    languages.removeDuplicates();
    return languages;
}

SpellDictionary::SpellDictionary(str_enchant_broker* broker, str_enchant_dict* dict, QString language)
    : broker_(broker), dict_(dict), language_(std::move(language)) {}

// The dictionary belongs to the broker, so it goes first.
SpellDictionary::~SpellDictionary() {
    enchant_broker_free_dict(broker_, dict_);
    enchant_broker_free(broker_);
}

bool SpellDictionary::check(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    // A negative answer is the engine failing on the word; the user is not asked about it.
    return enchant_dict_check(dict_, utf8.constData(), utf8.size()) <= 0;
}

QStringList SpellDictionary::suggest(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    // The list is Enchant's memory: its strings are copied before it is freed, and a null list
    // gives no suggestions.
    char** list = enchant_dict_suggest(dict_, utf8.constData(), utf8.size(), &count);
    QStringList suggestions;
    for (size_t i = 0; list && i < count; ++i)
        suggestions << QString::fromUtf8(list[i]);
    if (list)
        enchant_dict_free_string_list(dict_, list);
    return suggestions;
}

void SpellDictionary::add(const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    enchant_dict_add(dict_, utf8.constData(), utf8.size());
}

// Lasts only for this Enchant session, whereas add puts the word in the user's personal word list.
void SpellDictionary::ignoreAll(const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    enchant_dict_add_to_session(dict_, utf8.constData(), utf8.size());
}

void SpellDictionary::storeReplacement(const QString& word, const QString& replacement) {
    const QByteArray from = word.toUtf8(), to = replacement.toUtf8();
    enchant_dict_store_replacement(dict_, from.constData(), from.size(), to.constData(), to.size());
}

} // namespace platform
