#pragma once

// The settings store: full textual key paths over the registry functions, three plain operations that never
// raise a failure, and reporting variants that show what went wrong.

#include "platform/runtime/MessageBox.h"
#include "platform/runtime/Registry.h"

#include <QString>
#include <QVariant>

namespace settings {

// The key paths of every setting.
inline const QString kZendryKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Tamrel\\Zendry");
inline const QString kWindowPositionKey = kZendryKey + QStringLiteral("\\Window Position");
inline const QString kOpenDirKey = kZendryKey + QStringLiteral("\\OpenDir");
inline const QString kFontKey = kZendryKey + QStringLiteral("\\Font");
inline const QString kMruKey = kZendryKey + QStringLiteral("\\MRU");
inline const QString kMenusKey = kZendryKey + QStringLiteral("\\Menus");

// What a failed read returns.
inline const QString kReadFailed = QStringLiteral("Error");

platform::HKEY RegRootFromName(const QString& name);
QString RegErrorText(long code);

class RegistryStore {
public:
    explicit RegistryStore(platform::MessageBoxes& messageBoxes) : messageBoxes_(messageBoxes) {}

    // Splits path in place into root and subkey; a malformed path shows "Incorrect Format:" and sets nothing.
    void RegSplitPath(QString& path, platform::HKEY& root);

    void RegCreateKeyPath(const QString& path);
    void RegSetString(const QString& path, const QString& name, const QString& value);
    // The stored text, "Error" when it cannot be read, or a null variant when the root is unknown.
    QVariant RegGetString(const QString& path, const QString& name);

    bool RegCreateKeyReporting(const QString& path);
    bool RegSetStringReporting(const QString& path, const QString& name, const QString& value);
    QString RegGetStringReporting(const QString& path, const QString& name);

    // Convenience for readers: the text of RegGetString, "" for a null result.
    QString readText(const QString& path, const QString& name) { return RegGetString(path, name).toString(); }

private:
    // How far an operation got: its path did not split (a malformed path or an unknown root), the key did
    // not open or could not be created, the value could not be written or read, or it all succeeded.
    enum class Stage { Path, Key, Value, Done };
    struct Outcome {
        Stage stage;
        long status;
    };

    // Splits a private copy of path, since RegSplitPath rewrites its argument; false when the path is
    // malformed or its root unknown.
    bool split(const QString& path, QString& subKey, platform::HKEY& root);
    // Reads the value into the fixed 255-character buffer and gives back the text the way the store's
    // contract says: leading spaces dropped, the terminator removed.
    long queryText(platform::HKEY key, const QString& name, QString* text);

    // The three operations, for both variants: the plain ones work in the shared scratch handles, the
    // reporting ones in handles of their own.
    Outcome createKey(const QString& path, platform::HKEY& root, platform::HKEY& key);
    Outcome setString(const QString& path, const QString& name, const QString& value, platform::HKEY& root,
                      platform::HKEY& key);
    Outcome getString(const QString& path, const QString& name, platform::HKEY& root, platform::HKEY& key,
                      QString* text);
    // What the plain operations keep: the last registry status.
    Outcome scratch(Outcome outcome);
    // What the reporting ones show: the status's text in a critical box, titled by the stage that failed.
    bool report(Outcome outcome, const QString& keyTitle, const QString& valueTitle);

    platform::MessageBoxes& messageBoxes_;
    platform::HKEY RegRootHandle = 0;
    platform::HKEY RegKeyHandle = 0;
    long RegStatus = 0;
};

} // namespace settings
