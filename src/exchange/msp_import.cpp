/*
 * Reads one project from a Microsoft Project database held in memory and builds a bar plan from
 * it: profile columns, period, calendar, bars and links. Run settles which project is meant and
 * calls the building steps in a fixed order, because later steps read what earlier ones left in
 * the document. The period clips the calendar, the calendar's day list places the bars, the field
 * ids on the columns select the values, and the bars in their rows carry the links. The free
 * functions translate the file's codes, lags, times and names into the plan's own forms.
 */
#include "exchange/msp_import.h"

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/holidays_list.h"
#include "calendar/working_day.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/core/link_type.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_list.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node.h"
#include "exchange/msp_schema.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <memory>

namespace
{

// A row read from a file beyond this is not taken: the plan would grow to it.
constexpr qint64 kMspMaxRow = 100000;
// Field ids the program's own attribute table never maps.
constexpr int kMspExcludedIds[] = {188743709, 188743885, 188743694, 188743703, 188743715, 188743716};

const QString kMspProjId = QStringLiteral("PROJ_ID");

// The rows of a table that belong to a project.
std::vector<int> MspProjectRows(const TKX_JetTable *table, int projectId)
{
    // A null table gives no rows, so callers can pass on a lookup that failed: their loop bodies,
    // which dereference the table, then do not run. A record without PROJ_ID reads as -1, the id
    // that Run treats as a cancelled choice.
    std::vector<int> rows;
    for (int i = 0; table && i < table->Rows.size(); ++i)
        if (TKX_MspRecord(*table, i).Int(kMspProjId, -1) == projectId)
            rows.push_back(i);
    return rows;
}

// The values of a custom field table of one project by (field id, reference).
struct MspValues {
    QHash<QPair<int, int>, QVariant> Values;
    QSet<int> FieldIds;

    MspValues(const TKX_JetDatabase &db, const char *name, const char *prefix, const char *valueColumn,
              int projectId)
    {
        const TKX_JetTable *table = MspTable(db, QString::fromLatin1(name));
        const QString field = QString::fromLatin1(prefix) + QStringLiteral("_FIELD_ID");
        const QString ref = QString::fromLatin1(prefix) + QStringLiteral("_REF_UID");
        for (int row : MspProjectRows(table, projectId)) {
            const TKX_MspRecord record(*table, row);
            const int id = int(record.Int(field));
            FieldIds.insert(id);
            // When the same field and reference occur twice, the later row replaces the earlier
            // one. BuildTasks looks the values up by TASK_UID, not by TASK_ID, which is the row of
            // the plan.
            Values.insert({id, int(record.Int(ref))}, record.Value(QString::fromLatin1(valueColumn)));
        }
    }
};

// A missing value, or one that does not convert, gives an empty text, so the column stays blank
// and does not show a 0 that the file never held.
QString MspNumberText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && value.isValid() ? FloatToStr(number) : QString();
}

QString MspDateText(const QVariant &value)
{
    QDateTime date = value.toDateTime();
    // A bare date is set to midnight explicitly, so that both kinds of value pass through the same
    // conversion below. An invalid value ends as an empty text.
    if (value.typeId() == QMetaType::QDate)
        date = QDateTime(value.toDate(), QTime(0, 0));
    return date.isValid() ? DateToStr(QDateTimeToDateTime(date)) : QString();
}

// "h:nn" of a time of day, as the working-day texts write it.
QString MspShortTime(const QDateTime &time)
{
    // The hour is written without a leading zero and the minute with two digits: five past eight
    // becomes 8:05 where the separator is a colon. Callers test the date first, because an invalid
    // QTime answers -1 for its hour.
    const QTime t = time.time();
    return QStringLiteral("%1%2%3").arg(t.hour()).arg(LocaleSettings().TimeSeparator).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// The text of a note: a rich text's plain text, a plain text as it is; trailing line ends cut.
QString MspNoteText(const QString &text)
{
    QString plain = text;
    if (TKX_BarDocument::IsRtfText(text)) {
        QTextDocument rich;
        TKX_BarDocument::LoadRichEditText(rich, text, false);
        plain = rich.toPlainText();
    }
    // Cutting one character at a time handles \n and \r\n alike. A note made only of line ends
    // becomes empty, and BuildTasks then adds no note to the bar.
    while (plain.endsWith(u'\n') || plain.endsWith(u'\r'))
        plain.chop(1);
    return plain;
}

// A project name without its extension (a dot after the last path separator).
QString MspWithoutExtension(const QString &name)
{
    // The separator is compared so that a dot in a folder name is not taken for an extension:
    // "a.b/site" stays whole, while "site.mpp" becomes "site". With neither dot nor separator both
    // positions are -1 and the name is returned unchanged.
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return dot > separator ? name.left(dot) : name;
}

// Counts the working days in the range that begins and ends on this one date. MspReconcileWait
// uses it to take a boundary day out of a longer count only if that day was counted there at all.
int MspWorkDay(const TKX_DayList &days, TDateTime date)
{
    return days.CountDays(dcWorkingDays, DateOf(date), DateOf(date));
}

// A TDateTime counts days, so minutes of the day are divided by 1440: a work start at minute 480
// gives the date plus one third. The time of day passed in is dropped.
TDateTime MspAtWorkStart(const TKX_DayList &days, TDateTime date)
{
    return DateOf(date) + days.WorkStartMinute(date) / 1440.0;
}

TDateTime MspAtWorkEnd(const TKX_DayList &days, TDateTime date)
{
    return DateOf(date) + days.WorkEndMinute(date) / 1440.0;
}

} // namespace

