/*
 * Holds a working calendar in memory and moves it between its text file and its lists of weekdays
 * and special days. On loading, the holiday list reads the file first, and name, country, weekend
 * and working times are then fetched from it. On saving, ToLines builds the text and SaveToFile
 * chooses the file name and writes it. m_loading keeps the change count still while a calendar is
 * read or copied; IsModified rests on that count. The two free country functions work on fields
 * passed in, so calendar headers use them too.
 */
#include "calendar/calendar_file.h"

#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_name_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/text_codec.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

bool EndsWithDelimiter(const QString &path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

bool HasTmpExtension(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("TMP"), Qt::CaseInsensitive) == 0;
}

// First and last working slot (1-96) of a mask; 97 and 0 when it has none.
void SlotSpan(const TKX_WorkingSlots &mask, int &first, int &last)
{
    // The start values mark an empty mask: 97 lies above the last slot and 0 below the first, so
    // callers test first <= 96 or last > 0. Slot n runs from (n - 1) * 15 to n * 15 minutes: work
    // from 8:00 to 12:00 fills slots 33 to 48, since 32 * 15 = 480 and 48 * 15 = 720.
    first = 97;
    last = 0;
    for (int n = 1; n <= 96; ++n) {
        if (mask[n - 1]) {
            first = std::min(first, n);
            last = n;
        }
    }
}

} // namespace

void StoreCountry(QString &country, QImage &flag, const QString &name)
{
    if (name == country)
        return;
    country = name;
    QString flagName;
    if (name == QStringLiteral("Deutschland"))
        flagName = QStringLiteral("FLAG_D");
    else if (name == QStringLiteral("Österreich"))
        flagName = QStringLiteral("FLAG_A");
    else if (name == QStringLiteral("Schweiz"))
        flagName = QStringLiteral("FLAG_CH");
    if (!flagName.isEmpty()) {
        const QImage picture = LoadBitmapResource(flagName);
        // A picture that cannot be loaded keeps the flag that was there, unlike StoreCountryCode,
        // which puts a blank one in its place.
        if (!picture.isNull())
            flag = picture;
    }
}

void StoreCountryCode(QString &countryCode, QImage &flag, const QString &code)
{
    const QString upper = code.toUpper();
    // An empty code is ignored, so a code cannot be cleared this way; LoadFromFile empties the
    // field itself. The comparison uses the upper-cased text, so "d" after "D" changes nothing.
    if (upper.isEmpty() || upper == countryCode)
        return;
    countryCode = upper;
    flag = LoadBitmapResource(QStringLiteral("FLAG_") + upper);
    if (flag.isNull()) {
        flag = QImage(16, 16, QImage::Format_ARGB32);
        flag.fill(Qt::transparent);
    }
}

TKX_CalendarFile::TKX_CalendarFile()
    : m_flag(16, 16, QImage::Format_ARGB32), m_holidays(this), m_workingDays(this)
{
    // A new QImage has undefined pixels until it is filled.
    m_flag.fill(Qt::transparent);
    for (int weekday = 1; weekday <= 7; ++weekday)
        m_workingDays.AddDay(std::make_unique<TKX_WorkingDay>(this, weekday));
}

TKX_CalendarFile::~TKX_CalendarFile() = default;

void TKX_CalendarFile::SetCountry(const QString &country)
{
    StoreCountry(m_country, m_flag, country);
}

void TKX_CalendarFile::SetCountryCode(const QString &code)
{
    StoreCountryCode(m_countryCode, m_flag, code);
}

void TKX_CalendarFile::SetWeekend(int weekend)
{
    if (weekend == m_weekend)
        return;
    m_weekend = weekend;
    Changed();
}

void TKX_CalendarFile::Changed()
{
    if (!m_loading)
        ++m_changeCount;
}

TKX_WorkingDay *TKX_CalendarFile::WorkingDay(int weekday) const
{
    return m_workingDays.DayOf(weekday);
}

TDateTime TKX_CalendarFile::EarliestWorkStart() const
{
    TDateTime earliest = 9999;
    for (int i = 0; i < m_workingDays.Count(); ++i) {
        int first = 0, last = 0;
        SlotSpan(m_workingDays.GetDay(i)->Slots(), first, last);
        // The start of a slot counts here: first = 33 gives 32 * 15 / 1440.0 = 0.3333, which is
        // 8:00 as a fraction of a day. Dividing by 1440.0 keeps the calculation out of integer
        // division.
        if (first <= 96)
            earliest = std::min(earliest, (first - 1) * 15 / 1440.0);
    }
    return earliest;
}

TDateTime TKX_CalendarFile::LatestWorkEnd() const
{
    TDateTime latest = 0;
    for (int i = 0; i < m_workingDays.Count(); ++i) {
        int first = 0, last = 0;
        SlotSpan(m_workingDays.GetDay(i)->Slots(), first, last);
        // The end of a slot counts here, so last is not lowered by one: 68 * 15 / 1440.0 = 0.7083
        // is 17:00, and slot 96 gives 1.0.
        if (last > 0)
            latest = std::max(latest, last * 15 / 1440.0);
    }
    return latest;
}

