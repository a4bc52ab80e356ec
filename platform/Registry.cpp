#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {
namespace {

// The one subtree this platform keeps: everything else under HKEY_CURRENT_USER is read-only and empty.
const QString kAppKey = QStringLiteral("software\\tamrel\\zendry");
const QString kKeyMarker = QStringLiteral("%key"); // never the encoding of a value name: those escape '%'

struct OpenKey {
    QString path; // below the app key, folded to lower case; "" for the app key itself
    bool inStore; // false for an ancestor of the app key or a root: it exists but holds nothing
    bool writable;
};

std::map<HKEY, OpenKey>& openKeys() {
    static std::map<HKEY, OpenKey> keys;
    return keys;
}

HKEY nextHandle() {
    static HKEY next = 0x100;
    return next++;
}

bool isRoot(HKEY root) {
    return root >= HKEY_CLASSES_ROOT && root <= HKEY_DYN_DATA;
}

// A group or key name for QSettings, which treats '/' and '\' as separators and compares case-sensitively.
QString encodeName(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("%default");
    return QString::fromLatin1(name.toLower().toUtf8().toPercentEncoding(" "));
}

QString groupOf(const QString& path) {
    return path.isEmpty() ? QStringLiteral("%root") : encodeName(path);
}

// Normalises a subkey: folded, separators single, no leading or trailing backslash.
QString normalise(const QString& subKey) {
    QStringList parts = subKey.toLower().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

enum class Place { InStore, Ancestor, Outside };

Place locate(HKEY root, const QString& path, QString* below) {
    if (root != HKEY_CURRENT_USER)
        return path.isEmpty() ? Place::Ancestor : Place::Outside;
    if (path == kAppKey || path.startsWith(kAppKey + QLatin1Char('\\'))) {
        *below = path.mid(kAppKey.size() + 1);
        return Place::InStore;
    }
    if (path.isEmpty() || kAppKey.startsWith(path + QLatin1Char('\\')))
        return Place::Ancestor;
    return Place::Outside;
}

long statusOf(const QSettings& settings) {
    switch (settings.status()) {
    case QSettings::NoError:
        return ERROR_SUCCESS;
    case QSettings::AccessError:
        return ERROR_ACCESS_DENIED;
    case QSettings::FormatError:
        return ERROR_BADDB;
    }
    return ERROR_BADDB;
}

// What tells one version of the settings file from another. QSettings saves through a new file, so every
// save, by this program or another, gives the file a new identity.
struct FileIdentity {
    bool known = false;
#ifdef Q_OS_UNIX
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
#endif
    bool operator==(const FileIdentity& other) const {
#ifdef Q_OS_UNIX
        return known && other.known && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
#else
        Q_UNUSED(other);
        return false; // nothing cheap to compare: every read opens the file afresh
#endif
    }
};

FileIdentity identityOf(const QString& path) {
    FileIdentity identity;
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        identity.known = errno == ENOENT; // no file is a version too
        return identity;
    }
    identity.known = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
#else
    Q_UNUSED(path);
#endif
    return identity;
}

// Reading a value would otherwise open and parse the whole file for each key looked at; the file as last
// read serves until it changes.
struct ReadStore {
    QString path;
    FileIdentity identity;
    std::unique_ptr<QSettings> settings;
};

ReadStore& readStore() {
    static ReadStore store;
    return store;
}

const QSettings& storeForReading() {
    ReadStore& store = readStore();
    const QString path = RegistryFilePath();
    const FileIdentity now = identityOf(path); // before reading, so that a change during the read is seen
    if (!store.settings || store.path != path || !(store.identity == now)) {
        store.settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        store.path = path;
        store.identity = now;
    }
    return *store.settings;
}

// A store for changes; the next read takes the file afresh.
std::unique_ptr<QSettings> openStore() {
    readStore().settings.reset();
    return std::make_unique<QSettings>(RegistryFilePath(), QSettings::IniFormat);
}

bool keyExists(const QSettings& store, const QString& below) {
    return below.isEmpty() || store.contains(groupOf(below) + QLatin1Char('/') + kKeyMarker);
}

HKEY remember(OpenKey key) {
    HKEY handle = nextHandle();
    openKeys()[handle] = std::move(key);
    return handle;
}

// Keys outside the program's own subtree: an ancestor of it opens, empty and read-only; anything else gives
// outsideStatus. Returns nothing for a key of the store, whose path below the program's key goes to below.
std::optional<long> openOutsideStore(HKEY root, const QString& subKey, HKEY* result, long outsideStatus,
                                     QString* below) {
    if (!isRoot(root) || !result)
        return ERROR_INVALID_HANDLE;
    const QString path = normalise(subKey);
    switch (locate(root, path, below)) {
    case Place::Outside:
        return outsideStatus;
    case Place::Ancestor:
        *result = remember({path, false, false});
        return ERROR_SUCCESS;
    case Place::InStore:
        break;
    }
    return std::nullopt;
}

} // namespace

