#pragma once

#include "foundation/country_list.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_IniFile;
class TKX_CurrList;

// One currency: short name (EUR), sign, name, the exchange rate against the standard currency of
// its list, and the country it belongs to. A list holds at most one currency per country.
//
// In the currency file a currency is a section named by its key:
//   CurrShort, CurrSign, CurrName, CurrExcValue (the rate × 1 000 000 as a whole number;
//   missing means 1.0), CountryShort (the country code).
class TKX_CurrItem
{
public:
    TKX_CurrItem();
    ~TKX_CurrItem();
    TKX_CurrItem(const TKX_CurrItem &) = delete;
    TKX_CurrItem &operator=(const TKX_CurrItem &) = delete;

    QString CurrShort;
    QString CurrSign;
    QString CurrName;
    // The rate against the standard currency.
    double ExcValue = 1.0;
    // The country code as the file had it.
    QString CountryShort;

    // The country the currency belongs to, looked up in its list's country list by code; nullptr
    // while the currency belongs to no list or the list does not know the code.
    const TKX_Country *Country() const;
    // The code of the country the currency belongs to (kept also while the country list is
    // empty); empty for a currency without country.
    QString CountryCode() const { return m_countryCode; }
    // Ties the currency to a country (nullptr: to none).
    void SetCountry(const TKX_Country *country);
    void SetCountryCode(const QString &code) { m_countryCode = code; }

    // The list the currency belongs to; nullptr before it is added.
    TKX_CurrList *List() const { return m_list; }

    // CurrShort followed by the country code (EURD), CurrShort alone without country.
    QString GetKey() const;
    // "%s %s (%s)" of sign, name and short name.
    QString GetDisplayName() const;

    // Reads the currency from its section. False for an empty or missing section, and when the
    // currency belongs to a list and neither its country nor the country "D" is in the list's
    // country list. A country code the list does not know falls back to "D".
    bool LoadFromIni(const TKX_IniFile &ini, const QString &section);
    // Writes the five keys; CountryShort is the code of the currency's country.
    void SaveToIni(TKX_IniFile &ini, const QString &section) const;

private:
    friend class TKX_CurrList;
    QString m_countryCode;
    TKX_CurrList *m_list = nullptr;
};

