/*
 * Creates registry keys and reads and writes string values, addressed by one path that begins with
 * a root key's name. Each operation splits the path, calls the registry and returns an Outcome:
 * the stage it stopped at and the status. Two sets of methods share these operations. The plain
 * ones keep handles and status in members and show no box for a registry failure; the reporting
 * ones use local handles and show it. A malformed path brings up a box in both, from the splitting
 * itself.
 */
#include "settings/RegistryStore.h"

namespace settings {

using namespace platform;

namespace {
constexpr std::uint32_t kBufferLength = 255;
}

// The match is exact and case-sensitive. An unknown name gives 0, which split takes as failure.
HKEY RegRootFromName(const QString& name) {
    static const std::pair<const char*, HKEY> roots[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", HKEY_DYN_DATA},
    };
    for (const auto& [rootName, handle] : roots)
        if (name == QLatin1String(rootName))
            return handle;
    return 0;
}

// Several codes share one text. An unlisted code is shown as a number: 6 comes out with three
// spaces before it, -1 with two.
QString RegErrorText(long code) {
    switch (code) {
    case 1009:
    case 1015:
        return QStringLiteral("The Registry Database is corrupt!");
    case 2:
    case 1010:
        return QStringLiteral("Bad Key Name");
    case 1011:
        return QStringLiteral("Can't Open Key");
    case 4:
    case 1012:
        return QStringLiteral("Can't Read Key");
    case 5:
        return QStringLiteral("Access to this key is denied");
    case 1013:
        return QStringLiteral("Can't Write Key");
    case 8:
    case 14:
        return QStringLiteral("Out of memory");
    case 87:
        return QStringLiteral("Invalid Parameter");
    case 234:
        return QStringLiteral("There is more data than the buffer has been allocated to hold.");
    default:
        // The number's text form puts a space before a non-negative number.
        return QStringLiteral("Undefined Error Code:  ") + (code >= 0 ? QStringLiteral(" ") : QString()) +
               QString::number(code);
    }
}

// Cuts path in place: "HKEY_CURRENT_USER\Software\App" has its first backslash at 17, so pos is
// 18, the root name is the first 17 characters and path becomes "Software\App". A rejected path
// leaves both arguments as they were.
void RegistryStore::RegSplitPath(QString& path, HKEY& root) {
    const int pos = path.indexOf(QLatin1Char('\\')) + 1;
    if (path.endsWith(QLatin1Char('\\')) || !path.startsWith(QLatin1String("HKEY_"))) {
        messageBoxes_.MsgBox(QStringLiteral("Incorrect Format:") + QStringLiteral("\n\n") + path, vbOKOnly,
                             kApplicationTitle);
        return;
    }
    if (pos > 0) {
        // The root must be looked up before path is overwritten, since its name is read from path.
        root = RegRootFromName(path.left(pos - 1));
        path = path.mid(pos);
    } else {
        // A root name alone is accepted and stands for the root key itself, with an empty subkey.
        root = RegRootFromName(path);
        path.clear();
    }
}

// Zeroing root first makes it the success flag, because RegSplitPath returns nothing. A name such
// as "HKEY_FOO\Bar" passes the format check without a message and still fails here, as its root
// stays 0.
bool RegistryStore::split(const QString& path, QString& subKey, HKEY& root) {
    subKey = path;
    root = 0;
    RegSplitPath(subKey, root);
    return root != 0;
}

// Reads into a buffer filled with spaces, so whatever the call does not overwrite can be trimmed
// off. On failure *text is left untouched.
long RegistryStore::queryText(HKEY key, const QString& name, QString* text) {
    QString buffer(static_cast<int>(kBufferLength), QLatin1Char(' '));
    std::uint32_t length = kBufferLength;
    std::uint32_t type = REG_SZ;
    const long status = RegQueryValueExA(key, name, 0, &type, buffer, &length);
    if (status == ERROR_SUCCESS) {
        // Only spaces are trimmed, as the store's contract says; tabs and other white space are text.
        qsizetype first = 0, last = buffer.size();
        while (first < last && buffer.at(first) == QLatin1Char(' '))
            ++first;
        while (last > first && buffer.at(last - 1) == QLatin1Char(' '))
            --last;
        *text = buffer.mid(first, last - first);
        // Must follow the trim, as it drops the last character left. For "abc" with a terminating
        // null, the buffer holds four characters and 251 spaces; the trim leaves the four and this
        // leaves "abc". Spaces at the end of a value survive, shielded by the null, while leading
        // ones are lost. On an empty string it does nothing.
        text->chop(1);
    }
    return status;
}

// The key is closed again before returning, so the caller's key holds a handle that is no longer
// open.
RegistryStore::Outcome RegistryStore::createKey(const QString& path, HKEY& root, HKEY& key) {
    QString subKey;
    if (!split(path, subKey, root))
        return {Stage::Path, ERROR_SUCCESS};
    const long status = RegCreateKeyA(root, subKey, &key);
    if (status != ERROR_SUCCESS)
        return {Stage::Key, status};
    RegCloseKey(key);
    return {Stage::Done, status};
}

RegistryStore::Outcome RegistryStore::setString(const QString& path, const QString& name,
                                                const QString& value, HKEY& root, HKEY& key) {
    QString subKey;
    if (!split(path, subKey, root))
        return {Stage::Path, ERROR_SUCCESS};
    // Opening does not create: a missing key ends at Stage::Key, so the key has to be created
    // beforehand.
    long status = RegOpenKeyExA(root, subKey, 0, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return {Stage::Key, status};
    status = RegSetValueExA(key, name, 0, REG_SZ, value, static_cast<std::uint32_t>(value.size()));
    // Closed whether or not the write succeeded; status still holds the write's result.
    RegCloseKey(key);
    return {status == ERROR_SUCCESS ? Stage::Done : Stage::Value, status};
}

// Stage::Key means the key did not open, Stage::Value that it opened but the value could not be
// read. *text is set only with Stage::Done.
RegistryStore::Outcome RegistryStore::getString(const QString& path, const QString& name, HKEY& root,
                                                HKEY& key, QString* text) {
    QString subKey;
    if (!split(path, subKey, root))
        return {Stage::Path, ERROR_SUCCESS};
    long status = RegOpenKeyExA(root, subKey, 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS)
        return {Stage::Key, status};
    status = queryText(key, name, text);
    RegCloseKey(key);
    return {status == ERROR_SUCCESS ? Stage::Done : Stage::Value, status};
}

RegistryStore::Outcome RegistryStore::scratch(Outcome outcome) {
    // A path that does not split reaches no registry function, so it leaves the last status standing.
    if (outcome.stage != Stage::Path)
        RegStatus = outcome.status;
    return outcome;
}

// Stage::Path returns false without a box here, because RegSplitPath has already shown one for a
// malformed path.
bool RegistryStore::report(Outcome outcome, const QString& keyTitle, const QString& valueTitle) {
    if (outcome.stage == Stage::Key || outcome.stage == Stage::Value)
        messageBoxes_.MsgBox(RegErrorText(outcome.status), vbCritical,
                             outcome.stage == Stage::Key ? keyTitle : valueTitle);
    return outcome.stage == Stage::Done;
}

void RegistryStore::RegCreateKeyPath(const QString& path) {
    scratch(createKey(path, RegRootHandle, RegKeyHandle));
}

void RegistryStore::RegSetString(const QString& path, const QString& name, const QString& value) {
    scratch(setString(path, name, value, RegRootHandle, RegKeyHandle));
}

QVariant RegistryStore::RegGetString(const QString& path, const QString& name) {
    QString text;
    // Three results can be told apart: an invalid QVariant for a path that does not split,
    // kReadFailed when opening or reading fails, and otherwise the text, which may be empty.
    switch (scratch(getString(path, name, RegRootHandle, RegKeyHandle, &text)).stage) {
    case Stage::Path:
        return QVariant();
    case Stage::Key:
    case Stage::Value:
        return kReadFailed;
    case Stage::Done:
        break;
    }
    return text;
}

bool RegistryStore::RegCreateKeyReporting(const QString& path) {
    HKEY root = 0, key = 0;
    // createKey never ends at Stage::Value, so the second title is not used; a failure shows its
    // box with an empty title.
    return report(createKey(path, root, key), QString(), QString());
}

bool RegistryStore::RegSetStringReporting(const QString& path, const QString& name, const QString& value) {
    HKEY root = 0, key = 0;
    return report(setString(path, name, value, root, key), QStringLiteral("Registry Open Error"),
                  QStringLiteral("Registry Write Error"));
}

QString RegistryStore::RegGetStringReporting(const QString& path, const QString& name) {
    HKEY root = 0, key = 0;
    QString text;
    // A path that does not split also ends in the marker string, though report shows no box for
    // it.
    if (!report(getString(path, name, root, key, &text), QStringLiteral("Registry Open Error"),
                QStringLiteral("Registry Query Error")))
        return QStringLiteral("REGISTRY_ERROR");
    return text;
}

} // namespace settings
