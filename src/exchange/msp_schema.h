#pragma once

#include "platform/jet_database.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// The tables of a scheduling database as this program writes them: Microsoft Project 98's
// tables with the columns the exchange writes and reads, plus the program's own table
// KX_EMPTYROWS and its kx_* columns. An existing database that lacks some of them is completed
// (missing tables and columns added, rows kept) before the export writes into it.

// The empty database with every table and column.
TKX_JetDatabase MspEmptyDatabase();
// Adds what the empty database has and db lacks: whole tables, and columns at the end of a
// table (null in the rows already there).
void MspCompleteSchema(TKX_JetDatabase &db);

// Lookups by name without regard to letter case, as Jet compares names.
TKX_JetTable *MspTable(TKX_JetDatabase &db, const QString &name);
const TKX_JetTable *MspTable(const TKX_JetDatabase &db, const QString &name);
int MspColumn(const TKX_JetTable &table, const QString &name);

// One row of a table, read and written by column name. A missing column reads as null and
// takes no value (a database of another origin may lack a column the program fills).
class TKX_MspRow
{
public:
    TKX_MspRow(TKX_JetTable &table, int row) : m_table(&table), m_row(row) {}
    // Appends a row of nulls.
    static TKX_MspRow Append(TKX_JetTable &table);

    void Set(const QString &column, const QVariant &value);
    QVariant Get(const QString &column) const;
    int Index() const { return m_row; }

private:
    TKX_JetTable *m_table;
    int m_row;
};

// Values of a row that was read, by column name: missing columns and nulls give the default.
class TKX_MspRecord
{
public:
    TKX_MspRecord(const TKX_JetTable &table, int row) : m_table(&table), m_row(row) {}
    QVariant Value(const QString &column) const;
    qint64 Int(const QString &column, qint64 fallback = 0) const;
    double Number(const QString &column) const;
    bool Flag(const QString &column) const;
    QString Text(const QString &column) const;
    // 0 for a null or missing date.
    QDateTime Date(const QString &column) const;

private:
    const TKX_JetTable *m_table;
    int m_row;
};
