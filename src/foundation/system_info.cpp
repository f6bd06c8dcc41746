/*
 * Answers questions about the machine, the user and the locale, and holds small helpers for text,
 * flag words and drawing. The locale functions look their argument up in two constant tables, one
 * keyed by language and territory together, the other by territory alone, and turn a miss into an
 * empty string or 0. Nothing is remembered between calls, so they may come in any order. The
 * settings and the painter are the only arguments changed in place, and the painter gets its state
 * back.
 */
#include "foundation/system_info.h"

#include "foundation/locale_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace
{

// Windows' own names and numbers for the locales the program meets. The country list keys its
// start country by the abbreviation, so these are Windows' values, not ISO codes.
struct LocaleEntry {
    // Language and territory form the key together: French in Switzerland and German in
    // Switzerland are different entries.
    QLocale::Language language;
    QLocale::Territory territory;
    const char *abbrev;
    int langId;
};

// In a Windows language identifier the low ten bits are the language and the bits above them the
// regional variant: 0x0807 is variant 2 of language 0x07, German in Switzerland, beside 0x0407 for
// Germany. A new row needs a pair not listed yet, because the search stops at the first match.
const LocaleEntry kLocales[] = {
    {QLocale::German, QLocale::Germany, "DEU", 0x0407},
    {QLocale::German, QLocale::Switzerland, "DES", 0x0807},
    {QLocale::German, QLocale::Austria, "DEA", 0x0C07},
    {QLocale::German, QLocale::Luxembourg, "DEL", 0x1007},
    {QLocale::German, QLocale::Liechtenstein, "DEC", 0x1407},
    {QLocale::English, QLocale::UnitedStates, "ENU", 0x0409},
    {QLocale::English, QLocale::UnitedKingdom, "ENG", 0x0809},
    {QLocale::English, QLocale::Australia, "ENA", 0x0C09},
    {QLocale::English, QLocale::Canada, "ENC", 0x1009},
    {QLocale::English, QLocale::NewZealand, "ENZ", 0x1409},
    {QLocale::English, QLocale::Ireland, "ENI", 0x1809},
    {QLocale::French, QLocale::France, "FRA", 0x040C},
    {QLocale::French, QLocale::Belgium, "FRB", 0x080C},
    {QLocale::French, QLocale::Canada, "FRC", 0x0C0C},
    {QLocale::French, QLocale::Switzerland, "FRS", 0x100C},
    {QLocale::French, QLocale::Luxembourg, "FRL", 0x140C},
    {QLocale::Italian, QLocale::Italy, "ITA", 0x0410},
    {QLocale::Italian, QLocale::Switzerland, "ITS", 0x0810},
    {QLocale::Dutch, QLocale::Netherlands, "NLD", 0x0413},
    {QLocale::Dutch, QLocale::Belgium, "NLB", 0x0813},
    {QLocale::Spanish, QLocale::Spain, "ESN", 0x0C0A},
    {QLocale::Spanish, QLocale::Mexico, "ESM", 0x080A},
    {QLocale::Portuguese, QLocale::Brazil, "PTB", 0x0416},
    {QLocale::Portuguese, QLocale::Portugal, "PTG", 0x0816},
    {QLocale::Polish, QLocale::Poland, "PLK", 0x0415},
    {QLocale::Czech, QLocale::CzechRepublic, "CSY", 0x0405},
    {QLocale::Slovak, QLocale::Slovakia, "SKY", 0x041B},
    {QLocale::Slovenian, QLocale::Slovenia, "SLV", 0x0424},
    {QLocale::Croatian, QLocale::Croatia, "HRV", 0x041A},
    {QLocale::Hungarian, QLocale::Hungary, "HUN", 0x040E},
    {QLocale::Danish, QLocale::Denmark, "DAN", 0x0406},
    {QLocale::Swedish, QLocale::Sweden, "SVE", 0x041D},
    {QLocale::NorwegianBokmal, QLocale::Norway, "NOR", 0x0414},
    {QLocale::Finnish, QLocale::Finland, "FIN", 0x040B},
    {QLocale::Turkish, QLocale::Turkey, "TRK", 0x041F},
    {QLocale::Russian, QLocale::Russia, "RUS", 0x0419},
    {QLocale::Greek, QLocale::Greece, "ELL", 0x0408},
    {QLocale::Romanian, QLocale::Romania, "ROM", 0x0418},
    {QLocale::Bulgarian, QLocale::Bulgaria, "BGR", 0x0402},
    {QLocale::Japanese, QLocale::Japan, "JPN", 0x0411},
    {QLocale::Chinese, QLocale::China, "CHS", 0x0804},
    {QLocale::Korean, QLocale::SouthKorea, "KOR", 0x0412},
};

// Keyed by territory alone, since the code does not depend on the language: each Swiss locale
// answers 41.
struct DiallingEntry {
    QLocale::Territory territory;
    int code;
};

// Two territories may share a code (the United States and Canada both have 1), so the table cannot
// be read backwards from code to country.
const DiallingEntry kDialling[] = {
    {QLocale::Germany, 49},       {QLocale::Austria, 43},        {QLocale::Switzerland, 41},
    {QLocale::Luxembourg, 352},   {QLocale::Liechtenstein, 423}, {QLocale::UnitedStates, 1},
    {QLocale::UnitedKingdom, 44}, {QLocale::Australia, 61},      {QLocale::Canada, 1},
    {QLocale::NewZealand, 64},    {QLocale::Ireland, 353},       {QLocale::France, 33},
    {QLocale::Belgium, 32},       {QLocale::Italy, 39},          {QLocale::Netherlands, 31},
    {QLocale::Spain, 34},         {QLocale::Mexico, 52},         {QLocale::Brazil, 55},
    {QLocale::Portugal, 351},     {QLocale::Poland, 48},         {QLocale::CzechRepublic, 420},
    {QLocale::Slovakia, 421},     {QLocale::Slovenia, 386},      {QLocale::Croatia, 385},
    {QLocale::Hungary, 36},       {QLocale::Denmark, 45},        {QLocale::Sweden, 46},
    {QLocale::Norway, 47},        {QLocale::Finland, 358},       {QLocale::Turkey, 90},
    {QLocale::Russia, 7},         {QLocale::Greece, 30},         {QLocale::Romania, 40},
    {QLocale::Bulgaria, 359},     {QLocale::Japan, 81},          {QLocale::China, 86},
    {QLocale::SouthKorea, 82},
};

// Both parts of the key must match; there is no fallback to the language alone, so English in
// Germany finds nothing. The pointer leads into the constant table and stays valid for the whole
// run; callers must test it for null.
const LocaleEntry *FindLocale(const QLocale &locale)
{
    for (const LocaleEntry &e : kLocales) {
        if (e.language == locale.language() && e.territory == locale.territory())
            return &e;
    }
    return nullptr;
}

#ifndef KORVINA_TEST_BUILD
// A build that does not set the flag gets 0. The value goes straight into a constexpr int array,
// so a build that sets it must give an integer constant.
#define KORVINA_TEST_BUILD 0
#endif
#ifndef KORVINA_BETA_BUILD
#define KORVINA_BETA_BUILD 0
#endif

// The program's version record (the file version of the release and its flags), as the build
// sets it.
constexpr int kVersionRecord[8] = {
    KORVINA_VERSION_MAJOR, KORVINA_VERSION_MINOR, KORVINA_VERSION_PATCH, KORVINA_VERSION_TWEAK, 0, 0,
    KORVINA_BETA_BUILD,    KORVINA_TEST_BUILD};

// An empty folder would become "/", the root, so callers must rule that out first.
QString WithDelimiter(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString GetCommonDesktopFolder()
{
    // The location Qt names need not exist on disk, hence the separate test for a folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return WithDelimiter(desktop);
    const QString temp = QDir::tempPath();
    if (!temp.isEmpty() && QFileInfo(temp).isDir())
        return WithDelimiter(temp);
    return QString();
}

QString GetRecentFolder()
{
    return QString();
}

QString GetComputerNameText()
{
    return QSysInfo::machineHostName();
}

// The effective user id is asked for, so a program running under another account's rights answers
// with that account. getpwuid returns storage that a later call may overwrite, which is why the
// name is copied into a QString at once.
QString GetUserNameText()
{
    // The account of the process first: the environment can be changed by anyone.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // Reached when the account database has no entry or an empty name for the user. An unset
    // variable reads as empty, so the result is empty when neither variable helps.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString GetLocaleLangAbbrev(const QLocale &locale)
{
    const LocaleEntry *e = FindLocale(locale);
    return e ? QString::fromLatin1(e->abbrev) : QString();
}

int GetLocaleLangId(const QLocale &locale)
{
    const LocaleEntry *e = FindLocale(locale);
    return e ? e->langId : 0;
}

// Works for language and territory pairs that FindLocale does not know, as the language is
// ignored: English in Germany still gives "49".
QString GetLocaleCountryCode(const QLocale &locale)
{
    for (const DiallingEntry &e : kDialling) {
        if (e.territory == locale.territory())
            return QString::number(e.code);
    }
    return QString();
}

QString WidenShortDateFormat(const QString &format)
{
    QString f = format.toUpper();
    // Inserting the short part at its own first position doubles it in place and leaves the
    // separators alone. A format that already holds the full part stays as it is, so widening a
    // second time changes nothing.
    const auto widen = [&f](const QString &full, const QString &part) {
        if (f.contains(full))
            return;
        // A format without this part, such as one with month and year alone, gets none added.
        const qsizetype at = f.indexOf(part);
        if (at >= 0)
            f.insert(at, part);
    };
    // Traced for "d.m.yy": upper-cased to "D.M.YY", then "D.M.YYYY", "D.MM.YYYY" and at last
    // "DD.MM.YYYY". A month written "MMM" already contains "MM" and is left alone.
    widen(QStringLiteral("YYYY"), QStringLiteral("YY"));
    widen(QStringLiteral("MM"), QStringLiteral("M"));
    widen(QStringLiteral("DD"), QStringLiteral("D"));
    return f;
}

void FixShortDateFormat(TKX_LocaleSettings &settings)
{
    settings.ShortDateFormat = WidenShortDateFormat(settings.ShortDateFormat);
}

int GetExeVersionField(int field)
{
    // Keeps the index within the eight entries of the record.
    if (field < 0 || field > 7)
        return -1;
    return kVersionRecord[field];
}

QString GetNamePart(const QString &line)
{
    // Only the first "=" separates, so a value may hold more of them: "A=B=C" has the name "A" and
    // the value "B=C". A line starting with "=" has an empty name.
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? line : line.left(at);
}

QString GetValuePart(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + 1);
}

bool IsFlagSet(int n, int flags)
{
    if (n == 0)
        return true;
    // Shifting a 32-bit number by a negative count or by 32 and more is undefined, so such flags
    // are turned away before the shift.
    if (n < 0 || n > 32)
        return false;
    // Flag 3 is the bit 1 << 2 = 4, so it is set in 5 (binary 101) while flag 2 is not. The work
    // is done unsigned because flag 32 is the sign bit of an int.
    return (static_cast<quint32>(flags) & (quint32(1) << (n - 1))) != 0;
}

int AddFlag(int n, int flags)
{
    // Flag 0 has no bit of its own and falls under this test too, although IsFlagSet counts it as
    // set.
    if (n < 1 || n > 32)
        return flags;
    // Adding flag 32 to 0 gives the negative number -2147483648, which IsFlagSet reads back
    // correctly through its unsigned cast.
    return static_cast<int>(static_cast<quint32>(flags) | (quint32(1) << (n - 1)));
}

QString KeepCharsOf(const QString &text, const QString &charSet, bool upperFirst)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The upper-cased character is both tested and written out, so with upperFirst the set
        // must hold capitals: "a1b" with the set "AB" gives "AB", with the set "ab" nothing.
        if (upperFirst)
            c = c.toUpper();
        if (charSet.contains(c))
            out += c;
    }
    return out;
}