// Code 3 and any unknown code end in the default, start-start. A link record without a type does
// not get there, since BuildLinks reads a missing LINK_TYPE as 1, end-start.
TKX_LinkType MspLinkTypeOf(qint64 code)
{
    switch (code) {
    case 0: return TKX_LinkType::EndEnd;
    case 1: return TKX_LinkType::EndStart;
    case 2: return TKX_LinkType::StartEnd;
    default: return TKX_LinkType::StartStart;
    }
}

// The lag is in tenths of a minute: dividing by 10, 60 and 8 gives minutes, hours and days of
// eight hours, whatever the calendar's own working times are. 9600 gives 2 days. Integer division
// cuts toward zero, so 7200, a day and a half, gives 1, and a lag under 4800 gives 0.
int MspLagDays(qint64 lag)
{
    return int(lag / 10 / 60 / 8);
}

// Drops the characters that Windows forbids in file names, path separators included, and control
// characters, so that a project name cannot lead out of the data folder: "Plan: A/B" becomes "Plan
// AB". The result may be empty; the callers put "MSP_" in front, so the file still has a name.
QString MspCleanFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString clean;
    for (QChar c : name)
        if (!forbidden.contains(c) && c.unicode() >= 32)
            clean += c;
    // Names made only of dots would name the folder itself or the one above.
    if (clean.count(u'.') == clean.size())
        clean.clear();
    return clean;
}

// Limits the wait a file gives to the gap that the imported dates really leave, counted in working
// days. The bars keep their dates, so it is the wait that has to give way. The link type decides
// which ends are measured, and the days on which the bars themselves begin or end are then taken
// out of the count.
int MspReconcileWait(const TKX_DayList &days, TKX_LinkType type, const TKX_MspLinkEnds &ends, int wait)
{
    bool predEnd = type == TKX_LinkType::EndStart || type == TKX_LinkType::EndEnd;
    bool succEnd = type == TKX_LinkType::EndEnd || type == TKX_LinkType::StartEnd;
    // A milestone is measured at its start whatever the link type says, so its flag can move the
    // link into another branch: an end-end link to a milestone is handled as end-start.
    if (ends.PredMilestone)
        predEnd = false;
    if (ends.SuccMilestone)
        succEnd = false;
    const auto count = [&days](TDateTime a, TDateTime b) { return days.CountDays(dcWorkingDays, a, b); };
    TDateTime a = 0;
    TDateTime b = 0;
    int gap = 0;
    if (predEnd && !succEnd) { // end-start
        a = MspAtWorkEnd(days, ends.PredEnd);
        b = MspAtWorkStart(days, ends.SuccStart);
        gap = count(a, b);
        // On the same or the next day the times are taken off, so that the whole-day comparisons
        // below can match exactly; with work end and work start still in the values they would
        // hardly ever be equal. A work start after noon counts as the following day.
        if (DateOf(b) == DateOf(a) || DateOf(b) == DateOf(a) + 1) {
            a = DateOf(a);
            b = TimeOf(b) > 0.5 ? DateOf(b) + 1 : DateOf(b);
        }
        // With work starting in the morning, an end on Monday and a start on Tuesday give 0, and
        // both on Monday give -1. From Monday to Thursday an inclusive count of 4 loses both
        // boundary days and leaves 2, Tuesday and Wednesday. A boundary on a free day was not
        // counted and so takes nothing off.
        if (a + 1 == b)
            gap = 0;
        else if (a == b)
            gap = -1;
        else if (a < b)
            gap -= MspWorkDay(days, a) + MspWorkDay(days, b);
    } else if (!predEnd && !succEnd) { // start-start
        a = MspAtWorkStart(days, ends.PredStart);
        b = MspAtWorkStart(days, ends.SuccStart);
        gap = count(a, b);
        // Two starts on the same day give 0. Otherwise one boundary day is taken back: from Monday
        // to Wednesday an inclusive count of 3 becomes a distance of 2.
        if (a < b)
            gap -= MspWorkDay(days, b);
        else if (a > b)
            gap += MspWorkDay(days, a);
        else
            gap = 0;
    } else if (predEnd && succEnd) { // end-end
        a = MspAtWorkEnd(days, ends.PredEnd);
        b = MspAtWorkEnd(days, ends.SuccEnd);
        gap = count(a, b);
        // Works like start-start but takes back the earlier of the two days, because the distance
        // between two ends begins after the day of the first end.
        if (a < b)
            gap -= MspWorkDay(days, a);
        else if (a > b)
            gap += MspWorkDay(days, b);
        else
            gap = 0;
    } else { // start-end
        a = MspAtWorkEnd(days, ends.PredStart);
        b = MspAtWorkStart(days, ends.SuccEnd);
        gap = count(a, b);
        if (a - 1 == b)
            gap = 0;
        else if (a > b)
            gap += MspWorkDay(days, a) + MspWorkDay(days, b);
    }
    // With a milestone at either end the boundary corrections made above are discarded: the same
    // day is 0, anything else the plain count. The values compared are those the branch left in a
    // and b, including a day moved on in the end-start case.
    if (ends.PredMilestone || ends.SuccMilestone)
        gap = DateOf(a) == DateOf(b) ? 0 : count(a, b);
    // A file wait of 5 with a gap of 2 becomes 2, and a wait of 1 with the same gap stays 1,
    // leaving the rest of the gap as slack.
    if (std::abs(wait) > std::abs(gap))
        wait = gap;
    // After the step above, a negative wait below the gap is possible only when the gap is
    // positive. The bars then do not overlap, so the negative wait becomes 0: a wait of -1 with a
    // gap of 2 ends as 0.
    if (wait < gap && wait < 0)
        wait = gap > 0 ? 0 : gap;
    return wait;
}

