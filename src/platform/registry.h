#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// Our stand-in for the Windows registry: a small key/value store in an INI file of its own.
// Keys are written as on Windows ("Software\Brentwick\Korvina 3.0", a leading "\" allowed),
// compared without regard to case, and hold named values; the empty value name is the key's
// default value. Values are kept as text; integers are their decimal text.
//
// The store lies in the file named by the environment variable KORVINA_REGISTRY_FILE when it
// is set (the tests point it at a temporary folder), else in a per-user file of this program.

enum class TKX_RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

// Keys and value names the program uses.
inline constexpr const char *kRegMakerKey = "Software\\Brentwick";
inline constexpr const char *kRegExplorerKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
inline constexpr const char *kRegShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char *kRegUserShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr const char *kRegLocalSettingsValue = "Local Settings";
inline constexpr const char *kRegLocalAppDataValue = "Local AppData";
inline constexpr const char *kRegRecentValue = "Recent";
inline constexpr const char *kRegExePathValue = "EXEPath";
inline constexpr const char *kRegHandleValue = "Handle";
inline constexpr const char *kRegOrgRecentPathValue = "OrgRecentPath";
inline constexpr const char *kRegCrashLogFolderValue = "dev$ms";

class TKX_Registry
{
public:
    // Opens the store at its usual place (see above).
    explicit TKX_Registry(TKX_RegistryRoot root = TKX_RegistryRoot::CurrentUser);
    // Opens the store in the given file.
    TKX_Registry(TKX_RegistryRoot root, const QString &storeFile);
    ~TKX_Registry();
    TKX_Registry(const TKX_Registry &) = delete;
    TKX_Registry &operator=(const TKX_Registry &) = delete;

    // The file the store uses when none is given.
    static QString DefaultStoreFile();
    QString StoreFile() const;

    // Whether the key exists (was created or holds a value or subkey).
    bool KeyExists(const QString &key) const;
    // Creates the key (and the keys above it) when missing; false when the store cannot be
    // written.
    bool CreateKey(const QString &key);
    // Removes the key with its values and subkeys; false when it did not exist.
    bool DeleteKey(const QString &key);

    bool ValueExists(const QString &key, const QString &name) const;
    // nullopt when the key or the value does not exist.
    std::optional<QString> ReadString(const QString &key, const QString &name) const;
    // nullopt when the value does not exist or is no whole number.
    std::optional<qint64> ReadInteger(const QString &key, const QString &name) const;

    // Writing creates the key when missing. False when the store cannot be written.
    bool WriteString(const QString &key, const QString &name, const QString &value);
    bool WriteInteger(const QString &key, const QString &name, qint64 value);
    bool DeleteValue(const QString &key, const QString &name);

    // Names of the subkeys and of the values of a key, in the spelling they were written with
    // (the default value is listed as the empty name).
    QStringList SubKeys(const QString &key) const;
    QStringList ValueNames(const QString &key) const;

private:
    QString ResolveGroup(const QString &key, bool *found) const;
    QString ResolveValue(const QString &group, const QString &name) const;
    bool Sync();

    TKX_RegistryRoot m_root;
    std::unique_ptr<QSettings> m_store;
};