int CountOccurrences(const QString &text, const QString &part)
{
    // An empty part is found at any position without moving the search on, so the loop below would
    // not end.
    if (part.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(part, from)) >= 0) {
        ++count;
        // Skipping the whole hit is what keeps matches from overlapping: "aa" occurs once in
        // "aaa".
        from += part.size();
    }
    return count;
}

QString ReplaceInRtf(const QString &text, const QString &oldSeparator, const QString &newSeparator)
{
    // The backslash is part of the test, so plain text that merely mentions rtf is not touched.
    if (!text.contains(QLatin1String("\\rtf")))
        return text;
    const QString crlf = QStringLiteral("\r\n");
    const QString parCrLf = QStringLiteral("\\par\r\n");
    const QString oldSep = oldSeparator == crlf ? parCrLf : oldSeparator;
    const QString newSep = newSeparator == crlf ? parCrLf : newSeparator;
    // The search below advances by the separator's length and would stand still with an empty one.
    if (oldSep.isEmpty())
        return text;

    // The positions are collected before anything is written, so that the last one can still be
    // dropped and the final length is known.
    std::vector<qsizetype> hits;
    for (qsizetype from = 0; (from = text.indexOf(oldSep, from)) >= 0; from += oldSep.size())
        hits.push_back(from);
    // The paragraph mark that ends the text stays.
    if (oldSep == parCrLf && !hits.empty())
        hits.pop_back();
    if (hits.empty())
        return text;

    // One pass from left to right: a new separator that holds the old one is not replaced again.
    QString out;
    // The count is cast to a signed type because the text may shrink: three hits of the
    // six-character "\par" CR LF replaced by two characters turn 100 characters into 100 + 3 * (2
    // - 6) = 88.
    out.reserve(text.size() + qsizetype(hits.size()) * (newSep.size() - oldSep.size()));
    qsizetype at = 0;
    for (qsizetype hit : hits) {
        out += QStringView(text).mid(at, hit - at);
        out += newSep;
        at = hit + oldSep.size();
    }
    // The rest after the last replaced hit, including a closing paragraph mark that was dropped
    // from the hits.
    out += QStringView(text).mid(at);
    return out;
}

