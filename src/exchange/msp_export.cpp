/*
 * Writes a bar plan as one project into the MSP_ tables of a Jet database, the layout Microsoft
 * Project uses, plus a few kx_ columns and a KX_EMPTYROWS table of its own. TKX_MspExport::Write
 * completes the schema and then runs its steps in a fixed order, because they hand results on. The
 * custom field step stores a field id in the profile's columns, the task step reads those ids and
 * notes the UID given to a bar, and the link step names its ends by these UIDs. The free functions
 * translate field ids, colours, brushes and link types into the codes stored there.
 */
#include "exchange/msp_export.h"

#include "calendar/calendar_file.h"
#include "calendar/holidays_list.h"
#include "calendar/working_day.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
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
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "exchange/msp_schema.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>

namespace
{

// The ids of one data type do not form a single run, so these constants mark where a run starts,
// ends or jumps. MspFirstFieldId and MspNextFieldId walk them.
constexpr int kMspText1 = 188743731;
constexpr int kMspText6 = 188743746;
constexpr int kMspText10 = 188743750;
constexpr int kMspText11 = 188743997;
constexpr int kMspNumber1 = 188743767;
constexpr int kMspNumber5 = 188743771;
constexpr int kMspNumber6 = 188743982;
constexpr int kMspDate1 = 188743945;
constexpr int kMspDate10 = 188743954;

// Removes the project's rows of a table (the project's data is written anew).
void MspDeleteProjectRows(TKX_JetDatabase &db, const char *tableName, int projectId)
{
    // A missing table or one without PROJ_ID is left as it is, since its rows cannot be told apart
    // by project.
    TKX_JetTable *table = MspTable(db, QString::fromLatin1(tableName));
    if (!table)
        return;
    const int column = MspColumn(*table, QStringLiteral("PROJ_ID"));
    if (column < 0)
        return;
    // The kept rows replace the whole list, so row numbers taken from this table before the call
    // no longer fit. Delete first, then build records or an index on it.
    QList<QVariantList> kept;
    kept.reserve(table->Rows.size());
    // A row without a project id reads as -1 and therefore stays, as no exported project has that
    // id.
    for (int i = 0; i < table->Rows.size(); ++i)
        if (TKX_MspRecord(*table, i).Int(QStringLiteral("PROJ_ID"), -1) != projectId)
            kept.append(table->Rows.at(i));
    table->Rows = kept;
}

TKX_JetTable &MspNeed(TKX_JetDatabase &db, const char *name)
{
    TKX_JetTable *table = MspTable(db, QString::fromLatin1(name));
    Q_ASSERT(table); // the schema is completed before the export
    return *table;
}

QDateTime MspDate(TDateTime value)
{
    return DateTimeToQDateTime(value);
}

// A time of day from a working-time piece such as "7:30" or "24:00" (fraction of a day).
std::optional<double> MspTimeOfDay(const QString &text)
{
    // Any single character that is not a digit may separate hours and minutes, so "7:30" and
    // "7.30" both match, while "730" does not.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})\\D(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    if (hours > 24 || minutes > 59)
        return std::nullopt;
    // "7:30" gives 450 / 1440 = 0.3125. "24:00" gives 1.0, which becomes midnight of the following
    // day once a date is added.
    return (hours * 60 + minutes) / 1440.0;
}

// The value text of the bar in the column with that internal name (upper case compared).
const TKX_CalendarField *MspValueByIntName(const TKX_BarNode &bar, const QString &intName)
{
    // Null entries are skipped and the first match wins. The result points to the bar's own value
    // and is null when the bar has none for that column, so callers test it before use.
    const TKX_CalendarFieldList &values = bar.FieldValues();
    const QString wanted = intName.toUpper();
    for (int i = 0; i < values.Count(); ++i)
        if (const TKX_CalendarField *value = values.GetItem(i); value && value->IntName().toUpper() == wanted)
            return value;
    return nullptr;
}

// The rows of a custom field table of one project by field id and reference, to find a value
// written by an earlier export of the project.
struct MspValueTable {
    // Null when the database lacks the table; the index then stays empty and Write does nothing.
    TKX_JetTable *Table = nullptr;
    QString Prefix; // TEXT, NUM or DATE
    // Maps (field id, reference UID) to a row number in Table. It holds only while no row of the
    // table is removed or reordered; appending is fine.
    QHash<QPair<int, int>, int> Rows;

    MspValueTable(TKX_JetDatabase &db, const char *name, const char *prefix, int projectId)
        : Table(MspTable(db, QString::fromLatin1(name))), Prefix(QString::fromLatin1(prefix))
    {
        for (int i = 0; Table && i < Table->Rows.size(); ++i) {
            const TKX_MspRecord record(*Table, i);
            if (record.Int(QStringLiteral("PROJ_ID"), -1) == projectId)
                Rows.insert({int(record.Int(Prefix + QStringLiteral("_FIELD_ID"))),
                             int(record.Int(Prefix + QStringLiteral("_REF_UID")))},
                            i);
        }
    }

