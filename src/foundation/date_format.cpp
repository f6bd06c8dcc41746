/*
 * Dates and times become text and are read back along two paths. On the pattern path, a pattern is
 * split into tokens, and the same token list drives both the writer, FormatTokens, and the reader,
 * PatternReader, so a new token kind needs a branch in both switches. On the locale path, ScanDate
 * and ScanTime take numbers, separators and markers from a Scanner, and the short date format only
 * decides the order of day, month and year. The public reading functions insist that the whole
 * text is used up. Token lists are cached per thread between calls.
 */
#include "foundation/date_format.h"
#include "foundation/ascii_chars.h"

#include <QHash>

#include <charconv>
#include <memory>
#include <vector>

#include "foundation/date_helpers.h"

namespace
{

enum class TokenKind {
    Literal,
    Year,
    Month,
    Day,
    DayName, // count 3 short, 4 long
    ShortDate,
    LongDate,
    Hour,
    Minute,
    Second,
    MSec,
    ShortTime,
    LongTime,
    DateAndTime, // "c"
    AmPmWritten, // "am/pm" as written
    APWritten,   // "a/p" as written
    AmPmLocale,  // "ampm"
    DateSep,
    TimeSep,
};

struct Token {
    Token(TokenKind k, int c = 0, const QString &t = QString()) : kind(k), count(c), text(t) {}
    TokenKind kind;
    // Length of the letter run, capped by Tokenize where more letters change nothing, and 0 for
    // kinds without a width. Year keeps its full run, because its users only ask whether it is
    // above 2.
    int count = 0;
    QString text;            // literal text, or the marker letters as written
    bool twelveHour = false; // for Hour
};

bool StartsWithCI(const QString &s, qsizetype pos, QLatin1StringView what)
{
    // mid() stops at the end of the string, so close to the end a shorter piece is compared and
    // simply differs.
    return s.mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Whether the hour field whose run ends before `pos` belongs to a 12-hour clock: the next "a" or
// "h" outside quotes decides.
bool TwelveHourAfter(const QString &pattern, qsizetype pos)
{
    bool betweenQuotes = false;
    // Letters other than "a" and "h" are passed over: in "h:nn am/pm" the scan crosses "nn" and
    // finds the marker. In "h:nn hh am/pm" the first hour meets "hh" and is a 24-hour one, while
    // the second is a 12-hour one. An "a" that opens no marker, as in "aaa", also ends the scan
    // with false.
    for (qsizetype i = pos; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            betweenQuotes = !betweenQuotes;
        } else if (!betweenQuotes && (c == u'a' || c == u'A')) {
            return StartsWithCI(pattern, i, QLatin1StringView("am/pm")) ||
                   StartsWithCI(pattern, i, QLatin1StringView("a/p")) ||
                   StartsWithCI(pattern, i, QLatin1StringView("ampm"));
        } else if (!betweenQuotes && (c == u'h' || c == u'H')) {
            return false;
        }
    }
    return false;
}

std::vector<Token> Tokenize(const QString &pattern)
{
    std::vector<Token> tokens;
    auto addLiteral = [&tokens](const QString &text) {
        // Neighbouring literal pieces are joined, so a run such as "., " becomes one token instead
        // of three.
        if (!tokens.empty() && tokens.back().kind == TokenKind::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({TokenKind::Literal, 0, text});
    };

    // Changes only at letter runs. Separators and quoted text between an hour and an "m" run
    // therefore leave it at H, and the "m" still means minutes.
    QChar lastLetter = u' ';
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (!IsAsciiLetter(c)) {
            if (c == u'/') {
                tokens.push_back({TokenKind::DateSep});
                ++i;
            } else if (c == u':') {
                tokens.push_back({TokenKind::TimeSep});
                ++i;
            } else if (c == u'\'' || c == u'"') {
                // Only the same quote character closes the text. Without one, the rest of the
                // pattern is literal, and i becomes n + 1, which still ends the loop.
                qsizetype end = pattern.indexOf(c, i + 1);
                if (end < 0)
                    end = n;
                addLiteral(pattern.mid(i + 1, end - i - 1));
                i = end + 1;
            } else {
                addLiteral(QString(c));
                ++i;
            }
            continue;
        }

        QChar letter = c.toUpper();
        // The changed letter is what gets remembered, so only the first "m" run after an hour
        // means minutes: "hh:mm mm" gives hour, minute, month.
        if (letter == u'M' && lastLetter == u'H')
            letter = u'N';
        lastLetter = letter;

        qsizetype count = 1;
        // The run is measured with c and not with letter, because an "m" run that now counts as N
        // still consists of m's in the pattern.
        while (i + count < n && pattern[i + count].toUpper() == c.toUpper())
            ++count;

        switch (letter.unicode()) {
        case u'Y':
            tokens.push_back({TokenKind::Year, int(count)});
            break;
        case u'M':
            tokens.push_back({TokenKind::Month, int(qMin<qsizetype>(count, 4))});
            break;
        case u'D':
            if (count <= 2)
                tokens.push_back({TokenKind::Day, int(count)});
            else if (count <= 4)
                tokens.push_back({TokenKind::DayName, int(count)});
            else if (count == 5)
                tokens.push_back({TokenKind::ShortDate});
            else
                tokens.push_back({TokenKind::LongDate});
            break;
        case u'H': {
            Token t{TokenKind::Hour, int(qMin<qsizetype>(count, 2))};
            // The search starts behind this run. Started inside it, "hh" would find its own second
            // "h" and never be a 12-hour field.
            t.twelveHour = TwelveHourAfter(pattern, i + count);
            tokens.push_back(t);
            break;
        }
        case u'N':
            tokens.push_back({TokenKind::Minute, int(qMin<qsizetype>(count, 2))});
            break;
        case u'S':
            tokens.push_back({TokenKind::Second, int(qMin<qsizetype>(count, 2))});
            break;
        case u'Z':
            tokens.push_back({TokenKind::MSec, int(qMin<qsizetype>(count, 3))});
            break;
        case u'T':
            tokens.push_back({count == 1 ? TokenKind::ShortTime : TokenKind::LongTime});
            break;
        case u'C':
            tokens.push_back({TokenKind::DateAndTime});
            break;
        case u'A':
            // The markers are tried before the run length, since "am/pm" is a run of just one "a".
            // Count is then set to the marker's length, so that the loop steps over all of it. The
            // text is kept as written because its case goes into the output.
            if (StartsWithCI(pattern, i, QLatin1StringView("am/pm"))) {
                tokens.push_back({TokenKind::AmPmWritten, 0, pattern.mid(i, 5)});
                count = 5;
            } else if (StartsWithCI(pattern, i, QLatin1StringView("a/p"))) {
                tokens.push_back({TokenKind::APWritten, 0, pattern.mid(i, 3)});
                count = 3;
            } else if (StartsWithCI(pattern, i, QLatin1StringView("ampm"))) {
                tokens.push_back({TokenKind::AmPmLocale});
                count = 4;
            } else if (count >= 3) {
                tokens.push_back({TokenKind::DayName, count >= 4 ? 4 : 3});
                // A longer run is split: "aaaaa" gives the long day name, and the fifth "a" is
                // read again as a literal.
                count = count >= 4 ? 4 : 3;
            } else {
                // Only one letter is used up, so the next one is examined afresh: in "aam/pm" the
                // first "a" is literal and the second begins the marker.
                addLiteral(QString(c));
                count = 1;
            }
            break;
        default:
            // Letters without meaning stand for themselves.
            addLiteral(pattern.mid(i, count));
            break;
        }
        i += count;
    }
    return tokens;
}

// The tokens of a pattern, read once per pattern and thread: dates of a whole plan are written
// with the same few patterns. Shared, so that a nested pattern read while an outer one is being
// walked never takes the outer tokens away.
using TokenList = std::shared_ptr<const std::vector<Token>>;

TokenList ParsedPattern(const QString &pattern)
{
    constexpr int kKeptPatterns = 32;
    thread_local QHash<QString, TokenList> parsed;
    if (const auto it = parsed.constFind(pattern); it != parsed.constEnd())
        return it.value();
    // A full cache is emptied as a whole, which bounds its size without tracking which patterns
    // are in use.
    if (parsed.size() >= kKeptPatterns)
        parsed.clear();
    TokenList tokens = std::make_shared<const std::vector<Token>>(Tokenize(pattern));
    parsed.insert(pattern, tokens);
    return tokens;
}

// Nested formats (ddddd, c, t, …) expand at most this deep, so that a format naming itself
// cannot recurse without end.
constexpr int MaxNesting = 2;

struct Fields {
    // dayOfWeek stays 0 when the date cannot be decoded. The name tokens test their ranges and
    // write nothing for such a value.
    int year = 0, month = 0, day = 0, dayOfWeek = 0;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Appends the number with leading zeros up to `digits` digits, written straight into the text.
void AppendNumber(QString &out, int value, int digits)
{
    if (value < 0) {
        out += QString::number(value).rightJustified(digits, u'0');
        return;
    }
    // Sixteen characters hold any 32-bit int. to_chars writes no terminator, hence the explicit
    // length. The value 7 with two digits gets one zero in front and becomes "07"; 2024 with two
    // digits is written in full, since the width is a minimum.
    char text[16];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    const qsizetype length = error == std::errc() ? end - text : 0;
    for (qsizetype i = length; i < digits; ++i)
        out += u'0';
    out += QLatin1StringView(text, length);
}

void FormatTokens(QString &out, const QString &pattern, const Fields &f, const TKX_LocaleSettings &settings,
                  int level)
{
    // This local pointer has to live as long as the loop: a nested call below may empty the cache,
    // and it is then what keeps the tokens alive.
    const TokenList tokens = ParsedPattern(pattern);
    for (const Token &t : *tokens) {
        switch (t.kind) {
        case TokenKind::Literal:
            out += t.text;
            break;
        case TokenKind::Year:
            // One "y" and two give the same result: 2005 % 100 is 5, written as "05".
            if (t.count <= 2)
                AppendNumber(out, f.year % 100, 2);
            else
                AppendNumber(out, f.year, 4);
            break;
        case TokenKind::Month:
            if (t.count <= 2)
                AppendNumber(out, f.month, t.count);
            else if (f.month >= 1 && f.month <= 12)
                out += t.count == 3 ? settings.ShortMonthNames[f.month - 1]
                                    : settings.LongMonthNames[f.month - 1];
            break;
        case TokenKind::Day:
            AppendNumber(out, f.day, t.count);
            break;
        case TokenKind::DayName:
            // Days count from 1 but the name array from 0, so day 1 takes entry 0.
            if (f.dayOfWeek >= 1 && f.dayOfWeek <= 7)
                out += t.count == 3 ? settings.ShortDayNames[f.dayOfWeek - 1]
                                    : settings.LongDayNames[f.dayOfWeek - 1];
            break;
        case TokenKind::ShortDate:
            // At the nesting limit the token writes nothing. With "c" at level 0 and a short date
            // format of "ddddd", level 1 expands the format once more and level 2 stops.
            if (level < MaxNesting)
                FormatTokens(out, settings.ShortDateFormat, f, settings, level + 1);
            break;
        case TokenKind::LongDate:
            if (level < MaxNesting)
                FormatTokens(out, settings.LongDateFormat, f, settings, level + 1);
            break;
        case TokenKind::Hour: {
            int h = f.hour;
            // 0 becomes 12, 12 stays, 13 becomes 1 and 23 becomes 11. The change is made on a
            // copy, because a marker token later in the pattern still needs the 24-hour value.
            if (t.twelveHour)
                h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
            AppendNumber(out, h, t.count);
            break;
        }
        case TokenKind::Minute:
            AppendNumber(out, f.minute, t.count);
            break;
        case TokenKind::Second:
            AppendNumber(out, f.second, t.count);
            break;
        case TokenKind::MSec:
            AppendNumber(out, f.msec, t.count);
            break;
        case TokenKind::ShortTime:
            if (level < MaxNesting)
                FormatTokens(out, settings.ShortTimeFormat, f, settings, level + 1);
            break;
        case TokenKind::LongTime:
            if (level < MaxNesting)
                FormatTokens(out, settings.LongTimeFormat, f, settings, level + 1);
            break;
        case TokenKind::DateAndTime:
            if (level < MaxNesting) {
                FormatTokens(out, settings.ShortDateFormat, f, settings, level + 1);
                // Milliseconds are not tested, so 00:00:00.500 is written as the date alone.
                if (f.hour != 0 || f.minute != 0 || f.second != 0) {
                    out += u' ';
                    FormatTokens(out, settings.LongTimeFormat, f, settings, level + 1);
                }
            }
            break;
        case TokenKind::AmPmWritten:
            // In the five characters as written, the first two are the morning marker and the two
            // after the slash the afternoon one: "AM/PM" gives "AM" at 11 and "PM" at 12.
            out += f.hour >= 12 ? t.text.mid(3, 2) : t.text.left(2);
            break;
        case TokenKind::APWritten:
            out += f.hour >= 12 ? t.text.mid(2, 1) : t.text.left(1);
            break;
        case TokenKind::AmPmLocale:
            out += f.hour >= 12 ? settings.TimePMString : settings.TimeAMString;
            break;
        case TokenKind::DateSep:
            if (!settings.DateSeparator.isNull())
                out += settings.DateSeparator;
            break;
        case TokenKind::TimeSep:
            if (!settings.TimeSeparator.isNull())
                out += settings.TimeSeparator;
            break;
        }
    }
}

int CurrentYear()
{
    const int year = YearOf(Today());
    // A year that is not positive is replaced by 2000, so callers have a usable year to fill in or
    // to place a century from.
    return year > 0 ? year : 2000;
}

// ---- Scanning helpers shared by the locale conversions ----

struct Scanner {
    // Only a view: the caller's text must stay alive while the scanner is used.
    QStringView s;
    qsizetype pos = 0;

