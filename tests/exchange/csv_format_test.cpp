#include "exchange/csv_format.h"
#include "exchange/exchange_test_print.h"

#include <gtest/gtest.h>

#include <QString>

namespace
{

TKX_CsvSettings CsvfSettings(QChar quote, QChar field, QChar record)
{
    TKX_CsvSettings settings;
    settings.Quote = quote;
    settings.FieldDelimiter = field;
    settings.RecordDelimiter = record;
    return settings;
}

QString CsvfLine(const TKX_CsvRecord &record, const TKX_CsvSettings &settings)
{
    QString text;
    AppendCsvRecord(text, record, settings);
    return text;
}

struct CsvfWriteCase {
    const char *name;
    TKX_CsvSettings settings;
    TKX_CsvRecord record;
    QString line;
};

} // namespace

// Every value that holds the field or record delimiter, a quote, CR or LF is enclosed with its
// quotes doubled, also when no quote character is set; an empty value is written as nothing.
TEST(CsvFormat, ValuesAreEnclosedWhereTheyWouldSplitTheirLine)
{
    const QChar none;
    const CsvfWriteCase cases[] = {
        {"quote set: every value enclosed", CsvfSettings(u'"', u';', none), {"a", "b c", QString()}, "\"a\";\"b c\";\r\n"},
        {"quote set: quotes doubled", CsvfSettings(u'"', u';', none), {"er sagte \"ja\""}, "\"er sagte \"\"ja\"\"\"\r\n"},
        {"single quote doubled", CsvfSettings(u'\'', u',', none), {"it's"}, "'it''s'\r\n"},
        {"no quote: plain values stand", CsvfSettings(none, u',', u','), {"a", "b"}, "a,b,\r\n"},
        {"no quote: delimiter enclosed", CsvfSettings(none, u',', u','), {"1,5", "x"}, "\"1,5\",x,\r\n"},
        {"no quote: quote enclosed", CsvfSettings(none, u';', none), {"5\" Rohr"}, "\"5\"\" Rohr\"\r\n"},
        {"no quote: CR LF enclosed", CsvfSettings(none, u';', none), {"Zeile 1\r\nZeile 2", "b"}, "\"Zeile 1\r\nZeile 2\";b\r\n"},
        {"no quote: LF enclosed", CsvfSettings(none, u'\t', none), {"a\nb"}, "\"a\nb\"\r\n"},
        {"no quote: record delimiter enclosed", CsvfSettings(none, u',', u';'), {"x;y"}, "\"x;y\";\r\n"},
        {"one empty value", CsvfSettings(none, u';', none), {QString()}, "\"\"\r\n"},
        {"all empty values", CsvfSettings(u'"', u';', none), {QString(), QString()}, ";\r\n"},
        {"tab delimiter", CsvfSettings(u'"', u'\t', u'\t'), {"a", "b"}, "\"a\"\t\"b\"\t\r\n"},
    };
    for (const CsvfWriteCase &c : cases)
        EXPECT_EQ(CsvfLine(c.record, c.settings), c.line) << c.name;
}

struct CsvfReadCase {
    const char *name;
    TKX_CsvSettings settings;
    QString text;
    std::vector<TKX_CsvRecord> records;
    bool unclosed = false; // a quote never closes
};

TEST(CsvFormat, RecordsAreReadWithEnclosedDelimitersLineBreaksAndQuotes)
{
    const QChar none;
    const CsvfReadCase cases[] = {
        {"enclosed values and trailing record delimiter", CsvfSettings(u'"', u',', u','),
         "\"A\",\"B\",\r\n\"1\",\"2\",\r\n", {{"A", "B"}, {"1", "2"}}},
        {"empty value kept before the record delimiter", CsvfSettings(u'"', u',', u','),
         "\"a\",,\r\n", {{"a", QString()}}},
        {"enclosed line break", CsvfSettings(u'"', u';', none), "\"a\r\nb\";c\r\nd;e\r\n",
         {{"a\r\nb", "c"}, {"d", "e"}}},
        {"doubled quotes", CsvfSettings(u'"', u';', none), "\"er sagte \"\"ja\"\"\"\r\n", {{"er sagte \"ja\""}}},
        {"unquoted values with other line ends", CsvfSettings(none, u';', none), "a;b\nc;d\re;f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"empty lines skipped", CsvfSettings(none, u';', none), "\r\n\r\na;b\r\n\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"other record delimiter dropped", CsvfSettings(u'"', u',', u';'), "\"a\",\"b\";\r\nc,d;\r\n", {{"a", "b"}, {"c", "d"}}},
        {"no record delimiter where one is set", CsvfSettings(none, u',', u';'), "a,b\r\n", {{"a", "b"}}},
        {"unclosed quote takes the rest", CsvfSettings(u'"', u';', none), "\"a;b\r\nc", {{"a;b\r\nc"}}, true},
        {"unclosed quote in a later record", CsvfSettings(u'"', u';', none), "a;b\r\n\"c;d\r\ne\r\n",
         {{"a", "b"}, {"c;d\r\ne\r\n"}}, true},
        {"unclosed quote without quote setting", CsvfSettings(none, u',', u','), "\"Aushub,1\r\n", {{"Aushub,1\r\n"}}, true},
        {"quote closed on a later line", CsvfSettings(u'"', u';', none), "\"a\r\nb\";c\r\n", {{"a\r\nb", "c"}}},
        {"quote inside an unquoted value", CsvfSettings(u'"', u';', none), "5\" Rohr;x\r\n", {{"5\" Rohr", "x"}}},
        {"text after a closing quote kept", CsvfSettings(u'"', u';', none), "\"a\"b;c", {{"ab", "c"}}},
        {"enclosed empty value alone", CsvfSettings(none, u';', none), "\"\"\r\n", {{QString()}}},
        {"delimiter at the very end", CsvfSettings(none, u';', none), "a;", {{"a", QString()}}},
    };
    for (const CsvfReadCase &c : cases) {
        bool unclosed = !c.unclosed;
        EXPECT_EQ(ReadCsvRecords(c.text, c.settings, &unclosed), c.records) << c.name;
        EXPECT_EQ(unclosed, c.unclosed) << c.name;
    }
}

