/*
 * Builds the in-memory layout of a Microsoft Project style database and gives access to its tables
 * and rows by name. MspEmptyDatabase spells out the schema as tables without rows, and
 * MspCompleteSchema compares an existing database with that same schema, so a column added to the
 * lists reaches new and old databases alike. The row classes look a column up through MspColumn
 * for each value they read or write, so their callers do not depend on the order of columns.
 * Reading ends in TKX_MspRecord::Value, on which the typed getters build their defaults.
 */
#include "exchange/msp_schema.h"

#include <initializer_list>

namespace
{

// A column as the schema lists write it. It has no width, because MspMakeTable derives that from
// the type.
struct MspColumnDef {
    const char *Name;
    TKX_JetType Type;
};

// Aliases that keep the schema lists short. kMspDate also serves columns that hold a time of day,
// such as CD_FROM_TIME1, since Jet keeps date and time in one type.
constexpr TKX_JetType kMspLong = TKX_JetType::Long;
constexpr TKX_JetType kMspDate = TKX_JetType::DateTime;
constexpr TKX_JetType kMspFlag = TKX_JetType::Boolean;
constexpr TKX_JetType kMspText = TKX_JetType::Text;
constexpr TKX_JetType kMspDouble = TKX_JetType::Double;
constexpr TKX_JetType kMspMemo = TKX_JetType::Memo;

// Turns one schema list into a table without rows, with the columns in the order of the list.
// Names pass through fromLatin1, so they have to stay within Latin-1.
TKX_JetTable MspMakeTable(const char *name, std::initializer_list<MspColumnDef> columns)
{
    TKX_JetTable table;
    table.Name = QString::fromLatin1(name);
    // The last value of a column is its width: a Text column gets 255, the longest Jet allows for
    // that type, and the other types get 0.
    for (const MspColumnDef &column : columns)
        table.Columns.append({QString::fromLatin1(column.Name), column.Type, column.Type == kMspText ? 255 : 0});
    return table;
}

// Has its own function because the numbered time columns come from a loop, which an initializer
// list cannot hold.
TKX_JetTable MspCalendarDataTable()
{
    TKX_JetTable table = MspMakeTable("MSP_CALENDAR_DATA", {{"PROJ_ID", kMspLong},
                                                            {"CD_UID", kMspLong},
                                                            {"CAL_UID", kMspLong},
                                                            {"CD_DAY_OR_EXCEPTION", kMspLong},
                                                            {"CD_WORKING", kMspFlag},
                                                            {"CD_FROM_DATE", kMspDate},
                                                            {"CD_TO_DATE", kMspDate}});
    // Five passes add a from/to pair each, CD_FROM_TIME1 and CD_TO_TIME1 up to CD_FROM_TIME5 and
    // CD_TO_TIME5. With the seven columns above that makes 17.
    for (int n = 1; n <= 5; ++n) {
        table.Columns.append({QStringLiteral("CD_FROM_TIME%1").arg(n), kMspDate, 0});
        table.Columns.append({QStringLiteral("CD_TO_TIME%1").arg(n), kMspDate, 0});
    }
    return table;
}

} // namespace

