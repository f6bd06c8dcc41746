#pragma once

#include <array>

#include <QChar>
#include <QString>

// The regional settings every locale-dependent text of the program goes through: dates, times
// and numbers are formatted and read with these, never with the machine's locale. The defaults
// are the German ones the program was made for. Settings in force are never changed in place:
// the program (its start, which owns them) and tests put other settings in force with a
// TKX_LocaleSettingsScope.
struct TKX_LocaleSettings {
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u',';
    // A null character means no thousands separator.
    QChar ThousandSeparator = u'.';

    // Date and time patterns in the program's pattern letters (d m y h n s z, see date_format.h).
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    // Shown by the "ampm" pattern and accepted when reading times; empty in a 24-hour locale.
    QString TimeAMString;
    QString TimePMString;

    // Month names January … December; day names Sunday … Saturday.
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;

    // A two-digit year read from a text lies within the hundred years that begin this many years
    // before the current year.
    int TwoDigitYearCenturyWindow = 50;

    TKX_LocaleSettings();

    // German (Germany) settings, the program's defaults.
    static TKX_LocaleSettings German();
    // English (United States) settings, for tests of texts written under another locale.
    static TKX_LocaleSettings EnglishUS();
};

// The settings in force: those of the newest TKX_LocaleSettingsScope alive, else the German
// defaults. Safe to call on any thread; the reference stays valid while the scope lives.
const TKX_LocaleSettings &LocaleSettings();

// Owns a copy of the settings and puts it in force while it lives; when it ends, the settings
// in force before it are back (or, when a newer scope still lives, that one's stay in force).
// Scopes are made and ended on the main thread, while no other thread formats or reads texts.
class TKX_LocaleSettingsScope
{
public:
    explicit TKX_LocaleSettingsScope(const TKX_LocaleSettings &settings);
    ~TKX_LocaleSettingsScope();
    TKX_LocaleSettingsScope(const TKX_LocaleSettingsScope &) = delete;
    TKX_LocaleSettingsScope &operator=(const TKX_LocaleSettingsScope &) = delete;

    const TKX_LocaleSettings &Settings() const { return m_settings; }

private:
    const TKX_LocaleSettings m_settings;
};