// Names the file's format from the first row of PROJECT_INFORMATION. A missing table, row or
// column and an empty id all give the "unknown" text; an id that is not recognised is returned as
// it stands, so that a message can show it.
QString MspFormatText(const TKX_JetDatabase &db)
{
    const QString unknown = QStringLiteral("Unbekanntes Microsoft Project Format");
    const TKX_JetTable *info = MspTable(db, QStringLiteral("PROJECT_INFORMATION"));
    if (!info || info->Rows.isEmpty() || MspColumn(*info, QStringLiteral("Reserved_Project_FormatID")) < 0)
        return unknown;
    const QString id = TKX_MspRecord(*info, 0).Text(QStringLiteral("Reserved_Project_FormatID"));
    if (id.toUpper() == QLatin1String("MSPROJECT.MDB8.8"))
        return QStringLiteral("Microsoft Project 98");
    return id.isEmpty() ? unknown : id;
}

QString MspUnsupportedText(const QString &formatText)
{
    return QStringLiteral("Diese Version von Microsoft Project wird nicht unterstützt!\r\nDie Datei hat das Format: <%1>")
        .arg(formatText);
}

TKX_MspImport::TKX_MspImport(TKX_BarDocument &document, const TKX_JetDatabase &db) : m_document(document), m_db(db) {}

TKX_MspImport::Result TKX_MspImport::Run()
{
    const TKX_JetTable *projects = MspTable(m_db, QStringLiteral("MSP_PROJECTS"));
    if (!projects)
        return NoProjects;
    // The first project is preset. The id is looked at again after the callback, which gets the
    // list of projects and can settle on another one. An empty table presets 0.
    int projectId = projects->Rows.isEmpty() ? 0 : int(TKX_MspRecord(*projects, 0).Int(kMspProjId));
    if (onMDBProjects)
        onMDBProjects(projectId, MspProjectList(m_db));
    // Leaves before the first change to the document, so a cancelled import keeps the plan as it
    // was.
    if (projectId == -1)
        return Cancelled;
    // The row is searched only after the choice is made. If no record has the id it stays -1: the
    // project name is then empty and BuildPeriod changes nothing, but the other steps still run.
    int projectRow = -1;
    for (int i = 0; i < projects->Rows.size() && projectRow < 0; ++i)
        if (TKX_MspRecord(*projects, i).Int(kMspProjId) == projectId)
            projectRow = i;
    // Set before the first step changes the document, and still set when Run returns.
    m_document.SetUpdating(true);
    const QString projectName =
        projectRow >= 0 ? TKX_MspRecord(*projects, projectRow).Text(QStringLiteral("PROJ_NAME")) : QString();
    // The order matters. BuildCalendar clips exceptions to the period, MatchProfile compares the
    // profile with its columns complete and may reload it, BuildTasks needs the final columns and
    // the day list, and BuildLinks looks for bars that BuildTasks has placed.
    BuildProfileStart(projectName);
    BuildPeriod(projectRow);
    BuildCalendar(projectId, projectName);
    BuildColumns(projectId);
    MatchProfile();
    BuildTasks(projectId);
    BuildLinks(projectId);
    return Imported;
}

void TKX_MspImport::BuildProfileStart(const QString &projectName)
{
    TKX_ProfilDef &profile = m_document.Profile();
    const QString folder = m_document.DataFolder();
    const QString baseName = MspWithoutExtension(projectName);
    const QString fileBase = MspCleanFileName(baseName);
    profile.SetFolder(folder);
    profile.SetFileName(QStringLiteral("MSP_") + fileBase + QStringLiteral(".kvf"));
    profile.ClearFields();
    // Must be noted now, because MatchProfile saves the profile under this very name and the file
    // would then exist in any case. The fields of an existing file are loaded so that BuildColumns
    // finds its columns by name and adds only what is missing.
    m_profileWasThere = QFileInfo::exists(profile.GetFullFileName());
    if (m_profileWasThere)
        profile.LoadFromFile();
    else
        profile.SetProfilType(QStringLiteral("PT_MSP"));
    // Set after loading, so that it replaces the name stored in an existing file.
    profile.SetProfilName(QStringLiteral("MSP ") + baseName);
}

