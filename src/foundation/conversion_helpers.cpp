/*
 * Turns loosely written texts into numbers, times, dates, fonts and lists, and turns fonts, lists
 * and small codes back into texts or stored numbers. The number, time and date readers repair or
 * shorten what a strict conversion would refuse, then fall back to a fixed value or an empty
 * result. Font texts and font tags are taken apart with one moving position, so their fields must
 * be read in the order they are written. Fixed tables drive the alignment, link and style codes in
 * both directions. The functions keep no state of their own, but many results depend on the
 * program's locale settings.
 */
#include "foundation/conversion_helpers.h"
#include "foundation/ascii_chars.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QVarLengthArray>

#include "foundation/color_table.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_name_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"

namespace
{

// The text up to the next ";" (or the end) from pos; pos moves past the ";".
QString NextField(const QString &text, qsizetype &pos, bool *closed = nullptr)
{
    // Once the text is used up, pos stays at its end and further calls give empty fields, so a
    // missing field looks like an empty one.
    const qsizetype end = text.indexOf(u';', pos);
    if (closed)
        *closed = end >= 0;
    QString field;
    if (end < 0) {
        field = text.mid(pos);
        pos = text.size();
    } else {
        field = text.mid(pos, end - pos);
        pos = end + 1;
    }
    return field;
}

} // namespace

// ---- Numbers and times -------------------------------------------------------------------------

std::optional<double> StrToFloatFixDecimal(const QString &text)
{
    if (const auto value = TryStrToFloat(text))
        return value;
    if (text.isEmpty())
        return std::nullopt;
    // Walks back over the trailing digits to the likely decimal mark: in "12.50" it stops at index
    // 2, and with a decimal comma the second attempt reads "12,50".
    qsizetype i = text.size() - 2;
    while (i >= 0 && IsAsciiDigit(text[i]))
        --i;
    QString second = text;
    if (i >= 0)
        second[text.indexOf(text[i])] = LocaleSettings().DecimalSeparator;
    return TryStrToFloat(second);
}

double StrToFloatSafe(const QString &text)
{
    return StrToFloatSafe(QStringView(text));
}

double StrToFloatSafe(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const TKX_LocaleSettings &settings = LocaleSettings();
    qsizetype mark = -1;
    // A text holding the locale's decimal separator needs no guess. Otherwise a single mark counts
    // as decimal even if it is the thousands separator: with decimal comma and thousands dot,
    // "1.234" gives 1.234, but "1.234.567" has two dots, so no mark is set and it gives 1234567.
    if (!text.contains(settings.DecimalSeparator)) {
        const qsizetype commas = text.count(u',');
        const qsizetype dots = text.count(u'.');
        if (commas == 1 && dots == 1)
            mark = qMax(text.indexOf(u','), text.indexOf(u'.'));
        else if (commas == 1)
            mark = text.indexOf(u',');
        else if (dots == 1)
            mark = text.indexOf(u'.');
    }
    const QChar thousands = settings.ThousandSeparator;
    // With nothing to replace or drop, the text is read directly and no copy is built.
    if (mark < 0 && (thousands.isNull() || !text.contains(thousands)))
        return TryStrToFloat(text, settings).value_or(0.0);
    // The single mark becomes the decimal separator, then the thousands separators go.
    QVarLengthArray<QChar, 64> plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The swap comes before the thousands test, so a mark that is itself the thousands
        // separator survives as the decimal separator.
        const QChar c = i == mark ? settings.DecimalSeparator : text[i];
        if (thousands.isNull() || c != thousands)
            plain.append(c);
    }
    return TryStrToFloat(QStringView(plain.data(), plain.size()), settings).value_or(0.0);
}

int StrToIntSafe(const QString &text, int defaultValue)
{
    return StrToIntSafe(QStringView(text), defaultValue);
}

int StrToIntSafe(QStringView text, int defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    const QStringView trimmed = TrimBlanks(text);
    if (const auto value = TryStrToInt(trimmed))
        return *value;
    // Reads the number in front of other text: "12 Tage" gives 12 and "3.7" gives 3. Signs count
    // anywhere in the run, so "5-3" is tried as a whole.
    qsizetype n = 0;
    while (n < trimmed.size() && (IsAsciiDigit(trimmed[n]) || trimmed[n] == u'+' || trimmed[n] == u'-'))
        ++n;
    return TryStrToInt(trimmed.first(n)).value_or(defaultValue);
}