    // Overwrites the row already held for this field and reference, or appends one. A null value
    // is written too, so that a value from an earlier export is cleared when the bar no longer has
    // a usable one.
    void Write(int projectId, int fieldId, int refUid, const QString &valueColumn, const QVariant &value)
    {
        if (!Table)
            return;
        const auto found = Rows.constFind({fieldId, refUid});
        if (found != Rows.constEnd()) {
            TKX_MspRow row(*Table, found.value());
            row.Set(Prefix + QStringLiteral("_FIELD_ID"), fieldId);
            row.Set(valueColumn, value);
            return;
        }
        TKX_MspRow row = TKX_MspRow::Append(*Table);
        row.Set(QStringLiteral("PROJ_ID"), projectId);
        row.Set(Prefix + QStringLiteral("_CATEGORY"), 0);
        row.Set(Prefix + QStringLiteral("_FIELD_ID"), fieldId);
        row.Set(Prefix + QStringLiteral("_REF_UID"), refUid);
        row.Set(valueColumn, value);
        // Indexing the new row makes a second write to the same field and reference update it
        // instead of adding a duplicate.
        Rows.insert({fieldId, refUid}, row.Index());
    }
};

// Depth of a bar in its groups: 0 without a parent, 2 for a bar in a group that itself lies in a
// group. The limit of 10000 ends the walk even if the parent chain should run in a circle.
int MspParentCount(const TKX_BarNode &bar)
{
    int count = 0;
    for (const TKX_BarNode *parent = bar.ParentBar; parent && count < 10000; parent = parent->ParentBar)
        ++count;
    return count;
}

// The first layer of category latSollIstLayer, or null when the plan has none; WriteTasks then
// leaves out the progress columns.
TKX_CalendarLayer *MspSollIstLayer(const TKX_BarDocument &document)
{
    for (int i = 0; i < document.Layers().Count(); ++i)
        if (TKX_CalendarLayer *layer = document.Layers().GetItem(i); layer && layer->Category == latSollIstLayer)
            return layer;
    return nullptr;
}

} // namespace

// The data types fall into three families: 0 and 6 are text, 1 and 2 numbers, 3 dates. WriteTasks
// chooses the value table by the same grouping, so a new type has to be added in both places and
// in MspNextFieldId. The result 0 means that no field exists for the type.
int MspFirstFieldId(int dataType)
{
    switch (dataType) {
    case 0:
    case 6: return kMspText1;
    case 1:
    case 2: return kMspNumber1;
    case 3: return kMspDate1;
    default: return 0;
    }
}

// Gives the candidate after an id, without looking at whether it is taken; WriteCustomFields
// repeats the call until it meets a free one.
int MspNextFieldId(int dataType, int id)
{
    switch (dataType) {
    case 0:
    case 6:
        // Up to kMspText6 the text ids lie three apart: 188743731, 188743734 and so on to
        // 188743746. The minimum keeps an id from between these steps from jumping past the end of
        // the run.
        if (id < kMspText6)
            return std::min(id + 3, kMspText6);
        if (id < kMspText10)
            return id + 1;
        // After 188743750 the text ids go on at 188743997 and from there rise by one without an
        // upper limit.
        if (id < kMspText11)
            return kMspText11;
        return id + 1;
    case 1:
    case 2:
        if (id < kMspNumber5)
            return id + 1;
        // The number ids jump in the same way, from 188743771 to 188743982.
        if (id < kMspNumber6)
            return kMspNumber6;
        return id + 1;
    // Ten date ids exist, 188743945 to 188743954. After the last one the result is 0, which ends
    // the search, so an eleventh date column gets no field.
    case 3: return id < kMspDate10 ? id + 1 : 0;
    default: return 0;
    }
}

// The position in this array is what gets stored as kx_color, so the order must not change.
// WriteTasks also relies on it directly with the fixed index 5, pure blue.
const std::array<TColor, 16> &MspPalette()
{
    static const std::array<TColor, 16> palette = {
        RGBColor(0, 0, 0),       RGBColor(255, 0, 0),     RGBColor(255, 255, 0),   RGBColor(0, 255, 0),
        RGBColor(0, 255, 255),   RGBColor(0, 0, 255),     RGBColor(255, 0, 255),   RGBColor(255, 255, 255),
        RGBColor(128, 0, 0),     RGBColor(0, 128, 0),     RGBColor(128, 128, 0),   RGBColor(0, 0, 128),
        RGBColor(128, 0, 128),   RGBColor(0, 128, 128),   RGBColor(128, 128, 128), RGBColor(192, 192, 192)};
    return palette;
}

