/*
 * Keeps a tree of keys and named values, addressed like the Windows registry, in an INI file
 * through QSettings. ResolveGroup turns a key path into the stored group below the root's name,
 * and ResolveValue finds the entry in it, both ignoring case. The methods share one QSettings
 * object, so each beginGroup needs its endGroup before a full path is used. Changes finish with
 * Sync, whose result they return. An INI group exists only through its entries, so a key without
 * any is kept alive by a hidden mark.
 */
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{

// Reserved value names: the key's default value and the mark of a key created without values.
const QString kDefaultValueName = QStringLiteral("@");
const QString kKeyMarkName = QStringLiteral("@key");

QString RootName(TKX_RegistryRoot root)
{
    switch (root) {
    case TKX_RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case TKX_RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case TKX_RegistryRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    // Reached only by a value outside the enumeration, which then counts as the current user.
    return QStringLiteral("HKEY_CURRENT_USER");
}

QStringList KeyParts(const QString &key)
{
    // Both separators are accepted and empty parts vanish, so "\\A//B/" gives A and B. An empty
    // list stands for the root itself.
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return k.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString StoredValueName(const QString &name)
{
    return name.isEmpty() ? kDefaultValueName : name;
}

QString VariantText(const QVariant &v)
{
    // A hand-edited value with commas reads back as a list; the registry knows only the text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

TKX_Registry::TKX_Registry(TKX_RegistryRoot root) : TKX_Registry(root, DefaultStoreFile()) {}

TKX_Registry::TKX_Registry(TKX_RegistryRoot root, const QString &storeFile)
    : m_root(root), m_store(std::make_unique<QSettings>(storeFile, QSettings::IniFormat))
{
}

TKX_Registry::~TKX_Registry() = default;

QString TKX_Registry::DefaultStoreFile()
{
    // A non-empty environment variable wins over the standard location, which lets a run use a
    // store of its own.
    const QString fromEnv = qEnvironmentVariable("KORVINA_REGISTRY_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Shared by the maker's programs, as their registry key is.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Brentwick/registry.ini");
}

QString TKX_Registry::StoreFile() const
{
    return m_store->fileName();
}

// The stored group of a key: each part is matched without regard to case against the subkeys
// that exist; parts that do not exist keep the spelling given.
QString TKX_Registry::ResolveGroup(const QString &key, bool *found) const
{
    QString group = RootName(m_root);
    bool all = true;
    for (const QString &part : KeyParts(key)) {
        QString match;
        // After the first part that is missing, nothing below it can exist, so the search stops
        // and the remaining parts are appended as given. With Software/Foo stored,
        // "software/foo/Bar" becomes Software/Foo/Bar below the root, and found is false.
        if (all) {
            m_store->beginGroup(group);
            const QStringList children = m_store->childGroups();
            m_store->endGroup();
            for (const QString &child : children) {
                if (child.compare(part, Qt::CaseInsensitive) == 0) {
                    match = child;
                    break;
                }
            }
        }
        if (match.isEmpty()) {
            all = false;
            match = part;
        }
        group += QLatin1Char('/') + match;
    }
    if (found)
        *found = all;
    return group;
}

QString TKX_Registry::ResolveValue(const QString &group, const QString &name) const
{
    const QString wanted = StoredValueName(name);
    m_store->beginGroup(group);
    const QStringList keys = m_store->childKeys();
    m_store->endGroup();
    // Returns the full path in its stored spelling; an empty result means that there is no such
    // value.
    for (const QString &k : keys) {
        if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            return group + QLatin1Char('/') + k;
    }
    return QString();
}

bool TKX_Registry::Sync()
{
    // Writes pending changes to the file and takes in those made by others. The read methods do
    // not call it.
    m_store->sync();
    return m_store->status() == QSettings::NoError;
}

bool TKX_Registry::KeyExists(const QString &key) const
{
    bool found = false;
    const QString group = ResolveGroup(key, &found);
    if (!found)
        return false;
    // The root exists even when the store is still empty.
    if (KeyParts(key).isEmpty())
        return true;
    m_store->beginGroup(group);
    // The mark counts as a child key here, so a key created without values is found.
    const bool any = !m_store->childKeys().isEmpty() || !m_store->childGroups().isEmpty();
    m_store->endGroup();
    return any;
}

bool TKX_Registry::CreateKey(const QString &key)
{
    if (KeyExists(key))
        return true;
    if (KeyParts(key).isEmpty())
        return true;
    const QString group = ResolveGroup(key, nullptr);
    // Parent keys need no mark of their own: creating A/B/C makes A and B exist as groups on the
    // way.
    m_store->setValue(group + QLatin1Char('/') + kKeyMarkName, QString());
    return Sync();
}

bool TKX_Registry::DeleteKey(const QString &key)
{
    // The root is refused, since removing its group would delete everything stored below it.
    if (KeyParts(key).isEmpty() || !KeyExists(key))
        return false;
    m_store->remove(ResolveGroup(key, nullptr));
    return Sync();
}

bool TKX_Registry::ValueExists(const QString &key, const QString &name) const
{
    return ReadString(key, name).has_value();
}

std::optional<QString> TKX_Registry::ReadString(const QString &key, const QString &name) const
{
    // The mark is internal, so reading it looks like a missing value; writing and deleting it are
    // refused as well.
    if (name == kKeyMarkName)
        return std::nullopt;
    bool found = false;
    const QString group = ResolveGroup(key, &found);
    if (!found)
        return std::nullopt;
    const QString path = ResolveValue(group, name);
    if (path.isEmpty())
        return std::nullopt;
    return VariantText(m_store->value(path));
}

std::optional<qint64> TKX_Registry::ReadInteger(const QString &key, const QString &name) const
{
    const std::optional<QString> text = ReadString(key, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Decimal only, with blanks around it allowed: " 42 " gives 42, while "0x10", "12a" and
    // numbers beyond 64 bits give no value, just as a missing entry does.
    const qint64 value = text->trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool TKX_Registry::WriteString(const QString &key, const QString &name, const QString &value)
{
    if (name == kKeyMarkName)
        return false;
    const QString group = ResolveGroup(key, nullptr);
    QString path = ResolveValue(group, name);
    // An existing value keeps its spelling: writing "PATH" over "Path" changes that entry instead
    // of adding a second. Only a new value takes the name as given, and its key comes into being
    // with it.
    if (path.isEmpty())
        path = group + QLatin1Char('/') + StoredValueName(name);
    m_store->setValue(path, value);
    return Sync();
}

bool TKX_Registry::WriteInteger(const QString &key, const QString &name, qint64 value)
{
    // Stored as decimal text, so ReadString can read it too.
    return WriteString(key, name, QString::number(value));
}

bool TKX_Registry::DeleteValue(const QString &key, const QString &name)
{
    if (name == kKeyMarkName)
        return false;
    bool found = false;
    const QString group = ResolveGroup(key, &found);
    if (!found)
        return false;
    const QString path = ResolveValue(group, name);
    if (path.isEmpty())
        return false;
    m_store->remove(path);
    // The key stays when its last value goes, as it does on Windows.
    m_store->beginGroup(group);
    const bool empty = m_store->childKeys().isEmpty() && m_store->childGroups().isEmpty();
    m_store->endGroup();
    // A key that still has subkeys exists through them and needs no mark.
    if (empty)
        m_store->setValue(group + QLatin1Char('/') + kKeyMarkName, QString());
    return Sync();
}

QStringList TKX_Registry::SubKeys(const QString &key) const
{
    bool found = false;
    const QString group = ResolveGroup(key, &found);
    // An unknown key and a key without subkeys both give an empty list; KeyExists tells them
    // apart.
    if (!found)
        return {};
    m_store->beginGroup(group);
    const QStringList children = m_store->childGroups();
    m_store->endGroup();
    return children;
}

QStringList TKX_Registry::ValueNames(const QString &key) const
{
    bool found = false;
    const QString group = ResolveGroup(key, &found);
    if (!found)
        return {};
    m_store->beginGroup(group);
    const QStringList keys = m_store->childKeys();
    m_store->endGroup();
    QStringList names;
    for (const QString &k : keys) {
        if (k == kKeyMarkName)
            continue;
        // The default value is listed under an empty name, which ReadString and DeleteValue accept
        // in turn.
        names << (k == kDefaultValueName ? QString() : k);
    }
    return names;
}
