#include "platform/runtime/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {
namespace {

// The one subtree this platform keeps: everything else under HKEY_CURRENT_USER is read-only and empty.
const QStringList kAppKey = {QStringLiteral("Software"), QStringLiteral("Tamrel"), QStringLiteral("Zendry")};

// Names of our own inside the file. None is the spelling of a key or value name, since those escape '%'.
const QString kKeyMarker = QStringLiteral("%key");  // a key created without values
const QString kRootGroup = QStringLiteral("%root"); // the values of the program's key itself
const QString kDefaultValue = QStringLiteral("%default");

struct OpenKey {
    QString path; // below the app key, as the caller spelt it; "" for the app key itself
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

QString fold(const QString& name) {
    return name.toCaseFolded();
}

// A key or value name for QSettings, in its own case. QSettings escapes the space, '%' and '\' in the file
// itself, but takes '/' as its separator, so '/' and the '%' of this escape are escaped here.
QString encodeName(const QString& name) {
    if (name.isEmpty())
        return kDefaultValue;
    QString encoded;
    encoded.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            encoded += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            encoded += QLatin1String("%2F");
        else
            encoded += c;
    }
    return encoded;
}

// One group a key, named by its path below the program's key; subkeys are separated by '\' as in the path.
QString groupOf(const QString& below) {
    if (below.isEmpty())
        return kRootGroup;
    QStringList parts = below.split(QLatin1Char('\\'));
    for (QString& part : parts)
        part = encodeName(part);
    return parts.join(QLatin1Char('\\'));
}

enum class Place { InStore, Ancestor, Outside };

// Where a subkey lies; for one of the store, its path below the program's key goes to below.
Place locate(HKEY root, const QString& subKey, QString* below) {
    const QStringList parts = subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (root != HKEY_CURRENT_USER)
        return parts.isEmpty() ? Place::Ancestor : Place::Outside;
    const qsizetype shared = std::min(parts.size(), kAppKey.size());
    for (qsizetype i = 0; i < shared; ++i)
        if (parts[i].compare(kAppKey[i], Qt::CaseInsensitive) != 0)
            return Place::Outside;
    if (parts.size() < kAppKey.size())
        return Place::Ancestor;
    *below = parts.mid(kAppKey.size()).join(QLatin1Char('\\'));
    return Place::InStore;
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

// One value or marker of the file, under the spellings the file gives it.
struct Entry {
    QString group;
    QString name;
    QString text;
    bool marker = false;
};

// The file's keys by their names folded, so that every spelling of one name is found together.
struct Contents {
    QHash<QString, QList<Entry>> groups;
    QSet<QString> parents; // folded paths of the keys above some group: they exist as the registry's do

    bool exists(const QString& below) const {
        if (below.isEmpty())
            return true;
        const QString folded = fold(groupOf(below));
        return groups.contains(folded) || parents.contains(folded);
    }
    void addParentsOf(const QString& foldedGroup) {
        for (qsizetype at = foldedGroup.lastIndexOf(QLatin1Char('\\')); at > 0;
             at = foldedGroup.lastIndexOf(QLatin1Char('\\'), at - 1))
            parents.insert(foldedGroup.left(at));
    }
};

Contents contentsOf(const QSettings& settings) {
    Contents contents;
    const QString root = fold(kRootGroup);
    for (const QString& key : settings.allKeys()) {
        // Ours have one group and a name; anything else (a hand-made [General] or [a\b]) is not a key of
        // ours.
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        if (slash <= 0 || slash == key.size() - 1 || key.indexOf(QLatin1Char('/'), slash + 1) >= 0)
            continue;
        Entry entry{key.left(slash), key.mid(slash + 1), QString(), false};
        entry.marker = fold(entry.name) == kKeyMarker;
        if (!entry.marker) {
            const QVariant value = settings.value(key);
            if (!value.isValid())
                continue;
            // Commas outside quotes make a list; it reads as the text QSettings writes back for it.
            entry.text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1String(", "))
                             : value.toString();
        }
        const QString group = fold(entry.group);
        contents.groups[group].append(std::move(entry));
        if (group != root)
            contents.addParentsOf(group);
    }
    return contents;
}

// Of several spellings of one name, the caller's own counts; of the others, the first in character order
// (capitals before small letters). Only a hand-made file holds more than one: every store keeps one.
bool ranksBefore(const Entry& a, const Entry& b, const QString& group, const QString& name) {
    const auto rank = [&](const Entry& e) {
        return std::tuple(e.group != group, e.name != name, e.group, e.name);
    };
    return rank(a) < rank(b);
}

const Entry* findValue(const Contents& contents, const QString& group, const QString& name) {
    const auto it = contents.groups.constFind(fold(group));
    if (it == contents.groups.cend())
        return nullptr;
    const Entry* best = nullptr;
    for (const Entry& entry : *it)
        if (!entry.marker && entry.name.compare(name, Qt::CaseInsensitive) == 0 &&
            (!best || ranksBefore(entry, *best, group, name)))
            best = &entry;
    return best;
}

// How the program spells the names it has used in the settings file, the spelling of its last write winning
// over that of a read: every store writes them so.
struct Spellings {
    QString path;                   // the file they were used in; another one starts afresh
    QHash<QString, QString> groups; // folded group -> group
    QHash<QString, QString> values; // folded group '/' folded name -> name

