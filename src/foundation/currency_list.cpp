/*
 * Keeps currencies with their rates against one standard currency, stores them in an ini file and
 * swaps the whole set of rates when the standard currency changes. The list owns its currencies
 * and the country list they consult through their back pointer, so the countries have to be loaded
 * before the currencies. Sections that cannot become currencies are kept as raw lines and written
 * again on saving. The standard currency is a plain pointer to an owned item and is reset when
 * that item goes.
 */
#include "foundation/currency_list.h"

#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace
{

const QString kCurrencies = QStringLiteral("Currencies");
const QString kCount = QStringLiteral("Count");
const QString kStdCurr = QStringLiteral("StdCurr");
const QString kCurrShort = QStringLiteral("CurrShort");
const QString kCurrSign = QStringLiteral("CurrSign");
const QString kCurrName = QStringLiteral("CurrName");
const QString kCurrExcValue = QStringLiteral("CurrExcValue");
const QString kCountryShort = QStringLiteral("CountryShort");
const QString kFallbackCountry = QStringLiteral("D");

constexpr double kRateScale = 1000000.0;

// Plain ASCII ranges rather than Qt's letter test, which would admit umlauts. The text becomes
// part of a file name, so separators, dots and blanks are refused too.
bool IsPlainName(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
        if (!ok)
            return false;
    }
    return true;
}

// The rate as stored: × 1 000 000, rounded half to even.
QString RateText(double rate)
{
    // A rate of 1.95583 becomes "1955830". Anything finer than a millionth is lost: 0.0000004 is
    // stored as "0".
    return QString::number(static_cast<qint64>(std::nearbyint(rate * kRateScale)));
}

double RateFromText(const QString &text)
{
    // Missing text or text that is no whole number counts as 1000000, which the division turns
    // into the rate 1.0.
    const qint64 raw = TryStrToInt64(text.trimmed()).value_or(static_cast<qint64>(kRateScale));
    return static_cast<double>(raw) / kRateScale;
}

} // namespace

// ---- TKX_CurrItem ---------------------------------------------------------------------------

TKX_CurrItem::TKX_CurrItem() = default;
TKX_CurrItem::~TKX_CurrItem() = default;

// Looked up by code on each call instead of keeping a pointer, so a currency survives clearing and
// reloading the country list. The result belongs to that list and ends with its Clear.
const TKX_Country *TKX_CurrItem::Country() const
{
    if (!m_list || m_countryCode.isEmpty())
        return nullptr;
    return m_list->Countries().FindByCode(m_countryCode);
}

void TKX_CurrItem::SetCountry(const TKX_Country *country)
{
    m_countryCode = country ? country->Code : QString();
}

QString TKX_CurrItem::GetKey() const
{
    // Built on each call, so the key follows later changes of the short name or the country.
    return CurrShort + m_countryCode;
}

QString TKX_CurrItem::GetDisplayName() const
{
    // The three-argument arg replaces all markers in one pass, so a "%1" inside a sign or name is
    // not expanded again.
    return QStringLiteral("%1 %2 (%3)").arg(CurrSign, CurrName, CurrShort);
}

// The fields are filled before the country is checked, so a false result can leave them set while
// the country code is empty.
bool TKX_CurrItem::LoadFromIni(const TKX_IniFile &ini, const QString &section)
{
    if (section.isEmpty() || !ini.SectionExists(section))
        return false;
    CurrShort = ini.ReadString(section, kCurrShort);
    CurrSign = ini.ReadString(section, kCurrSign);
    CurrName = ini.ReadString(section, kCurrName);
    ExcValue = RateFromText(ini.ReadString(section, kCurrExcValue));
    CountryShort = ini.ReadString(section, kCountryShort);
    m_countryCode.clear();
    // Without a list the code cannot be resolved and the currency stays without country;
    // TKX_CurrList::LoadFromFile therefore sets m_list before it calls this.
    if (!CountryShort.isEmpty() && m_list) {
        const TKX_Country *country = m_list->Countries().FindByCode(CountryShort);
        if (!country)
            country = m_list->Countries().FindByCode(kFallbackCountry);
        if (!country)
            return false;
        // Takes the country list's spelling: "d" in the file becomes "D" here and in the key.
        // After a fallback this is "D" while CountryShort still holds the code from the file.
        m_countryCode = country->Code;
    }
    return true;
}

void TKX_CurrItem::SaveToIni(TKX_IniFile &ini, const QString &section) const
{
    ini.WriteString(section, kCurrShort, CurrShort);
    ini.WriteString(section, kCurrSign, CurrSign);
    ini.WriteString(section, kCurrName, CurrName);
    ini.WriteString(section, kCurrExcValue, RateText(ExcValue));
    ini.WriteString(section, kCountryShort, m_countryCode);
}