QString RegistryFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tamrel/Zendry.conf");
}

long RegCreateKeyA(HKEY root, const QString& subKey, HKEY* result) {
    QString below;
    if (const auto status = openOutsideStore(root, subKey, result, ERROR_ACCESS_DENIED, &below))
        return *status;
    auto store = openStore();
    if (store->status() == QSettings::AccessError)
        return ERROR_ACCESS_DENIED;
    if (!QDir().mkpath(QFileInfo(RegistryFilePath()).absolutePath()))
        return ERROR_ACCESS_DENIED;
    // Every missing parent comes into being with the key, as the registry's do.
    QStringList parts = below.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (int i = 1; i <= parts.size(); ++i) {
        const QString key = groupOf(parts.mid(0, i).join(QLatin1Char('\\'))) + QLatin1Char('/') + kKeyMarker;
        if (!store->contains(key))
            store->setValue(key, 1);
    }
    store->sync();
    if (long status = statusOf(*store); status != ERROR_SUCCESS)
        return status;
    *result = remember({below, true, true});
    return ERROR_SUCCESS;
}

long RegOpenKeyExA(HKEY root, const QString& subKey, std::uint32_t, std::uint32_t access, HKEY* result) {
    QString below;
    if (const auto status = openOutsideStore(root, subKey, result, ERROR_FILE_NOT_FOUND, &below))
        return *status;
    if (!keyExists(storeForReading(), below))
        return ERROR_FILE_NOT_FOUND;
    *result = remember({below, true, (access & KEY_WRITE) == KEY_WRITE});
    return ERROR_SUCCESS;
}

long RegSetValueExA(HKEY key, const QString& valueName, std::uint32_t, std::uint32_t type,
                    const QString& data, std::uint32_t count) {
    auto it = openKeys().find(key);
    if (it == openKeys().end())
        return ERROR_INVALID_HANDLE;
    if (type != REG_SZ)
        return ERROR_INVALID_PARAMETER;
    if (!it->second.writable || !it->second.inStore)
        return ERROR_ACCESS_DENIED;
    auto store = openStore();
    if (!keyExists(*store, it->second.path))
        return ERROR_FILE_NOT_FOUND;
    // The registry's copy of a key is written at once, so that another editor sees it and a crash loses none.
    store->setValue(groupOf(it->second.path) + QLatin1Char('/') + encodeName(valueName),
                    data.left(static_cast<int>(count)));
    store->sync();
    return statusOf(*store);
}

long RegQueryValueExA(HKEY key, const QString& valueName, std::uint32_t, std::uint32_t* type, QString& buffer,
                      std::uint32_t* length) {
    auto it = openKeys().find(key);
    if (it == openKeys().end())
        return ERROR_INVALID_HANDLE;
    if (!it->second.inStore)
        return ERROR_FILE_NOT_FOUND;
    const QVariant value =
        storeForReading().value(groupOf(it->second.path) + QLatin1Char('/') + encodeName(valueName));
    if (!value.isValid())
        return ERROR_FILE_NOT_FOUND;
    const QString text = value.toString();
    const auto needed = static_cast<std::uint32_t>(text.size() + 1);
    if (type)
        *type = REG_SZ;
    if (!length)
        return ERROR_INVALID_PARAMETER;
    if (needed > *length || needed > static_cast<std::uint32_t>(buffer.size())) {
        *length = needed;
        return ERROR_MORE_DATA;
    }
    buffer.replace(0, text.size() + 1, text + QChar(0));
    *length = needed;
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key) {
    return openKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace platform
