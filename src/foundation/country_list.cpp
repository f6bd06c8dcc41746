/*
 * Reads the countries of one language section into a list the class owns and looks them up by
 * code, name or index. A load collects into a local vector, sorts it and only then appends to
 * m_countries. Pointers handed out stay valid while further loads append, and end with Clear or
 * the list's destruction.
 */
#include "foundation/country_list.h"

#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/text_compare.h"

#include <algorithm>

TKX_CountryList::TKX_CountryList() = default;
TKX_CountryList::~TKX_CountryList() = default;

bool TKX_CountryList::LoadFromFile(const QString &fileName)
{
    // Stored names may differ from the file's in letter case.
    const QString path = FindExistingFile(fileName);
    if (path.isEmpty())
        return false;
    TKX_IniFile ini;
    if (!ini.Load(path))
        return false;

    const QString languageSection = QStringLiteral("Language");
    const int languageCount = ini.ReadCount(languageSection, QStringLiteral("Count"));
    bool found = false;
    // The section name must match exactly, letter case included; an empty or unlisted Language
    // falls back to entry 0 of [Language].
    if (!Language.isEmpty()) {
        for (int i = 0; i < languageCount && !found; ++i)
            found = ini.ReadString(languageSection, QString::number(i)) == Language;
    }
    if (!found)
        Language = ini.ReadString(languageSection, QStringLiteral("0"));

    std::vector<std::unique_ptr<TKX_Country>> read;
    const int count = ini.ReadCount(Language, QStringLiteral("Count"));
    for (int i = 0; i < count; ++i) {
        const QString entry = ini.ReadString(Language, QString::number(i));
        if (entry.isEmpty())
            continue;
        auto country = std::make_unique<TKX_Country>();
        // Only the first semicolon splits: "D;Deutschland" gives index 1, Code "D" and Name
        // "Deutschland"; a later semicolon stays in the name.
        const qsizetype semicolon = entry.indexOf(u';');
        if (semicolon < 0) {
            // An entry without name: the code names the country as well.
            country->Code = entry;
            country->Name = entry;
        } else {
            country->Code = entry.left(semicolon);
            country->Name = entry.mid(semicolon + 1);
        }
        country->Flag = LoadBitmapResource(QStringLiteral("FLAG_") + country->Code);
        read.push_back(std::move(country));
    }
    // Stable, so countries of equal name keep their file order. Only this batch is sorted; a
    // second load without Clear adds its own sorted block behind the first.
    std::stable_sort(read.begin(), read.end(), [](const auto &a, const auto &b) {
        return CompareTextIgnoringCase(a->Name, b->Name) < 0;
    });
    for (auto &country : read)
        m_countries.push_back(std::move(country));
    return true;
}

int TKX_CountryList::IndexOfCode(const QString &code) const
{
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(m_countries[i]->Code, code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TKX_CountryList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(m_countries[i]->Name, name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TKX_Country *TKX_CountryList::Country(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_countries[index].get();
}

const TKX_Country *TKX_CountryList::FindByCode(const QString &code) const
{
    // IndexOfCode's -1 for no match is out of range for Country, which turns it into nullptr.
    return Country(IndexOfCode(code));
}

void TKX_CountryList::Clear()
{
    m_countries.clear();
}
