#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <vector>

// One entry of a settings profile, kept as read (not trimmed, letter case kept).
struct TKX_AppSettingsItem {
    QString Section;
    QString Key;
    QString Value;

    // True when the upper-cased value (blanks around it ignored) is one of "-1", "1", "WAHR",
    // "TRUE", "VERO"; false for anything else, the empty value included.
    bool AsBoolean() const;
    // The value as a whole number (decimal, or hexadecimal after "$" or "0x"); 0 when it is none.
    int AsInteger() const;
};

// Where a settings profile lies.
enum TKX_SettingsLocation : int {
    slWindowsFolder = 0, // %WIN%
    slProgramFolder = 1, // %APPL%
    slSystemFolder = 2,  // %WINSYS%
    slTempFolder = 3,    // %TEMP%
    slExplicitFolder = 4,
};

// A settings profile: the section/key/value entries of an INI-style file in memory. It serves
// the named settings files (*.SET: grid lines, colours, layer presets of the plan windows) and
// plain program INI files.
//
// Item 0 is always a blank item (empty section, key and value): it answers every lookup that
// finds nothing, so a missing entry reads as the empty text, 0 and false. The [System] section
// of a file is not kept as items: its keys Name and Typ are the profile's Name and Typ.
class TKX_AppSettings
{
public:
    // A profile in the program folder, named after the program with ".INI".
    TKX_AppSettings();

    // The items, item 0 the blank one.
    int Count() const { return static_cast<int>(m_items.size()); }
    // The item at an index; the blank item 0 out of range.
    const TKX_AppSettingsItem &Item(int index) const;

    // The item whose section and key equal the given ones (case ignored) takes the value and the
    // given spelling of section and key; without such an item a new one is appended. The item
    // becomes the current item; returns its index.
    int SetValue(const QString &section, const QString &key, const QString &value);
    // The first item of that section and key (case ignored); the blank item 0 when there is none.
    const TKX_AppSettingsItem &FindItem(const QString &section, const QString &key) const;
    // True when such an item exists and its value is not empty.
    bool HasValue(const QString &section, const QString &key) const;
    // The item last set by SetValue; nullptr when none.
    const TKX_AppSettingsItem *CurrentItem() const;

    // Reads FullFileName() (found without regard to letter case) into the profile: existing
    // items are kept, entries of the file are added or replace equal ones. False, with the
    // profile unchanged, when the file does not exist or cannot be read.
    bool LoadFromFile();
    // Writes Name and Typ into [System] and every item outside [System] into the file, keeping
    // the entries of the file that the profile does not hold. The write is atomic; false, with
    // the reason in *error, when it fails (the old file stays).
    bool SaveToFile(QString *error = nullptr) const;

    QString FullFileName() const { return m_folder + m_fileName; }
    QString FileName() const { return m_fileName; }
    QString Folder() const { return m_folder; }
    int LocationType() const { return m_locationType; }

    // Nothing when the type is the current one. Types 0-3 take the expanded %WIN%, %APPL%,
    // %WINSYS% or %TEMP% folder; type 4 keeps the folder.
    void SetLocation(int type);
    // Only the name part is kept; an empty name means the program's INI file name.
    void SetFileName(const QString &name);
    // When the text differs from the folder: the folder becomes the path's folder part (up to
    // and including its last "/" or "\"), and the location explicit. So a folder is given with
    // a trailing delimiter, or as a full file path.
    void SetFolder(const QString &path);
    // SetFileName and SetFolder of one full file path.
    void SetFullPath(const QString &path);

    // Replaces the items by copies of the source's (the blank item included) and takes its
    // location type (through SetLocation: an explicit location keeps this profile's folder),
    // file name, Name and Typ.
    void Assign(const TKX_AppSettings &source);

    QString Name;
    QString Typ;

private:
    static QString IndexKey(const QString &section, const QString &key);
    void Reindex();

    std::vector<TKX_AppSettingsItem> m_items;
    QHash<QString, int> m_index; // folded section + "\n" + folded key -> first item
    int m_current = -1;
    QString m_fileName;
    QString m_folder;
    int m_locationType = -1;
};

// Sections and keys of the appearance entries of a settings file (*.SET).
// The grid lines of the calendar (day, week, month, hour, half and quarter hour) and the thin
// and bold lines between layers; keys "Visible", "Color", "Typ" (pen style 0-4).
inline constexpr std::array<const char *, 8> kSettingsLineSections = {
    "DayLine",    "WeekLine",   "MonthLine", "HoursLine",
    "HHoursLine", "QHoursLine", "LayerLine", "BoldLayerLine"};
// The presets of the five layer kinds: working, target/actual, new main, sub and history layer.
inline constexpr std::array<const char *, 5> kSettingsLayerSections = {
    "WorkingLayer", "SollIstLayer", "NewMainLayer", "NewSubLayer", "NewHistoryLayer"};
// The plan colours of the sections "PlnScrColors" (screen) and "PlnPrnColors" (printer).
inline constexpr std::array<const char *, 15> kSettingsColorKeys = {
    "Background", "BankHoliday", "Holiday", "InfoDay", "Today", "Weekend", "ElapTime", "NotWorkingH",
    "QouHour",    "HalfHour",    "Hour",    "Day",     "Week",  "Month",   "Year"};

// The settings-file types (Typ of [System]), each with an icon of the same name. "SYSTEM" marks
// the supplied, protected files; a new file is one of the types from "USERDEF" on.
inline constexpr std::array<const char *, 5> kSettingFileTypes = {"SYSTEM", "USERDEF", "TOOLS", "ZIVIZAV",
                                                                  "SIGE"};
