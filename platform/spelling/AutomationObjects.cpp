/*
 * Turns a ProgID into the object behind it: Word.Basic becomes a SpellingService over an opened
 * dictionary, given the environment's presenters, and other names raise Failure.
 */
#include "platform/spelling/AutomationObjects.h"

#include "platform/runtime/Failure.h"
#include "platform/spelling/SpellDictionary.h"
#include "platform/spelling/SpellingService.h"

namespace platform {

std::unique_ptr<AutomationObject> CreateObject(const QString& progId,
                                               const AutomationEnvironment& environment) {
    if (progId.compare(QLatin1String("Word.Basic"), Qt::CaseInsensitive) != 0)
        throw Failure(kCannotCreateObject);
    const QStringList languages =
        environment.languages.isEmpty() ? SpellDictionary::localeLanguages() : environment.languages;
    // A Failure from open() passes straight to the caller, before a service is built.
    return std::make_unique<SpellingService>(SpellDictionary::open(languages), environment.spellingDialogs,
                                             environment.messageBoxes);
}

} // namespace platform