bool TKX_CalendarFile::LoadFromFile(const QString &path)
{
    m_loading = true;
    // A failed read does not end the method. The fields below are still replaced, and the result
    // is handed back at the end.
    const bool ok = m_holidays.LoadFromFile(path);
    m_name = m_holidays.ReadName();
    // A file without country or code leaves none, and no flag, of a calendar read before.
    m_country.clear();
    // Clearing both texts also matters to the setters below: they return early on an unchanged
    // value, and the same country read again would then keep the blank flag.
    m_countryCode.clear();
    m_flag = QImage(16, 16, QImage::Format_ARGB32);
    m_flag.fill(Qt::transparent);
    SetCountry(m_holidays.ReadCountry());
    // The code comes after the country because a non-empty code replaces the flag the name
    // brought. Without a code the country's flag stays.
    SetCountryCode(m_holidays.ReadCountryCode());
    m_weekend = m_holidays.ReadWeekend();
    for (int weekday = 1; weekday <= 7; ++weekday) {
        TKX_WorkingDay *day = WorkingDay(weekday);
        if (!day)
            continue;
        // A key that is there says exactly when the day works, an empty one that it does not;
        // a missing key gives the default working time, also when another file was read before.
        if (const std::optional<QString> text = m_holidays.WorkTimeText(weekday))
            day->TakeWorkingTimes(*text);
        else
            day->TakeDefaultWorkingTimes();
    }
    m_fileName = path;
    m_loading = false;
    m_changeCount = 0;
    return ok;
}

QStringList TKX_CalendarFile::ToLines()
{
    // The format is stored in the holiday list, so it remains set after the lines are built.
    if (m_holidays.DateFormat().isEmpty())
        m_holidays.SetDateFormat(LocaleSettings().ShortDateFormat);
    // A pattern that would not give a special day back as the same day (a two-digit year, no
    // year at all) gives way to the full date, so that no day moves or gets lost on saving.
    for (int i = 0; i < m_holidays.Count(); ++i) {
        const TDateTime day = m_holidays.DateAt(i);
        // Entries starting with "A" and entries without a date are passed over because they are
        // not written below; they must not force another pattern.
        if (day > 0 && !m_holidays.EntryAt(i).startsWith(u'A') &&
            ParseDateByFormat(FormatDateTime(m_holidays.DateFormat(), day), m_holidays.DateFormat()) != day) {
            m_holidays.SetDateFormat(QStringLiteral("dd.mm.yyyy"));
            // One pattern serves the whole file, so the first day that fails settles it.
            break;
        }
    }
    const QString pattern = m_holidays.DateFormat();
    QStringList lines;
    lines << QStringLiteral("[Kalender]") << QStringLiteral("LandKZ=") + m_countryCode
          << QStringLiteral("Land=") + m_country << QStringLiteral("Kalender=") + m_name
          << QStringLiteral("Wochenende=") + QString::number(m_weekend)
          << QStringLiteral("DateFormat=") + pattern;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        const TKX_WorkingDay *day = WorkingDay(weekday);
        // The key is written even without a working day. Its empty value reads back as a day off,
        // whereas a missing key would bring the default working time.
        lines << QStringLiteral("Arbeitszeit%1=").arg(weekday) + (day ? WorkingTimesText(*day) : QString());
    }
    for (int i = 0; i < m_holidays.Count(); ++i) {
        const QString text = m_holidays.EntryAt(i);
        const TDateTime day = m_holidays.DateAt(i);
        // Working-day entries are never stored, nor entries whose line had no date.
        if (text.startsWith(u'A') || day <= 0)
            continue;
        lines << FormatDateTime(pattern, day) + u'=' + text;
    }
    return lines;
}

bool TKX_CalendarFile::SaveToFile(const QString &target, QString *error)
{
    const QString previousName = m_fileName;
    const bool temporary = HasTmpExtension(target);
    QString fileName;
    // The text alone decides: an empty target or one ending in a slash or backslash is a folder.
    if (!target.isEmpty() && !EndsWithDelimiter(target)) {
        // A name that is a folder is no file to write (a folder is given with its delimiter).
        if (QFileInfo(target).isDir()) {
            if (error)
                *error = QStringLiteral("%1 ist ein Ordner").arg(target);
            return false;
        }
        fileName = target;
    } else {
        QString folder = target;
        if (!folder.isEmpty() && !EndsWithDelimiter(folder))
            folder += u'/';
        fileName = folder + FirstFreeFileName(folder, m_name, QStringLiteral(".CAL"));
    }
    // On failure the method leaves before the file name and change count are touched, so the
    // calendar still counts as modified.
    if (!WriteTextFileLines(fileName, ToLines(), error))
        return false;
    if (temporary) {
        m_fileName = previousName;
    } else {
        m_fileName = fileName;
        m_changeCount = 0;
    }
    return true;
}

void TKX_CalendarFile::Assign(const TKX_CalendarFile &source)
{
    // Copying onto itself would otherwise clear the file name and the change count.
    if (&source == this)
        return;
    m_loading = true;
    m_name = source.m_name;
    m_country = source.m_country;
    m_countryCode = source.m_countryCode;
    m_flag = source.m_flag;
    m_weekend = source.m_weekend;
    m_holidays.AssignFrom(source.m_holidays);
    m_workingDays.AssignFrom(source.m_workingDays);
    m_loading = false;
    // m_isStandard is not copied; the target keeps its own setting.
    m_fileName.clear();
    m_changeCount = 0;
}