// ---- TKX_CurrList ---------------------------------------------------------------------------

TKX_CurrList::TKX_CurrList() = default;
TKX_CurrList::~TKX_CurrList() = default;

TKX_CurrItem *TKX_CurrList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

// Compares addresses, not contents, and so serves SetStdCurrency as the test for membership.
int TKX_CurrList::IndexOf(const TKX_CurrItem *item) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].get() == item)
            return i;
    return -1;
}

// The pointer is moved from only on success; LoadFromFile tells by a pointer that is still set
// that the currency was refused.
int TKX_CurrList::AddCurrency(std::unique_ptr<TKX_CurrItem> &item)
{
    if (!item)
        return -1;
    const QString code = item->CountryCode();
    const QString key = item->GetKey();
    for (const auto &present : m_items) {
        // Currencies without country do not block each other here; only their keys must differ.
        // The key check also catches different pairs that join to the same text, such as "AB" +
        // "C" and "A" + "BC".
        if (!code.isEmpty() && QString::compare(present->CountryCode(), code, Qt::CaseInsensitive) == 0)
            return -1;
        // Two currencies of one key would share one section of the file.
        if (QString::compare(present->GetKey(), key, Qt::CaseInsensitive) == 0)
            return -1;
    }
    item->m_list = this;
    m_items.push_back(std::move(item));
    // While loading, the file's StdCurr decides instead. A list that lost its standard currency
    // but still has others does not get a new one by adding.
    if (m_items.size() == 1 && !m_loading)
        m_std = m_items.front().get();
    return Count() - 1;
}

void TKX_CurrList::DeleteCurrency(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Has to happen before the erase, which frees the item m_std would still point to.
    if (m_std == m_items[index].get())
        m_std = nullptr;
    m_items.erase(m_items.begin() + index);
}

// The file name and the country list stay: LoadFromFile calls this first and then needs the
// countries to resolve the codes.
void TKX_CurrList::Clear()
{
    m_std = nullptr;
    m_items.clear();
    m_heldBack.clear();
}