    void useFile(const QString& file) {
        if (file != path)
            *this = Spellings{file, {}, {}};
    }
    void noteGroup(const QString& group, bool written) { note(groups, fold(group), group, written); }
    void noteValue(const QString& group, const QString& name, bool written) {
        note(values, fold(group) + QLatin1Char('/') + fold(name), name, written);
    }

private:
    static void note(QHash<QString, QString>& table, const QString& key, const QString& spelling,
                     bool written) {
        if (written || !table.contains(key))
            table.insert(key, spelling);
    }
};

Spellings& spellings() {
    static Spellings known;
    return known;
}

// Puts the whole file into the form the program writes: one spelling of every name, the program's where it
// has used the name, and a marker only on a key that holds nothing else. Every removal comes before any
// write, so that a QSettings that ignores case (Windows) does not remove a new spelling with an old one.
void tidy(QSettings& settings, const Contents& contents) {
    const Spellings& known = spellings();
    const QString root = fold(kRootGroup);
    QList<std::pair<QString, QString>> writes;
    for (auto it = contents.groups.cbegin(); it != contents.groups.cend(); ++it) {
        const QList<Entry>& entries = it.value();
        QString group = known.groups.value(it.key());
        QMap<QString, QList<const Entry*>> byName;
        int markers = 0;
        for (const Entry& entry : entries) {
            if (!known.groups.contains(it.key()) && (group.isEmpty() || entry.group < group))
                group = entry.group;
            if (entry.marker)
                ++markers;
            else
                byName[fold(entry.name)].append(&entry);
        }
        const bool needsMarker = byName.isEmpty() && it.key() != root && !contents.parents.contains(it.key());
        bool rewrite = markers > (needsMarker ? 1 : 0);
        QList<std::pair<QString, QString>> values;
        for (auto named = byName.cbegin(); named != byName.cend(); ++named) {
            QString name = known.values.value(it.key() + QLatin1Char('/') + named.key());
            if (name.isEmpty())
                for (const Entry* entry : named.value())
                    if (name.isEmpty() || entry->name < name)
                        name = entry->name;
            const Entry* winner = nullptr;
            for (const Entry* entry : named.value())
                if (!winner || ranksBefore(*entry, *winner, group, name))
                    winner = entry;
            rewrite = rewrite || named.value().size() > 1 || winner->name != name;
            values.append({group + QLatin1Char('/') + name, winner->text});
        }
        for (const Entry& entry : entries)
            rewrite = rewrite || entry.group != group;
        if (!rewrite)
            continue;
        for (const Entry& entry : entries)
            settings.remove(entry.group + QLatin1Char('/') + entry.name);
        writes += values;
        if (needsMarker)
            writes.append({group + QLatin1Char('/') + kKeyMarker, QStringLiteral("1")});
    }
    for (const auto& [key, text] : writes)
        settings.setValue(key, text);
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
    bool valid = false;
    QString path;
    FileIdentity identity;
    Contents contents;
};

ReadStore& readStore() {
    static ReadStore store;
    return store;
}

const Contents& contentsForReading() {
    ReadStore& store = readStore();
    const QString path = RegistryFilePath();
    spellings().useFile(path);
    const FileIdentity now = identityOf(path); // before reading, so that a change during the read is seen
    if (!store.valid || store.path != path || !(store.identity == now)) {
        store.contents = contentsOf(QSettings(path, QSettings::IniFormat));
        store.path = path;
        store.identity = now;
        store.valid = true;
    }
    return store.contents;
}

// The file opened for a change, with what it holds; the next read takes the file afresh.
struct WriteStore {
    std::unique_ptr<QSettings> settings;
    Contents contents;
};

WriteStore openStore() {
    readStore().valid = false;
    const QString path = RegistryFilePath();
    spellings().useFile(path);
    WriteStore store{std::make_unique<QSettings>(path, QSettings::IniFormat), {}};
    store.contents = contentsOf(*store.settings);
    return store;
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
    switch (locate(root, subKey, below)) {
    case Place::Outside:
        return outsideStatus;
    case Place::Ancestor:
        *result = remember({QString(), false, false});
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
    WriteStore store = openStore();
    if (store.settings->status() == QSettings::AccessError)
        return ERROR_ACCESS_DENIED;
    if (!QDir().mkpath(QFileInfo(RegistryFilePath()).absolutePath()))
        return ERROR_ACCESS_DENIED;
    const QString group = groupOf(below);
    if (!below.isEmpty())
        spellings().noteGroup(group, true);
    // A key that holds nothing needs a marker to exist; its parents exist through it, as the registry's do.
    if (!store.contents.exists(below)) {
        store.contents.addParentsOf(fold(group));
        tidy(*store.settings, store.contents);
        store.settings->setValue(group + QLatin1Char('/') + kKeyMarker, QStringLiteral("1"));
    }
    store.settings->sync();
    if (long status = statusOf(*store.settings); status != ERROR_SUCCESS)
        return status;
    *result = remember({below, true, true});
    return ERROR_SUCCESS;
}

long RegOpenKeyExA(HKEY root, const QString& subKey, std::uint32_t, std::uint32_t access, HKEY* result) {
    QString below;
    if (const auto status = openOutsideStore(root, subKey, result, ERROR_FILE_NOT_FOUND, &below))
        return *status;
    if (!contentsForReading().exists(below))
        return ERROR_FILE_NOT_FOUND;
    if (!below.isEmpty())
        spellings().noteGroup(groupOf(below), false);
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
    WriteStore store = openStore();
    if (!store.contents.exists(it->second.path))
        return ERROR_FILE_NOT_FOUND;
    const QString group = groupOf(it->second.path);
    const QString name = encodeName(valueName);
    const QString text = data.left(static_cast<int>(count));
    spellings().noteGroup(group, true);
    spellings().noteValue(group, name, true);

    // The new value goes in first, so that tidying drops the other spellings of its name rather than it.
    QList<Entry>& entries = store.contents.groups[fold(group)];
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.group == group && e.name == name; });
    if (same == entries.end())
        entries.append({group, name, text, false});
    else
        same->text = text;
    tidy(*store.settings, store.contents);
    // The registry's copy of a key is written at once, so that another editor sees it and a crash loses none.
    store.settings->setValue(group + QLatin1Char('/') + name, text);
    store.settings->sync();
    return statusOf(*store.settings);
}

long RegQueryValueExA(HKEY key, const QString& valueName, std::uint32_t, std::uint32_t* type, QString& buffer,
                      std::uint32_t* length) {
    auto it = openKeys().find(key);
    if (it == openKeys().end())
        return ERROR_INVALID_HANDLE;
    if (!it->second.inStore)
        return ERROR_FILE_NOT_FOUND;
    const QString group = groupOf(it->second.path);
    const QString name = encodeName(valueName);
    const Entry* value = findValue(contentsForReading(), group, name);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    spellings().noteValue(group, name, false);
    const QString& text = value->text;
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
