/*
 * Lets a test run the editor's file commands against files on disk and look at what they leave
 * behind. The dialog's answer is set first and the menu item triggered second, because the command
 * asks for the answer while it runs. Results on disk are read as raw bytes by the free functions;
 * results in the editor and its settings are gathered into a snapshot, so that the state before a
 * command can be compared with the state after it.
 */
#pragma once

// An editor over a fresh settings file and a temporary folder of real files, with helpers that drive the file
// commands the way a user would.

#include "support/EditorFixture.h"

#include "settings/RegistryStore.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace documentstest {

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened from passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    // Makes missing parent folders, so a name such as notes/a.txt works in a new temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class DocumentTest : public testsupport::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    void trigger(const char* item) { editor().menuItem(QLatin1String(item))->trigger(); }

    // The command runs with the dialog answering path.
    void openWith(const char* item, const QString& path) {
        dialogs->chooseFile(path);
        trigger(item);
    }
    void open(const QString& path) { openWith("mnuOpenZ", path); }
    void saveAs(const QString& path) {
        dialogs->chooseFile(path);
        trigger("mnuFileItemSave");
    }
    void save() { trigger("mnuSaveZ"); }

    QString currentFile() { return editor().document.CurrentFile; }
    QString startFolder() { return editor().settingsStore().readText(settings::kOpenDirKey, "start"); }
    QAction& slot(int i) { return *editor().menuItem(QStringLiteral("mnuMRU%1").arg(i)); }
    QStringList slotTexts() {
        QStringList texts;
        for (int i = 1; i <= 6; ++i)
            texts << slot(i).text();
        return texts;
    }
    QStringList storedSlots() {
        QStringList values;
        for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"})
            values << editor().settingsStore().readText(settings::kMruKey, QLatin1String(name));
        return values;
    }

    // What a command that fails or is cancelled must leave as it was.
    struct Snapshot {
        QString text, caption, currentFile, startFolder;
        QStringList recent, stored;
    };
    Snapshot snapshot() {
        // The values must follow the order of Snapshot's fields: four of them are QStrings, and
        // two swapped ones would still compile.
        return {txt().Text(), editor().Caption(), currentFile(), startFolder(), slotTexts(), storedSlots()};
    }
    void expectUnchanged(const Snapshot& before) {
        // Compared field by field with EXPECT, so one run reports each field that changed.
        const Snapshot now = snapshot();
        EXPECT_EQ(now.text, before.text);
        EXPECT_EQ(now.caption, before.caption);
        EXPECT_EQ(now.currentFile, before.currentFile);
        EXPECT_EQ(now.startFolder, before.startFolder);
        EXPECT_EQ(now.recent, before.recent);
        EXPECT_EQ(now.stored, before.stored);
    }

    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

} // namespace documentstest

// Readable failure messages: texts as text, bytes with their escapes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside the
        // digits.
        const auto u = static_cast<unsigned char>(c);
        // Printable ASCII is written as it is, other bytes as two hex digits: a line feed, 0x0A,
        // gives 0 and 10 and so \x0a. The backslash is escaped too, as \x5c, so that a printed \x
        // can only start an escape.
        if (u >= 0x20 && u < 0x7F && c != '\\')
            *os << c;
        else
            *os << "\\x"
                << "0123456789abcdef"[u >> 4] << "0123456789abcdef"[u & 15];
    }
    *os << '"';
}
