#pragma once

#include "foundation/ini_file.h"

#include <QString>
#include <QStringList>

// The options of section "Grundeinstellungen" that every document window applies, with their
// defaults for absent keys.
struct TKX_BasicSettings {
    int AnzahlZeilen = 500;
    bool BufferAuto = false;
    bool ACMNotActiveLayer = false;
    bool ArbeitsfreieZeigen = true;
    bool DateAuto = true;
    int Autospeichern = 0; // minutes; 0 = no auto-save
    bool HNumbering = true;
    QString StdFont = QStringLiteral("Arial;8;clBlack;");
    int PreViewMode = 1;
    bool AllowUndock = false;
};

// The per-user settings file: the program's INI file ("korvina3.INI") in the local settings
// folder, held in memory while the program runs and written at exit.
class TKX_UserSettings
{
public:
    inline static const QString kStandard = QStringLiteral("Standard");
    inline static const QString kBasic = QStringLiteral("Grundeinstellungen");
    inline static const QString kRecentFiles = QStringLiteral("MRUFiles");
    // The range of the row count of new plans ("AnzahlZeilen").
    static constexpr int kMinPlanRows = 5;
    static constexpr int kMaxPlanRows = 50000;

    TKX_UserSettings() = default;

    // Loads the file from the local settings folder; a missing file is first copied from the
    // system data folder. Then writes the defaults of [Standard] that are missing: Kalender
    // "D_BW.CAL", Profil "ZIVIZAV.KVF", EXEDir the program's folder.
    void Open(const QString &localSetFolder, const QString &sysDataFolder);

    // Yes/no settings: the whole value, upper-cased and trimmed, is one of "-1", "1", "WAHR",
    // "TRUE", "VERO"; an absent or empty key gives the default.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    QString ReadString(const QString &section, const QString &key, const QString &def = QString()) const;
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteString(const QString &section, const QString &key, const QString &value);
    bool HasKey(const QString &section, const QString &key) const;

    TKX_BasicSettings Basic() const;

    // The recently used files as stored, most recent first, without empty entries. A damaged
    // count reads no more entries than the section has lines.
    QStringList RecentFiles() const;
    // Replaces the stored list of recently used files.
    void WriteRecentFiles(const QStringList &names);

    // Writes the file atomically; false with the reason in *error when it fails (the old file
    // stays).
    bool Save(QString *error = nullptr) const;

    QString FileName() const { return m_ini.FileName(); }
    TKX_IniFile &Ini() { return m_ini; }
    const TKX_IniFile &Ini() const { return m_ini; }

private:
    TKX_IniFile m_ini;
};
