#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// An Access (Jet 4) database held whole in memory: the exchange with scheduling databases reads a
// file into it, changes rows and writes a complete new file from it. There is no SQL here, so no
// value from a file or a plan ever becomes statement text.

// Column types as Jet stores them (the numbers are the file's own type codes).
enum class TKX_JetType : quint8 {
    Boolean = 0x01,  // kept in the row's null mask; never null
    Byte = 0x02,
    Integer = 0x03,  // 16 bit
    Long = 0x04,     // 32 bit
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08, // QDateTime read as a wall-clock time: its date and time are stored, no zone
    Binary = 0x09,   // up to 255 bytes (QByteArray)
    Text = 0x0A,     // up to 255 characters
    LongBinary = 0x0B, // OLE object (QByteArray)
    Memo = 0x0C,     // long text
};

struct TKX_JetColumn {
    QString Name;
    TKX_JetType Type = TKX_JetType::Long;
    int Size = 0; // characters of a text column (1..255); ignored otherwise
};

// One table: its columns and its rows; a row holds one value per column, in column order. A null
// value is an invalid QVariant. Values are bool, int, qint64, double, QDateTime or QString by the
// column's type. As read: Byte, Integer and Long give int, Currency, Single and Double give double,
// DateTime a QDateTime in UTC (the stored wall-clock time), an empty text an empty (not null)
// QString. Kinds of other files that the writer cannot write keep their type code when read.
struct TKX_JetTable {
    QString Name;
    QList<TKX_JetColumn> Columns;
    QList<QVariantList> Rows;

    // -1 when there is no such column; names are compared without regard to case, as Jet does.
    int ColumnIndex(const QString &name) const;
    // Appends a row of nulls and returns its index.
    int AppendRow();
};

struct TKX_JetDatabase {
    QList<TKX_JetTable> Tables;

    // nullptr when there is no such table (names compared without regard to case).
    TKX_JetTable *Table(const QString &name);
    const TKX_JetTable *Table(const QString &name) const;
};

// Reads every user table of an Access database file (Jet 3 or Jet 4) with its columns and rows.
// False with a German reason in *error when the file cannot be read as such a database; a damaged
// file is reported, never a crash. The reading runs in a child process (see jet_database.cpp).
bool TKX_ReadJetDatabase(const QString &path, TKX_JetDatabase &out, QString *error);

// Reads only the named user tables (names compared without regard to case; a name the file does
// not hold is no error). An empty list reads every user table.
bool TKX_ReadJetTables(const QString &path, const QStringList &tables, TKX_JetDatabase &out, QString *error);

// Writes the database as a complete Jet 4 file, replacing the file only when everything is
// written (through a temporary file beside it). False with a German reason in *error; a value the
// column cannot hold (a text longer than its size, a number out of range) is refused, not cut.
bool TKX_WriteJetDatabase(const QString &path, const TKX_JetDatabase &db, QString *error);
