#pragma once

// The registry functions, over a settings file. Keys below HKEY_CURRENT_USER\Software\Tamrel\Zendry live in
// $XDG_CONFIG_HOME/Tamrel/Zendry.conf (default ~/.config), one group a key. Key and value names compare
// without regard to case and are written as the program spells them; a key exists once it holds a value, and
// a key created empty holds a marker line until it does. Status codes are the platform's: 0 success, 2 not
// found, 5 access denied, 234 more data.

#include <QString>

#include <cstdint>

namespace platform {

using HKEY = std::uint32_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_MORE_DATA = 234;
constexpr long ERROR_BADDB = 1009;

constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_WRITE = 0x20006;
constexpr std::uint32_t REG_SZ = 1;

long RegCreateKeyA(HKEY root, const QString& subKey, HKEY* result);
long RegOpenKeyExA(HKEY root, const QString& subKey, std::uint32_t options, std::uint32_t access,
                   HKEY* result);
// Writes a string value; count is the text's length in characters.
long RegSetValueExA(HKEY key, const QString& valueName, std::uint32_t reserved, std::uint32_t type,
                    const QString& data, std::uint32_t count);
// Reads a string value into buffer: the text and a terminating character 0 over its start, the rest left as
// it was. length: in, the buffer's size in characters; out, the characters written with the terminator.
long RegQueryValueExA(HKEY key, const QString& valueName, std::uint32_t reserved, std::uint32_t* type,
                      QString& buffer, std::uint32_t* length);
long RegCloseKey(HKEY key);

// Where the settings file of the calling user is.
QString RegistryFilePath();

} // namespace platform
