// CSV files from other programs, read as the import loads them: the records must read, and what
// is written from them must read back to the same records.

#include "fuzz_support.h"

#include "exchange/csv_format.h"
#include "exchange/csv_table.h"
#include "exchange/ie_bar_document.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks one of the layouts the export wizard offers.
    static const QChar quotes[] = {u'"', u'\'', QChar()};
    static const QChar fields[] = {u',', u';', u' ', u'\t'};
    static const QChar ends[] = {u',', u';', u' ', u'\t', QChar()};
    const int pick = data[0] % 60;
    TKX_CsvSettings settings;
    settings.Quote = quotes[pick % 3];
    settings.FieldDelimiter = fields[pick / 3 % 4];
    settings.RecordDelimiter = ends[pick / 12 % 5];
    const QByteArray bytes = InputBytes(data + 1, size - 1);

    const std::vector<TKX_CsvRecord> records = ReadCsvRecords(DecodeCsvBytes(bytes), settings);
    QString written;
    for (const TKX_CsvRecord &record : records)
        AppendCsvRecord(written, record, settings);
    if (ReadCsvRecords(DecodeCsvBytes(EncodeCsvText(written)), settings) != records)
        std::abort();

    TKX_CsvTable table;
    TKX_IEBarDocument exchange;
    exchange.CSVQuote = settings.Quote.isNull() ? QString() : QString(settings.Quote);
    exchange.CSVFieldDelimiter = QString(settings.FieldDelimiter);
    exchange.CSVRecordDelimiter = settings.RecordDelimiter.isNull() ? QString(QChar(u'\0')) : QString(settings.RecordDelimiter);
    exchange.FirstRowFields = data[0] & 0x80;
    exchange.CSVTable = &table;
    exchange.LoadCSVFile(WriteInputFile(QStringLiteral("input.csv"), bytes), data[0] & 0x40);
    for (int row = 0; row < table.RowCount(); ++row)
        for (int column = 0; column < table.ColumnCount(); ++column)
            table.CellText(row, column, settings);
    return 0;
}