// The program's currencies ("brent.cny" in the system data folder) with their rates against one
// standard currency. Each standard currency keeps its own rates file beside the currency file,
// "cny." + its CurrShort (cny.EUR), in the same format.
//
// The currency file:
//   [Currencies] Count=n, 0 ... n-1 = the keys of the currencies (their section names),
//                StdCurr = the key of the standard currency (only when there is one)
//   [<key>] one section per currency, see TKX_CurrItem.
class TKX_CurrList
{
public:
    TKX_CurrList();
    ~TKX_CurrList();
    TKX_CurrList(const TKX_CurrList &) = delete;
    TKX_CurrList &operator=(const TKX_CurrList &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // The currency at an index; nullptr out of range.
    TKX_CurrItem *GetItem(int index) const;
    int IndexOf(const TKX_CurrItem *item) const;

    // Adds the currency and takes it over (the pointer is emptied). Refused with -1 (and the
    // caller keeps the currency) when the list has a currency of the same country or of the same
    // key already. The first currency added to a list that is not loading becomes the standard
    // currency. Returns the new index.
    int AddCurrency(std::unique_ptr<TKX_CurrItem> &item);
    // Frees and removes the currency; an index out of range is ignored. When it was the standard
    // currency the list has none afterwards.
    void DeleteCurrency(int index);
    // Frees every currency; no standard currency afterwards.
    void Clear();

    // Case ignored; nullptr when none.
    TKX_CurrItem *FindByKey(const QString &key) const;
    TKX_CurrItem *FindByShort(const QString &currShort) const;
    TKX_CurrItem *FindByCountry(const QString &countryCode) const;

    TKX_CurrItem *StdCurrency() const { return m_std; }

    // Reads the currency file; FileName becomes the file. A currency whose section cannot be
    // read is left out. A currency that cannot join the list (its country is taken already, or
    // unknown while "D" is missing or taken) is held back unchanged and written again by
    // SaveToFile, so that no entry of the file is lost. False when the file cannot be read (the
    // list is then empty).
    bool LoadFromFile(const QString &fileName);
    // Writes the whole list (and the held-back entries) anew, atomically; a given name replaces
    // FileName. False, with the reason in *error, when there is no file name or the write
    // fails; a failed write keeps the old file.
    bool SaveToFile(const QString &fileName = QString(), QString *error = nullptr);

    // Makes the currency (of this list) the standard currency. Outside loading:
    // 1. the list is saved as the rates file of the old standard currency;
    // 2. when the new currency's rates file exists, every currency takes its rate from there
    //    (currencies the rates file does not know get 1.0); otherwise every rate becomes 1.0;
    // 3. the currency becomes the standard currency and the list is saved to FileName.
    // Without FileName no file is read or written. Refused (false, nothing changed) for a
    // currency that is not in the list, when a rates file name would not be made of letters and
    // digits only, and when the old rates cannot be saved. A failure of the final save is
    // reported too (the list has changed then).
    bool SetStdCurrency(TKX_CurrItem *item, QString *error = nullptr);

    // The rates file of a currency short name in the folder of the currency file ("cny." +
    // CurrShort); empty when the short name is not made of ASCII letters and digits only or the
    // list has no file name.
    QString RatesFileName(const QString &currShort) const;

    QString FileName() const { return m_fileName; }
    bool Loading() const { return m_loading; }

    // Entries of the file that could not join the list (see LoadFromFile).
    int HeldBackCount() const { return static_cast<int>(m_heldBack.size()); }

    TKX_CountryList &Countries() { return m_countries; }
    const TKX_CountryList &Countries() const { return m_countries; }

private:
    struct HeldBack {
        QString section;
        QStringList lines;
    };

    bool WriteFile(const QString &path, QString *error) const;

    std::vector<std::unique_ptr<TKX_CurrItem>> m_items;
    std::vector<HeldBack> m_heldBack;
    TKX_CurrItem *m_std = nullptr;
    QString m_fileName;
    TKX_CountryList m_countries;
    bool m_loading = false;
};

// The country and currency the program starts with, read for the Windows language from the
// country file's [SysLanguage] section, with the program's currency list and its countries.
class TKX_SysCountrySetting
{
public:
    TKX_SysCountrySetting();
    ~TKX_SysCountrySetting();
    TKX_SysCountrySetting(const TKX_SysCountrySetting &) = delete;
    TKX_SysCountrySetting &operator=(const TKX_SysCountrySetting &) = delete;

    // The system country's code and the currency short name.
    QString Country;
    QString Currency;

    // Loads the countries (first language section) and, from "brent.cny" beside the country
    // file, the currencies, when the lists are empty; then takes country and currency for the
    // language key (a Windows language abbreviation such as DEU). The standard currency of the
    // list wins over the currency the country file names. False when the country file does not
    // exist.
    bool LoadFromFile(const QString &countryFile, const QString &languageKey);
    // Clears both lists and loads them again, when a file was loaded before.
    bool Reload();

    // The system country's flag; a null image when the country is not in the list.
    QImage GetCountryBitmap() const;
    // The system country's name; empty when it is not in the list.
    QString GetCountryName() const;

    TKX_CurrList &CurrList() { return m_currList; }
    const TKX_CurrList &CurrList() const { return m_currList; }
    TKX_CountryList &Countries() { return m_currList.Countries(); }

    QString CountryFile() const { return m_countryFile; }
    QString LanguageKey() const { return m_languageKey; }

private:
    TKX_CurrList m_currList;
    QString m_countryFile;
    QString m_languageKey;
};
