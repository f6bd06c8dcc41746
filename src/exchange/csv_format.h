#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <vector>

// How a CSV file is laid out: the quote character (none when null), the field delimiter, the
// record delimiter written at the end of every line before CR LF (none when null), the texts of
// Boolean values and whether the first line holds the column names.
struct TKX_CsvSettings {
    QChar Quote;
    QChar FieldDelimiter = u',';
    QChar RecordDelimiter = u',';
    QString TrueString;
    QString FalseString;
    bool HeaderLine = true;

    // The settings from the exchange component's texts: only the first character of each
    // counts; an empty delimiter text keeps the default ",", an empty quote text means none,
    // and a NUL record delimiter means none.
    static TKX_CsvSettings FromTexts(const QString &quote, const QString &fieldDelimiter,
                                     const QString &recordDelimiter, const QString &trueString,
                                     const QString &falseString, bool headerLine);
};

// One record as text: null strings are empty (null) cells.
using TKX_CsvRecord = std::vector<QString>;

// The quote that encloses a value that must be quoted: the settings' quote, or the double quote
// when the settings have none.
QChar CsvEnclosingQuote(const TKX_CsvSettings &settings);

// Appends one value as a line holds it. With a quote character every non-empty value is
// enclosed and its quotes doubled. Without one, a value that holds the field or record
// delimiter, a double quote, CR or LF is still enclosed in double quotes (doubled inside), so
// that no value can split its line or its record; any other value stands as it is. An empty
// value is written as nothing.
void AppendCsvValue(QString &line, QStringView value, const TKX_CsvSettings &settings);

// Appends one record: the values separated by the field delimiter, then the record delimiter
// (when there is one) and CR LF. A record of one empty value is written as an enclosed empty
// text, so that its line is not empty (empty lines are skipped on reading).
void AppendCsvRecord(QString &text, const TKX_CsvRecord &record, const TKX_CsvSettings &settings);

// Reads the records of a CSV text in the layout of the settings (the header line is a record
// like any other). A value enclosed in the quote character (or, without one, in double quotes)
// may hold delimiters and line breaks; a doubled quote inside is one quote. Lines end with CR LF,
// LF or CR; one record delimiter right before the line end is dropped; empty lines are skipped.
// Empty values are null strings. Linear in the text's length; any text is read. A quote that
// never closes takes the rest of the text as its value; `unclosedQuote`, when given, tells
// whether that happened (the text then cannot be told apart into its records).
std::vector<TKX_CsvRecord> ReadCsvRecords(QStringView text, const TKX_CsvSettings &settings,
                                          bool *unclosedQuote = nullptr);

// The bytes of a CSV text as written: Windows-1252 when every character fits it, else UTF-8
// with a byte order mark (no character is ever replaced).
QByteArray EncodeCsvText(const QString &text);
// The text of CSV bytes: UTF-8 when they start with its byte order mark or are valid UTF-8
// (the mark dropped), else Windows-1252.
QString DecodeCsvBytes(const QByteArray &bytes);
