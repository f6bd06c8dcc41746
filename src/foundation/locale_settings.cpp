/*
 * Holds the German and US English settings and decides which settings are in force. Scopes enter
 * themselves in a list when made and leave it when ended; after each change the address of the
 * newest scope's settings is published in an atomic pointer. LocaleSettings reads only that
 * pointer, so readers need no lock and never touch the list.
 */
#include "foundation/locale_settings.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{

// The scopes alive, oldest first, and the settings of the newest (null: the German defaults).
// Only the main thread changes them; every thread reads the pointer.
std::vector<const TKX_LocaleSettingsScope *> g_localeScopes;
std::atomic<const TKX_LocaleSettings *> g_localeInForce{nullptr};

// Must run after every change of the list, or readers would keep a pointer into a scope that has
// ended.
void LocaleScopesChanged()
{
    // The address is that of the copy inside the scope object, not of anything in the vector, so
    // growth of the vector does not disturb it. The release store pairs with the acquire load in
    // LocaleSettings: a thread that sees the pointer also sees the finished settings behind it.
    g_localeInForce.store(g_localeScopes.empty() ? nullptr : &g_localeScopes.back()->Settings(),
                          std::memory_order_release);
}

// Built on the first call; the language makes the initialisation of a local static safe when
// several threads arrive at once.
const TKX_LocaleSettings &GermanDefaults()
{
    static const TKX_LocaleSettings german;
    return german;
}

} // namespace

// Fills just the name arrays; the separators, patterns and year window come from the defaults in
// the struct. Day names start with Sunday, so index 1 is Monday.
TKX_LocaleSettings::TKX_LocaleSettings()
    : ShortMonthNames{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mrz"),
                      QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                      QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                      QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")},
      LongMonthNames{QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
                     QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                     QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                     QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")},
      ShortDayNames{QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                    QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")},
      LongDayNames{QStringLiteral("Sonntag"),  QStringLiteral("Montag"),     QStringLiteral("Dienstag"),
                   QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                   QStringLiteral("Samstag")}
{
}

TKX_LocaleSettings TKX_LocaleSettings::German()
{
    return TKX_LocaleSettings();
}

TKX_LocaleSettings TKX_LocaleSettings::EnglishUS()
{
    // Starts from the German defaults, so a field not set below, such as
    // TwoDigitYearCenturyWindow, keeps its German value.
    TKX_LocaleSettings s;
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:nn ampm");
    s.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                         QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                         QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                         QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    s.LongMonthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    s.ShortDayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                       QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                       QStringLiteral("Sat")};
    s.LongDayNames = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                      QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                      QStringLiteral("Saturday")};
    return s;
}

const TKX_LocaleSettings &LocaleSettings()
{
    const TKX_LocaleSettings *settings = g_localeInForce.load(std::memory_order_acquire);
    return settings ? *settings : GermanDefaults();
}

TKX_LocaleSettingsScope::TKX_LocaleSettingsScope(const TKX_LocaleSettings &settings) : m_settings(settings)
{
    // m_settings is already copied here, so the scope is complete before its address is published.
    g_localeScopes.push_back(this);
    LocaleScopesChanged();
}

TKX_LocaleSettingsScope::~TKX_LocaleSettingsScope()
{
    // Removes this scope wherever it stands, not just the last one, because scopes need not end in
    // reverse order. With A made before B, ending A first leaves B in force, and ending B then
    // brings back the German defaults.
    g_localeScopes.erase(std::remove(g_localeScopes.begin(), g_localeScopes.end(), this), g_localeScopes.end());
    LocaleScopesChanged();
}
