#pragma once

#include <QString>

#include <array>
#include <optional>

// What the version check reads from the maker's version pages.

// A version as four numbers (major, minor, release, build); -1 where unknown.
using TKX_VersionNumbers = std::array<int, 4>;

// Reads "3.0.12.345": digits make a number, each "." ends one, other characters are left out,
// at most four numbers; an empty number (two dots in a row) fails: nothing then.
std::optional<TKX_VersionNumbers> ParseVersionNumbers(const QString &text);
// The published version of the version page's data: after its first "v" (any case) up to the
// first "/" after it, trimmed; empty without "/".
QString PublishedVersionText(const QString &data);
// The upgrade version: after the first "v", trimmed.
QString UpgradeVersionText(const QString &data);
// The text of a page between the opening and closing marks that follow the leading mark (marks
// compared without letter case); empty when one is missing.
QString PageData(const QString &page, const QString &lead, const QString &open, const QString &close);
// The language of a country dialling code: 39 "it", 44 "en", all others "de".
QString VersionLanguage(int countryCode);

// The outcome of a check.
enum class TKX_VersionState { NoData, UpToDate, Update, Upgrade };
TKX_VersionState CompareWithPublished(const TKX_VersionNumbers &installed, const QString &page0Data,
                                      const QString &page1Data);

// The marks around the data of each of the three version pages: the leading mark, then the
// opening and closing marks of the data (PageData).
struct TKX_VersionPageMarks {
    const char *lead;
    const char *open;
    const char *close;
};
inline constexpr TKX_VersionPageMarks kVersionPageMarks[3] = {
    {"<html>", "<p>", "</p>"}, {"<html>", "<!--", "//-->"}, {"<beginn>", "<start>", "<ende>"}};