void TKX_MspImport::BuildPeriod(int projectRow)
{
    if (projectRow < 0)
        return;
    const TKX_MspRecord project(*MspTable(m_db, QStringLiteral("MSP_PROJECTS")), projectRow);
    const QString currency = project.Text(QStringLiteral("PROJ_OPT_CURRENCY_SYMBOL"));
    if (!currency.isEmpty())
        m_document.Currency = currency;
    const QDateTime start = project.Date(QStringLiteral("PROJ_INFO_START_DATE"));
    const QDateTime finish = project.Date(QStringLiteral("PROJ_INFO_FINISH_DATE"));
    // The period is widened to whole months and 120 days more on each side, which leaves room
    // around the tasks. A start on 15 May in a year without a leap day goes to 1 May and from
    // there to 1 January. A missing date leaves that end of the document's period alone.
    if (start.isValid())
        m_document.SetProjectStart(StartOfMonthDate(QDateTimeToDateTime(start)) - 120);
    if (finish.isValid())
        m_document.SetProjectEnd(EndOfMonthDate(QDateTimeToDateTime(finish)) + 120);
}

void TKX_MspImport::BuildCalendar(int projectId, const QString &projectName)
{
    TKX_CalendarFile &calendar = m_document.Calendar();
    // Holidays from before the import would otherwise mix with the exceptions of the file.
    calendar.Holidays().Clear();
    const TDateTime first = DateOf(m_document.ProjectStart());
    const TDateTime last = DateOf(m_document.ProjectEnd());
    QString weekend;
    const TKX_JetTable *data = MspTable(m_db, QStringLiteral("MSP_CALENDAR_DATA"));
    for (int row : MspProjectRows(data, projectId)) {
        const TKX_MspRecord record(*data, row);
        const qint64 day = record.Int(QStringLiteral("CD_DAY_OR_EXCEPTION"));
        const bool working = record.Flag(QStringLiteral("CD_WORKING"));
        // Values 1 to 7 describe a weekday and values of 0 or less an exception with a range of
        // dates; anything above 7 is ignored.
        if (day >= 1 && day <= 7) {
            if (!working) {
                // The digits of the free weekdays are strung together and read as one number
                // below: free days 1 and 7, in that order, give 17. A digit is taken once even if
                // several rows name the day, so the number has at most seven digits and fits an
                // int.
                if (!weekend.contains(QChar(u'0' + int(day))))
                    weekend += QChar(u'0' + int(day));
                continue;
            }
            QString text;
            // Up to five periods are joined into one text such as "8:00 - 12:00; 13:00 - 17:00". A
            // period without a start is passed over and the later ones are still read; one without
            // an end leaves just its start in the text.
            for (int n = 1; n <= 5; ++n) {
                const QDateTime from = record.Date(QStringLiteral("CD_FROM_TIME%1").arg(n));
                if (!from.isValid())
                    continue;
                if (!text.isEmpty())
                    text += QStringLiteral("; ");
                text += MspShortTime(from);
                const QDateTime to = record.Date(QStringLiteral("CD_TO_TIME%1").arg(n));
                if (to.isValid()) {
                    // A period that ends at midnight ends the day (24:00).
                    const bool midnight = to.time() == QTime(0, 0) && from.time() != QTime(0, 0);
                    text += QStringLiteral(" - ") +
                            (midnight ? QStringLiteral("24%100").arg(LocaleSettings().TimeSeparator) : MspShortTime(to));
                }
            }
            if (TKX_WorkingDay *workingDay = calendar.WorkingDay(int(day)))
                workingDay->SetWorkingTimes(text);
        } else if (day <= 0) {
            const QDateTime fromDate = record.Date(QStringLiteral("CD_FROM_DATE"));
            const QDateTime toDate = record.Date(QStringLiteral("CD_TO_DATE"));
            if (!fromDate.isValid() || !toDate.isValid())
                continue;
            // Only the days of the plan's period: a range from a damaged file cannot make the
            // calendar grow without end.
            const TDateTime from = std::max(first, DateOf(QDateTimeToDateTime(fromDate)));
            const TDateTime to = std::min(last, DateOf(QDateTimeToDateTime(toDate)));
            // True as well for a range wholly outside the period, since clipping then puts its
            // start behind its end.
            if (from > to)
                continue;
            const QString code = working ? QStringLiteral("a") : QStringLiteral("F");
            for (TDateTime date = from; date <= to; date += 1)
                calendar.Holidays().SetDayKindRange(code, QString(), date, date);
        }
    }
    calendar.SetWeekend(weekend.isEmpty() ? 0 : weekend.toInt());
    const QString fileBase = MspCleanFileName(MspWithoutExtension(projectName));
    m_calendarFile = QStringLiteral("MSP_") + fileBase + QStringLiteral(".cal");
    const QString folder = m_document.DataFolder();
    // The document takes on the calendar file only if it was really written. Without a data
    // folder, or when saving fails, the calendar just built is still used in memory.
    if (!folder.isEmpty() && calendar.SaveToFile(QDir(folder).filePath(m_calendarFile)))
        m_document.SetCalendarFileValue(m_calendarFile);
    // Comes last because the day list depends on the working times, holidays and weekend set
    // above. BuildTasks takes the start of work from it and BuildLinks counts working days with
    // it.
    m_document.BuildDayList(m_document.ProjectStart(), m_document.ProjectEnd());
}

