#pragma once

#include "exchange/csv_format.h"

#include <QString>
#include <QVariant>

#include <vector>

struct TKX_LocaleSettings;

// Column types of the exchange table, as the export types the profile's columns.
enum class TKX_CsvColumnType { Text, Integer, Float, Date, Time, Memo, Boolean };

struct TKX_CsvColumn {
    QString Name;
    TKX_CsvColumnType Type = TKX_CsvColumnType::Text;
    // Characters of a text column as declared; informative only: no text is ever cut.
    int Size = 0;
};

// The in-memory table the CSV exchange goes through: typed columns and rows of cells. A cell is
// null (empty), a value of the column's type, or, where a text did not convert to the type, that
// text as it stands. Texts are formatted and read in the program's locale settings.
class TKX_CsvTable
{
public:
    // Drops columns and rows.
    void Clear();
    // Drops the rows; the columns stay.
    void ClearRows() { m_rows.clear(); }

    int AddColumn(const QString &name, TKX_CsvColumnType type, int size = 0);
    int ColumnCount() const { return int(m_columns.size()); }
    const TKX_CsvColumn &Column(int index) const { return m_columns[size_t(index)]; }
    // The first column of the name (case ignored); -1 when there is none.
    int ColumnIndex(const QString &name) const;

    int RowCount() const { return int(m_rows.size()); }
    // Appends a row of null cells; its index.
    int AppendRow();
    const QVariant &Cell(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }
    void SetCell(int row, int column, const QVariant &value) { m_rows[size_t(row)][size_t(column)] = value; }
    // Sets a cell from a text read in the locale: the column's type when the text converts,
    // else the text itself (false then). An empty text makes the cell null.
    bool SetCellText(int row, int column, const QString &text);
    // The cell as the file holds it: the value in the locale's format, Booleans as the true and
    // false texts, a null cell as a null string.
    QString CellText(int row, int column, const TKX_CsvSettings &settings) const;

    // The whole table as a CSV text (header line when the settings ask for it).
    QString ToCsvText(const TKX_CsvSettings &settings) const;

private:
    std::vector<TKX_CsvColumn> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

// A text converted to a column type in the locale; an invalid variant when it does not convert.
// Text and memo columns take any text.
QVariant CsvConvertedText(const QString &text, TKX_CsvColumnType type, const TKX_CsvSettings &settings);