// What is written reads back to the same records under every layout the export wizard offers.
TEST(CsvFormat, WrittenRecordsReadBackUnderEveryOfferedLayout)
{
    const std::vector<TKX_CsvRecord> records = {
        {"Nr.", "Vorgang", "Kosten"},
        {"1", "Mauerwerk; \"EG\", Achse 1-4", "1.234,50"},
        {"2", "Zeile 1\r\nZeile 2\nZeile 3", QString()},
        {QString(), QString(), QString()},
        {"3", " Blanks ringsum ", "Größe ÄÖÜ ß €"},
        {"4", "Tab\tim Text", "'einfach'"},
    };
    const QChar quotes[] = {u'"', u'\'', QChar()};
    const QChar fields[] = {u',', u';', u' ', u'\t'};
    const QChar recordEnds[] = {u',', u';', u' ', u'\t', QChar()};
    for (QChar quote : quotes)
        for (QChar field : fields)
            for (QChar end : recordEnds) {
                const TKX_CsvSettings settings = CsvfSettings(quote, field, end);
                QString text;
                for (const TKX_CsvRecord &record : records)
                    AppendCsvRecord(text, record, settings);
                EXPECT_EQ(ReadCsvRecords(text, settings), records)
                    << "quote " << QString(quote).toStdString() << " field " << int(field.unicode()) << " end "
                    << int(end.unicode()) << "\n"
                    << text.toStdString();
            }
}

TEST(CsvFormat, TheTextsOfTheComponentGiveTheSettings)
{
    const TKX_CsvSettings empty = TKX_CsvSettings::FromTexts({}, {}, {}, {}, {}, false);
    EXPECT_TRUE(empty.Quote.isNull());
    EXPECT_EQ(empty.FieldDelimiter, QChar(u','));
    EXPECT_EQ(empty.RecordDelimiter, QChar(u','));
    const TKX_CsvSettings chosen = TKX_CsvSettings::FromTexts(QStringLiteral("\"x"), QStringLiteral(";;"),
                                                              QString(QChar(u'\0')), QStringLiteral("WAHR"),
                                                              QStringLiteral("FALSCH"), true);
    EXPECT_EQ(chosen.Quote, QChar(u'"'));
    EXPECT_EQ(chosen.FieldDelimiter, QChar(u';'));
    EXPECT_TRUE(chosen.RecordDelimiter.isNull());
    EXPECT_EQ(chosen.TrueString, QStringLiteral("WAHR"));
    EXPECT_TRUE(chosen.HeaderLine);
}

// Umlauts and the euro sign are one byte each in Windows-1252; a text with a letter that
// Windows-1252 lacks goes as UTF-8 with its mark, and both read back.
TEST(CsvFormat, FilesAreWindows1252WhereTheyFitAndUtf8Otherwise)
{
    const QString western = QStringLiteral("Größe;Preis €\r\n");
    const QByteArray westernBytes = EncodeCsvText(western);
    EXPECT_EQ(westernBytes, QByteArray("Gr\xF6\xDF" "e;Preis \x80\r\n"));
    EXPECT_EQ(DecodeCsvBytes(westernBytes), western);

    const QString polish = QStringLiteral("Łódź;€\r\n");
    const QByteArray polishBytes = EncodeCsvText(polish);
    EXPECT_EQ(polishBytes, QByteArray("\xEF\xBB\xBF") + polish.toUtf8());
    EXPECT_EQ(DecodeCsvBytes(polishBytes), polish);

    // UTF-8 without mark, as other programs write it, is taken as UTF-8.
    EXPECT_EQ(DecodeCsvBytes(QByteArray("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC")), QStringLiteral("Größe €"));

    // A text beginning with "ï»¿" would begin with the bytes of the UTF-8 mark in Windows-1252 and
    // read back as something else: it goes as UTF-8 with its mark.
    const QString markLike = QStringLiteral("ï»¿Ê\r\n");
    const QByteArray markLikeBytes = EncodeCsvText(markLike);
    EXPECT_EQ(markLikeBytes, QByteArray("\xEF\xBB\xBF") + markLike.toUtf8());
    EXPECT_EQ(DecodeCsvBytes(markLikeBytes), markLike);

    // Windows-1252 bytes that happen to be valid UTF-8 ("Ñ¦" is U+0466 in UTF-8) would read
    // back as another letter: such a text goes as UTF-8 with its mark.
    const QString utf8Like = QStringLiteral("'Ñ¦';g\r\n");
    EXPECT_EQ(EncodeCsvText(utf8Like), QByteArray("\xEF\xBB\xBF") + utf8Like.toUtf8());
    EXPECT_EQ(DecodeCsvBytes(EncodeCsvText(utf8Like)), utf8Like);

    // A text that begins with the mark's character keeps it behind the file's own mark.
    const QString startsWithMark = QStringLiteral("\uFEFF;s\r\n");
    EXPECT_EQ(DecodeCsvBytes(EncodeCsvText(startsWithMark)), startsWithMark);
}