// Picks the entry with the smallest squared distance over red, green and blue. For RGB(200, 0, 0)
// the distance to index 1 (255, 0, 0) is 55² = 3025 and to index 8 (128, 0, 0) it is 72² = 5184,
// so the result is 1. A negative lastIndex tests no entry and gives 0.
int NearestColorIndex(const std::array<TColor, 16> &palette, int lastIndex, TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // A TColor keeps red in its lowest byte and blue in the third, the reverse of the usual RRGGBB
    // notation.
    const auto red = [](TColor c) { return int(c & 0xFF); };
    const auto green = [](TColor c) { return int((c >> 8) & 0xFF); };
    const auto blue = [](TColor c) { return int((c >> 16) & 0xFF); };
    int best = 0;
    // Negative means that no entry has been measured yet, so the first one is taken whatever its
    // distance.
    qint64 bestDistance = -1;
    for (int i = 0; i <= std::min(lastIndex, int(palette.size()) - 1); ++i) {
        const TColor entry = ColorToRGB(palette[size_t(i)]);
        const qint64 dr = red(entry) - red(rgb);
        const qint64 dg = green(entry) - green(rgb);
        const qint64 db = blue(entry) - blue(rgb);
        const qint64 distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lower index win a tie: RGB(0, 0, 64) is equally far
        // (4096) from black and from (0, 0, 128), and gets 0.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int MspBrushCode(TKX_BrushStyle style)
{
    switch (style) {
    case bsSolid: return 1;
    case bsClear: return 0;
    case bsHorizontal: return 9;
    case bsVertical: return 8;
    case bsFDiagonal: return 5;
    case bsBDiagonal: return 6;
    case bsCross: return 10;
    case bsDiagCross: return 7;
    }
    // Reached only by a value outside the listed styles, which is then written like a solid brush.
    return 1;
}

int MspLinkTypeCode(TKX_LinkType type)
{
    switch (type) {
    case TKX_LinkType::EndStart: return 1;
    case TKX_LinkType::StartStart: return 3;
    case TKX_LinkType::EndEnd: return 0;
    case TKX_LinkType::StartEnd: return 2;
    // A link without a type leaves the switch and is written with code 1, the same as EndStart.
    case TKX_LinkType::None: break;
    }
    return 1;
}

// One line per project in table order, "id;name;last saved;author". A missing save date leaves its
// place empty, so the author stays in fourth position. Without the project table the list is
// empty.
QStringList MspProjectList(const TKX_JetDatabase &db)
{
    QStringList lines;
    const TKX_JetTable *projects = MspTable(db, QStringLiteral("MSP_PROJECTS"));
    if (!projects)
        return lines;
    for (int i = 0; i < projects->Rows.size(); ++i) {
        const TKX_MspRecord record(*projects, i);
        const QDateTime saved = record.Date(QStringLiteral("PROJ_LAST_SAVED"));
        lines << QStringList{record.Text(QStringLiteral("PROJ_ID")), record.Text(QStringLiteral("PROJ_NAME")),
                             saved.isValid() ? DateToStr(QDateTimeToDateTime(saved)) : QString(),
                             record.Text(QStringLiteral("PROJ_PROP_AUTHOR"))}
                     .join(u';');
    }
    return lines;
}

TKX_MspExport::TKX_MspExport(TKX_BarDocument &document, TKX_JetDatabase &db) : m_document(document), m_db(db) {}

// The returned id is the one the project really has in the file. overProjectId counts only with
// otOverwriteProject; with another type a new project is added.
int TKX_MspExport::Write(TKX_OverType type, int overProjectId, const QString &projectName)
{
    // Must come first: the steps below take their tables through MspNeed, which expects them to
    // exist.
    MspCompleteSchema(m_db);
    const int projectId = WriteProject(type, overProjectId, projectName);
    WriteCalendar(projectId);
    WriteCustomFields(projectId);
    WriteTasks(projectId);
    WriteLinks(projectId);
    return projectId;
}

// Fills the project's record and returns its id. When overwriting, the existing record is updated
// in place, so columns not set here keep their values.
int TKX_MspExport::WriteProject(TKX_OverType type, int overProjectId, const QString &projectName)
{
    TKX_JetTable &projects = MspNeed(m_db, "MSP_PROJECTS");
    // A new project takes the id after the highest one, so that it never meets a project of the
    // file (the last record need not hold the highest id).
    int highest = 0;
    int found = -1;
    for (int i = 0; i < projects.Rows.size(); ++i) {
        const int id = int(TKX_MspRecord(projects, i).Int(QStringLiteral("PROJ_ID")));
        highest = std::max(highest, id);
        if (type == otOverwriteProject && id == overProjectId && found < 0)
            found = i;
    }
    // With ids 3, 7 and 5 in the file the new project gets 8, and in an empty table it gets 1.
    // This id also applies when the project to overwrite is not found: the plan is then appended
    // as a new project.
    int projectId = highest + 1;
    std::optional<TKX_MspRow> record;
    if (found >= 0) {
        projectId = overProjectId;
        record.emplace(projects, found);
    } else {
        record.emplace(TKX_MspRow::Append(projects));
    }
    TKX_MspRow &row = *record;
    row.Set(QStringLiteral("PROJ_ID"), projectId);
    // The file name without its folder stands in when the caller gives no project name.
    const QString planName = QFileInfo(m_document.FileName()).fileName();
    row.Set(QStringLiteral("PROJ_NAME"), projectName.isEmpty() ? planName : projectName);

    const QDateTime now = MspDate(ClockNow());
    const TDateTime today = Today();
    const TKX_CalendarFile &calendar = m_document.Calendar();
    const auto set = [&row](const char *column, const QVariant &value) { row.Set(QString::fromLatin1(column), value); };
    set("PROJ_PROP_AUTHOR", QStringLiteral("korvina 3 Export Engine"));
    set("PROJ_INFO_START_DATE", MspDate(m_document.ProjectStart()));
    set("PROJ_INFO_FINISH_DATE", MspDate(m_document.ProjectEnd()));
    for (const char *column : {"PROJ_EXT_EDITED", "PROJ_EXT_EDITED_DATE", "PROJ_EXT_EDITED_NUM", "PROJ_EXT_EDITED_TEXT",
                               "PROJ_OPT_CALC_ACT_COSTS", "PROJ_OPT_NEW_ARE_EFFORT_DRIVEN", "PROJ_OPT_HONOR_CONSTRAINTS",
                               "PROJ_OPT_SPLIT_IN_PROGRESS", "PROJ_OPT_TASK_UPDATES_RES", "PROJ_OPT_CALC_SUB_AS_SUMMARY",
                               "PROJ_OPT_FY_USE_START_YR", "PROJ_OPT_NEW_TASK_EST", "PROJ_OPT_SHOW_EST_DUR"})
        set(column, true);
    for (const char *column : {"PROJ_OPT_MULT_CRITICAL_PATHS", "PROJ_IS_RES_POOL", "PROJ_OPT_SPREAD_ACT_COSTS",
                               "PROJ_OPT_SPREAD_PCT_COMP"})
        set(column, false);
    set("PROJ_LAST_SAVED", now);
    set("PROJ_INFO_CURRENT_DATE", now);
    set("PROJ_CREATION_DATE", now);
    set("PROJ_OPT_CRITICAL_SLACK_LIMIT", 0);
    set("PROJ_OPT_CURRENCY_DIGITS", 2);
    set("PROJ_OPT_CURRENCY_POSITION", 3);
    // Both working times are fractions of a day. The columns hold full date-times, so today's date
    // is added to them below.
    const TDateTime latestEnd = calendar.LatestWorkEnd();
    const TDateTime earliestStart = calendar.EarliestWorkStart();
    set("PROJ_OPT_DEF_FINISH_TIME", MspDate(today + latestEnd));
    set("PROJ_OPT_DEF_FIX_COST_ACCRUAL", 3);
    set("PROJ_OPT_MINUTES_PER_DAY", 480);
    set("PROJ_OPT_MINUTES_PER_WEEK", 2400);
    set("PROJ_OPT_DEF_OVT_RATE", 0.0);
    set("PROJ_OPT_DEF_STD_RATE", 0.0);
    // A calendar without any working time has no earliest start (9999): today itself then.
    set("PROJ_OPT_DEF_START_TIME", MspDate(today + (earliestStart < 1.0 ? earliestStart : 0.0)));
    set("PROJ_OPT_DEF_TASK_TYPE", 0);
    set("PROJ_OPT_DUR_ENTRY_FMT", 7);
    set("PROJ_INFO_CAL_NAME", QStringLiteral("Standard"));
    set("PROJ_INFO_SCHED_FROM", 1);
    set("PROJ_OPT_WORK_ENTRY_FMT", 5);
    set("PROJ_OPT_WEEK_START_DAY", 1);
    set("PROJ_OPT_FY_START_MONTH", 1);
    set("PROJ_OPT_DAYS_PER_MONTH", 20);
    // A profile without a name is stored as "_" rather than as an empty text.
    const QString profileName = m_document.Profile().ProfilName();
    set("kx_KVF_Name", profileName.isEmpty() ? QStringLiteral("_") : profileName);
    return projectId;
}

// Writes the calendar as seven weekday rows followed by one row for each free day within the
// project's period. The project's earlier rows are removed first, so a repeated export does not
// pile them up.
void TKX_MspExport::WriteCalendar(int projectId)
{
    MspDeleteProjectRows(m_db, "MSP_CALENDAR_DATA", projectId);
    TKX_JetTable &table = MspNeed(m_db, "MSP_CALENDAR_DATA");
    const TKX_CalendarFile &calendar = m_document.Calendar();
    const TDateTime today = Today();
    // Runs on across both loops: the weekdays take 1 to 7 and the first free day gets 8.
    int uid = 0;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        TKX_MspRow row = TKX_MspRow::Append(table);
        row.Set(QStringLiteral("PROJ_ID"), projectId);
        row.Set(QStringLiteral("CD_UID"), ++uid);
        row.Set(QStringLiteral("CAL_UID"), 1);
        row.Set(QStringLiteral("CD_DAY_OR_EXCEPTION"), weekday);
        // A weekend day still gets its row, marked as not working and without times.
        const bool weekend = WeekendHasDay(calendar.Weekend(), weekday);
        row.Set(QStringLiteral("CD_WORKING"), !weekend);
        const TKX_WorkingDay *day = calendar.WorkingDay(weekday);
        if (weekend || !day)
            continue;
        // The periods of the day's working time as the day list uses it (read, not stored
        // again: the export leaves the plan's calendar as it is).
        QStringList starts;
        QStringList ends;
        TKX_WorkingDay::ParseTimeLists(SlotsToTimesText(day->Slots()), starts, ends);
        // The table has five pairs of time columns, so further periods of a day are dropped.
        // Working from 7:00 to 12:00 and from 13:00 to 16:00 fills pairs 1 and 2.
        for (int n = 1; n <= std::min<int>(5, int(starts.size())); ++n) {
            const std::optional<double> from = MspTimeOfDay(starts.at(n - 1));
            // The list of ends may be shorter than the list of starts. A missing or unreadable
            // time leaves just its own column unset.
            const std::optional<double> to = n <= ends.size() ? MspTimeOfDay(ends.at(n - 1)) : std::nullopt;
            if (from)
                row.Set(QStringLiteral("CD_FROM_TIME%1").arg(n), MspDate(today + *from));
            if (to)
                row.Set(QStringLiteral("CD_TO_TIME%1").arg(n), MspDate(today + *to));
        }
    }
    const TKX_HolidaysList &days = calendar.Holidays();
    // The times of day are cut off so that a free day on the first or last project day falls
    // inside the range, even if the project starts at 8:00.
    const TDateTime start = DateOf(m_document.ProjectStart());
    const TDateTime end = DateOf(m_document.ProjectEnd());
    for (int i = 0; i < days.Count(); ++i) {
        const TDateTime date = days.DateAt(i);
        // Only entries beginning with F are written, and only with a date from start to end, both
        // included. A date of 0 counts as no date.
        if (!days.EntryAt(i).startsWith(u'F') || date == 0 || date < start || date > end)
            continue;
        TKX_MspRow row = TKX_MspRow::Append(table);
        row.Set(QStringLiteral("PROJ_ID"), projectId);
        row.Set(QStringLiteral("CD_UID"), ++uid);
        row.Set(QStringLiteral("CAL_UID"), 1);
        // Zero marks the row as a dated exception, where the weekday rows above carry 1 to 7. The
        // same date as beginning and end makes it a single day.
        row.Set(QStringLiteral("CD_DAY_OR_EXCEPTION"), 0);
        row.Set(QStringLiteral("CD_WORKING"), false);
        row.Set(QStringLiteral("CD_FROM_DATE"), MspDate(date));
        row.Set(QStringLiteral("CD_TO_DATE"), MspDate(date));
    }
}

// Gives the profile's visible columns a custom field and writes their names as the field titles.
// The chosen id is stored in the column itself, and WriteTasks depends on it. In a fresh project
// three text columns get 188743731, 188743734 and 188743737.
void TKX_MspExport::WriteCustomFields(int projectId)
{
    TKX_JetTable &strings = MspNeed(m_db, "MSP_ATTRIBUTE_STRINGS");
    TKX_JetTable &attributes = MspNeed(m_db, "MSP_FIELD_ATTRIBUTES");
    // String ids are counted within the project. New ones follow the highest present, because rows
    // the project already has are not removed here.
    int highestString = 0;
    for (int i = 0; i < strings.Rows.size(); ++i) {
        const TKX_MspRecord record(strings, i);
        if (record.Int(QStringLiteral("PROJ_ID"), -1) == projectId)
            highestString = std::max<int>(highestString, int(record.Int(QStringLiteral("AS_ID"))));
    }
    // Field ids the project already has definitions for are not handed out again.
    QSet<int> usedIds;
    for (int i = 0; i < attributes.Rows.size(); ++i) {
        const TKX_MspRecord record(attributes, i);
        if (record.Int(QStringLiteral("PROJ_ID"), -1) == projectId)
            usedIds.insert(int(record.Int(QStringLiteral("ATTRIB_FIELD_ID"))));
    }
    TKX_ProfilDef &profile = m_document.Profile();
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField *column = profile.GetField(i);
        // A hidden column or one of another data type starts with 0, skips the search and gets no
        // field.
        int id = column->Visible() ? MspFirstFieldId(column->DataType()) : 0;
        while (id != 0 && usedIds.contains(id))
            id = MspNextFieldId(column->DataType(), id);
        // A range used up (only the date range ends) leaves the column without a field.
        column->SetMSPFieldID(id);
        // The 0 has been stored in the column before this exit, which also wipes an id left there
        // by an earlier export; WriteTasks would otherwise write values for it.
        if (id == 0)
            continue;
        usedIds.insert(id);
        TKX_MspRow text = TKX_MspRow::Append(strings);
        text.Set(QStringLiteral("PROJ_ID"), projectId);
        text.Set(QStringLiteral("AS_ID"), ++highestString);
        text.Set(QStringLiteral("AS_POSITION"), 0);
        text.Set(QStringLiteral("AS_VALUE"), column->Name());
        TKX_MspRow attribute = TKX_MspRow::Append(attributes);
        attribute.Set(QStringLiteral("PROJ_ID"), projectId);
        attribute.Set(QStringLiteral("ATTRIB_FIELD_ID"), id);
        attribute.Set(QStringLiteral("ATTRIB_ID"), 206);
        // The attribute row finds its title through this id, so it must equal the AS_ID of the
        // string row just appended.
        attribute.Set(QStringLiteral("AS_ID"), highestString);
        attribute.Set(QStringLiteral("ATTRIB_EXT_EDITED"), true);
    }
}