int CountBitmapColors(const QImage &image)
{
    // A null image has an invalid format and so ends here with 0 as well. Both accepted formats
    // use three bytes per pixel, which the loop relies on.
    if (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_BGR888)
        return 0;
    // Takes four bytes for each pixel, not for each colour, so the memory needed grows with the
    // image's area.
    std::vector<quint32> colours;
    colours.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Asked for row by row because scan lines may end in padding bytes; running on from one
        // row into the next would count those as colours.
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const uchar *p = row + 3 * x;
            // Red and blue trade places between the two formats, but alike for all pixels of an
            // image, so the number of distinct values is the same.
            colours.push_back(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16);
        }
    }
    // std::unique merges only equal neighbours, so the values must be sorted first.
    std::sort(colours.begin(), colours.end());
    return int(std::unique(colours.begin(), colours.end()) - colours.begin());
}

void TextOutRotated(QPainter &painter, int x, int y, const QString &text, int escapement)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // Moving the origin before turning makes (x, y) the pivot; in the other order the point itself
    // would be swung around the old origin.
    painter.translate(x, y);
    // Screen y grows downwards, so a counter-clockwise turn is a negative angle here.
    painter.rotate(-escapement / 10.0);
    // drawText places the baseline, so the text is lowered by the ascent to bring its top edge to
    // the origin. With an escapement of 900 the painter turns by -90 degrees and the text runs
    // upwards.
    painter.drawText(0, painter.fontMetrics().ascent(), text);
    painter.restore();
}
