/*
 * Loads the per-user INI file into memory and gives typed access to it with defaults. Open comes
 * first, as it picks the file and fills in the standard entries; the read and write methods then
 * work on m_ini, and changes reach the disk with Save. HasKey sets the rule that ReadBool and
 * ReadString follow: an empty value counts as absent.
 */
#include "shell/user_settings.h"

#include "foundation/app_settings.h"
#include "foundation/path_macros.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

void TKX_UserSettings::Open(const QString &localSetFolder, const QString &sysDataFolder)
{
    const QString file = ExpandPathMacros(localSetFolder, QLatin1String(kMacroApplIni));
    // An existing user file is left as it is. If there is no template either, no copy is made and
    // the defaults below still apply.
    if (!QFileInfo::exists(file)) {
        const QString templ = ExpandPathMacros(sysDataFolder, QLatin1String(kMacroApplIni));
        if (QFileInfo::exists(templ))
            QFile::copy(templ, file);
    }
    m_ini.Load(file);
    m_ini.SetFileName(file);
    // Fills gaps only, so a value the user already has is kept. Here ValueExists decides and not
    // HasKey: a key that is present but empty does not get the default.
    const auto setDefault = [this](const char *key, const QString &value) {
        if (!m_ini.ValueExists(kStandard, QLatin1String(key)))
            m_ini.WriteString(kStandard, QLatin1String(key), value);
    };
    setDefault("Kalender", QStringLiteral("D_BW.CAL"));
    setDefault("Profil", QStringLiteral("ZIVIZAV.KVF"));
    setDefault("EXEDir", ProgramFolder());
}

QStringList TKX_UserSettings::RecentFiles() const
{
    QStringList names;
    // The entries are numbered from 0, so a count of 3 reads the keys 0, 1 and 2; empty ones are
    // left out of the result.
    const int count = m_ini.ReadCount(kRecentFiles, QStringLiteral("Count"));
    for (int i = 0; i < count; ++i) {
        const QString name = m_ini.ReadString(kRecentFiles, QString::number(i));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void TKX_UserSettings::WriteRecentFiles(const QStringList &names)
{
    // Erasing first removes the old numbered keys: going from five names to three would otherwise
    // leave the keys 3 and 4 behind.
    m_ini.EraseSection(kRecentFiles);
    m_ini.WriteInteger(kRecentFiles, QStringLiteral("Count"), int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        m_ini.WriteString(kRecentFiles, QString::number(i), names.at(i));
}

bool TKX_UserSettings::HasKey(const QString &section, const QString &key) const
{
    return !m_ini.ReadString(section, key).isEmpty();
}

bool TKX_UserSettings::ReadBool(const QString &section, const QString &key, bool def) const
{
    if (!HasKey(section, key))
        return def;
    // A value that is present but not one of the yes words reads as false, not as the default.
    return TKX_AppSettingsItem{section, key, m_ini.ReadString(section, key)}.AsBoolean();
}

int TKX_UserSettings::ReadInteger(const QString &section, const QString &key, int def) const
{
    return m_ini.ReadInteger(section, key, def);
}

QString TKX_UserSettings::ReadString(const QString &section, const QString &key, const QString &def) const
{
    // The default also replaces a stored empty text, so a caller with a non-empty default cannot
    // read back an empty string.
    return HasKey(section, key) ? m_ini.ReadString(section, key) : def;
}

void TKX_UserSettings::WriteBool(const QString &section, const QString &key, bool value)
{
    m_ini.WriteBool(section, key, value);
}

void TKX_UserSettings::WriteInteger(const QString &section, const QString &key, int value)
{
    m_ini.WriteInteger(section, key, value);
}

void TKX_UserSettings::WriteString(const QString &section, const QString &key, const QString &value)
{
    m_ini.WriteString(section, key, value);
}

TKX_BasicSettings TKX_UserSettings::Basic() const
{
    // The fresh structure supplies the default for each key, so the defaults stand in one place,
    // the member initialisers. The row count is also clamped: 0 becomes 5 and 1000000 becomes
    // 50000.
    TKX_BasicSettings b;
    // Within the range the settings dialog offers: a damaged value must not make every plan
    // opened afterwards take millions of rows.
    b.AnzahlZeilen = std::clamp(ReadInteger(kBasic, QStringLiteral("AnzahlZeilen"), b.AnzahlZeilen),
                                kMinPlanRows, kMaxPlanRows);
    b.BufferAuto = ReadBool(kBasic, QStringLiteral("BufferAuto"), b.BufferAuto);
    b.ACMNotActiveLayer = ReadBool(kBasic, QStringLiteral("ACMNotActiveLayer"), b.ACMNotActiveLayer);
    b.ArbeitsfreieZeigen = ReadBool(kBasic, QStringLiteral("ArbeitsfreieZeigen"), b.ArbeitsfreieZeigen);
    b.DateAuto = ReadBool(kBasic, QStringLiteral("DateAuto"), b.DateAuto);
    b.Autospeichern = ReadInteger(kBasic, QStringLiteral("Autospeichern"), b.Autospeichern);
    b.HNumbering = ReadBool(kBasic, QStringLiteral("HNumbering"), b.HNumbering);
    b.StdFont = ReadString(kBasic, QStringLiteral("StdFont"), b.StdFont);
    b.PreViewMode = ReadInteger(kBasic, QStringLiteral("PreViewMode"), b.PreViewMode);
    b.AllowUndock = ReadBool(kBasic, QStringLiteral("AllowUndock"), b.AllowUndock);
    return b;
}

bool TKX_UserSettings::Save(QString *error) const
{
    return m_ini.Save(error);
}