void TKX_MspImport::BuildColumns(int projectId)
{
    TKX_ProfilDef &profile = m_document.Profile();
    profile.AddSystemColumns(true);
    struct MspColumnKind {
        const char *Table;
        const char *Prefix;
        int DataType;
        int Length;
        int Alignment;
        bool Text;
    };
    // The order ties this table to usedIds: entry k of one belongs to entry k of the other.
    static const MspColumnKind kinds[] = {{"MSP_DATE_FIELDS", "DATE", 3, 8, 2, false},
                                          {"MSP_DURATION_FIELDS", "DUR", 1, 5, 2, false},
                                          {"MSP_NUMBER_FIELDS", "NUM", 1, 5, 2, false},
                                          {"MSP_TEXT_FIELDS", "TEXT", 0, 25, 6, true}};
    // Collects, for each kind, the field ids for which this project has values. The table an id
    // turns up in decides the data type of its column, and a named field without any value gets no
    // column.
    std::vector<QSet<int>> usedIds;
    for (const MspColumnKind &kind : kinds) {
        QSet<int> ids;
        const TKX_JetTable *table = MspTable(m_db, QString::fromLatin1(kind.Table));
        for (int row : MspProjectRows(table, projectId))
            ids.insert(int(TKX_MspRecord(*table, row).Int(QString::fromLatin1(kind.Prefix) + QStringLiteral("_FIELD_ID"))));
        usedIds.push_back(ids);
    }
    const auto makeColumn = [&profile](const QString &name, int position, int dataType, int length, int alignment,
                                       bool text) {
        TKX_NewColumn settings;
        settings.Name = name;
        settings.Position = position;
        settings.DataType = dataType;
        settings.Length = length;
        settings.AlignmentIndex = alignment;
        settings.Caption = text;
        // Text columns go into the bar caption and merge; the other kinds stay out of it, with
        // index -1, and size themselves.
        settings.IndexInCapt = text ? 0 : -1;
        settings.AutoSize = !text;
        settings.MergeCol = text;
        return profile.AddField(settings);
    };
    int running = 0;
    const TKX_JetTable *strings = MspTable(m_db, QStringLiteral("MSP_ATTRIBUTE_STRINGS"));
    const TKX_JetTable *attributes = MspTable(m_db, QStringLiteral("MSP_FIELD_ATTRIBUTES"));
    // Leads from a string's AS_ID to the field it names. Where several attributes share a string,
    // the first one counts.
    QHash<int, int> fieldOfString;
    for (int row : MspProjectRows(attributes, projectId)) {
        const TKX_MspRecord record(*attributes, row);
        const int asId = int(record.Int(QStringLiteral("AS_ID")));
        if (!fieldOfString.contains(asId))
            fieldOfString.insert(asId, int(record.Int(QStringLiteral("ATTRIB_FIELD_ID"))));
    }
    for (int row : MspProjectRows(strings, projectId)) {
        const TKX_MspRecord record(*strings, row);
        const auto field = fieldOfString.constFind(int(record.Int(QStringLiteral("AS_ID"))));
        if (field == fieldOfString.constEnd())
            continue;
        const QString name = record.Text(QStringLiteral("AS_VALUE"));
        for (size_t k = 0; k < std::size(kinds); ++k) {
            if (!usedIds[k].contains(field.value()))
                continue;
            // A column that is there already, from the profile file or the system columns, is
            // reused and only gets the field id. Making a second one with the same name would
            // leave FindByName with two candidates.
            TKX_ProfilField *column = profile.FindByName(name);
            if (!column)
                column = makeColumn(name, running, kinds[k].DataType, kinds[k].Length, kinds[k].Alignment, kinds[k].Text);
            if (column)
                column->SetMSPFieldID(field.value());
            // Counts reused columns too, so a new column's position follows the order of the
            // strings in the file.
            ++running;
        }
    }
    // The program's own attribute table, when the file has it.
    const TKX_JetTable *own = MspTable(m_db, QStringLiteral("KX_ATTRIBUTES"));
    if (!own || MspColumn(*own, QStringLiteral("ATTRIB_NAME")) < 0 || MspColumn(*own, QStringLiteral("ATTRIB_FieldID")) < 0)
        return;
    for (int row = 0; row < own->Rows.size(); ++row) {
        const TKX_MspRecord record(*own, row);
        const QString name = record.Text(QStringLiteral("ATTRIB_NAME"));
        const int id = int(record.Int(QStringLiteral("ATTRIB_FieldID")));
        if (name.isEmpty() || std::find(std::begin(kMspExcludedIds), std::end(kMspExcludedIds), id) != std::end(kMspExcludedIds))
            continue;
        // Runs after the file's own fields, so a name found in both places keeps its column and
        // takes the id given here. The rows are read without regard to the project.
        TKX_ProfilField *column = profile.FindByName(name);
        if (!column)
            column = makeColumn(name, running, 6, 25, 6, true);
        if (column)
            column->SetMSPFieldID(id);
    }
}