qint64 RoundValue(double value)
{
    // NaN compares false with everything, so it would pass both range checks below and reach the
    // cast.
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    // The literal is not representable as a double and becomes 2^63, one more than the largest
    // qint64. The test therefore needs >=, because casting 2^63 itself would be undefined.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

TDateTime StrToTimeSafe(const QString &text)
{
    const QChar separator = LocaleSettings().TimeSeparator;
    QString s = TrimBlanks(text);
    // Only the first kind of mark found, in the order listed, is replaced, but at every place:
    // with a colon as separator "7.30.15" becomes "7:30:15".
    if (!separator.isNull() && !s.contains(separator)) {
        for (const QChar c : {u'.', u':', u'\'', u' '}) {
            if (s.contains(c)) {
                s.replace(c, separator);
                break;
            }
        }
    }
    // 0.0 is also midnight, so the result alone does not tell an unreadable text from 00:00.
    return TryStrToTime(s).value_or(0.0);
}

TDateTime StrToQuarterHourTime(const QString &text)
{
    const TDateTime fallback = EncodeTime(8, 0, 0, 0);
    const QChar separator = LocaleSettings().TimeSeparator;
    // The text built below needs a separator even when the locale has none.
    const QString sep = separator.isNull() ? QStringLiteral(":") : QString(separator);

    QString s = text;
    if (!s.contains(u':') && !s.contains(sep)) {
        // Without a separator only the first four characters count: "174530" is cut to "1745" and
        // gives 17:45.
        s = s.left(4);
        if (s.isEmpty()) {
            s = QStringLiteral("00") + sep + QStringLiteral("00");
        } else if (IsAsciiDigit(s[0])) {
            if (s.size() <= 2) {
                // One or two characters are the hour.
                s += sep + QStringLiteral("00");
            } else {
                // A first digit above 2 can't begin a two-digit hour, so 730 becomes 0730.
                // Otherwise the first two digits are the hour and the minutes are filled up: 173
                // becomes 1730.
                if (s[0] > u'2')
                    s.prepend(u'0');
                while (s.size() < 4)
                    s += u'0';
                s.insert(2, sep);
            }
        }
    }
    const auto time = TryStrToTime(s);
    if (!time)
        return fallback;

    int hour, minute, second, msec;
    DecodeTime(*time, hour, minute, second, msec);
    // The limits lie halfway between the quarters: 10:07 goes to 10:00, 10:08 to 10:15, 10:52 to
    // 10:45 and 10:53 to 11:00.
    if (minute <= 7)
        minute = 0;
    else if (minute <= 22)
        minute = 15;
    else if (minute <= 37)
        minute = 30;
    else if (minute <= 52)
        minute = 45;
    else {
        minute = 0;
        ++hour;
    }
    // Rounding up past the day's last quarter stays on that quarter.
    if (hour > 23) {
        hour = 23;
        minute = 45;
    }
    return TryEncodeTime(hour, minute, second, msec).value_or(fallback);
}

TDateTime StrToDateLoose(const QString &text, int defaultYear, int defaultMonth)
{
    QString s = TrimBlanks(text);
    if (s.isEmpty() || s == QLatin1String("0"))
        return 0;
    // Whatever follows the date, such as a time of day, is ignored: "12.05.2024 14:30" leaves
    // "12.05.2024".
    const qsizetype blank = s.indexOf(u' ');
    if (blank >= 0)
        s.truncate(blank);

    QString kept;
    for (const QChar c : s) {
        if (IsAsciiDigit(c) || c == u'.' || c == u'/' || c == u'-')
            kept += c;
    }
    if (const auto date = TryStrToDate(kept))
        return *date;

    QString digits = kept;
    digits.remove(u'.').remove(u'/').remove(u'-');
    if (digits.isEmpty())
        return 0;

    // The digits are read one by one into a run; a day or month is split off the run as soon as
    // the run can no longer be one.
    std::optional<int> day, month;
    QString run;
    // Everything but the last digit becomes the field. The last digit, which made the run too
    // long, starts the next run.
    auto splitOff = [&run](std::optional<int> &field) {
        field = TryStrToInt(run.left(run.size() - 1));
        run = run.right(1);
        return field.has_value();
    };
    // Example 311225: at 311 the run is above 31, so 31 becomes the day and 1 stays; at 122 it is
    // above 12, so 12 becomes the month and 2 stays; the final 5 leaves 25 for the year.
    for (const QChar c : digits) {
        run += c;
        bool ok = true;
        // Runs with a leading zero need their own test, because 010 reads as 10 and would still
        // pass as a day. With it, 010225 splits into 01, 02 and 25.
        if (run.size() > 2 && !day && run[0] == u'0')
            ok = splitOff(day);
        if (ok && run.size() > 2 && day && !month && run[0] == u'0')
            ok = splitOff(month);
        if (ok && !day) {
            const auto value = TryStrToInt(run);
            ok = value.has_value() && (*value < 32 || splitOff(day));
        }
        if (ok && day && !month) {
            const auto value = TryStrToInt(run);
            ok = value.has_value() && (*value <= 12 || splitOff(month));
        }
        // A failed split discards all parts, which leaves the first day of the default month and
        // year.
        if (!ok) {
            day.reset();
            month.reset();
            run.clear();
            break;
        }
    }

    std::optional<int> year;
    if (!run.isEmpty()) {
        // The remaining run fills the next open part: the year after day and month, the month
        // after a day alone, else the day. So 3112 is 31 December of the default year.
        if (day && month) {
            const QString y = run.left(4);
            const int value = TryStrToInt(y).value_or(0);
            switch (y.size()) {
            case 4:
                year = value;
                break;
            case 3:
                year = 2000 + value;
                break;
            case 2:
                // The first digit alone decides the century: 59 gives 2059, 60 gives 1960.
                year = (y[0] > u'5' ? 1900 : 2000) + value;
                break;
            default:
                year = 2000 + value;
                break;
            }
        } else if (day) {
            month = TryStrToInt(run);
        } else {
            day = TryStrToInt(run);
        }
    }

    const int d = day.value_or(1);
    const int m = month.value_or(defaultMonth);
    const int y = year.value_or(defaultYear);
    // A month or year that is none, or a day before the first, gives no date.
    if (m < 1 || m > 12 || y < 1 || y > 9999 || d < 1)
        return 0;
    if (const auto date = TryEncodeDate(y, m, d))
        return *date;
    // Month and year have passed the check above, so what fails here is a day past the month's
    // end: 310225 gives 28 February 2025, 23:59:59.999.
    return EncodeDate(y, m, DaysInMonth(y, m)) + EncodeTime(23, 59, 59, 999);
}

TDateTime StrToDateDefaultNow(const QString &text)
{
    // The date is fetched once, so year and month belong to the same day even if midnight passes
    // in between.
    const TDateTime today = Today();
    return StrToDateLoose(text, YearOf(today), MonthOf(today));
}

std::optional<double> SecondFieldToFloat(const QString &text)
{
    const qsizetype first = text.indexOf(u';');
    if (first < 0)
        return std::nullopt;
    // Both ";" must be present: "Arial;8;clBlack;" gives 8, while "Arial;8" gives nullopt.
    const qsizetype second = text.indexOf(u';', first + 1);
    if (second < 0)
        return std::nullopt;
    return TryStrToFloat(text.mid(first + 1, second - first - 1));
}

double MaxFloat(double a, double b)
{
    // Comparisons with NaN are false, so a comes back whenever either number is NaN; MinFloat
    // behaves the same.
    return b > a ? b : a;
}

double MinFloat(double a, double b)
{
    return b < a ? b : a;
}

bool IsDigitChar(QChar c)
{
    // Qt counts all Unicode number categories here, so characters such as ² and ½ pass as well as
    // decimal digits.
    return c.isLetterOrNumber() && !c.isLetter();
}

// ---- Booleans, patterns, alignments, link codes ------------------------------------------------

QString BoolToDigit(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool DigitToBool(const QString &text)
{
    // The comparison is exact: "00" and " 0" are true.
    return text != QLatin1String("0");
}

int PatternToInt(TKX_BrushStyle style)
{
    const int value = static_cast<int>(style);
    return value >= bsSolid && value <= bsDiagCross ? value : 0;
}

TKX_BrushStyle IntToPattern(int value)
{
    // The range is checked before the cast, so a stored number outside it never becomes an
    // undefined style.
    return value >= bsSolid && value <= bsDiagCross ? static_cast<TKX_BrushStyle>(value) : bsSolid;
}

namespace
{

// The alignment bits of each pick-list index 1-6 (index 0 and anything else is left, bit 1).
constexpr int kAlignmentOfIndex[] = {1, 64, 2, 4, 8, 16, 32};

// Bar sides of links and the link types they give (by type 0-3), and the code plan files store
// for each type.
constexpr int SideStart = 4;
constexpr int SideEnd = 5;
constexpr int SideNone = 6;
// The same number as SideNone, but a link type and not a bar side.
constexpr int LinkNone = 6;
// The position in the table is the link type, so the order of the rows must not change.
constexpr std::pair<int, int> kSidesOfLinkType[] = {
    {SideEnd, SideStart},   // end-start
    {SideStart, SideStart}, // start-start
    {SideEnd, SideEnd},     // end-end
    {SideStart, SideEnd},   // start-end
};
// Also indexed by link type. Each code occurs once, which is what makes the way back unambiguous.
constexpr int kFileCodeOfLinkType[] = {2, 0, 3, 1};

} // namespace

int AlignmentToIndex(int alignment)
{
    // The first bit found, from the highest index down, decides.
    for (int index = 6; index >= 1; --index) {
        // Just one bit survives the conversion: 18 (right and bottom) gives index 5, and
        // IndexToAlignment turns 5 into 16, bottom alone.
        if (alignment & kAlignmentOfIndex[index])
            return index;
    }
    return 0;
}

int IndexToAlignment(int index)
{
    return index >= 1 && index <= 6 ? kAlignmentOfIndex[index] : 1;
}

int LinkTypeFromSides(int predecessorSide, int successorSide)
{
    for (int type = 0; type < 4; ++type) {
        // The row number is the result: sides (5, 4) match the first row and give type 0.
        if (kSidesOfLinkType[type] == std::make_pair(predecessorSide, successorSide))
            return type;
    }
    return LinkNone;
}

std::pair<int, int> LinkSidesFromType(int linkType)
{
    return linkType >= 0 && linkType < 4 ? kSidesOfLinkType[linkType] : std::make_pair(SideNone, SideNone);
}

int LinkTypeToFileCode(int linkType)
{
    return linkType >= 0 && linkType < 4 ? kFileCodeOfLinkType[linkType] : -1;
}

int FileCodeToLinkType(int code)
{
    // Searches the table that LinkTypeToFileCode indexes: type 0 is stored as 2, and 2 leads back
    // to 0. The -1 stored for no type matches no row and so comes back as LinkNone.
    for (int type = 0; type < 4; ++type) {
        if (kFileCodeOfLinkType[type] == code)
            return type;
    }
    return LinkNone;
}

// ---- Fonts and lists ----------------------------------------------------------------------------

namespace
{

// Ties a style bit to its two spellings, so that writing and reading a font use the same words.
struct StyleWord {
    int bit;
    const char *german; // font texts
    const char *tag;    // font tags
};

// The order here is the order in which styles are written. Reading looks for each word anywhere in
// the style field, so no word may be contained in another.
constexpr StyleWord StyleWords[] = {
    {fsBold, "Fett", "fsBold"},
    {fsItalic, "Kursiv", "fsItalic"},
    {fsUnderline, "Unterstrichen", "fsUnderline"},
    {fsStrikeOut, "Durchgestrichen", "fsStrikeout"},
};

} // namespace

QString FontToText(const TKX_Font &font)
{
    QStringList styles;
    for (const StyleWord &w : StyleWords) {
        if (font.Style & w.bit)
            styles << QString::fromLatin1(w.german);
    }
    // The ";" after the colour is written even without styles, because TextToFont skips a colour
    // that isn't closed.
    return font.Name + u';' + QString::number(font.Size) + u';' + ColorToString(font.Color) + u';' +
           styles.join(u',');
}

bool TextToFont(TKX_Font &font, const QString &text)
{
    if (text.isEmpty())
        return true;
    // All changes go to a copy that is assigned at the very end, so an early return leaves the
    // caller's font untouched.
    TKX_Font result = font;
    qsizetype pos = 0;
    const QString name = NextField(text, pos);
    if (!name.isEmpty())
        result.Name = name;
    const auto size = TryStrToInt(NextField(text, pos));
    if (!size)
        return false;
    result.Size = *size;
    // The colour counts only with its closing ";".
    const qsizetype colorEnd = text.indexOf(u';', pos);
    if (colorEnd >= 0) {
        const QString colorText = text.mid(pos, colorEnd - pos);
        pos = colorEnd + 1;
        if (!colorText.isEmpty()) {
            const auto color = StringToColor(colorText);
            if (!color)
                return false;
            result.Color = *color;
        }
    }
    // Without a closed colour, pos still stands at the third field, so "Arial;8;Fett" sets bold
    // and keeps the old colour.
    const QString styles = text.mid(pos);
    result.Style = 0;
    for (const StyleWord &w : StyleWords) {
        if (styles.contains(QLatin1String(w.german)))
            result.Style |= w.bit;
    }
    font = result;
    return true;
}

QString MakeFontTag(const QString &text, const QString &fontName, int size, TColor color, int styleBits)
{
    QStringList styles;
    for (const StyleWord &w : StyleWords) {
        if (styleBits & w.bit)
            styles << QString::fromLatin1(w.tag);
    }
    // Red bold Arial 8 on "Text" gives "Text{FONT ;Arial;8;255;fsBold}". The colour is a plain
    // number because ParseFontTag reads it as one, without looking up names.
    return text + QStringLiteral("{FONT ;") + fontName + u';' + QString::number(size) + u';' +
           QString::number(color) + u';' + styles.join(u',') + u'}';
}

bool ParseFontTag(const QString &text, TKX_FontTag &parts)
{
    parts = TKX_FontTag();
    // The tag is appended last, so the last "{FONT" is the tag: a text that itself holds
    // "{FONT" (a firm name, a typed value) stays whole.
    const qsizetype start = text.lastIndexOf(QLatin1String("{FONT"));
    if (start < 0) {
        parts.PlainText = text;
        return true;
    }
    parts.PlainText = text.left(start);
    // In "Text{FONT ;Arial;8;255;fsBold}" start is 4 and pos becomes 11, the "A" of the name. The
    // minimum keeps pos inside a text that breaks off right after "{FONT".
    qsizetype pos = qMin(start + 7, text.size()); // past "{FONT ;"
    parts.FontName = NextField(text, pos);
    const auto size = TryStrToInt(NextField(text, pos));
    if (!size)
        return false;
    parts.Size = *size;
    const auto color = TryStrToInt(NextField(text, pos));
    if (!color)
        return false;
    parts.Color = *color;
    const qsizetype close = text.indexOf(u'}', pos);
    // Without a closing "}" the styles are looked for up to the end of the text.
    const QString styles = close < 0 ? text.mid(pos) : text.mid(pos, close - pos);
    for (const StyleWord &w : StyleWords) {
        if (styles.contains(QLatin1String(w.tag)))
            parts.Style |= w.bit;
    }
    return true;
}

bool FontFromTag(const QString &text, TKX_Font &font)
{
    TKX_FontTag parts;
    if (!ParseFontTag(text, parts))
        return false;
    // The font is first touched after the whole tag has been read, so a tag that fails halfway
    // changes nothing.
    if (!parts.FontName.isEmpty())
        font.Name = parts.FontName;
    font.Size = parts.Size;
    font.Color = parts.Color;
    font.Style = parts.Style;
    return true;
}

bool HasFontTag(const QString &text)
{
    // Looks for the same marker as ParseFontTag but doesn't read the fields, so true is no promise
    // that the tag can be parsed.
    return text.contains(QLatin1String("{FONT"));
}

void SplitSemicolonList(const QString &text, QStringList &list)
{
    list.clear();
    // The list ends at a NUL character, as a C string would.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype n = nul < 0 ? text.size() : nul;
    auto isBlank = [&text](qsizetype i) { return text[i].unicode() >= 1 && text[i].unicode() <= u' '; };
    qsizetype p = 0;
    while (p < n && isBlank(p))
        ++p;
    // Each round takes one item and then at most one ";" with the blanks around it: "a;;b c;"
    // gives "a", an empty item, "b", "c" and an empty item.
    while (p < n) {
        QString item;
        if (text[p] == u'"') {
            // Quoted item: up to the closing quote, two quotes standing for one.
            ++p;
            // A quote that is never closed takes the rest of the text as its item.
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            // Standing directly on a ";" gives an empty item, which is how ";;" keeps its gap.
            const qsizetype begin = p;
            while (p < n && text[p].unicode() > u' ' && text[p] != u';')
                ++p;
            item = text.mid(begin, p - begin);
        }
        list << item;
        while (p < n && isBlank(p))
            ++p;
        if (p < n && text[p] == u';') {
            // The loop ends after this ";", so the empty item behind it must be added here.
            if (p + 1 == n)
                list << QString();
            do {
                ++p;
            } while (p < n && isBlank(p));
        }
    }
}

QString JoinSemicolonList(const QStringList &list)
{
    // Joined plainly, this list would be an empty text, which SplitSemicolonList reads as a list
    // without items.
    if (list.size() == 1 && list.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList items;
    items.reserve(list.size());
    for (const QString &item : list) {
        // Blanks need quotes just as ";" does, because both separate items when read back. The
        // item a"b is written as "a""b".
        const bool quote = std::any_of(item.begin(), item.end(), [](QChar c) {
            return c.unicode() <= u' ' || c == u';' || c == u'"';
        });
        items << (quote ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
    }
    return items.join(u';');
}

QString TrimControl(const QString &text)
{
    int begin = 0;
    int end = text.size();
    // Unlike QString::trimmed, this leaves blanks above U+0020, such as the no-break space, in
    // place. If every character goes, begin meets end and the result is empty.
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}