// The schema is built anew on each call, so the caller owns the result and can fill it with rows
// without changing what the next caller gets.
TKX_JetDatabase MspEmptyDatabase()
{
    TKX_JetDatabase db;
    // Every table except MSP_STRING_TYPES begins with PROJ_ID, which tells the rows of several
    // projects in one table apart. A new column belongs in these lists, because MspCompleteSchema
    // takes its wishes from here too.
    db.Tables = {
        MspMakeTable("MSP_PROJECTS", {{"PROJ_ID", kMspLong},
                                      {"PROJ_NAME", kMspText},
                                      {"PROJ_PROP_AUTHOR", kMspText},
                                      {"PROJ_INFO_START_DATE", kMspDate},
                                      {"PROJ_INFO_FINISH_DATE", kMspDate},
                                      {"PROJ_INFO_CURRENT_DATE", kMspDate},
                                      {"PROJ_CREATION_DATE", kMspDate},
                                      {"PROJ_LAST_SAVED", kMspDate},
                                      {"PROJ_EXT_EDITED", kMspFlag},
                                      {"PROJ_EXT_EDITED_DATE", kMspFlag},
                                      {"PROJ_EXT_EDITED_NUM", kMspFlag},
                                      {"PROJ_EXT_EDITED_TEXT", kMspFlag},
                                      {"PROJ_OPT_CALC_ACT_COSTS", kMspFlag},
                                      {"PROJ_OPT_CRITICAL_SLACK_LIMIT", kMspLong},
                                      {"PROJ_OPT_CURRENCY_DIGITS", kMspLong},
                                      {"PROJ_OPT_CURRENCY_POSITION", kMspLong},
                                      {"PROJ_OPT_CURRENCY_SYMBOL", kMspText},
                                      {"PROJ_OPT_NEW_ARE_EFFORT_DRIVEN", kMspFlag},
                                      {"PROJ_OPT_DEF_FINISH_TIME", kMspDate},
                                      {"PROJ_OPT_DEF_FIX_COST_ACCRUAL", kMspLong},
                                      {"PROJ_OPT_MINUTES_PER_DAY", kMspLong},
                                      {"PROJ_OPT_MINUTES_PER_WEEK", kMspLong},
                                      {"PROJ_OPT_DEF_OVT_RATE", kMspDouble},
                                      {"PROJ_OPT_DEF_STD_RATE", kMspDouble},
                                      {"PROJ_OPT_DEF_START_TIME", kMspDate},
                                      {"PROJ_OPT_DEF_TASK_TYPE", kMspLong},
                                      {"PROJ_OPT_DUR_ENTRY_FMT", kMspLong},
                                      {"PROJ_OPT_HONOR_CONSTRAINTS", kMspFlag},
                                      {"PROJ_OPT_MULT_CRITICAL_PATHS", kMspFlag},
                                      {"PROJ_INFO_CAL_NAME", kMspText},
                                      {"PROJ_IS_RES_POOL", kMspFlag},
                                      {"PROJ_INFO_SCHED_FROM", kMspLong},
                                      {"PROJ_OPT_SPLIT_IN_PROGRESS", kMspFlag},
                                      {"PROJ_OPT_SPREAD_ACT_COSTS", kMspFlag},
                                      {"PROJ_OPT_SPREAD_PCT_COMP", kMspFlag},
                                      {"PROJ_OPT_TASK_UPDATES_RES", kMspFlag},
                                      {"PROJ_OPT_WORK_ENTRY_FMT", kMspLong},
                                      {"PROJ_OPT_CALC_SUB_AS_SUMMARY", kMspFlag},
                                      {"PROJ_OPT_WEEK_START_DAY", kMspLong},
                                      {"PROJ_OPT_FY_START_MONTH", kMspLong},
                                      {"PROJ_OPT_FY_USE_START_YR", kMspFlag},
                                      {"PROJ_OPT_DAYS_PER_MONTH", kMspLong},
                                      {"PROJ_OPT_NEW_TASK_EST", kMspFlag},
                                      {"PROJ_OPT_SHOW_EST_DUR", kMspFlag},
                                      {"kx_KVF_Name", kMspText}}),
        MspMakeTable("MSP_TASKS", {{"PROJ_ID", kMspLong},
                                   {"TASK_UID", kMspLong},
                                   {"TASK_ID", kMspLong},
                                   {"EXT_EDIT_REF_DATA", kMspText},
                                   {"TASK_NAME", kMspText},
                                   {"TASK_IS_CRITICAL", kMspFlag},
                                   {"TASK_IS_SUMMARY", kMspFlag},
                                   {"TASK_IS_MILESTONE", kMspFlag},
                                   {"TASK_OUTLINE_LEVEL", kMspLong},
                                   {"TASK_PRIORITY", kMspLong},
                                   {"TASK_CAL_UID", kMspLong},
                                   {"TASK_TYPE", kMspLong},
                                   {"TASK_DUR_FMT", kMspLong},
                                   {"TASK_DUR", kMspLong},
                                   {"TASK_START_DATE", kMspDate},
                                   {"TASK_FINISH_DATE", kMspDate},
                                   {"TASK_EARLY_START", kMspDate},
                                   {"TASK_EARLY_FINISH", kMspDate},
                                   {"TASK_LATE_START", kMspDate},
                                   {"TASK_LATE_FINISH", kMspDate},
                                   {"TASK_CONSTRAINT_DATE", kMspDate},
                                   {"TASK_ACT_START", kMspDate},
                                   {"TASK_ACT_FINISH", kMspDate},
                                   {"TASK_PCT_COMP", kMspLong},
                                   {"TASK_ACWP", kMspDouble},
                                   {"TASK_BCWP", kMspDouble},
                                   {"TASK_BCWS", kMspDouble},
                                   {"TASK_BAR_IS_HIDDEN", kMspFlag},
                                   {"TASK_HAS_NOTES", kMspFlag},
                                   {"TASK_HAS_LINKED_FIELDS", kMspFlag},
                                   {"TASK_RTF_NOTES", kMspMemo},
                                   {"kx_brush", kMspLong},
                                   {"kx_color", kMspLong},
                                   {"kx_lefttext", kMspText},
                                   {"kx_insidetext", kMspText},
                                   {"kx_righttext", kMspText},
                                   {"kx_uptext", kMspText},
                                   {"kx_downtext", kMspText}}),
        MspMakeTable("MSP_LINKS", {{"PROJ_ID", kMspLong},
                                   {"EXT_EDIT_REF_DATA", kMspText},
                                   {"LINK_UID", kMspLong},
                                   {"LINK_PRED_UID", kMspLong},
                                   {"LINK_SUCC_UID", kMspLong},
                                   {"LINK_TYPE", kMspLong},
                                   {"LINK_LAG", kMspLong}}),
        MspMakeTable("MSP_ATTRIBUTE_STRINGS",
                     {{"PROJ_ID", kMspLong}, {"AS_ID", kMspLong}, {"AS_POSITION", kMspLong}, {"AS_VALUE", kMspText}}),
        MspMakeTable("MSP_CONVERSIONS", {{"PROJ_ID", kMspLong}, {"CONV_ID", kMspLong}, {"CONV_VALUE", kMspText}}),
        MspMakeTable("MSP_DATE_FIELDS", {{"PROJ_ID", kMspLong},
                                         {"DATE_CATEGORY", kMspLong},
                                         {"DATE_FIELD_ID", kMspLong},
                                         {"DATE_REF_UID", kMspLong},
                                         {"DATE_VALUE", kMspDate}}),
        MspMakeTable("MSP_DURATION_FIELDS", {{"PROJ_ID", kMspLong},
                                             {"DUR_CATEGORY", kMspLong},
                                             {"DUR_FIELD_ID", kMspLong},
                                             {"DUR_REF_UID", kMspLong},
                                             {"DUR_VALUE", kMspDouble},
                                             {"DUR_FMT", kMspLong}}),
        MspMakeTable("MSP_FIELD_ATTRIBUTES", {{"PROJ_ID", kMspLong},
                                              {"ATTRIB_FIELD_ID", kMspLong},
                                              {"ATTRIB_ID", kMspLong},
                                              {"AS_ID", kMspLong},
                                              {"ATTRIB_EXT_EDITED", kMspFlag}}),
        MspMakeTable("MSP_NUMBER_FIELDS", {{"PROJ_ID", kMspLong},
                                           {"NUM_CATEGORY", kMspLong},
                                           {"NUM_FIELD_ID", kMspLong},
                                           {"NUM_REF_UID", kMspLong},
                                           {"NUM_VALUE", kMspDouble}}),
        MspMakeTable("MSP_STRING_TYPES", {{"STRING_TYPE_ID", kMspLong}, {"STRING_NAME", kMspText}}),
        MspMakeTable("MSP_TEXT_FIELDS", {{"PROJ_ID", kMspLong},
                                         {"TEXT_CATEGORY", kMspLong},
                                         {"TEXT_FIELD_ID", kMspLong},
                                         {"TEXT_REF_UID", kMspLong},
                                         {"TEXT_VALUE", kMspText}}),
        MspCalendarDataTable(),
        MspMakeTable("MSP_CALENDARS", {{"PROJ_ID", kMspLong},
                                       {"CAL_UID", kMspLong},
                                       {"CAL_BASE_UID", kMspLong},
                                       {"CAL_IS_BASE_CAL", kMspFlag},
                                       {"CAL_NAME", kMspText}}),
        MspMakeTable("MSP_ASSIGNMENTS", {{"PROJ_ID", kMspLong},
                                         {"ASSN_UID", kMspLong},
                                         {"TASK_UID", kMspLong},
                                         {"RES_UID", kMspLong}}),
        MspMakeTable("KX_EMPTYROWS", {{"PROJ_ID", kMspLong}, {"TASK_UID", kMspLong}, {"TASK_ID", kMspLong}}),
    };
    return db;
}