void TKX_MspImport::MatchProfile()
{
    TKX_ProfilDef &profile = m_document.Profile();
    // Without a folder there is nothing to save to or compare with, so just the file name is kept.
    if (profile.Folder().isEmpty()) {
        m_profileFile = profile.FileName();
        return;
    }
    // Saved before the folder is read, so that the profile also exists as a file if no equal one
    // turns up.
    profile.SaveToFile(QStringLiteral("3.0"));
    TKX_ProfilList list;
    list.SetFolder(profile.Folder());
    list.LoadFolder();
    const QString match = list.FindMatchingProfileFile(profile);
    // A profile file that was there before may be named by a saved plan: it stays the project's
    // profile. Only a file this import has just made gives way to an equal one.
    if (!m_profileWasThere && !match.isEmpty() && match.compare(profile.FileName(), Qt::CaseInsensitive) != 0) {
        QFile::remove(profile.GetFullFileName());
        // Field ids belong to the imported file, and the profile loaded below knows nothing of
        // this import. They are therefore kept by upper-case internal name and put back after
        // loading. A column without a counterpart gets 0, which BuildTasks treats as not mapped.
        QHash<QString, int> ids;
        for (int i = 0; i < profile.Count(); ++i)
            ids.insert(profile.GetField(i)->IntName().toUpper(), profile.GetField(i)->MSPFieldID());
        profile.SetFileName(match);
        profile.ClearFields();
        profile.LoadFromFile();
        for (int i = 0; i < profile.Count(); ++i)
            profile.GetField(i)->SetMSPFieldID(ids.value(profile.GetField(i)->IntName().toUpper(), 0));
    }
    m_document.ProfileName = profile.ProfilName();
    m_profileFile = profile.FileName();
}

