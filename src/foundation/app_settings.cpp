/*
 * Holds a profile as a flat list of section, key and value items and exchanges it with an INI
 * file. A hash from the case-folded section and key to the list position serves the lookups, so
 * code that moves items has to rebuild it. Item 0 is a blank placeholder that failed lookups
 * return, which spares callers a null check; real items start at 1. Loading merges the file into
 * the items already held, and saving merges the items into the file's existing content. The System
 * section bypasses the list and lives in Name and Typ. Folder and file name are kept apart and
 * together decide which file is used.
 */
#include "foundation/app_settings.h"

#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"
#include "foundation/path_macros.h"

#include <QSet>

#include <algorithm>

namespace
{

const QString kSystem = QStringLiteral("System");
const QString kName = QStringLiteral("Name");
const QString kTyp = QStringLiteral("Typ");

// Loading and saving both ask here, so any spelling of the section name is kept out of the item
// list and the item loop.
bool IsSystemSection(const QString &section)
{
    return QString::compare(section, kSystem, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- TKX_AppSettingsItem --------------------------------------------------------------------

bool TKX_AppSettingsItem::AsBoolean() const
{
    // Surrounding blanks and case do not matter, so " wahr " is true. Other texts, including "2"
    // and an empty value, are false.
    const QString v = Value.trimmed().toUpper();
    return v == QLatin1String("-1") || v == QLatin1String("1") || v == QLatin1String("WAHR") ||
           v == QLatin1String("TRUE") || v == QLatin1String("VERO");
}

// Text that is no integer gives 0, the same as a stored 0; HasValue tells a missing or empty entry
// apart.
int TKX_AppSettingsItem::AsInteger() const
{
    return TryStrToInt(Value.trimmed()).value_or(0);
}

// ---- TKX_AppSettings ------------------------------------------------------------------------

TKX_AppSettings::TKX_AppSettings()
{
    // The placeholder has to be there first, because Item returns it for positions out of range.
    m_items.push_back(TKX_AppSettingsItem{});
    SetLocation(slProgramFolder);
    SetFileName(QString());
}

// The line feed separates the parts, so section "ab" with key "c" and section "a" with key "bc"
// get different index keys.
QString TKX_AppSettings::IndexKey(const QString &section, const QString &key)
{
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
}

void TKX_AppSettings::Reindex()
{
    m_index.clear();
    // Running backwards lets the lowest position win when two items share a key, since a later
    // insert replaces the earlier one. Position 0 is left out, so the placeholder cannot be found
    // by name.
    for (int i = Count() - 1; i >= 1; --i)
        m_index.insert(IndexKey(m_items[i].Section, m_items[i].Key), i);
}

const TKX_AppSettingsItem &TKX_AppSettings::Item(int index) const
{
    if (index < 0 || index >= Count())
        return m_items.front();
    return m_items[index];
}

// Updates the item with the same section and key in any case, taking over the new spelling too, or
// appends one. Either way it becomes the current item. Appending can move the list in memory, so
// references and pointers from Item, FindItem or CurrentItem must not be held across this call.
int TKX_AppSettings::SetValue(const QString &section, const QString &key, const QString &value)
{
    // Item 0 never takes a value: it has to stay blank for the lookups that find nothing.
    const QString indexKey = IndexKey(section, key);
    int i = m_index.value(indexKey, -1);
    if (i < 0) {
        m_items.push_back(TKX_AppSettingsItem{section, key, value});
        i = Count() - 1;
        m_index.insert(indexKey, i);
    } else {
        TKX_AppSettingsItem &item = m_items[i];
        item.Section = section;
        item.Key = key;
        item.Value = value;
    }
    m_current = i;
    return i;
}

// A miss yields position 0, so the caller reads a blank item: AsInteger gives 0 and AsBoolean
// false.
const TKX_AppSettingsItem &TKX_AppSettings::FindItem(const QString &section, const QString &key) const
{
    return Item(m_index.value(IndexKey(section, key), 0));
}

// An entry that exists with an empty value counts as having none.
bool TKX_AppSettings::HasValue(const QString &section, const QString &key) const
{
    const int i = m_index.value(IndexKey(section, key), -1);
    return i > 0 && !m_items[i].Value.isEmpty();
}

const TKX_AppSettingsItem *TKX_AppSettings::CurrentItem() const
{
    return m_current > 0 && m_current < Count() ? &m_items[m_current] : nullptr;
}

// A missing or unreadable file returns false before any item is touched. Otherwise values from the
// file replace those with the same section and key, and items the file does not mention stay.
bool TKX_AppSettings::LoadFromFile()
{
    const QString path = FindExistingFile(FullFileName());
    if (path.isEmpty())
        return false;
    TKX_IniFile ini;
    if (!ini.Load(path))
        return false;

    QSet<QString> done;
    for (const QString &section : ini.ReadSections()) {
        // Reading by name covers a section once; a name listed again, perhaps in other case, would
        // only repeat the work.
        if (done.contains(section.toCaseFolded()))
            continue;
        done.insert(section.toCaseFolded());
        if (IsSystemSection(section)) {
            if (ini.ValueExists(section, kName))
                Name = ini.ReadString(section, kName);
            if (ini.ValueExists(section, kTyp))
                Typ = ini.ReadString(section, kTyp);
            continue;
        }
        // Of two equal keys in one section the first counts, as in the file image the profile
        // is saved through: an unchanged save then leaves the file as it was.
        QSet<QString> keys;
        for (const QString &line : ini.ReadSectionLines(section)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) {
                // The empty key is an ordinary index key, so a section holds one such item and a
                // later line replaces it.
                SetValue(section, QString(), line);
                continue;
            }
            const QString key = line.left(eq);
            const QString folded = key.trimmed().toCaseFolded();
            if (keys.contains(folded))
                continue;
            keys.insert(folded);
            SetValue(section, key, line.mid(eq + 1));
        }
    }

    // Entries without key and value only mark a section; they are not kept.
    std::vector<TKX_AppSettingsItem> kept;
    kept.reserve(m_items.size());
    // Dropping items shifts those behind them, so the current position is carried over: with one
    // item dropped before it, 5 becomes 4. If the current item itself is dropped, none is current.
    int current = -1;
    for (int i = 0; i < Count(); ++i) {
        const TKX_AppSettingsItem &item = m_items[i];
        // The test on i keeps the placeholder, which is blank too.
        if (i > 0 && item.Key.isEmpty() && item.Value.isEmpty())
            continue;
        if (i == m_current)
            current = static_cast<int>(kept.size());
        kept.push_back(item);
    }
    m_items = std::move(kept);
    m_current = current;
    // The positions in the index still refer to the list before the compaction.
    Reindex();
    return true;
}

bool TKX_AppSettings::SaveToFile(QString *error) const
{
    // Reading the file first keeps the entries the profile does not hold.
    QString path = FindExistingFile(FullFileName());
    if (path.isEmpty())
        path = FullFileName();
    TKX_IniFile ini(path);
    ini.SetFileName(path);
    ini.WriteString(kSystem, kName, Name);
    ini.WriteString(kSystem, kTyp, Typ);
    for (int i = 1; i < Count(); ++i) {
        const TKX_AppSettingsItem &item = m_items[i];
        // Name and Typ were written above; a System item in the list must not overwrite them.
        if (item.Section.isEmpty() || IsSystemSection(item.Section))
            continue;
        if (!item.Key.isEmpty()) {
            // A line the INI image keeps without key (a comment holding "=") is there already.
            if (!ini.ValueExists(item.Section, item.Key) &&
                ini.ReadSectionLines(item.Section).contains(item.Key + QLatin1Char('=') + item.Value))
                continue;
            ini.WriteString(item.Section, item.Key, item.Value);
            continue;
        }
        if (item.Value.isEmpty())
            continue;
        // A line without key: written once. It was read either as it stands or after an "="
        // that opened the line; a value holding "=" needs that "=" to stay keyless.
        const QStringList lines = ini.ReadSectionLines(item.Section);
        // The line "=a=b" was loaded with an empty key and the value "a=b". Written bare, "a=b"
        // would come back as key "a".
        const QString withEquals = QLatin1Char('=') + item.Value;
        if (lines.contains(item.Value) || lines.contains(withEquals))
            continue;
        ini.WriteString(item.Section, QString(), item.Value.contains(u'=') ? withEquals : item.Value);
    }
    return ini.Save(error);
}

void TKX_AppSettings::SetLocation(int type)
{
    // An unchanged type returns early, so the folder is not expanded again.
    if (type == m_locationType || type < slWindowsFolder || type > slExplicitFolder)
        return;
    m_locationType = type;
    // The folders of the location types 0-3; an explicit folder stays as it is.
    static const char *const macros[] = {kMacroWin, kMacroAppl, kMacroWinSys, kMacroTemp};
    if (type < slExplicitFolder)
        m_folder = ExpandPathMacros(QString::fromLatin1(macros[type]));
}

void TKX_AppSettings::SetFileName(const QString &name)
{
    if (name.isEmpty())
        m_fileName = ExpandPathMacros(QString(), QString::fromLatin1(kMacroApplIni));
    else
        m_fileName = StoredFileName(name);
}

// Keeps everything up to and including the last slash of either kind, so a folder must end in one:
// "C:\cfg\app.ini" and "C:\cfg\" both give "C:\cfg\", but "C:\cfg" gives "C:\". Without a slash
// the folder becomes empty.
void TKX_AppSettings::SetFolder(const QString &path)
{
    if (path == m_folder)
        return;
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    m_folder = path.left(slash + 1);
    m_locationType = slExplicitFolder;
}

// Both setters get the whole path; SetFolder cuts off the file name itself.
void TKX_AppSettings::SetFullPath(const QString &path)
{
    SetFileName(path);
    SetFolder(path);
}

void TKX_AppSettings::Assign(const TKX_AppSettings &source)
{
    if (&source == this)
        return;
    // The index holds positions in this list, so the two are copied together. The source's current
    // item is not taken over.
    m_items = source.m_items;
    m_index = source.m_index;
    m_current = -1;
    SetLocation(source.m_locationType);
    m_fileName = source.m_fileName;
    Name = source.Name;
    Typ = source.Typ;
}
