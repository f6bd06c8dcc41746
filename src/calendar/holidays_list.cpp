/*
 * Keeps a calendar's special days as entries sorted by a text key made from the date, and reads
 * them together with the header values from "name=value" lines. Lookups by date cut the time off,
 * build the key and go through one binary search, whose index also serves as the place for an
 * insertion, so the order holds without sorting. A day without an entry reads as the working day
 * "A". Loading replaces the entries and header values, while editing a range changes entries in
 * place and then tells the calendar.
 */
#include "calendar/holidays_list.h"

#include "calendar/calendar_file.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <algorithm>
#include <cmath>

namespace
{

// The keys of the header lines; a line whose name contains one of them is no special day.
const char *const HeaderKeys[] = {"LAND", "LANDKZ", "KALENDER", "ARBEITSZEIT", "DATEFORMAT", "WOCHENENDE"};

// Looks for the key anywhere in the name, so that "Arbeitszeit3" is caught by "ARBEITSZEIT" and
// spaces around a name do not matter.
bool IsHeaderName(const QString &name)
{
    const QString upper = name.toUpper();
    for (const char *key : HeaderKeys) {
        if (upper.contains(QLatin1String(key)))
            return true;
    }
    return false;
}

// Name part (before the first "=", empty without one) and value part (after it).
void SplitLine(const QString &line, QString &name, QString &value, bool &hasValue)
{
    const int eq = line.indexOf(u'=');
    hasValue = eq >= 0;
    name = hasValue ? line.left(eq) : QString();
    value = hasValue ? line.mid(eq + 1) : QString();
}

// Dropping the time lets any moment of a day find that day's entry. Infinity and NaN become day 0,
// which also keeps an infinite end from making the loop in SetDayKindRange endless.
TDateTime WholeDay(TDateTime value)
{
    return std::isfinite(value) ? std::trunc(value) : 0;
}

} // namespace

// The calendar may be null; range edits then notify nobody.
TKX_HolidaysList::TKX_HolidaysList(TKX_CalendarFile *calendar) : m_calendar(calendar) {}

TKX_HolidaysList::~TKX_HolidaysList() = default;

void TKX_HolidaysList::Clear()
{
    m_entries.clear();
}

// Relies on m_entries being in ascending key order. When the key is missing, index receives the
// position where it has to be inserted to keep that order, which is Count() for a key after all
// others.
bool TKX_HolidaysList::Find(const QString &key, int *index) const
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const Entry &e, const QString &k) { return e.key < k; });
    if (index)
        *index = static_cast<int>(at - m_entries.begin());
    return at != m_entries.end() && at->key == key;
}

int TKX_HolidaysList::IndexOfDay(TDateTime day) const
{
    int index = -1;
    return Find(DateToSortKey(WholeDay(day)), &index) ? index : -1;
}

// The pointer leads into m_entries, so it must not be used after an entry has been inserted or
// erased. For a day without an entry the result is null and index becomes -1.
const TKX_HolidayStorage *TKX_HolidaysList::LookUp(TDateTime day, int *index) const
{
    const int i = IndexOfDay(day);
    if (index)
        *index = i;
    return i < 0 ? nullptr : &m_entries[i].storage;
}

QString TKX_HolidaysList::KeyAt(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_entries[index].key;
}

// Reads the date back from fixed places of the key: year at 0-3, month at 5-6, day at 8-9. An
// index out of range gives an empty key and so 0, as does a key whose parts are not numbers.
TDateTime TKX_HolidaysList::DateAt(int index) const
{
    const QString key = KeyAt(index);
    if (key.size() < 10)
        return 0;
    bool okYear = false, okMonth = false, okDay = false;
    const int year = key.mid(0, 4).toInt(&okYear);
    const int month = key.mid(5, 2).toInt(&okMonth);
    const int day = key.mid(8, 2).toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return 0;
    return EncodeDate(year, month, day);
}

QString TKX_HolidaysList::EntryAt(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_entries[index].storage.Text;
}

// An entry with an empty text, as a line ending in "=" leaves it, gives an empty code, not "A".
QString TKX_HolidaysList::CodeOfDate(TDateTime day) const
{
    const TKX_HolidayStorage *entry = LookUp(day);
    if (!entry)
        return QStringLiteral("A");
    return entry->Text.left(1);
}

// Skips the code letter and the separator after it: "F;abc" gives "abc".
QString TKX_HolidaysList::TextOfDate(TDateTime day) const
{
    const TKX_HolidayStorage *entry = LookUp(day);
    return entry ? entry->Text.mid(2) : QString();
}

