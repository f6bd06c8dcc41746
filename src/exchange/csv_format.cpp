/*
 * Converts between records of text values and the text and bytes of a CSV file. Writing goes from
 * AppendCsvRecord through AppendCsvValue to EncodeCsvText; reading goes back from DecodeCsvBytes
 * to ReadCsvRecords. Both directions take the quote from CsvEnclosingQuote, so what was enclosed
 * on writing is recognised on reading with the same settings. Nothing is kept between calls.
 */
#include "exchange/csv_format.h"

#include "foundation/text_codec.h"

#include <QStringDecoder>

namespace
{

bool CsvIsLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

TKX_CsvSettings TKX_CsvSettings::FromTexts(const QString &quote, const QString &fieldDelimiter,
                                           const QString &recordDelimiter, const QString &trueString,
                                           const QString &falseString, bool headerLine)
{
    TKX_CsvSettings settings;
    settings.Quote = quote.isEmpty() ? QChar() : quote.front();
    if (!fieldDelimiter.isEmpty())
        settings.FieldDelimiter = fieldDelimiter.front();
    if (!recordDelimiter.isEmpty())
        settings.RecordDelimiter = recordDelimiter.front();
    if (settings.RecordDelimiter == QChar(u'\0'))
        settings.RecordDelimiter = QChar();
    settings.TrueString = trueString;
    settings.FalseString = falseString;
    settings.HeaderLine = headerLine;
    return settings;
}

QChar CsvEnclosingQuote(const TKX_CsvSettings &settings)
{
    return settings.Quote.isNull() ? QChar(u'"') : settings.Quote;
}

void AppendCsvValue(QString &line, QStringView value, const TKX_CsvSettings &settings)
{
    if (value.isEmpty())
        return;
    const QChar quote = CsvEnclosingQuote(settings);
    bool enclose = !settings.Quote.isNull();
    if (!enclose) {
        for (QChar c : value) {
            // The quote is in this list because the reader takes a value that begins with one as
            // enclosed.
            if (c == settings.FieldDelimiter || c == quote || CsvIsLineEnd(c) ||
                (!settings.RecordDelimiter.isNull() && c == settings.RecordDelimiter)) {
                enclose = true;
                break;
            }
        }
    }
    if (!enclose) {
        line += value;
        return;
    }
    line += quote;
    qsizetype from = 0;
    // Each round copies up to and including the next quote and then adds a second one, so a"b goes
    // out as "a""b".
    for (qsizetype at = value.indexOf(quote); at >= 0; at = value.indexOf(quote, from)) {
        line += value.mid(from, at - from + 1);
        line += quote;
        from = at + 1;
    }
    line += value.mid(from);
    line += quote;
}

void AppendCsvRecord(QString &text, const TKX_CsvRecord &record, const TKX_CsvSettings &settings)
{
    // The text may already hold earlier records, so the size at entry is what tells whether this
    // record wrote anything.
    const qsizetype start = text.size();
    for (size_t i = 0; i < record.size(); ++i) {
        if (i > 0)
            text += settings.FieldDelimiter;
        AppendCsvValue(text, record[i], settings);
    }
    if (text.size() == start && record.size() == 1) {
        const QChar quote = CsvEnclosingQuote(settings);
        text += quote;
        text += quote;
    }
    // With the default settings the values a, empty and c go out as a,,c, where the last comma is
    // the record delimiter.
    if (!settings.RecordDelimiter.isNull())
        text += settings.RecordDelimiter;
    text += QStringLiteral("\r\n");
}

std::vector<TKX_CsvRecord> ReadCsvRecords(QStringView text, const TKX_CsvSettings &settings, bool *unclosedQuote)
{
    if (unclosedQuote)
        *unclosedQuote = false;
    const QChar quote = CsvEnclosingQuote(settings);
    const QChar field = settings.FieldDelimiter;
    const QChar record = settings.RecordDelimiter;
    const qsizetype n = text.size();
    std::vector<TKX_CsvRecord> records;
    qsizetype i = 0;
    while (i < n) {
        if (CsvIsLineEnd(text[i])) {
            ++i;
            continue;
        }
        TKX_CsvRecord values;
        // Enclosed and missing empty values both end up as null strings; this flag keeps an
        // enclosed one from being dropped after the loop.
        bool lastQuoted = false;
        for (;;) {
            QString value;
            lastQuoted = false;
            // A quote opens an enclosed value only as its first character; further on it is an
            // ordinary character.
            if (i < n && text[i] == quote) {
                lastQuoted = true;
                ++i;
                for (;;) {
                    const qsizetype at = text.indexOf(quote, i);
                    if (at < 0) {
                        // Not closed: the rest of the text is the value.
                        if (unclosedQuote)
                            *unclosedQuote = true;
                        value += text.mid(i);
                        i = n;
                        break;
                    }
                    value += text.mid(i, at - i);
                    if (at + 1 < n && text[at + 1] == quote) {
                        value += quote;
                        i = at + 2;
                        continue;
                    }
                    i = at + 1;
                    break;
                }
            }
            // Text between the closing quote and the next delimiter is kept as part of the value:
            // "ab"cd reads as abcd.
            const qsizetype tailStart = i;
            while (i < n && text[i] != field && !CsvIsLineEnd(text[i]))
                ++i;
            QStringView tail = text.mid(tailStart, i - tailStart);
            const bool lineEnd = i >= n || CsvIsLineEnd(text[i]);
            // The tail covers only what stands outside the quotes, so a record delimiter inside an
            // enclosed value stays. When both delimiters are the same character, the scan has
            // already stopped at it, and the check after the loop deals with it.
            if (lineEnd && !record.isNull() && record != field && tail.endsWith(record))
                tail.chop(1);
            value += tail;
            values.push_back(value.isEmpty() ? QString() : value);
            if (lineEnd) {
                // CR LF counts as one line end: this steps over the CR, the next step over the LF.
                if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                    ++i;
                ++i;
                break;
            }
            ++i; // the field delimiter
            // Text that ends right after a field delimiter still has an empty last value: a;b;
            // with a semicolon as field delimiter gives a, b and a null string.
            if (i >= n) {
                values.push_back(QString());
                lastQuoted = false;
                break;
            }
        }
        // A record delimiter equal to the field delimiter leaves an empty value at the line's
        // end that is no value of the record.
        if (!record.isNull() && record == field && values.size() > 1 && values.back().isNull() && !lastQuoted)
            values.pop_back();
        records.push_back(std::move(values));
    }
    return records;
}

QByteArray EncodeCsvText(const QString &text)
{
    if (FitsWindows1252(text)) {
        QByteArray bytes = EncodeWindows1252(text);
        // Windows-1252 bytes that read otherwise (they begin like the UTF-8 mark, or happen to
        // be valid UTF-8, as "Ñ¦" is) go as UTF-8 with its mark, which reads back as written.
        if (DecodeCsvBytes(bytes) == text)
            return bytes;
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString DecodeCsvBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Only the first mark is the file's: a second one is a character of the text, which
        // QString::fromUtf8 would drop too.
        QStringDecoder text(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return text.decode(QByteArrayView(bytes).sliced(3));
    }
    // The bytes are complete, so a character cut off at their end must count as an error and lead
    // to Windows-1252; a decoder with state would wait for the rest instead.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    return DecodeWindows1252(bytes);
}