// Writes the project's summary task, then the rows of the active layer from top to bottom: a task
// for each bar of an exported row, and an entry in KX_EMPTYROWS for a visible row without bars. It
// needs the field ids from WriteCustomFields and fills m_taskUids for WriteLinks.
void TKX_MspExport::WriteTasks(int projectId)
{
    // The keys are addresses of bars, so entries from an earlier run must not survive into this
    // one.
    m_taskUids.clear();
    MspDeleteProjectRows(m_db, "MSP_TASKS", projectId);
    MspDeleteProjectRows(m_db, "KX_EMPTYROWS", projectId);
    // The old links go here together with the tasks they refer to; WriteLinks itself only appends.
    MspDeleteProjectRows(m_db, "MSP_LINKS", projectId);
    TKX_JetTable &tasks = MspNeed(m_db, "MSP_TASKS");
    TKX_JetTable &empty = MspNeed(m_db, "KX_EMPTYROWS");
    const QDateTime start = MspDate(m_document.ProjectStart());
    const QDateTime end = MspDate(m_document.ProjectEnd());
    {
        // The summary task has UID 0 and outline level 0 and spans the whole project. Bars without
        // a parent follow at level 1.
        TKX_MspRow summary = TKX_MspRow::Append(tasks);
        const auto set = [&summary](const char *column, const QVariant &value) {
            summary.Set(QString::fromLatin1(column), value);
        };
        set("PROJ_ID", projectId);
        set("TASK_UID", 0);
        set("TASK_ID", 0);
        set("EXT_EDIT_REF_DATA", QStringLiteral("1"));
        set("TASK_IS_CRITICAL", true);
        set("TASK_IS_SUMMARY", true);
        set("TASK_OUTLINE_LEVEL", 0);
        set("TASK_PRIORITY", 500);
        set("TASK_CAL_UID", -1);
        set("TASK_TYPE", 1);
        for (const char *column : {"TASK_EARLY_START", "TASK_LATE_START", "TASK_CONSTRAINT_DATE", "TASK_START_DATE"})
            set(column, start);
        for (const char *column : {"TASK_EARLY_FINISH", "TASK_FINISH_DATE", "TASK_LATE_FINISH"})
            set(column, end);
    }
    // These three rows carry only the project and their UID. Being negative, the UIDs cannot meet
    // those of the bars, which count up from 1.
    for (int uid : {-65536, -65535, -65534}) {
        TKX_MspRow row = TKX_MspRow::Append(tasks);
        row.Set(QStringLiteral("PROJ_ID"), projectId);
        row.Set(QStringLiteral("TASK_UID"), uid);
    }

    // The indexes are built once, before the loop, so that writing a value needs no search through
    // the table for every bar and column.
    MspValueTable texts(m_db, "MSP_TEXT_FIELDS", "TEXT", projectId);
    MspValueTable numbers(m_db, "MSP_NUMBER_FIELDS", "NUM", projectId);
    MspValueTable dates(m_db, "MSP_DATE_FIELDS", "DATE", projectId);
    std::vector<const TKX_ProfilField *> customColumns;
    const TKX_ProfilDef &profile = m_document.Profile();
    for (int i = 0; i < profile.Count(); ++i)
        if (profile.GetField(i)->MSPFieldID() != 0)
            customColumns.push_back(profile.GetField(i));

    TKX_CalendarLayer *layer = m_document.GetActiveLayer();
    // Without an active layer the project keeps its summary rows but gets no bars, and m_taskUids
    // stays empty, so no links are written either.
    if (!layer)
        return;
    const TKX_CalendarLayer *sollIst = MspSollIstLayer(m_document);
    const int lastRow = m_document.GetLastUsedRow(m_document.Layers().IndexOf(layer));
    const int barCount = layer->Bars().Count();
    // Indexed by the text's position less one; the check on positions 1 to 5 below has to match
    // the length of this list.
    static const char *const kTextColumns[] = {"kx_lefttext", "kx_insidetext", "kx_righttext", "kx_uptext",
                                               "kx_downtext"};
    // Empty rows and bars draw their UIDs from this one counter. With two bars in row 1, none in
    // row 2 and one in row 3, the bars get 1 and 2, the empty row 3 and the last bar 4. TASK_ID,
    // by contrast, is the row number, so bars in one row share it.
    int counter = 0;
    for (int rowNumber = 1; rowNumber <= lastRow; ++rowNumber) {
        const TKX_CalendarRow *row = layer->GetRow(rowNumber);
        // A row the layer holds no object for counts as a visible empty row, so gaps between bars
        // are kept.
        const bool shown = !row || (row->Visible() && !row->Filtered);
        if (!row || !row->HasBars()) {
            if (shown) {
                TKX_MspRow emptyRow = TKX_MspRow::Append(empty);
                emptyRow.Set(QStringLiteral("TASK_UID"), ++counter);
                emptyRow.Set(QStringLiteral("TASK_ID"), rowNumber);
                emptyRow.Set(QStringLiteral("PROJ_ID"), projectId);
            }
            if (onProgress)
                onProgress(rowNumber, barCount);
            continue;
        }
        // A row folded into a closed group is written although hidden; one hidden otherwise, by a
        // filter above all (also a member of a group), is not. Opening a group marks its
        // members' rows as filtered while they show: a row on show is written.
        const TKX_BarNode *main = row->GetMainBar();
        const bool folded = !row->Filtered && main && main->HasGroupParent();
        if (!row->Visible() && !folded)
            continue;
        // Progress is taken from the first bar in the same row of the other layer and applies to
        // all bars exported from this row.
        const TKX_BarNode *sollIstBar = nullptr;
        if (sollIst)
            if (const TKX_CalendarRow *sollIstRow = sollIst->GetRow(rowNumber))
                sollIstBar = sollIstRow->GetFirstBar();
        for (int b = 0; b < row->BarCount(); ++b) {
            const TKX_BarNode &bar = *row->BarAt(b);
            ++counter;
            // WriteLinks looks the bar up by this address. A bar not entered here cannot be the
            // end of an exported link.
            m_taskUids[&bar] = counter;
            TKX_MspRow task = TKX_MspRow::Append(tasks);
            const auto set = [&task](const char *column, const QVariant &value) {
                task.Set(QString::fromLatin1(column), value);
            };
            set("TASK_ACWP", 0.0);
            set("TASK_BCWP", 0.0);
            set("TASK_BCWS", 0.0);
            set("TASK_PRIORITY", 500);
            set("TASK_UID", counter);
            set("PROJ_ID", projectId);
            set("TASK_ID", bar.Row);
            set("TASK_BAR_IS_HIDDEN", bar.Hide || bar.Kind == bkUndated);
            set("TASK_HAS_NOTES", bar.NoteList().Count() > 0);
            const QDateTime barStart = MspDate(bar.StartDate);
            for (const char *column : {"TASK_EARLY_START", "TASK_LATE_START", "TASK_CONSTRAINT_DATE", "TASK_START_DATE"})
                set(column, barStart);
            set("TASK_HAS_LINKED_FIELDS", true);
            set("TASK_OUTLINE_LEVEL", MspParentCount(bar) + 1);
            set("TASK_DUR", bar.DurationMinutes * 10);
            set("kx_brush", MspBrushCode(bar.BrushStyle));
            set("kx_color", bar.Color == bar.GetLayer()->ColStandardbalken
                                ? 5
                                : NearestColorIndex(MspPalette(), int(MspPalette().size()) - 1, bar.Color));
            if (const TKX_CalendarField *name = MspValueByIntName(bar, QStringLiteral("SPALTE1")))
                if (!name->PlainText().isEmpty())
                    set("TASK_NAME", name->PlainText());
            // Milestones get only their flag, without task type or duration format. Other kinds,
            // such as bkUndated, get none of the three and are marked as hidden above.
            switch (bar.Kind) {
            case bkStandard:
                set("TASK_TYPE", 0);
                set("TASK_DUR_FMT", 39);
                set("TASK_IS_MILESTONE", false);
                break;
            case bkGroup:
            case bkMulti:
                set("TASK_TYPE", 1);
                set("TASK_DUR_FMT", 53);
                set("TASK_IS_MILESTONE", false);
                break;
            case bkMilestone: set("TASK_IS_MILESTONE", true); break;
            default: break;
            }
            const TKX_BarTextList &barTexts = bar.BarTexts();
            for (int t = 0; t < barTexts.Count(); ++t) {
                const TKX_BarText *text = barTexts.GetBarText(t);
                // Hidden texts and positions outside 1 to 5 have no column. If two visible texts
                // share a position, the later one replaces the earlier.
                if (!text || !text->Visible() || text->Position() < 1 || text->Position() > 5)
                    continue;
                if (const TKX_CalendarField *value = MspValueByIntName(bar, text->FieldName()))
                    set(kTextColumns[text->Position() - 1], value->DisplayName());
            }
            QString notes;
            for (int n = 0; n < bar.NoteList().Count(); ++n)
                notes += bar.NoteList().GetNote(n)->Text() + QStringLiteral("\r\n");
            set("TASK_RTF_NOTES", notes);
            if (sollIstBar) {
                set("TASK_PCT_COMP", int(sollIstBar->DonePercent));
                set("TASK_ACT_START", MspDate(sollIstBar->ActualStart));
                set("TASK_ACT_FINISH", MspDate(sollIstBar->ForecastEnd));
            }
            set("TASK_CAL_UID", -1);
            set("EXT_EDIT_REF_DATA", QStringLiteral("1"));

            for (const TKX_ProfilField *column : customColumns) {
                const TKX_CalendarField *value = MspValueByIntName(bar, column->IntName());
                // A bar without a value in the column counts as empty text and is still written,
                // so that an old value under the same field and UID does not remain.
                const QString text = value ? value->PlainText() : QString();
                switch (column->DataType()) {
                case 0:
                case 6: texts.Write(projectId, column->MSPFieldID(), counter, QStringLiteral("TEXT_VALUE"), text); break;
                case 1:
                case 2: {
                    // Text that is no number is written as null, not as 0, and does not stop the
                    // export.
                    const std::optional<double> number = TryStrToFloat(text.trimmed());
                    numbers.Write(projectId, column->MSPFieldID(), counter, QStringLiteral("NUM_VALUE"),
                                  number ? QVariant(*number) : QVariant());
                    break;
                }
                case 3: {
                    // Dates are treated likewise: an unreadable or empty one becomes null.
                    const std::optional<TDateTime> date = TryStrToDate(text.trimmed());
                    dates.Write(projectId, column->MSPFieldID(), counter, QStringLiteral("DATE_VALUE"),
                                date ? QVariant(MspDate(*date)) : QVariant());
                    break;
                }
                default: break;
                }
            }
            if (onProgress)
                onProgress(rowNumber, barCount);
        }
    }
}