    bool AtEnd() const { return pos >= s.size(); }

    void SkipBlanks()
    {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }

    // Digits up to the point where the value reaches 1000 (so at most four significant digits).
    bool Number(int &value, int &length)
    {
        SkipBlanks();
        qsizetype i = pos;
        int n = 0;
        // The test against 128 keeps out digits of other scripts, which isDigit() accepts and the
        // subtraction would misread. "20240115" stops after 2024. Leading zeros do not raise the
        // value but do count in length, so "0024" gives 24 with length 4.
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128 && n < 1000) {
            n = n * 10 + (s[i].unicode() - u'0');
            ++i;
        }
        if (i == pos)
            return false;
        length = int(i - pos);
        value = n;
        pos = i;
        return true;
    }

    bool Char(QChar c)
    {
        SkipBlanks();
        // A null character stands for a separator that is not set and never matches. Blanks in
        // front are used up even when the match fails.
        if (!c.isNull() && pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }

    bool String(const QString &what)
    {
        SkipBlanks();
        // An empty text would compare equal at any position and pass for a marker, so the fallback
        // to "AM" or "PM" would never be tried.
        if (!what.isEmpty() && s.mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0) {
            pos += what.size();
            return true;
        }
        return false;
    }
};

enum class DateOrder { MDY, DMY, YMD };

DateOrder DateOrderOf(const QString &format)
{
    // The first of the three letters decides: "dd.mm.yyyy" gives DMY, and a format with none of
    // them counts as MDY.
    for (const QChar c : format) {
        switch (c.toUpper().unicode()) {
        case u'Y':
            return DateOrder::YMD;
        case u'M':
            return DateOrder::MDY;
        case u'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

std::optional<TDateTime> ScanDate(Scanner &sc, const TKX_LocaleSettings &settings)
{
    const DateOrder order = DateOrderOf(settings.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    // Two numbers with a separator between them are the least that makes a date. With "/" as
    // separator, "12:30" fails here, which lets TryStrToDateTime go on and read it as a time.
    if (!(sc.Number(n1, l1) && sc.Char(settings.DateSeparator) && sc.Number(n2, l2)))
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (sc.Char(settings.DateSeparator)) {
        if (!sc.Number(n3, l3))
            return std::nullopt;
        int yearLength = 0;
        // The length travels with the number that turns out to be the year. In DMY order
        // "15/01/24" gives day 15, month 1 and a year of length 2, which is expanded; written as
        // "0024" it has length 4 and stays 24.
        switch (order) {
        case DateOrder::MDY:
            y = n3, yearLength = l3, m = n1, d = n2;
            break;
        case DateOrder::DMY:
            y = n3, yearLength = l3, m = n2, d = n1;
            break;
        case DateOrder::YMD:
            y = n1, yearLength = l1, m = n2, d = n3;
            break;
        }
        if (yearLength <= 2)
            y = ExpandTwoDigitYear(y, settings);
    } else {
        y = CurrentYear();
        if (order == DateOrder::MDY)
            d = n2, m = n1;
        else
            d = n1, m = n2;
    }
    // After a complete date one more separator is accepted, as in "15.01.2024.". Skipping the
    // blanks behind it lets the caller's end test succeed, or leaves the scanner at the start of a
    // time.
    sc.Char(settings.DateSeparator);
    sc.SkipBlanks();
    return TryEncodeDate(y, m, d);
}

std::optional<TDateTime> ScanTime(Scanner &sc, const TKX_LocaleSettings &settings)
{
    int baseHour = -1;
    // A marker in front of the hour is noted as the offset to add later: 0 for morning, 12 for
    // afternoon.
    if (sc.String(settings.TimeAMString) || sc.String(QStringLiteral("AM")))
        baseHour = 0;
    else if (sc.String(settings.TimePMString) || sc.String(QStringLiteral("PM")))
        baseHour = 12;
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!sc.Number(hour, length))
        return std::nullopt;
    if (sc.Char(settings.TimeSeparator)) {
        if (!sc.Number(minute, length))
            return std::nullopt;
        if (sc.Char(settings.TimeSeparator)) {
            if (!sc.Number(second, length))
                return std::nullopt;
            // The digits are taken as a whole number of milliseconds, so ".5" gives 5. A decimal
            // separator with no number behind it rejects the time.
            if (sc.Char(settings.DecimalSeparator) && !sc.Number(msec, length))
                return std::nullopt;
        }
    }
    // A marker behind the time is looked for only if none stood in front. In "AM 3 PM" the "PM"
    // stays unread, and the caller's end test rejects the text.
    if (baseHour < 0) {
        if (sc.String(settings.TimeAMString) || sc.String(QStringLiteral("AM")))
            baseHour = 0;
        else if (sc.String(settings.TimePMString) || sc.String(QStringLiteral("PM")))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        // With a marker the hour must lie in 1 to 12. 12 counts as 0 before the offset is added:
        // 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        if (hour == 0 || hour > 12)
            return std::nullopt;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    sc.SkipBlanks();
    return TryEncodeTime(hour, minute, second, msec);
}

// ---- Pattern-driven reading ----

struct ParsedFields {
    // -1 means that the field was not read, which differs from a 0 found in the text;
    // TryParseDateTime fills its defaults by this. yearDigits tells "24" from "0024".
    int year = -1, yearDigits = 0, month = -1, day = -1;
    int hour = -1, minute = -1, second = -1, msec = -1;
    int pmOffset = -1; // 0 before noon, 12 after, -1 no marker read
    bool twelveHour = false;
};

// Walks a text with one cursor and gathers what it finds in fields. Nothing is reset between calls
// or undone after a failure, so a reader serves one text once, and fields count only when Read
// returned true. It holds references, so the text and the settings must outlive it.
class PatternReader
{
public:
    PatternReader(const QString &text, const TKX_LocaleSettings &settings)
        : m_text(text), m_settings(settings)
    {
    }

    bool Read(const QString &pattern, int level)
    {
        const TokenList tokens = ParsedPattern(pattern);
        for (const Token &t : *tokens) {
            if (!ReadToken(t, level))
                return false;
        }
        return true;
    }

    bool AtEndAfterBlanks()
    {
        SkipBlanks();
        return m_pos >= m_text.size();
    }

    ParsedFields fields;

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }

    bool Digits(int maxDigits, int &value, int *digits = nullptr)
    {
        SkipBlanks();
        int n = 0, count = 0;
        // The digit limit is what separates fields that touch: "yyyymmdd" reads "20240115" as
        // 2024, 1 and 15.
        while (count < maxDigits && m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            n = n * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
            ++count;
        }
        if (count == 0)
            return false;
        value = n;
        if (digits)
            *digits = count;
        return true;
    }

    bool Match(const QString &what)
    {
        if (what.isEmpty())
            return false;
        if (m_text.mid(m_pos, what.size()).compare(what, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += what.size();
        return true;
    }

    template <std::size_t N> int MatchName(const std::array<QString, N> &names)
    {
        SkipBlanks();
        int best = -1;
        qsizetype bestLength = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const QString &name = names[i];
            // The longest matching name wins, so a name that begins another one cannot cut it
            // short and leave letters behind. On equal length the first stays. Empty names never
            // match, as their size is not above 0.
            if (name.size() > bestLength &&
                m_text.mid(m_pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                best = int(i);
                bestLength = name.size();
            }
        }
        if (best >= 0)
            m_pos += bestLength;
        return best;
    }

    bool Marker(const QString &am, const QString &pm)
    {
        SkipBlanks();
        if (Match(am)) {
            fields.pmOffset = 0;
            return true;
        }
        if (Match(pm)) {
            fields.pmOffset = 12;
            return true;
        }
        return false;
    }

    bool ReadToken(const Token &t, int level)
    {
        switch (t.kind) {
        case TokenKind::Literal:
            for (const QChar c : t.text) {
                // Blanks in the literal demand nothing, and blanks in the text are skipped before
                // each other character, so the literal " - " also matches "-".
                if (c == u' ')
                    continue;
                SkipBlanks();
                if (m_pos >= m_text.size() || m_text[m_pos].toCaseFolded() != c.toCaseFolded())
                    return false;
                ++m_pos;
            }
            return true;
        case TokenKind::DateSep:
            // The writer leaves out a separator that is not set, so here it takes nothing from the
            // text and succeeds.
            if (m_settings.DateSeparator.isNull())
                return true;
            SkipBlanks();
            return Match(QString(m_settings.DateSeparator));
        case TokenKind::TimeSep:
            if (m_settings.TimeSeparator.isNull())
                return true;
            SkipBlanks();
            return Match(QString(m_settings.TimeSeparator));
        case TokenKind::Year:
            // "yyyy" also accepts "24" and records two digits, so the century is added later. "yy"
            // takes only "20" from "2024", and the remaining "24" has to fit the next token.
            return Digits(t.count <= 2 ? 2 : 4, fields.year, &fields.yearDigits);
        case TokenKind::Month:
            if (t.count <= 2)
                return Digits(2, fields.month);
            // MatchName gives -1 for no match, which becomes month 0 and fails the test below;
            // entry 0 becomes month 1.
            fields.month = 1 + (t.count == 3 ? MatchName(m_settings.ShortMonthNames)
                                             : MatchName(m_settings.LongMonthNames));
            return fields.month > 0;
        case TokenKind::Day:
            return Digits(2, fields.day);
        case TokenKind::DayName:
            // The day name must be a known one, but it is not stored; the date comes from the
            // other fields.
            return (t.count == 3 ? MatchName(m_settings.ShortDayNames)
                                 : MatchName(m_settings.LongDayNames)) >= 0;
        case TokenKind::Hour:
            fields.twelveHour = fields.twelveHour || t.twelveHour;
            return Digits(2, fields.hour);
        case TokenKind::Minute:
            return Digits(2, fields.minute);
        case TokenKind::Second:
            return Digits(2, fields.second);
        case TokenKind::MSec:
            return Digits(3, fields.msec);
        case TokenKind::ShortDate:
            // At the nesting limit reading fails, whereas the writer just leaves the field out.
            return level < MaxNesting && Read(m_settings.ShortDateFormat, level + 1);
        case TokenKind::LongDate:
            return level < MaxNesting && Read(m_settings.LongDateFormat, level + 1);
        case TokenKind::ShortTime:
            return level < MaxNesting && Read(m_settings.ShortTimeFormat, level + 1);
        case TokenKind::LongTime:
            return level < MaxNesting && Read(m_settings.LongTimeFormat, level + 1);
        case TokenKind::DateAndTime:
            if (level >= MaxNesting || !Read(m_settings.ShortDateFormat, level + 1))
                return false;
            // The writer drops a time of 00:00:00, so a text that ends after the date is complete.
            // Anything further must be the long time.
            return AtEndAfterBlanks() || Read(m_settings.LongTimeFormat, level + 1);
        case TokenKind::AmPmWritten:
            return Marker(t.text.left(2), t.text.mid(3, 2));
        case TokenKind::APWritten:
            return Marker(t.text.left(1), t.text.mid(2, 1));
        case TokenKind::AmPmLocale: {
            const QString am =
                m_settings.TimeAMString.isEmpty() ? QStringLiteral("AM") : m_settings.TimeAMString;
            const QString pm =
                m_settings.TimePMString.isEmpty() ? QStringLiteral("PM") : m_settings.TimePMString;
            return Marker(am, pm);
        }
        }
        return false;
    }

    const QString &m_text;
    const TKX_LocaleSettings &m_settings;
    qsizetype m_pos = 0;
};

} // namespace

QString FormatDateTime(const QString &pattern, TDateTime value, const TKX_LocaleSettings &settings)
{
    Fields f;
    // The day of the week is worked out only for a date that could be decoded; the time is decoded
    // in either case.
    if (DecodeDate(value, f.year, f.month, f.day))
        f.dayOfWeek = DayOfWeek(value);
    DecodeTime(value, f.hour, f.minute, f.second, f.msec);
    QString out;
    out.reserve(pattern.size());
    FormatTokens(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, f, settings, 0);
    return out;
}

QString DateToStr(TDateTime value, const TKX_LocaleSettings &settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

QString TimeToStr(TDateTime value, const TKX_LocaleSettings &settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

QString DateTimeToStr(TDateTime value, const TKX_LocaleSettings &settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

int ExpandTwoDigitYear(int year, const TKX_LocaleSettings &settings)
{
    if (year < 0 || year > 99)
        return year;
    // With the current year 2024 and a window of 50 the pivot is 1974 and its century 1900. 80
    // becomes 1980; 24 becomes 1924, lies before the pivot and moves on to 2024. With a window of
    // 0 the year stays in the current century.
    const int pivot = CurrentYear() - settings.TwoDigitYearCenturyWindow;
    int result = year + pivot / 100 * 100;
    if (settings.TwoDigitYearCenturyWindow > 0 && result < pivot)
        result += 100;
    return result;
}

std::optional<TDateTime> TryStrToDate(QStringView text, const TKX_LocaleSettings &settings)
{
    Scanner sc{text};
    const auto date = ScanDate(sc, settings);
    if (!date || !sc.AtEnd())
        return std::nullopt;
    return date;
}

std::optional<TDateTime> TryStrToTime(QStringView text, const TKX_LocaleSettings &settings)
{
    Scanner sc{text};
    const auto time = ScanTime(sc, settings);
    if (!time || !sc.AtEnd())
        return std::nullopt;
    return time;
}

std::optional<TDateTime> TryStrToDateTime(QStringView text, const TKX_LocaleSettings &settings)
{
    Scanner sc{text};
    if (const auto date = ScanDate(sc, settings)) {
        if (sc.AtEnd())
            return date;
        if (const auto time = ScanTime(sc, settings); time && sc.AtEnd())
            return *date >= 0 ? *date + *time : *date - *time;
    }
    // Reached when no date fits or when what follows it is no time. The text is then read again
    // from its start, as a time alone.
    return TryStrToTime(text, settings);
}

std::optional<TDateTime> TryParseDateTime(const QString &text, const QString &pattern,
                                          const TKX_LocaleSettings &settings)
{
    PatternReader reader(text, settings);
    if (!reader.Read(pattern.isEmpty() ? QStringLiteral("c") : pattern, 0) || !reader.AtEndAfterBlanks())
        return std::nullopt;
    ParsedFields f = reader.fields;

    int hour = f.hour < 0 ? 0 : f.hour;
    // A marker needs an hour from 1 to 12. A missing hour has become 0 above, so a marker without
    // an hour is rejected. 12 % 12 is 0, which makes 12 AM 0 and 12 PM 12.
    if (f.pmOffset >= 0) {
        if (hour == 0 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + f.pmOffset;
    }
    const auto time = TryEncodeTime(hour, f.minute < 0 ? 0 : f.minute, f.second < 0 ? 0 : f.second,
                                    f.msec < 0 ? 0 : f.msec);
    if (!time)
        return std::nullopt;

    // Without any date field the result is the bare time on day 0. A single one is enough to build
    // a date from the defaults.
    if (f.year < 0 && f.month < 0 && f.day < 0)
        return time;
    int year = f.year < 0 ? CurrentYear() : f.year;
    // Only a year that was read is expanded; the current year filled in above is already complete.
    if (f.year >= 0 && f.yearDigits <= 2)
        year = ExpandTwoDigitYear(year, settings);
    const auto date = TryEncodeDate(year, f.month < 0 ? 1 : f.month, f.day < 0 ? 1 : f.day);
    if (!date)
        return std::nullopt;
    return *date >= 0 ? *date + *time : *date - *time;
}