void TKX_MspImport::BuildTasks(int projectId)
{
    TKX_CalendarLayer *layer = m_document.GetActiveLayer();
    const TKX_JetTable *tasks = MspTable(m_db, QStringLiteral("MSP_TASKS"));
    if (!layer || !tasks)
        return;
    TKX_CalendarLayer *sollIst = nullptr;
    for (int i = 0; i < m_document.Layers().Count() && !sollIst; ++i)
        if (m_document.Layers().GetItem(i)->Category == latSollIstLayer)
            sollIst = m_document.Layers().GetItem(i);
    std::vector<int> rows = MspProjectRows(tasks, projectId);
    // Tasks are placed from the top row down. The sort is stable, so tasks with the same TASK_ID
    // keep their order in the table, and the first of them to get a bar also sets the level of the
    // row.
    std::stable_sort(rows.begin(), rows.end(), [tasks](int a, int b) {
        return TKX_MspRecord(*tasks, a).Int(QStringLiteral("TASK_ID")) < TKX_MspRecord(*tasks, b).Int(QStringLiteral("TASK_ID"));
    });
    const MspValues texts(m_db, "MSP_TEXT_FIELDS", "TEXT", "TEXT_VALUE", projectId);
    const MspValues numbers(m_db, "MSP_NUMBER_FIELDS", "NUM", "NUM_VALUE", projectId);
    const MspValues durations(m_db, "MSP_DURATION_FIELDS", "DUR", "DUR_VALUE", projectId);
    const MspValues dates(m_db, "MSP_DATE_FIELDS", "DATE", "DATE_VALUE", projectId);
    // The program's own values: attribute by field id, value by (attribute, task).
    QHash<int, int> ownAttribute;
    QHash<QPair<int, int>, QString> ownValues;
    if (const TKX_JetTable *own = MspTable(m_db, QStringLiteral("KX_ATTRIBUTES")))
        for (int i = 0; i < own->Rows.size(); ++i) {
            const TKX_MspRecord record(*own, i);
            // Only a field id is known when a column is filled, so this map leads from it to the
            // attribute under which the value is stored. For a repeated field id the last row
            // counts.
            ownAttribute.insert(int(record.Int(QStringLiteral("ATTRIB_FieldID"))), int(record.Int(QStringLiteral("ID_Attrib"))));
        }
    if (const TKX_JetTable *own = MspTable(m_db, QStringLiteral("KX_ATTRIBVALUES")))
        for (int i = 0; i < own->Rows.size(); ++i) {
            const TKX_MspRecord record(*own, i);
            ownValues.insert({int(record.Int(QStringLiteral("ID_Attrib"))), int(record.Int(QStringLiteral("ID_TASK_UID")))},
                             record.Text(QStringLiteral("ATTRIB_VALUE")));
        }

    const TKX_ProfilDef &profile = m_document.Profile();
    // Picks the column that takes the task name: the one linked to the activity, else the first of
    // type 6, else the first of type 0, else column 0. The outer loop is over the types so that a
    // type 6 column wins even when a type 0 column stands before it. An empty profile gives an
    // empty name, and no task names are written.
    int nameColumn = profile.IndexOfLink(blkActivity);
    for (int type : {6, 0})
        for (int i = 0; nameColumn < 0 && i < profile.Count(); ++i)
            if (profile.GetField(i)->DataType() == type)
                nameColumn = i;
    const QString nameIntName = profile.Count() > 0 ? profile.GetField(std::max(nameColumn, 0))->IntName() : QString();

    // Rows are added once, before the bars need them, and never taken away. The limit caps the
    // growth: a TASK_ID of 5000000 asks for 100000 rows at most, and its task is left out below.
    qint64 highestRow = 0;
    for (int row : rows)
        highestRow = std::max(highestRow, std::min(kMspMaxRow, TKX_MspRecord(*tasks, row).Int(QStringLiteral("TASK_ID"))));
    if (m_document.RowCount() < highestRow)
        m_document.SetRowCount(int(highestRow));

    std::map<int, int> levelOfRow;
    const TKX_DayList *days = m_document.DayList();
    int position = 0;
    for (int row : rows) {
        const TKX_MspRecord task(*tasks, row);
        ++position;
        const qint64 taskId = task.Int(QStringLiteral("TASK_ID"));
        const QDateTime startDate = task.Date(QStringLiteral("TASK_START_DATE"));
        // A task without a usable start date or with a row outside 1 to kMspMaxRow gets no bar and
        // no level; links to it find a bar only if another task fills its row. It still counts for
        // the progress.
        if (startDate.isValid() && QDateTimeToDateTime(startDate) > 0 && taskId > 0 && taskId <= kMspMaxRow) {
            TKX_BarNode *bar = layer->Bars().AddBar();
            bar->SetRow(int(taskId));
            const TDateTime day = DateOf(QDateTimeToDateTime(startDate));
            // Only the day of the start is taken from the file. The time becomes the calendar's
            // start of work on that day, so the bars agree with the working times that BuildLinks
            // measures by.
            bar->SetStartDate(days ? day + days->WorkStartMinute(day) / 1440.0 : day);
            // TASK_DUR is in tenths of a minute: 4800 gives 480 minutes.
            bar->SetDurationMinutes(int(task.Int(QStringLiteral("TASK_DUR")) / 10));
            const QString name = task.Text(QStringLiteral("TASK_NAME"));
            if (!nameIntName.isEmpty() && !name.isEmpty())
                if (TKX_CalendarField *value = bar->FieldValues().FindByName(nameIntName))
                    value->SetValue(name);
            const int uid = int(task.Int(QStringLiteral("TASK_UID")));
            for (int i = 0; i < profile.Count(); ++i) {
                const TKX_ProfilField *column = profile.GetField(i);
                const int id = column->MSPFieldID();
                if (id == 0)
                    continue;
                TKX_CalendarField *value = bar->FieldValues().FindByName(column->IntName());
                if (!value)
                    continue;
                const QPair<int, int> key{id, uid};
                switch (column->DataType()) {
                case 0:
                case 6: {
                    // A mapped column is written even when the file has no value for the task,
                    // which leaves it empty. A value from the program's own tables takes
                    // precedence over the one in MSP_TEXT_FIELDS, even when it is an empty text.
                    QString text = texts.Values.value(key).toString();
                    if (const auto attribute = ownAttribute.constFind(id); attribute != ownAttribute.constEnd()) {
                        const auto own = ownValues.constFind({attribute.value(), uid});
                        if (own != ownValues.constEnd())
                            text = own.value();
                    }
                    value->SetValue(text);
                    break;
                }
                case 1:
                case 2:
                    // Numbers and durations share these column types, so the field id may belong
                    // to either table. An entry in the number table decides, even if its value is
                    // empty; durations are asked only when there is none.
                    value->SetValue(numbers.Values.contains(key) ? MspNumberText(numbers.Values.value(key))
                                                                 : MspNumberText(durations.Values.value(key)));
                    break;
                case 3: value->SetValue(MspDateText(dates.Values.value(key))); break;
                default: break;
                }
            }
            const bool milestone = task.Flag(QStringLiteral("TASK_IS_MILESTONE"));
            // Only a bar with a Duration below 2 takes the milestone shape. A longer task flagged
            // as a milestone keeps its length as a standard bar and shows the flag by its colour
            // alone.
            if (milestone && bar->Duration < 2) {
                bar->SetBarStyle(bkMilestone);
                bar->SetColor(layer->ColMeilenstein);
            } else {
                bar->SetBarStyle(bkStandard);
                bar->SetColor(milestone ? layer->ColMeilenstein : layer->ColStandardbalken);
            }
            const QString notes = MspNoteText(task.Text(QStringLiteral("TASK_RTF_NOTES")));
            if (!notes.isEmpty()) {
                auto note = std::make_unique<TKX_Note>();
                note->SetText(notes);
                bar->NoteList().AddNote(std::move(note));
            }
            if (sollIst)
                if (const TKX_CalendarRow *sollIstRow = sollIst->GetRow(int(taskId)))
                    if (TKX_BarNode *target = sollIstRow->GetFirstBar()) {
                        // Progress goes to the first bar in the same row of the other layer, not
                        // to the bar just made. A missing actual start leaves that bar's value
                        // untouched, while a missing finish sets ForecastEnd to 0.
                        target->SetDonePercent(double(task.Int(QStringLiteral("TASK_PCT_COMP"))));
                        const QDateTime actual = task.Date(QStringLiteral("TASK_ACT_START"));
                        if (actual.isValid())
                            target->SetActualStart(QDateTimeToDateTime(actual));
                        const QDateTime forecast = task.Date(QStringLiteral("TASK_ACT_FINISH"));
                        target->ForecastEnd = forecast.isValid() ? QDateTimeToDateTime(forecast) : 0;
                    }
            const qint64 level = task.Int(QStringLiteral("TASK_OUTLINE_LEVEL"));
            // Kept in a std::map because the hierarchy below must visit the rows from top to
            // bottom. The level is clamped so that the narrowing to int cannot overflow.
            if (!levelOfRow.contains(int(taskId)))
                levelOfRow.emplace(int(taskId), int(std::clamp<qint64>(level, 0, 10000)));
        }
        if (onProgress)
            onProgress(position, int(rows.size()));
    }

    // The hierarchy: the nearest row above whose first bar stands higher than the task's level
    // asks becomes its group. The rows above are kept as a stack of strictly rising depth, so
    // that the nearest fitting row is found without walking back over the rows.
    std::vector<std::pair<int, TKX_BarNode *>> above;
    const auto depthOf = [](const TKX_BarNode *bar) {
        int depth = 0;
        // The limit ends the walk even if the parent chain should run in a circle.
        for (const TKX_BarNode *parent = bar->ParentBar; parent && depth < 10000; parent = parent->ParentBar)
            ++depth;
        return depth;
    };
    for (const auto &[rowNumber, level] : levelOfRow) {
        const TKX_CalendarRow *planRow = layer->GetRow(rowNumber);
        TKX_BarNode *bar = planRow ? planRow->GetFirstBar() : nullptr;
        if (!bar)
            continue;
        if (level > 0) {
            for (auto it = above.rbegin(); it != above.rend(); ++it) {
                // Stack entries hold real depths, counted from 0, while outline levels count from
                // 1. For levels 1, 2, 3, 2 the second row goes under the first and the third under
                // the second. The fourth passes depths 2 and 1, neither being below 1, and goes
                // under the first row. Level 1 finds nothing and stays at the top.
                if (it->first < level - 1) {
                    TKX_BarNode *group = it->second;
                    // A bar becomes a group when its first child arrives; later children find it
                    // converted and leave its style and colour alone.
                    if (group->Kind != bkGroup) {
                        group->SetBarStyle(bkGroup);
                        group->SetDurationType(TKX_DurationType::ActualWorkingDays);
                        group->SetColor(layer->ColSammelbalken);
                    }
                    bar->SetParentBar(group);
                    break;
                }
            }
        }
        // Measured after the parent is set, so that the stack holds the depth actually reached,
        // which is smaller than the level suggests where the file skips levels. Entries as deep or
        // deeper are removed, as this nearer row now stands in for them.
        const int depth = depthOf(bar);
        while (!above.empty() && above.back().first >= depth)
            above.pop_back();
        above.emplace_back(depth, bar);
    }
}