TKX_CurrItem *TKX_CurrList::FindByKey(const QString &key) const
{
    // A currency with neither short name nor country has an empty key and would otherwise be found
    // here.
    if (key.isEmpty())
        return nullptr;
    for (const auto &item : m_items)
        if (QString::compare(item->GetKey(), key, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TKX_CurrItem *TKX_CurrList::FindByShort(const QString &currShort) const
{
    for (const auto &item : m_items)
        if (QString::compare(item->CurrShort, currShort, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TKX_CurrItem *TKX_CurrList::FindByCountry(const QString &countryCode) const
{
    // Currencies without country are skipped, so an empty code finds nothing instead of the first
    // of them.
    for (const auto &item : m_items)
        if (!item->CountryCode().isEmpty() &&
            QString::compare(item->CountryCode(), countryCode, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

bool TKX_CurrList::LoadFromFile(const QString &fileName)
{
    // Set before the file is looked for: after a failed load the list is empty, but SaveToFile
    // without a name writes to the requested file.
    m_fileName = fileName;
    Clear();
    const QString path = FindExistingFile(fileName);
    TKX_IniFile ini;
    if (path.isEmpty() || !ini.Load(path))
        return false;
    m_fileName = path;

    // Keeps AddCurrency from making the first currency read the standard one.
    m_loading = true;
    const QString stdKey = ini.ReadString(kCurrencies, kStdCurr);
    const int count = ini.ReadCount(kCurrencies, kCount);
    QHash<QString, bool> sectionsRead;
    for (int i = 0; i < count; ++i) {
        const QString section = ini.ReadString(kCurrencies, QString::number(i));
        const QString sectionKey = section.toCaseFolded();
        // A section listed twice, in whatever letter case, is read once.
        if (section.isEmpty() || sectionsRead.contains(sectionKey))
            continue;
        sectionsRead.insert(sectionKey, true);

        auto item = std::make_unique<TKX_CurrItem>();
        item->m_list = this;
        const bool read = item->LoadFromIni(ini, section);
        // A missing section leaves nothing to keep. When the section exists, reading failed over
        // the country, and the entry goes on to be held back.
        if (!read && !ini.SectionExists(section))
            continue;
        TKX_CurrItem *placed = nullptr;
        if (read) {
            // AddCurrency empties item when it takes the currency over; the object itself does not
            // move, so this address remains usable in both outcomes.
            TKX_CurrItem *candidate = item.get();
            item->m_list = nullptr;
            if (AddCurrency(item) >= 0)
                placed = candidate;
            else
                // The country is taken: the currency present stands in for it.
                placed = FindByCountry(candidate->CountryCode());
        }
        // Still set when the currency was refused or not read. With DEM and EUR both for "D", the
        // one listed first joins and the other's lines are held back.
        if (item) {
            // Not in the list: keep the entry as it stands, so that saving does not lose it.
            m_heldBack.push_back(HeldBack{section, ini.ReadSectionLines(section)});
        }
        if (placed && placed->GetKey() == stdKey)
            m_std = placed;
    }
    m_loading = false;
    return true;
}

// Builds the file from an empty ini, so a section known neither as a currency nor as a held-back
// entry is not carried over. It leaves m_fileName alone, which lets it write rates files as well.
// keys runs parallel to m_items: keys[i] is the section of m_items[i].
bool TKX_CurrList::WriteFile(const QString &path, QString *error) const
{
    TKX_IniFile ini;
    // All real keys are entered before any name is made up, so "Currency1" cannot collide with a
    // currency further down the list.
    QHash<QString, bool> taken;
    for (const auto &item : m_items)
        taken.insert(item->GetKey().toCaseFolded(), true);
    // A currency without key (no short name, no country) is written under a section name of its
    // own: an empty section name would not be read back.
    QStringList keys;
    int unnamed = 0;
    for (const auto &item : m_items) {
        QString key = item->GetKey();
        if (key.isEmpty()) {
            do
                key = QStringLiteral("Currency%1").arg(++unnamed);
            while (taken.contains(key.toCaseFolded()));
            taken.insert(key.toCaseFolded(), true);
        }
        keys.append(key);
    }
    std::vector<const HeldBack *> held;
    for (const HeldBack &h : m_heldBack) {
        // The live currency wins: if DEMD was held back and a currency with that key has since
        // been added, the old lines are dropped.
        if (taken.contains(h.section.toCaseFolded()))
            continue;
        taken.insert(h.section.toCaseFolded(), true);
        held.push_back(&h);
    }

    // The held-back entries continue the numbering: with three currencies and one held back, Count
    // is 4 and the entries are 0 to 2 and 3.
    ini.WriteInteger(kCurrencies, kCount, static_cast<int>(keys.size() + held.size()));
    int n = 0;
    for (const QString &key : keys)
        ini.WriteString(kCurrencies, QString::number(n++), key);
    for (const HeldBack *h : held)
        ini.WriteString(kCurrencies, QString::number(n++), h->section);
    // Taken from keys, not GetKey, so that it names the section really written, a made-up one
    // included.
    if (m_std)
        ini.WriteString(kCurrencies, kStdCurr, keys[IndexOf(m_std)]);
    for (int i = 0; i < Count(); ++i)
        m_items[i]->SaveToIni(ini, keys[i]);
    for (const HeldBack *h : held)
        ini.WriteSectionLines(h->section, h->lines);
    return ini.SaveAs(path, error);
}

bool TKX_CurrList::SaveToFile(const QString &fileName, QString *error)
{
    const QString target = fileName.isEmpty() ? m_fileName : fileName;
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("Kein Dateiname");
        return false;
    }
    // The list takes the new name only once the file is written there.
    if (!WriteFile(target, error))
        return false;
    m_fileName = target;
    return true;
}

QString TKX_CurrList::RatesFileName(const QString &currShort) const
{
    if (m_fileName.isEmpty() || !IsPlainName(currShort))
        return {};
    const QString folder = QFileInfo(m_fileName).path();
    const QString name = QStringLiteral("cny.") + currShort;
    // Write over a file of the same name in other letters rather than beside it.
    const QString existing = FindInFolder(folder, name);
    return existing.isEmpty() ? QDir(folder).filePath(name) : existing;
}

// Rates are swapped, not converted. Going from EUR to USD writes the present rates to cny.EUR and
// takes those of cny.USD; going back restores what cny.EUR kept. The checks and the saving of the
// old rates come before the first change in memory, so a refusal leaves the list as it was.
bool TKX_CurrList::SetStdCurrency(TKX_CurrItem *item, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!item || IndexOf(item) < 0)
        return fail(QStringLiteral("Die Währung gehört nicht zur Liste"));
    if (item == m_std)
        return true;
    if (m_loading) {
        m_std = item;
        return true;
    }

    if (m_fileName.isEmpty()) {
        // No currency file, so no rates files beside it either.
        for (const auto &c : m_items)
            c->ExcValue = 1.0;
        m_std = item;
        return true;
    }

    const QString newRates = RatesFileName(item->CurrShort);
    if (newRates.isEmpty())
        return fail(QStringLiteral("Ungültiges Währungskürzel <%1>").arg(item->CurrShort));
    if (m_std) {
        const QString oldRates = RatesFileName(m_std->CurrShort);
        if (oldRates.isEmpty())
            return fail(QStringLiteral("Ungültiges Währungskürzel <%1>").arg(m_std->CurrShort));
        QString why;
        // The old rates exist only in the currencies and are overwritten below, so they are saved
        // first. WriteFile, unlike SaveToFile, does not make the rates file the list's own file.
        if (!WriteFile(oldRates, &why))
            return fail(why);
    }

    QHash<QString, double> rates;
    const QString ratesPath = FindExistingFile(newRates);
    if (!ratesPath.isEmpty()) {
        TKX_IniFile ini;
        if (ini.Load(ratesPath)) {
            const int count = ini.ReadCount(kCurrencies, kCount);
            for (int i = 0; i < count; ++i) {
                const QString section = ini.ReadString(kCurrencies, QString::number(i));
                if (!section.isEmpty() && ini.SectionExists(section))
                    rates.insert(section.toCaseFolded(),
                                 RateFromText(ini.ReadString(section, kCurrExcValue)));
            }
        }
    }
    // The map stays empty without a rates file, and then each currency gets 1.0. The new standard
    // currency also takes the rate its file holds for it.
    for (const auto &c : m_items)
        c->ExcValue = rates.value(c->GetKey().toCaseFolded(), 1.0);
    // Set before saving, because WriteFile takes StdCurr from m_std.
    m_std = item;
    return SaveToFile(QString(), error);
}

// ---- TKX_SysCountrySetting --------------------------------------------------------------------

TKX_SysCountrySetting::TKX_SysCountrySetting() = default;
TKX_SysCountrySetting::~TKX_SysCountrySetting() = default;

bool TKX_SysCountrySetting::LoadFromFile(const QString &countryFile, const QString &languageKey)
{
    // Cleared first, so that after a failed load Reload has no file and returns false.
    m_countryFile.clear();
    m_languageKey.clear();
    const QString path = FindExistingFile(countryFile);
    if (path.isEmpty())
        return false;
    m_countryFile = path;
    m_languageKey = languageKey;

    // Countries come first: against an empty country list each currency with a country code would
    // be held back. Lists already filled are kept, so a call with another language key only
    // determines country and currency anew.
    TKX_CountryList &countries = m_currList.Countries();
    if (countries.Count() == 0) {
        countries.Language.clear();
        countries.LoadFromFile(path);
    }
    // The result is not checked; without a readable currency file the list is empty and the
    // country is still determined.
    if (m_currList.Count() == 0)
        m_currList.LoadFromFile(QDir(QFileInfo(path).path()).filePath(QStringLiteral("brent.cny")));

    TKX_IniFile ini;
    ini.Load(path);
    const QString entry = ini.ReadString(QStringLiteral("SysLanguage"), languageKey);
    // "D;EUR"; an entry without ";" names the country alone.
    const qsizetype semicolon = entry.indexOf(u';');
    Country = semicolon < 0 ? entry : entry.left(semicolon);
    Currency = semicolon < 0 ? QString() : entry.mid(semicolon + 1);
    // An entry that names the country alone takes the currency of that country, which lasts only
    // if the list has no standard currency.
    if (Currency.isEmpty() && !Country.isEmpty())
        if (const TKX_CurrItem *c = m_currList.FindByCountry(Country))
            Currency = c->CurrShort;
    // With the entry "CH;CHF" and EUR as the standard currency, Country is "CH" and Currency
    // "EUR".
    if (const TKX_CurrItem *stdCurr = m_currList.StdCurrency(); stdCurr && stdCurr->CurrShort != Currency)
        Currency = stdCurr->CurrShort;
    return true;
}

bool TKX_SysCountrySetting::Reload()
{
    if (m_countryFile.isEmpty())
        return false;
    // Copies, because LoadFromFile takes references and clears both members before it uses its
    // arguments.
    const QString file = m_countryFile;
    const QString key = m_languageKey;
    // LoadFromFile fills only empty lists, so both are emptied here. Unsaved changes are lost, and
    // pointers to currencies and countries become invalid.
    m_currList.Clear();
    m_currList.Countries().Clear();
    return LoadFromFile(file, key);
}

QImage TKX_SysCountrySetting::GetCountryBitmap() const
{
    const TKX_Country *country = Country.isEmpty() ? nullptr : m_currList.Countries().FindByCode(Country);
    // Returned by value: the image shares its pixels with the list's flag and stays usable after
    // the list is cleared.
    return country ? country->Flag : QImage();
}

QString TKX_SysCountrySetting::GetCountryName() const
{
    const TKX_Country *country = Country.isEmpty() ? nullptr : m_currList.Countries().FindByCode(Country);
    return country ? country->Name : QString();
}