// Both ends are included. A single day is overwritten or cleared whatever it holds, while a range
// of several days spares certain existing entries. With to before from no entry changes, yet the
// calendar is still notified.
void TKX_HolidaysList::SetDayKindRange(const QString &code, const QString &note, TDateTime from, TDateTime to)
{
    const TDateTime first = WholeDay(from);
    const TDateTime last = WholeDay(to);
    const bool manyDays = last > first;
    const bool working = code == QLatin1String("A");
    const QString text = code.left(1) + u';' + note;
    for (TDateTime day = first; day <= last; day += 1) {
        const QString key = DateToSortKey(day);
        int index = 0;
        const bool found = Find(key, &index);
        if (!working) {
            // Setting "U" from Monday to Wednesday with an "A" entry on Tuesday changes just
            // Monday and Wednesday.
            if (found && manyDays && m_entries[index].storage.Text.startsWith(u'A'))
                continue;
            if (found)
                m_entries[index].storage.Text = text;
            else
                m_entries.insert(m_entries.begin() + index, Entry{key, TKX_HolidayStorage{text}});
        } else {
            // Working days are expressed by having no entry, so "A" removes what is there and its
            // note is not stored.
            if (!found)
                continue;
            // Making a longer range working leaves its "F" days in place; they have to be cleared
            // one day at a time.
            if (manyDays && m_entries[index].storage.Text.startsWith(u'F'))
                continue;
            m_entries.erase(m_entries.begin() + index);
        }
    }
    m_entryCount = Count();
    if (m_calendar)
        m_calendar->Changed();
}

// Tells a weekday without a line (nullopt) from one whose line has an empty value (an empty
// string). A weekday outside 1-7 also gives nullopt.
std::optional<QString> TKX_HolidaysList::WorkTimeText(int weekday) const
{
    if (weekday < 1 || weekday > 7)
        return std::nullopt;
    return m_workTimeTexts[weekday - 1];
}

bool TKX_HolidaysList::LoadFromFile(const QString &path)
{
    const std::optional<QStringList> lines = ReadTextFileLines(path);
    if (!lines) {
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Fehler beim öffnen der Datei %1").arg(path));
        return false;
    }
    // A failure here comes after the members have been replaced, so the list then holds what could
    // be read from the new lines, not its former content.
    if (!LoadFromLines(*lines)) {
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Fehler beim öffnen der Datei %1").arg(path));
        return false;
    }
    return true;
}

// The result tells only whether "Wochenende" holds a whole number; without one the weekend is 0
// and everything else is still read.
bool TKX_HolidaysList::LoadFromLines(const QStringList &lines)
{
    // Header values: the first line with the key wins, wherever it stands.
    auto valueOf = [&lines](const QString &key, bool *present = nullptr) -> QString {
        for (const QString &line : lines) {
            QString name, value;
            bool hasValue = false;
            SplitLine(line, name, value, hasValue);
            // Compares the whole name, unlike IsHeaderName, so that asking for "Land" does not
            // return the value of "LandKZ".
            if (hasValue && name.trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                if (present)
                    *present = true;
                return value;
            }
        }
        if (present)
            *present = false;
        return {};
    };

    // Every key starts from its default: nothing of a file read before stays behind.
    m_readCountryCode = valueOf(QStringLiteral("LandKZ"));
    m_readCountry = valueOf(QStringLiteral("Land"));
    m_readName = valueOf(QStringLiteral("Kalender"));
    bool weekendOk = false;
    const int weekend = valueOf(QStringLiteral("Wochenende")).trimmed().toInt(&weekendOk);
    m_readWeekend = weekendOk ? weekend : 0;
    // Has to be known before the special days are parsed below; as valueOf searches all lines, the
    // format applies even when its line stands after them.
    const QString pattern = valueOf(QStringLiteral("DateFormat"));
    m_dateFormat = pattern.isEmpty() ? QString::fromLatin1(kDefaultDateFormat) : pattern;
    for (int n = 1; n <= 7; ++n) {
        bool present = false;
        const QString text = valueOf(QStringLiteral("Arbeitszeit%1").arg(n), &present);
        m_workTimeTexts[n - 1] = present ? std::optional<QString>(text) : std::nullopt;
    }

    // Special days: every line after the first that is no header line. A name that is no date
    // gives day 0; such an entry is kept in memory but never written back.
    m_entries.clear();
    // The first line is skipped just as a special day; valueOf does search it for header values.
    for (int i = 1; i < lines.size(); ++i) {
        QString name, value;
        bool hasValue = false;
        SplitLine(lines[i], name, value, hasValue);
        if (IsHeaderName(name))
            continue;
        const TDateTime day = ParseDateByFormat(name, m_dateFormat);
        const QString key = DateToSortKey(WholeDay(day));
        int index = 0;
        // Names that are no date share the key of day 0, so at most one of them gets an entry.
        if (Find(key, &index))
            continue; // the first line of a day counts
        m_entries.insert(m_entries.begin() + index, Entry{key, TKX_HolidayStorage{value}});
    }
    m_entryCount = Count();
    return weekendOk;
}

// m_calendar is left as it is, so this list goes on reporting to its own calendar, and Changed is
// not called for the copy.
void TKX_HolidaysList::AssignFrom(const TKX_HolidaysList &other)
{
    m_entries = other.m_entries;
    m_readName = other.m_readName;
    m_readCountry = other.m_readCountry;
    m_readCountryCode = other.m_readCountryCode;
    m_readWeekend = other.m_readWeekend;
    m_entryCount = other.m_entryCount;
    m_dateFormat = other.m_dateFormat;
    m_workTimeTexts = other.m_workTimeTexts;
}