// Only names are compared: a column that exists with another type or width stays as it is, and
// tables or columns the schema does not know are left alone. A second call on the same database
// finds nothing to add.
void MspCompleteSchema(TKX_JetDatabase &db)
{
    const TKX_JetDatabase full = MspEmptyDatabase();
    for (const TKX_JetTable &wanted : full.Tables) {
        // Looked up afresh for each wanted table, since the append below can move the tables in
        // memory and leave an older pointer dangling.
        TKX_JetTable *table = MspTable(db, wanted.Name);
        if (!table) {
            // The table comes over whole, with its columns and no rows, so there is nothing left
            // to compare.
            db.Tables.append(wanted);
            continue;
        }
        for (const TKX_JetColumn &column : wanted.Columns) {
            if (MspColumn(*table, column.Name) >= 0)
                continue;
            // The column and one null per row must be added together. A row's values are matched
            // to columns by position, so with 3 columns and full rows the new column gets index 3
            // and the appended null lands at index 3 as well. Inserting further forward would
            // shift the values already there.
            table->Columns.append(column);
            for (QVariantList &row : table->Rows)
                row.append(QVariant());
        }
    }
}

// The result points into db.Tables, so do not keep it across an append to that list. Null means
// that no table has the name; if two names differ only in case, the first one wins.
TKX_JetTable *MspTable(TKX_JetDatabase &db, const QString &name)
{
    for (TKX_JetTable &table : db.Tables)
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// The same search for a database that may only be read; the constness of db selects the overload.
const TKX_JetTable *MspTable(const TKX_JetDatabase &db, const QString &name)
{
    for (const TKX_JetTable &table : db.Tables)
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// Gives the position that also indexes the values of a row, or -1 when the table has no such
// column. The search is linear and runs once per value read or written.
int MspColumn(const TKX_JetTable &table, const QString &name)
{
    for (int i = 0; i < table.Columns.size(); ++i)
        if (table.Columns.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Fills the row to the full column count at once, so that a column never set reads as null and a
// later MspCompleteSchema appends at the right position.
TKX_MspRow TKX_MspRow::Append(TKX_JetTable &table)
{
    QVariantList row;
    row.reserve(table.Columns.size());
    for (qsizetype i = 0; i < table.Columns.size(); ++i)
        row.append(QVariant());
    table.Rows.append(row);
    // The handle keeps the table's address and the row number, not a reference to the row. It
    // therefore survives further appends to the same table, but not the table itself being moved
    // or destroyed.
    return TKX_MspRow(table, int(table.Rows.size()) - 1);
}

// An unknown column is skipped without a report. The row number is not checked here, unlike in
// Value, so the handle must refer to a row that exists.
void TKX_MspRow::Set(const QString &column, const QVariant &value)
{
    const int index = MspColumn(*m_table, column);
    if (index < 0)
        return;
    QVariantList &row = m_table->Rows[m_row];
    // A row can be shorter than the column list. With 3 values and index 5, three nulls are
    // appended, which makes index 5 exist before it is assigned.
    while (row.size() <= index)
        row.append(QVariant());
    row[index] = value;
}

QVariant TKX_MspRow::Get(const QString &column) const
{
    // Reads through a temporary record, so both row classes treat missing columns and short rows
    // alike.
    return TKX_MspRecord(*m_table, m_row).Value(column);
}

// A missing column, a row number out of range and a row too short for the column all give an
// invalid QVariant, the same as a null appended by this file. Callers cannot tell these cases
// apart.
QVariant TKX_MspRecord::Value(const QString &column) const
{
    const int index = MspColumn(*m_table, column);
    if (index < 0 || m_row < 0 || m_row >= m_table->Rows.size())
        return {};
    const QVariantList &row = m_table->Rows.at(m_row);
    return index < row.size() ? row.at(index) : QVariant();
}

// The fallback stands for null and missing values and also for text that is no whole number. A
// stored 0 is a real value and is returned as 0, whatever the fallback.
qint64 TKX_MspRecord::Int(const QString &column, qint64 fallback) const
{
    const QVariant value = Value(column);
    if (!value.isValid() || value.isNull())
        return fallback;
    // The cast cuts floating values toward zero, 7.9 to 7 and -7.9 to -7, instead of leaving the
    // choice to QVariant's own conversion.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return qint64(value.toDouble());
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : fallback;
}

// Null, missing and unreadable values all become 0.0, so a caller that must tell them from a real
// zero has to use Value.
double TKX_MspRecord::Number(const QString &column) const
{
    const QVariant value = Value(column);
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

// Besides a real Boolean, any whole number other than 0 counts as true, including the -1 that Jet
// uses for yes. A floating value passes through Int first, so 0.5 is cut to 0 and gives false.
// Null gives false.
bool TKX_MspRecord::Flag(const QString &column) const
{
    const QVariant value = Value(column);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return Int(column) != 0;
}

QString TKX_MspRecord::Text(const QString &column) const
{
    const QVariant value = Value(column);
    return value.isValid() ? value.toString() : QString();
}

// Only real date values are taken: text that looks like a date is not parsed. A plain date becomes
// midnight of that day. Anything else gives an invalid QDateTime, so test isValid before
// calculating with the result.
QDateTime TKX_MspRecord::Date(const QString &column) const
{
    const QVariant value = Value(column);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return {};
}