// Appends one row per link whose two bars were exported. It must run after WriteTasks, which
// removes the old links and provides the UIDs.
void TKX_MspExport::WriteLinks(int projectId)
{
    TKX_JetTable &links = MspNeed(m_db, "MSP_LINKS");
    const TKX_LinkNodeList &list = m_document.Links();
    for (int i = 0; i < list.Count(); ++i) {
        const TKX_LinkNode *link = list.GetItem(i);
        if (!link || !link->FromBar || !link->ToBar)
            continue;
        // The ends are named by their tasks' UIDs, which count the exported rows only (a row
        // hidden by a filter takes none): a link with an end not exported is left out.
        const auto from = m_taskUids.find(link->FromBar);
        const auto to = m_taskUids.find(link->ToBar);
        if (from == m_taskUids.end() || to == m_taskUids.end())
            continue;
        TKX_MspRow row = TKX_MspRow::Append(links);
        row.Set(QStringLiteral("PROJ_ID"), projectId);
        row.Set(QStringLiteral("EXT_EDIT_REF_DATA"), QStringLiteral("1"));
        // The UID follows the position in the plan's list, so left-out links leave gaps: if the
        // second of three is skipped, the others get 1 and 3.
        row.Set(QStringLiteral("LINK_UID"), i + 1);
        row.Set(QStringLiteral("LINK_PRED_UID"), from->second);
        row.Set(QStringLiteral("LINK_SUCC_UID"), to->second);
        row.Set(QStringLiteral("LINK_TYPE"), MspLinkTypeCode(link->LinkType));
        // 4800 is 480 minutes times 10: the minutes per day set in WriteProject, in the tenths of
        // a minute that TASK_DUR uses as well. A WaitTime of 2 gives 9600.
        row.Set(QStringLiteral("LINK_LAG"), link->WaitTime * 4800);
    }
}
