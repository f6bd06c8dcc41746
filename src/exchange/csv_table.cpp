/*
 * Holds typed columns and rows of cells, and converts the cells from and to text. SetCellText
 * takes a text in and converts it with CsvConvertedText by the column's type; ToCsvText goes the
 * other way, formats the cells with CellText and hands whole records to AppendCsvRecord. Rows stay
 * as wide as the column list, because AddColumn widens the existing rows and AppendRow makes full
 * ones. Row and column indexes are not checked.
 */
#include "exchange/csv_table.h"

#include "foundation/date_format.h"
#include "foundation/number_format.h"

void TKX_CsvTable::Clear()
{
    m_columns.clear();
    m_rows.clear();
}

int TKX_CsvTable::AddColumn(const QString &name, TKX_CsvColumnType type, int size)
{
    m_columns.push_back({name, type, size});
    for (std::vector<QVariant> &row : m_rows)
        row.resize(m_columns.size());
    return int(m_columns.size()) - 1;
}

int TKX_CsvTable::ColumnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TKX_CsvTable::AppendRow()
{
    m_rows.emplace_back(m_columns.size());
    return int(m_rows.size()) - 1;
}

QVariant CsvConvertedText(const QString &text, TKX_CsvColumnType type, const TKX_CsvSettings &settings)
{
    switch (type) {
    case TKX_CsvColumnType::Text:
    case TKX_CsvColumnType::Memo:
        return text;
    case TKX_CsvColumnType::Integer:
        // Blanks around a whole number are removed here; float, date and time texts go to their
        // functions as they stand.
        if (const std::optional<qint64> value = TryStrToInt64(text.trimmed()))
            return QVariant::fromValue(*value);
        break;
    case TKX_CsvColumnType::Float:
        if (const std::optional<double> value = TryStrToFloat(text))
            return *value;
        break;
    case TKX_CsvColumnType::Date:
        if (const std::optional<TDateTime> value = TryStrToDate(text))
            return *value;
        break;
    case TKX_CsvColumnType::Time:
        if (const std::optional<TDateTime> value = TryStrToTime(text))
            return *value;
        break;
    case TKX_CsvColumnType::Boolean:
        // The true text is compared first and wins if both settings hold the same text.
        if (text.compare(settings.TrueString, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(settings.FalseString, Qt::CaseInsensitive) == 0)
            return false;
        break;
    }
    return {};
}

bool TKX_CsvTable::SetCellText(int row, int column, const QString &text)
{
    if (text.isEmpty()) {
        SetCell(row, column, QVariant());
        return true;
    }
    const QVariant value = CsvConvertedText(text, Column(column).Type, {});
    // The text 12x in an Integer column is stored as that text and the result is false, so nothing
    // typed or imported gets lost.
    SetCell(row, column, value.isValid() ? value : QVariant(text));
    return value.isValid();
}

QString TKX_CsvTable::CellText(int row, int column, const TKX_CsvSettings &settings) const
{
    const QVariant &value = Cell(row, column);
    if (value.isNull())
        return QString();
    // Must come before the switch: a text kept because it did not convert would otherwise be
    // written as the number 0.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    switch (Column(column).Type) {
    case TKX_CsvColumnType::Text:
    case TKX_CsvColumnType::Memo:
        return value.toString();
    case TKX_CsvColumnType::Integer:
        return QString::number(value.toLongLong());
    case TKX_CsvColumnType::Float:
        return FloatToStr(value.toDouble());
    case TKX_CsvColumnType::Date:
        return DateToStr(value.toDouble());
    case TKX_CsvColumnType::Time:
        return TimeToStr(value.toDouble());
    case TKX_CsvColumnType::Boolean:
        return value.toBool() ? settings.TrueString : settings.FalseString;
    }
    return value.toString();
}

QString TKX_CsvTable::ToCsvText(const TKX_CsvSettings &settings) const
{
    QString text;
    TKX_CsvRecord record(m_columns.size());
    // A table without columns gets no header, since even a record without values would write a
    // line end.
    if (settings.HeaderLine && !m_columns.empty()) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            record[i] = m_columns[i].Name;
        AppendCsvRecord(text, record, settings);
    }
    for (int row = 0; row < RowCount(); ++row) {
        // The one record serves all rows; each of its entries is overwritten here, so nothing
        // carries over from the row before.
        for (int column = 0; column < ColumnCount(); ++column)
            record[size_t(column)] = CellText(row, column, settings);
        AppendCsvRecord(text, record, settings);
    }
    return text;
}
