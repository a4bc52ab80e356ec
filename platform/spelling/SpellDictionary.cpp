/*
 * Checks words and suggests corrections through Enchant, whose functions are looked up at run time
 * in the shared library. open() starts a broker, takes the first listed language whose dictionary
 * can be had, and hands both handles to a SpellDictionary, which releases them in its destructor.
 * The word methods convert to UTF-8 and call through the table that enchant() keeps. They do not
 * test that table for null, as open() builds an object only after the library has loaded.
 */
#include "platform/spelling/SpellDictionary.h"

#include "platform/runtime/Failure.h"
#include "platform/runtime/LibraryCalls.h"

#include <enchant.h>

namespace platform {

namespace {
// Debian's ordering prefers Aspell for English; the dictionaries the program installs are Hunspell's.
constexpr const char* kProviderOrdering = "hunspell,nuspell,aspell";

// Enchant calls this once for each provider; the last argument is the pointer given to
// brokerDescribe, here the running count.
void countProvider(const char*, const char*, const char*, void* count) {
    ++*static_cast<int*>(count);
}
void countDictionary(const char*, const char*, const char*, const char*, void* count) {
    ++*static_cast<int*>(count);
}

[[noreturn]] void cannotCreate(const QString& description) {
    throw Failure(kCannotCreateObject, description);
}

// Enchant is loaded when spelling is first checked, not with every start of the program.
struct Enchant {
    // decltype takes each signature from enchant.h without using the function itself, so the table
    // matches the header and adds no link dependency.
    decltype(&::enchant_broker_init) brokerInit = nullptr;
    decltype(&::enchant_broker_describe) brokerDescribe = nullptr;
    decltype(&::enchant_broker_free) brokerFree = nullptr;
    decltype(&::enchant_broker_dict_exists) brokerDictExists = nullptr;
    decltype(&::enchant_broker_set_ordering) brokerSetOrdering = nullptr;
    decltype(&::enchant_broker_request_dict) brokerRequestDict = nullptr;
    decltype(&::enchant_broker_list_dicts) brokerListDicts = nullptr;
    decltype(&::enchant_broker_free_dict) brokerFreeDict = nullptr;
    decltype(&::enchant_dict_check) dictCheck = nullptr;
    decltype(&::enchant_dict_suggest) dictSuggest = nullptr;
    decltype(&::enchant_dict_free_string_list) dictFreeStringList = nullptr;
    decltype(&::enchant_dict_add) dictAdd = nullptr;
    decltype(&::enchant_dict_add_to_session) dictAddToSession = nullptr;
    decltype(&::enchant_dict_store_replacement) dictStoreReplacement = nullptr;
};

// The library's calls, or nothing when it is not installed.
const Enchant* enchant() {
    // Runs once, at the first call. A failed load is kept as null too, so a library installed
    // later is found only after a restart.
    static const Enchant* const loaded = []() -> const Enchant* {
        static Enchant calls;
        LibraryCalls resolve(QStringLiteral("enchant-2"), 2);
        resolve(calls.brokerInit, "enchant_broker_init");
        resolve(calls.brokerDescribe, "enchant_broker_describe");
        resolve(calls.brokerFree, "enchant_broker_free");
        resolve(calls.brokerDictExists, "enchant_broker_dict_exists");
        resolve(calls.brokerSetOrdering, "enchant_broker_set_ordering");
        resolve(calls.brokerRequestDict, "enchant_broker_request_dict");
        resolve(calls.brokerListDicts, "enchant_broker_list_dicts");
        resolve(calls.brokerFreeDict, "enchant_broker_free_dict");
        resolve(calls.dictCheck, "enchant_dict_check");
        resolve(calls.dictSuggest, "enchant_dict_suggest");
        resolve(calls.dictFreeStringList, "enchant_dict_free_string_list");
        resolve(calls.dictAdd, "enchant_dict_add");
        resolve(calls.dictAddToSession, "enchant_dict_add_to_session");
        resolve(calls.dictStoreReplacement, "enchant_dict_store_replacement");
        return resolve.ok() ? &calls : nullptr;
    }();
    return loaded;
}
} // namespace

std::unique_ptr<SpellDictionary> SpellDictionary::open(const QStringList& languages) {
    const Enchant* const calls = enchant();
    // Null both where the library did not load and where its broker did not start; the two share
    // one message.
    EnchantBroker* broker = calls ? calls->brokerInit() : nullptr;
    if (!broker)
        cannotCreate(QStringLiteral("The spelling service (Enchant) could not be started."));
    int providers = 0;
    calls->brokerDescribe(broker, countProvider, &providers);
    if (providers == 0) {
        // cannotCreate() throws, so the broker has to be freed before it is called.
        calls->brokerFree(broker);
        cannotCreate(QStringLiteral("The spelling service (Enchant) has no spelling engine installed."));
    }
    for (const QString& language : languages) {
        const QByteArray tag = language.toUtf8();
        // With de_AT, de and en_US listed and only de installed, de_AT is passed over here and de
        // is opened.
        if (tag.isEmpty() || !calls->brokerDictExists(broker, tag.constData()))
            continue;
        // The ordering is kept per language and decides which engine serves the request, so it is
        // set before the dictionary is asked for.
        calls->brokerSetOrdering(broker, tag.constData(), kProviderOrdering);
        // The new object takes over broker and dictionary, which is why the broker is not freed on
        // this path.
        if (EnchantDict* dict = calls->brokerRequestDict(broker, tag.constData()))
            return std::unique_ptr<SpellDictionary>(new SpellDictionary(broker, dict, language));
    }
    // No listed language could be opened. Counting whatever dictionaries there are picks between
    // the two messages, and has to happen while the broker still exists.
    int dictionaries = 0;
    calls->brokerListDicts(broker, countDictionary, &dictionaries);
    calls->brokerFree(broker);
    if (dictionaries == 0)
        cannotCreate(QStringLiteral("No spelling dictionary is installed."));
    cannotCreate(QStringLiteral("No spelling dictionary is installed for %1.")
                     .arg(languages.join(QLatin1String(" or "))));
}

// For de_AT the list is de_AT, de, en_US. For en_US it is en_US, en, as removeDuplicates keeps the
// first of two equal entries. The C locale names no language and leaves en_US alone.
QStringList SpellDictionary::localeLanguages(const QLocale& locale) {
    QStringList languages;
    if (locale.language() != QLocale::C) {
        const QString name = locale.name(); // de_AT
        languages << name << name.section(QLatin1Char('_'), 0, 0);
    }
    languages << QStringLiteral("en_US");
    languages.removeDuplicates();
    return languages;
}

SpellDictionary::SpellDictionary(str_enchant_broker* broker, str_enchant_dict* dict, QString language)
    : broker_(broker), dict_(dict), language_(std::move(language)) {}

// The dictionary belongs to the broker, so it is released first.
SpellDictionary::~SpellDictionary() {
    enchant()->brokerFreeDict(broker_, dict_);
    enchant()->brokerFree(broker_);
}

// Enchant answers 0 for a known word and a positive number for an unknown one. The length passed
// is in UTF-8 bytes, not characters: 4 for "für".
bool SpellDictionary::check(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    // A negative answer is the engine failing on the word; the user is not asked about it.
    return enchant()->dictCheck(dict_, utf8.constData(), utf8.size()) <= 0;
}

QStringList SpellDictionary::suggest(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    // Null where there is nothing to suggest, which gives an empty list below.
    char** list = enchant()->dictSuggest(dict_, utf8.constData(), utf8.size(), &count);
    QStringList suggestions;
    for (size_t i = 0; list && i < count; ++i)
        suggestions << QString::fromUtf8(list[i]);
    // The array and its strings are Enchant's to free; the loop has already copied them into
    // QStrings.
    if (list)
        enchant()->dictFreeStringList(dict_, list);
    return suggestions;
}

// Goes into the user's personal word list, which outlasts the program, whereas ignoreAll() keeps a
// word only for the session.
void SpellDictionary::add(const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    enchant()->dictAdd(dict_, utf8.constData(), utf8.size());
}

void SpellDictionary::ignoreAll(const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    enchant()->dictAddToSession(dict_, utf8.constData(), utf8.size());
}

// The misspelt word goes first and its correction second. Nothing comes back, so whether the
// engine uses the pair does not show here.
void SpellDictionary::storeReplacement(const QString& word, const QString& replacement) {
    const QByteArray from = word.toUtf8(), to = replacement.toUtf8();
    enchant()->dictStoreReplacement(dict_, from.constData(), from.size(), to.constData(), to.size());
}

} // namespace platform
