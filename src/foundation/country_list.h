#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// One country of the country file "country.cnt": its short code as the file has it (D, A, CH,
// ...), its name and its 16 x 16 flag ("FLAG_" + Code of the program's pictures; a null image
// when the program has no flag for that code).
struct TKX_Country {
    QString Code;
    QString Name;
    QImage Flag;
};

// The countries of one language section of the country file, in order of name.
//
// The country file:
//   [Language]  Count=n, 0 ... n-1 = the names of the language sections
//   [<language>] Count=n, 0 ... n-1 = Code;Name (empty entries are skipped)
//   [SysLanguage] <Windows language abbreviation, e.g. DEU> = Code;CurrShort
class TKX_CountryList
{
public:
    TKX_CountryList();
    ~TKX_CountryList();
    TKX_CountryList(const TKX_CountryList &) = delete;
    TKX_CountryList &operator=(const TKX_CountryList &) = delete;

    // The language section to load; empty means the first section of the file. LoadFromFile
    // sets it to the section it actually read.
    QString Language;

    // Appends the countries of the language section, sorted by name (case ignored); the list is
    // not cleared first. A country whose flag the program does not have is kept without flag.
    // False when the file cannot be read (the list is then unchanged).
    bool LoadFromFile(const QString &fileName);

    // Index of the first country whose Code (or Name) equals the text, case ignored; -1 when
    // none.
    int IndexOfCode(const QString &code) const;
    int IndexOfName(const QString &name) const;

    int Count() const { return static_cast<int>(m_countries.size()); }
    // The country at an index; nullptr out of range.
    const TKX_Country *Country(int index) const;
    // The country with that code; nullptr when none.
    const TKX_Country *FindByCode(const QString &code) const;

    // Frees every country.
    void Clear();

private:
    std::vector<std::unique_ptr<TKX_Country>> m_countries;
};