void TKX_MspImport::BuildLinks(int projectId)
{
    TKX_CalendarLayer *layer = m_document.GetActiveLayer();
    const TKX_JetTable *links = MspTable(m_db, QStringLiteral("MSP_LINKS"));
    const TKX_JetTable *tasks = MspTable(m_db, QStringLiteral("MSP_TASKS"));
    if (!layer || !links || !tasks)
        return;
    // Links name tasks by TASK_UID while the layer finds bars by row, so this map joins the two.
    // The first task with a given uid counts.
    QHash<qint64, qint64> rowOfTask;
    for (int row : MspProjectRows(tasks, projectId)) {
        const TKX_MspRecord task(*tasks, row);
        const qint64 uid = task.Int(QStringLiteral("TASK_UID"));
        if (!rowOfTask.contains(uid))
            rowOfTask.insert(uid, task.Int(QStringLiteral("TASK_ID")));
    }
    const auto firstBar = [&](qint64 uid) -> TKX_BarNode * {
        // A uid that is missing or unknown gives row 0 and so no bar, and the link is then left
        // out. A link hangs on the first bar of the row, even when several tasks share it.
        const qint64 row = rowOfTask.value(uid, 0);
        if (row <= 0 || row > kMspMaxRow)
            return nullptr;
        const TKX_CalendarRow *planRow = layer->GetRow(int(row));
        return planRow ? planRow->GetFirstBar() : nullptr;
    };
    // The links come with the waits the file gives them; the bars keep the file's dates.
    TKX_LinkChecksHeld held(m_document);
    const TKX_DayList *days = m_document.DayList();
    for (int row : MspProjectRows(links, projectId)) {
        const TKX_MspRecord record(*links, row);
        TKX_BarNode *from = firstBar(record.Int(QStringLiteral("LINK_PRED_UID"), 0));
        TKX_BarNode *to = firstBar(record.Int(QStringLiteral("LINK_SUCC_UID"), 0));
        if (!from || !to)
            continue;
        const TKX_LinkType type = MspLinkTypeOf(record.Int(QStringLiteral("LINK_TYPE"), 1));
        TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, 0, true);
        // A link that was not made, or that lacks one of its bars, is passed over before its wait
        // is written.
        if (!link || !link->FromBar || !link->ToBar)
            continue;
        const qint64 lag = record.Int(QStringLiteral("LINK_LAG"));
        // A lag under one day of eight hours comes out as 0 and is not reconciled: the link then
        // has no wait, however far apart the bars are. Without a day list the wait of the file is
        // taken as it is.
        int wait = lag != 0 ? MspLagDays(lag) : 0;
        if (wait != 0 && days)
            wait = MspReconcileWait(*days, type,
                                    {from->StartDate, from->EndDate, to->StartDate, to->EndDate,
                                     from->Kind == bkMilestone, to->Kind == bkMilestone},
                                    wait);
        link->WaitTime = wait;
        link->Buffer = 0;
    }
}
