#include "document/support/bar_test_fixture.h"
#include "exchange/exchange_test_print.h"
#include "document/profiles/profil_field.h"
#include "exchange/csv_table.h"
#include "exchange/formatted_value_maker.h"
#include "exchange/ie_bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "document/profiles/profil_def.h"
#include "foundation/number_format.h"
#include "foundation/rtf_writer.h"
#include "foundation/text_codec.h"
#include "platform/mail_handoff.h"
#include "platform/mem_table.h"

#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

namespace
{

// A plan with the columns an export meets: a text, a start date, costs, a whole number, a
// formatted text and a picture column, and bars in rows 1 to 3.
class IeDocumentTest : public BarFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AddColumn(QStringLiteral("Vorgang"), 13);
        AddColumn(QStringLiteral("Anfang"), 1, 3);
        AddColumn(QStringLiteral("Kosten"), 5, 2);
        AddColumn(QStringLiteral("Menge"), 0, 1);
        AddColumn(QStringLiteral("Notiz"), 0, 6);
        AddColumn(QStringLiteral("Bild"), 0, 4);
    }

    TKX_ProfilField *Column(const QString &name) const
    {
        TKX_ProfilDef &profile = m_document.Profile();
        for (int i = 0; i < profile.Count(); ++i)
            if (profile.GetField(i)->Name() == name)
                return profile.GetField(i);
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }

    static void SetText(TKX_BarNode &bar, const QString &column, const QString &text)
    {
        TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(column);
        ASSERT_NE(value, nullptr) << column.toStdString();
        value->SetValue(text);
    }

    // Formatted text of two paragraphs, as the rich text editor stores it.
    static QString TwoLineRtf(const QString &first, const QString &second)
    {
        QTextDocument document;
        document.setPlainText(first + u'\n' + second);
        return WriteRtfDocument(document);
    }

    void ExportColumns(const QStringList &names)
    {
        m_exchange.ExportFields.clear();
        for (const QString &name : names)
            m_exchange.ExportFields.push_back(Column(name));
        m_exchange.BarDocument = &m_document;
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    static QByteArray Bytes(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Loads a written file back into a table with the same settings.
    TKX_CsvTable LoadBack(const QString &file, bool useHeaderNames = true)
    {
        TKX_CsvTable table;
        TKX_IEBarDocument reader;
        reader.CSVQuote = m_exchange.CSVQuote;
        reader.CSVFieldDelimiter = m_exchange.CSVFieldDelimiter;
        reader.CSVRecordDelimiter = m_exchange.CSVRecordDelimiter;
        reader.FirstRowFields = m_exchange.FirstRowFields;
        reader.CSVTable = &table;
        EXPECT_TRUE(reader.LoadCSVFile(file, useHeaderNames));
        return table;
    }

    static QStringList Row(const TKX_CsvTable &table, int row)
    {
        QStringList texts;
        for (int c = 0; c < table.ColumnCount(); ++c)
            texts << table.Cell(row, c).toString();
        return texts;
    }

    static QStringList Names(const TKX_CsvTable &table)
    {
        QStringList names;
        for (int c = 0; c < table.ColumnCount(); ++c)
            names << table.Column(c).Name;
        return names;
    }

    QTemporaryDir m_dir;
    TKX_IEBarDocument m_exchange;
};

} // namespace

// The wizard's usual choice: enclosed values, ";" between them, lines ending with CR LF only,
// header line; the date in the locale's form, the costs as a locale number, the formatted text
// as its plain text, a picture column as text.
TEST_F(IeDocumentTest, TheActiveLayerIsWrittenAsCsvInTheLocaleFormat)
{
    TKX_BarNode *first = NewBar(Day(3, 4), 3);
    SetText(*first, QStringLiteral("Vorgang"), QStringLiteral("Baustelle einrichten"));
    SetText(*first, QStringLiteral("Kosten"), QStringLiteral("1250,5"));
    SetText(*first, QStringLiteral("Menge"), QStringLiteral("12"));
    SetText(*first, QStringLiteral("Notiz"), TwoLineRtf(QStringLiteral("Kran"), QStringLiteral("stellen")));
    SetText(*first, QStringLiteral("Bild"), QStringLiteral("kran.bmp"));
    TKX_BarNode *second = NewBar(Day(3, 11), 2);
    SetText(*second, QStringLiteral("Vorgang"), QStringLiteral("Aushub \"Baugrube\""));
    m_exchange.CSVQuote = QStringLiteral("\"");
    m_exchange.CSVFieldDelimiter = QStringLiteral(";");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    m_exchange.FirstRowFields = true;
    ExportColumns({"Vorgang", "Anfang", "Kosten", "Menge", "Notiz", "Bild"});
    std::vector<std::pair<int, int>> progress;
    m_exchange.onProgress = [&](int position, int last) { progress.emplace_back(position, last); };

    ASSERT_EQ(m_exchange.ExportFile(Path("plan.csv")), 0);
    EXPECT_EQ(QString::fromLatin1(Bytes(Path("plan.csv"))),
              QStringLiteral("\"VORGANG\";\"ANFANG\";\"KOSTEN\";\"MENGE\";\"NOTIZ\";\"BILD\"\r\n"
                             "\"Baustelle einrichten\";\"04.03.2024\";\"1250,5\";\"12\";\"Kran\nstellen\";\"kran.bmp\"\r\n"
                             "\"Aushub \"\"Baugrube\"\"\";\"11.03.2024\";;;;\r\n"));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
}

// Row and serial columns come first; the default settings (no quote, "," between values and at
// each line's end) still enclose a value that holds a comma.
TEST_F(IeDocumentTest, RowAndSerialColumnsComeFirstAndTheDefaultsEncloseCommas)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    bar->SetSerial(4711);
    SetText(*bar, QStringLiteral("Vorgang"), QStringLiteral("Wände, Decken"));
    SetText(*bar, QStringLiteral("Kosten"), QStringLiteral("99,5"));
    m_exchange.IncludeLineNumber = true;
    m_exchange.IncludeSerialNumber = true;
    m_exchange.FirstRowFields = true;
    ExportColumns({"Vorgang", "Kosten"});
    ASSERT_EQ(m_exchange.ExportFile(Path("plain.csv")), 0);
    EXPECT_EQ(QString::fromLatin1(Bytes(Path("plain.csv"))),
              QStringLiteral("ROW,SERIAL,VORGANG,KOSTEN,\r\n1,4711,\"Wände, Decken\",\"99,5\",\r\n"));
}

// Without header line the first line is data, also when it is loaded.
TEST_F(IeDocumentTest, WithoutHeaderLineTheFirstLineIsData)
{
    SetText(*NewBar(Day(3, 4), 3), QStringLiteral("Vorgang"), QStringLiteral("Erster Vorgang"));
    SetText(*NewBar(Day(3, 5), 3), QStringLiteral("Vorgang"), QStringLiteral("Zweiter Vorgang"));
    m_exchange.CSVFieldDelimiter = QStringLiteral("\t");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    m_exchange.FirstRowFields = false;
    ExportColumns({"Vorgang", "Menge"});
    ASSERT_EQ(m_exchange.ExportFile(Path("data.txt")), 0);
    EXPECT_EQ(Bytes(Path("data.txt")), QByteArray("Erster Vorgang\t\r\nZweiter Vorgang\t\r\n"));
    const TKX_CsvTable table = LoadBack(Path("data.txt"));
    // The first line names the columns when asked to, but stays data, blanks and all.
    EXPECT_EQ(Names(table), QStringList({"Erster_Vorgang", "Field2"}));
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(Row(table, 0), QStringList({"Erster Vorgang", ""}));
    EXPECT_EQ(Row(table, 1), QStringList({"Zweiter Vorgang", ""}));
}

struct IeRoundTripCase {
    const char *name;
    const char *quote;
    const char *field;
    QString record;
};

// Texts with delimiters, quotes, line breaks, empty values, umlauts and the euro sign come back
// as they were written, under each quote and delimiter choice; a text that Windows-1252 cannot
// hold makes a UTF-8 file.
TEST_F(IeDocumentTest, ValuesComeBackAsWrittenThroughTheFile)
{
    const QStringList texts = {
        QStringLiteral("Fenster; Türen, \"Tore\""), QStringLiteral("Größe ÄÖÜ äöü ß 1.500 €"), QString(),
        QStringLiteral("'einfach' und \"doppelt\""), QStringLiteral("Łódź Baustelle"),
    };
    const IeRoundTripCase cases[] = {
        {"double quote, semicolon, CR LF", "\"", ";", QString(QChar(u'\0'))},
        {"no quote, comma, comma", "", ",", ","},
        {"single quote, tab, tab", "'", "\t", "\t"},
        {"no quote, blank, CR LF", "", " ", QString(QChar(u'\0'))},
    };
    for (int i = 0; i < texts.size(); ++i) {
        TKX_BarNode *bar = NewBar(Day(3, 4) + i, 1);
        SetText(*bar, QStringLiteral("Vorgang"), texts[i]);
        SetText(*bar, QStringLiteral("Notiz"), TwoLineRtf(QStringLiteral("erste Zeile"), texts[i]));
    }
    for (const IeRoundTripCase &c : cases) {
        m_exchange.CSVQuote = QString::fromUtf8(c.quote);
        m_exchange.CSVFieldDelimiter = QString::fromUtf8(c.field);
        m_exchange.CSVRecordDelimiter = c.record;
        m_exchange.FirstRowFields = true;
        ExportColumns({"Vorgang", "Notiz", "Kosten"});
        const QString file = Path(QStringLiteral("round.csv"));
        ASSERT_EQ(m_exchange.ExportFile(file), 0) << c.name;
        EXPECT_TRUE(Bytes(file).startsWith("\xEF\xBB\xBF")) << c.name;
        const TKX_CsvTable table = LoadBack(file);
        EXPECT_EQ(Names(table), QStringList({"VORGANG", "NOTIZ", "KOSTEN"})) << c.name;
        ASSERT_EQ(table.RowCount(), texts.size()) << c.name;
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(Row(table, i),
                      QStringList({texts[i], (QStringLiteral("erste Zeile\n") + texts[i]).trimmed(), QString()}))
                << c.name << " row " << i;
    }
}

// Umlauts and the euro sign alone keep the file in Windows-1252, byte for byte.
TEST_F(IeDocumentTest, UmlautsAndTheEuroSignWriteAWindows1252File)
{
    SetText(*NewBar(Day(3, 4), 1), QStringLiteral("Vorgang"), QStringLiteral("Gerüst für 500 €"));
    m_exchange.CSVQuote = QStringLiteral("\"");
    m_exchange.CSVFieldDelimiter = QStringLiteral(";");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    m_exchange.FirstRowFields = true;
    ExportColumns({"Vorgang"});
    ASSERT_EQ(m_exchange.ExportFile(Path("w.csv")), 0);
    EXPECT_EQ(Bytes(Path("w.csv")), QByteArray("\"VORGANG\"\r\n\"Ger\xFCst f\xFCr 500 \x80\"\r\n"));
    const TKX_CsvTable table = LoadBack(Path("w.csv"));
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(Row(table, 0), QStringList({QStringLiteral("Gerüst für 500 €")}));
}

// A text that is no value of its column's type is written as it stands, not dropped.
TEST_F(IeDocumentTest, AValueThatIsNoNumberIsWrittenAsItStands)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 1);
    SetText(*bar, QStringLiteral("Menge"), QStringLiteral("ca. 12"));
    SetText(*bar, QStringLiteral("Kosten"), QStringLiteral("offen"));
    m_exchange.CSVQuote = QStringLiteral("\"");
    m_exchange.CSVFieldDelimiter = QStringLiteral(";");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    ExportColumns({"Menge", "Kosten"});
    ASSERT_EQ(m_exchange.ExportFile(Path("n.csv")), 0);
    EXPECT_EQ(Bytes(Path("n.csv")), QByteArray("\"ca. 12\";\"offen\"\r\n"));
}

// Without document nothing is written; XML writes nothing; a file that cannot be written is
// told once, answers -1 and leaves the old file.
TEST_F(IeDocumentTest, NothingIsWrittenWithoutDocumentForXmlOrWhenTheFileFails)
{
    NewBar(Day(3, 4), 1);
    ExportColumns({"Vorgang"});
    m_exchange.BarDocument = nullptr;
    EXPECT_EQ(m_exchange.ExportFile(Path("none.csv")), 0);
    EXPECT_FALSE(QFile::exists(Path("none.csv")));
    EXPECT_EQ(m_exchange.ImportFromFile(Path("none.csv")), 0);

    m_exchange.BarDocument = &m_document;
    m_exchange.IEType = ieXML;
    EXPECT_EQ(m_exchange.ExportFile(Path("none.xml")), 0);
    EXPECT_FALSE(QFile::exists(Path("none.xml")));

    m_exchange.IEType = ieCSV;
    EXPECT_EQ(m_exchange.ExportFile(Path("missing/folder/x.csv")), -1);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().kind, pkWarning);
    EXPECT_EQ(m_prompt.Log().front().text,
              QStringLiteral("Fehler beim Öffnen/Schreiben der Datei.\r\nMöglicherweise ist die Datei bereits geöffnet!"));

    // A folder where the file should be: the write fails, nothing half-written stays.
    QDir(m_dir.path()).mkdir(QStringLiteral("busy.csv"));
    EXPECT_EQ(m_exchange.ExportFile(Path("busy.csv")), -1);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

// Loading: equal names give "Field<n>", blanks in names become "_", a line with more values
// gets further columns, an unreadable or empty file leaves the table as it was.
TEST_F(IeDocumentTest, LoadingNamesTheColumnsFromTheFirstLine)
{
    ASSERT_TRUE(WriteFileAtomic(Path("in.csv"), QByteArray("Nr;Vorgang;Nr;;Start Datum\r\n"
                                                            "1;Aushub;x;;01.03.2024;zu viel\r\n")));
    TKX_CsvTable table;
    TKX_IEBarDocument reader;
    reader.CSVFieldDelimiter = QStringLiteral(";");
    reader.CSVRecordDelimiter = QString(QChar(u'\0'));
    reader.FirstRowFields = true;
    reader.CSVTable = &table;
    ASSERT_TRUE(reader.LoadCSVFile(Path("in.csv"), true));
    EXPECT_EQ(Names(table), QStringList({"Nr", "Vorgang", "Field3", "Field4", "Start_Datum", "Field6"}));
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(Row(table, 0), QStringList({"1", "Aushub", "x", "", "01.03.2024", "zu viel"}));
    EXPECT_TRUE(table.Cell(0, 3).isNull());

    ASSERT_TRUE(reader.LoadCSVFile(Path("in.csv"), false));
    EXPECT_EQ(Names(table), QStringList({"Field1", "Field2", "Field3", "Field4", "Field5", "Field6"}));

    ASSERT_TRUE(WriteFileAtomic(Path("empty.csv"), QByteArray("\r\n\r\n")));
    EXPECT_FALSE(reader.LoadCSVFile(Path("empty.csv"), true));
    EXPECT_FALSE(reader.LoadCSVFile(Path("missing.csv"), true));
    EXPECT_EQ(table.ColumnCount(), 6);

    // A first record whose quote never closes swallows the file: it cannot be read as records.
    reader.CSVQuote = QStringLiteral("\"");
    ASSERT_TRUE(WriteFileAtomic(Path("offen.csv"), QByteArray("\"Nr;Vorgang\r\n1;Aushub\r\n2;Putz\r\n")));
    EXPECT_FALSE(reader.LoadCSVFile(Path("offen.csv"), true));
    EXPECT_EQ(Names(table), QStringList({"Field1", "Field2", "Field3", "Field4", "Field5", "Field6"}));
    EXPECT_EQ(table.RowCount(), 1);
}

namespace
{

// A mapping table as the import wizard fills it.
std::unique_ptr<TKX_MemTable> IeMapping(const std::vector<std::pair<QString, QString>> &pairs)
{
    auto mapping = std::make_unique<TKX_MemTable>(std::vector<TKX_FieldDef>{
        {QStringLiteral("CSVField"), TKX_FieldType::String, 255}, {QStringLiteral("ProfilField"), TKX_FieldType::String, 255}});
    mapping->Open();
    for (const auto &[csv, profile] : pairs) {
        mapping->Append();
        mapping->SetValue(QStringLiteral("CSVField"), csv);
        mapping->SetValue(QStringLiteral("ProfilField"), profile);
        mapping->Post();
    }
    return mapping;
}

} // namespace

// The import makes one bar per record: the row from the row column's digits (else the last row
// plus one), dates and costs from their columns; a value that does not convert is reported with
// record, column and text, never dropped unsaid.
TEST_F(IeDocumentTest, ImportedRecordsBecomeBarsAndUnreadableValuesAreReported)
{
    ASSERT_TRUE(WriteFileAtomic(Path("import.csv"),
                                EncodeWindows1252(QStringLiteral("Zeile;Text;Beginn;Betrag\r\n"
                                                                 "Pos12;Mauern;04.03.2024;1.234,50\r\n"
                                                                 ";Putz;05.03.2024;\r\n"
                                                                 "7;Estrich;31.02.2024;zwölf\r\n"
                                                                 "1.5;Dach;06.03.2024;10\r\n"))));
    TKX_CsvTable table;
    m_exchange.CSVFieldDelimiter = QStringLiteral(";");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    m_exchange.FirstRowFields = true;
    m_exchange.CSVTable = &table;
    ASSERT_TRUE(m_exchange.LoadCSVFile(Path("import.csv"), true));
    const auto mapping = IeMapping({{"zeile", "Zeilennummer"}, {"Text", "Vorgang"}, {"Beginn", "anfang"}, {"Betrag", "Kosten"}});
    m_exchange.ImportTable = mapping.get();
    m_exchange.BarDocument = &m_document;

    EXPECT_EQ(m_exchange.ImportFromFile(QString()), 1);
    EXPECT_EQ(m_exchange.ImportProblems(),
              (std::vector<TKX_ImportProblem>{{3, "Beginn", "31.02.2024"}, {3, "Betrag", "zwölf"}, {4, "Zeile", "1.5"}}));
    EXPECT_EQ(m_exchange.ImportProblemsText(),
              QStringLiteral("Folgende Werte konnten nicht übernommen werden:\r\n"
                             "Zeile 3, Spalte Beginn: \"31.02.2024\"\r\nZeile 3, Spalte Betrag: \"zwölf\"\r\n"
                             "Zeile 4, Spalte Zeile: \"1.5\""));
    ASSERT_EQ(Bars().Count(), 4);
    struct Expected {
        int row;
        QString text;
        TDateTime start;
        double costs;
    };
    // Bars stay ordered by row.
    const Expected expected[] = {{7, "Estrich", 0, 0}, {8, "Dach", Day(3, 6, 8), 10}, {12, "Mauern", Day(3, 4, 8), 1234.5},
                                 {13, "Putz", Day(3, 5, 8), 0}};
    for (int i = 0; i < 4; ++i) {
        const TKX_BarNode &bar = *Bars().GetItem(i);
        EXPECT_EQ(bar.Row, expected[i].row) << i;
        EXPECT_EQ(bar.FieldValues().FindByDisplayName(QStringLiteral("Vorgang"))->PlainText(), expected[i].text) << i;
        EXPECT_DOUBLE_EQ(bar.StartDate, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(bar.Costs, expected[i].costs) << i;
        // The bar whose start did not read stays without dates; a start alone makes a dated bar.
        EXPECT_EQ(bar.Kind, i == 0 ? bkUndated : bkStandard) << i;
    }
}

// Packing: the plan file as zip archive beside it (a valid archive holding the plan's bytes);
// without the packing flags the plan file itself; a missing plan file fails and sends no mail.
TEST_F(IeDocumentTest, ThePlanFileIsPackedAsZipArchiveAndMailed)
{
    const QString plan = Path("Rohbau.kvd");
    const QByteArray planBytes("[Header]\r\nVersion=3.0\r\nTitel=B\xFC" "ro\r\n");
    ASSERT_TRUE(WriteFileAtomic(plan, planBytes));
    m_document.SetFileName(plan);
    std::vector<TKX_MailMessage> sent;
    m_exchange.MailHandOff = [&](const TKX_MailMessage &mail, QString *) {
        sent.push_back(mail);
        return true;
    };
    m_exchange.OnMAPIProps = [](QString &recipient, QString &name, QString &subject, QString &body, bool &,
                                const QStringList &clients, int &index) {
        EXPECT_EQ(clients.size(), 1);
        EXPECT_EQ(index, 0);
        recipient = QStringLiteral("bauleiter@example.org");
        name = QStringLiteral("Bauleiter");
        subject = QStringLiteral("Terminplan");
        body = QStringLiteral("anbei der Plan");
    };
    m_exchange.BarDocument = &m_document;
    m_exchange.IEType = ieKVD;
    m_exchange.Ziped = true;
    m_exchange.SetSendByEmail(true);
    ASSERT_EQ(m_exchange.ExportFile(Path("ignored.csv")), 0);
    const QString zip = Path("Rohbau.zip");
    EXPECT_EQ(m_exchange.LastFileName(), zip);

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_TRUE(unzip.waitForFinished(20000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("Rohbau.kvd")});
    ASSERT_TRUE(unzip.waitForFinished(20000));
    EXPECT_EQ(unzip.readAllStandardOutput(), planBytes);

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].To, QStringLiteral("bauleiter@example.org"));
    EXPECT_EQ(sent[0].Subject, QStringLiteral("Terminplan"));
    EXPECT_EQ(sent[0].Body, QStringLiteral("anbei der Plan"));
    EXPECT_EQ(sent[0].Attachments, QStringList({zip}));

    // Not packed: the plan file itself goes.
    m_exchange.Ziped = false;
    ASSERT_EQ(m_exchange.ExportFile(Path("ignored.csv")), 0);
    EXPECT_EQ(m_exchange.LastFileName(), plan);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Attachments, QStringList({plan}));

    // A mail program that cannot be started fails the export.
    m_exchange.MailHandOff = [](const TKX_MailMessage &, QString *) { return false; };
    EXPECT_EQ(m_exchange.ExportFile(Path("ignored.csv")), -1);

    // A missing plan file: -1, no mail, no archive.
    m_exchange.Ziped = true;
    m_document.SetFileName(Path("Fehlt.kvd"));
    m_exchange.MailHandOff = [&](const TKX_MailMessage &mail, QString *) {
        sent.push_back(mail);
        return true;
    };
    EXPECT_EQ(m_exchange.ExportFile(Path("ignored.csv")), -1);
    EXPECT_EQ(m_exchange.LastFileName(), Path("Fehlt.zip"));
    EXPECT_FALSE(QFile::exists(Path("Fehlt.zip")));
    EXPECT_EQ(sent.size(), 2u);
}

// Without a mail handler nothing is sent and the export succeeds.
TEST_F(IeDocumentTest, WithoutMailHandlerNothingIsSent)
{
    NewBar(Day(3, 4), 1);
    ExportColumns({"Vorgang"});
    int handed = 0;
    m_exchange.MailHandOff = [&](const TKX_MailMessage &, QString *) { return ++handed > 0; };
    m_exchange.SetSendByEmail(true);
    EXPECT_EQ(m_exchange.ExportFile(Path("m.csv")), 0);
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(QFile::exists(Path("m.csv")));
}

// One-line texts set into formatted values through the kept template come out exactly as
// SetValue makes them: stored RTF, shown texts and font.
TEST_F(IeDocumentTest, FormattedValuesFromTheTemplateEqualThoseOfSetValue)
{
    const QStringList texts = {QStringLiteral("Mauerwerk EG"), QStringLiteral("Wände für 500 €"),
                               QStringLiteral("Łódź"),         QStringLiteral("Tab\tdanach"),
                               QStringLiteral("a\\b}c"),      QStringLiteral("  Blanks  "),
                               QStringLiteral("zwei\nZeilen"), QStringLiteral("{FONT ;Arial;8;0;}"),
                               QStringLiteral("x|y"),           QString()};
    TKX_FormattedValueMaker maker;
    for (const QString &text : texts) {
        TKX_BarNode *made = NewBar(Day(3, 4), 1);
        TKX_BarNode *set = NewBar(Day(3, 4), 1);
        TKX_CalendarField &byMaker = *made->FieldValues().FindByDisplayName(QStringLiteral("Notiz"));
        TKX_CalendarField &bySetValue = *set->FieldValues().FindByDisplayName(QStringLiteral("Notiz"));
        maker.SetText(byMaker, text);
        bySetValue.SetValue(text);
        EXPECT_EQ(byMaker.Value(), bySetValue.Value()) << text.toStdString();
        EXPECT_EQ(byMaker.PlainText(), bySetValue.PlainText()) << text.toStdString();
        EXPECT_EQ(byMaker.RichText(), bySetValue.RichText()) << text.toStdString();
        EXPECT_EQ(byMaker.FontName(), bySetValue.FontName()) << text.toStdString();
        EXPECT_EQ(byMaker.FontSize(), bySetValue.FontSize()) << text.toStdString();
    }
    // Plain values are set as they are.
    TKX_CalendarField &plain = *NewBar(Day(3, 4), 1)->FieldValues().FindByDisplayName(QStringLiteral("Vorgang"));
    maker.SetText(plain, QStringLiteral("Putz"));
    EXPECT_EQ(plain.PlainText(), QStringLiteral("Putz"));
}

// What the export writes, the import makes again: rows, texts (formatted ones included), start
// dates and costs, with every record reported by its progress.
TEST_F(IeDocumentTest, ExportedBarsComeBackThroughTheImport)
{
    struct Source {
        int row;
        QString text;
        QString note;
        TDateTime start;
        QString costs;
    };
    const Source sources[] = {{1, "Baustelle einrichten", "Kran; \"stellen\"", Day(3, 4, 8), "1250,5"},
                              {3, "Aushub, Baugrube", "Größe €", Day(3, 11, 8), ""},
                              {4, "Bodenplatte", "", Day(3, 18, 8), "99"}};
    for (const Source &source : sources) {
        TKX_BarNode *bar = NewBar(source.start, 2);
        bar->SetRow(source.row);
        SetText(*bar, QStringLiteral("Vorgang"), source.text);
        SetText(*bar, QStringLiteral("Notiz"), source.note);
        SetText(*bar, QStringLiteral("Kosten"), source.costs);
    }
    m_exchange.CSVQuote = QStringLiteral("\"");
    m_exchange.CSVFieldDelimiter = QStringLiteral(";");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    m_exchange.FirstRowFields = true;
    m_exchange.IncludeLineNumber = true;
    ExportColumns({"Vorgang", "Notiz", "Anfang", "Kosten"});
    ASSERT_EQ(m_exchange.ExportFile(Path("rund.csv")), 0);

    Bars().ClearBars();
    TKX_CsvTable table;
    m_exchange.CSVTable = &table;
    ASSERT_TRUE(m_exchange.LoadCSVFile(Path("rund.csv"), true));
    const auto mapping = IeMapping({{"ROW", "Zeilennummer"}, {"VORGANG", "Vorgang"}, {"NOTIZ", "Notiz"},
                                    {"ANFANG", "Anfang"}, {"KOSTEN", "Kosten"}});
    m_exchange.ImportTable = mapping.get();
    std::vector<std::pair<int, int>> progress;
    m_exchange.onProgress = [&](int position, int last) { progress.emplace_back(position, last); };
    EXPECT_EQ(m_exchange.ImportFromFile(QString()), 0);
    EXPECT_TRUE(m_exchange.ImportProblems().empty());
    EXPECT_EQ(m_exchange.ImportProblemsText(), QString());
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_EQ(Bars().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TKX_BarNode &bar = *Bars().GetItem(i);
        EXPECT_EQ(bar.Row, sources[i].row) << i;
        EXPECT_EQ(bar.FieldValues().FindByDisplayName(QStringLiteral("Vorgang"))->PlainText(), sources[i].text) << i;
        EXPECT_EQ(bar.FieldValues().FindByDisplayName(QStringLiteral("Notiz"))->PlainText(), sources[i].note) << i;
        EXPECT_DOUBLE_EQ(bar.StartDate, sources[i].start) << i;
        EXPECT_DOUBLE_EQ(bar.Costs, sources[i].costs.isEmpty() ? 0 : TryStrToFloat(sources[i].costs).value()) << i;
        EXPECT_EQ(bar.Kind, bkStandard) << i;
    }
}

// Costs, settled amount and percent and the duration in minutes are read from their columns'
// digits (the costs first, as the columns stand); an amount that is no number is reported.
TEST_F(IeDocumentTest, SettledValuesAndMinutesAreImportedFromTheirColumns)
{
    AddColumn(QStringLiteral("Abgerechnet"), 6, 2);
    AddColumn(QStringLiteral("Prozent"), 7, 2);
    AddColumn(QStringLiteral("Minuten"), 9, 1);
    ASSERT_TRUE(WriteFileAtomic(Path("werte.csv"), QByteArray("K,A,P,M,\r\n"
                                                              "1000,\"500,25 EUR\",,960 min,\r\n"
                                                              "200,,40 %,,\r\n"
                                                              ",offen,,,\r\n")));
    TKX_CsvTable table;
    m_exchange.FirstRowFields = true;
    m_exchange.CSVTable = &table;
    ASSERT_TRUE(m_exchange.LoadCSVFile(Path("werte.csv"), true));
    const auto mapping =
        IeMapping({{"K", "Kosten"}, {"A", "Abgerechnet"}, {"P", "Prozent"}, {"M", "Minuten"}});
    m_exchange.ImportTable = mapping.get();
    m_exchange.BarDocument = &m_document;
    EXPECT_EQ(m_exchange.ImportFromFile(QString()), 1);
    EXPECT_EQ(m_exchange.ImportProblems(), (std::vector<TKX_ImportProblem>{{3, "A", "offen"}}));
    ASSERT_EQ(Bars().Count(), 3);
    const TKX_BarNode &first = *Bars().GetItem(0);
    EXPECT_DOUBLE_EQ(first.Costs, 1000);
    EXPECT_DOUBLE_EQ(first.SettledAmount, 500.25);
    EXPECT_EQ(first.DurationMinutes, 960);
    const TKX_BarNode &second = *Bars().GetItem(1);
    EXPECT_DOUBLE_EQ(second.Costs, 200);
    EXPECT_DOUBLE_EQ(second.SettledPercent, 40);
    EXPECT_DOUBLE_EQ(second.SettledAmount, 80);
    const TKX_BarNode &third = *Bars().GetItem(2);
    EXPECT_EQ(third.Row, 3);
    EXPECT_DOUBLE_EQ(third.SettledAmount, 0);
    EXPECT_EQ(third.Kind, bkUndated);
    EXPECT_EQ(third.FieldValues().FindByDisplayName(QStringLiteral("Abgerechnet"))->PlainText(), QStringLiteral("offen"));
}

// The message names the first 20 values and counts the rest (a text without digits is no
// amount; one with digits is read from them).
TEST_F(IeDocumentTest, TheProblemMessageNamesTwentyValuesAndCountsTheRest)
{
    QByteArray csv("Betrag\r\n");
    for (int i = 1; i <= 22; ++i)
        csv += "offen " + QByteArray(1, char('a' + i)) + "\r\n";
    ASSERT_TRUE(WriteFileAtomic(Path("viele.csv"), csv));
    TKX_CsvTable table;
    m_exchange.FirstRowFields = true;
    m_exchange.CSVTable = &table;
    ASSERT_TRUE(m_exchange.LoadCSVFile(Path("viele.csv"), true));
    const auto mapping = IeMapping({{"Betrag", "Kosten"}});
    m_exchange.ImportTable = mapping.get();
    m_exchange.BarDocument = &m_document;
    EXPECT_EQ(m_exchange.ImportFromFile(QString()), 1);
    EXPECT_EQ(m_exchange.ImportProblems().size(), 22u);
    const QStringList lines = m_exchange.ImportProblemsText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[1], QStringLiteral("Zeile 1, Spalte Betrag: \"offen b\""));
    EXPECT_EQ(lines[20], QStringLiteral("Zeile 20, Spalte Betrag: \"offen u\""));
    EXPECT_EQ(lines[21], QStringLiteral("... und 2 weitere"));
}

// A long text is written whole (no column cuts it), and a row number from the file beyond what a
// plan holds is refused and reported, the record taking the next row.
TEST_F(IeDocumentTest, LongTextsStayWholeAndHugeRowsAreRefused)
{
    const QString longText = QString(QStringLiteral("Mauerwerk ")).repeated(30).trimmed();
    ASSERT_EQ(longText.size(), 299);
    SetText(*NewBar(Day(3, 4), 1), QStringLiteral("Vorgang"), longText);
    m_exchange.FirstRowFields = true;
    m_exchange.IncludeLineNumber = true;
    ExportColumns({"Vorgang"});
    ASSERT_EQ(m_exchange.ExportFile(Path("lang.csv")), 0);
    TKX_CsvTable loaded = LoadBack(Path("lang.csv"));
    ASSERT_EQ(loaded.RowCount(), 1);
    EXPECT_EQ(Row(loaded, 0), QStringList({QStringLiteral("1"), longText}));

    Bars().ClearBars();
    ASSERT_TRUE(WriteFileAtomic(Path("zeilen.csv"), QByteArray("ROW,VORGANG,\r\n5,a,\r\n999999,b,\r\n0,c,\r\n")));
    TKX_CsvTable table;
    m_exchange.CSVTable = &table;
    ASSERT_TRUE(m_exchange.LoadCSVFile(Path("zeilen.csv"), true));
    const auto mapping = IeMapping({{"ROW", "Zeilennummer"}, {"VORGANG", "Vorgang"}});
    m_exchange.ImportTable = mapping.get();
    EXPECT_EQ(m_exchange.ImportFromFile(QString()), 1);
    EXPECT_EQ(m_exchange.ImportProblems(),
              (std::vector<TKX_ImportProblem>{{2, "ROW", "999999"}, {3, "ROW", "0"}}));
    ASSERT_EQ(Bars().Count(), 3);
    EXPECT_EQ(Bars().GetItem(0)->Row, 5);
    EXPECT_EQ(Bars().GetItem(1)->Row, 6);
    EXPECT_EQ(Bars().GetItem(2)->Row, 7);
    EXPECT_LT(m_document.RowCount(), 1000);
}

namespace
{

// An example plan read into the document and exported to the file as the export wizard writes it:
// all its profile's columns, the row numbers and the header line, values quoted and parted by ";".
void ExportExample(const char *example, TKX_BarDocument &document, TKX_IEBarDocument &exchange, const QString &file)
{
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") +
                                                           QString::fromLatin1(example)));
    exchange.BarDocument = &document;
    exchange.CSVQuote = QStringLiteral("\"");
    exchange.CSVFieldDelimiter = QStringLiteral(";");
    exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    exchange.FirstRowFields = true;
    exchange.IncludeLineNumber = true;
    for (int i = 0; i < document.Profile().Count(); ++i)
        exchange.ExportFields.push_back(document.Profile().GetField(i));
    ASSERT_EQ(exchange.ExportFile(file), 0) << example;
}

// The display names of a profile's columns in column order.
QStringList IeCaptions(const TKX_ProfilDef &profile)
{
    QStringList captions;
    for (int i = 0; i < profile.Count(); ++i)
        captions << profile.GetField(i)->Name();
    return captions;
}

} // namespace

// The automatic assignment pairs a file's column with the profile column of the same name,
// whatever the letter case and whether a blank stands as blank, "_" (as loading writes it) or
// "~"; the export's row-number column finds the row-number entry.
TEST(CsvFieldNames, BlanksMayStandAsUnderscoreOrTilde)
{
    struct Case {
        const char *Field;
        const char *Column;
        bool Names;
    };
    const Case cases[] = {
        {"KOSTEN_ABGERECHNET", "Kosten abgerechnet", true},
        {"KOSTEN_ABGER._%", "Kosten abger. %", true},
        {"DAUER_IN_MINUTEN", "Dauer in Minuten", true},
        {"Weg~Start", "WEG START", true},
        {"ERLEDIGT_%", "Erledigt %", true},
        {"A_B", "A_B", true},
        {"ROW", "Zeilennummer", true},
        {"row", "ZEILENNUMMER", true},
        {"KOSTEN", "Kosten abgerechnet", false},
        {"KOSTEN_ABGERECHNET", "Kostenabgerechnet", false},
        {"ROW", "Vorgang", false},
        {"ZEILE", "Zeilennummer", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvFieldNamesColumn(QString::fromUtf8(c.Field), QString::fromUtf8(c.Column)), c.Names)
            << c.Field << " / " << c.Column;
}

// Each example plan exported with all its profile's columns, row number and header line as the
// export wizard writes them: loading the file back, every column of the file names a column of
// the plan's profile again (or the row-number entry).
TEST(CsvFieldNames, EachExamplesExportFindsItsColumnsAgain)
{
    QTemporaryDir dir;
    for (const char *example : {"rohbau-lindenstrasse.kvd", "sige-kita-muehlbach.kvd", "SiGePlan sige-kita-muehlbach.kvd",
                                "zeitwege-ortsumgehung.kvd"}) {
        TKX_BarDocument document;
        TKX_IEBarDocument exchange;
        const QString file = dir.filePath(QString::fromLatin1(example) + QStringLiteral(".csv"));
        ASSERT_NO_FATAL_FAILURE(ExportExample(example, document, exchange, file));
        TKX_ProfilDef &profile = document.Profile();
        ASSERT_GT(profile.Count(), 5) << example;
        QStringList captions = IeCaptions(profile);
        captions << QStringLiteral("Zeilennummer");

        TKX_CsvTable table;
        exchange.CSVTable = &table;
        ASSERT_TRUE(exchange.LoadCSVFile(file, true)) << example;
        ASSERT_EQ(table.ColumnCount(), profile.Count() + 1) << example;
        for (int c = 0; c < table.ColumnCount(); ++c) {
            const QString &name = table.Column(c).Name;
            const auto named = std::find_if(captions.cbegin(), captions.cend(),
                                            [&name](const QString &caption) { return CsvFieldNamesColumn(name, caption); });
            ASSERT_NE(named, captions.cend()) << example << ": " << name.toStdString();
            // The column it names is its own: the one written at this place.
            EXPECT_EQ(int(named - captions.cbegin()), c == 0 ? profile.Count() : c - 1)
                << example << ": " << name.toStdString();
        }
    }
}

// Each example plan exported with all its profile's columns and the row numbers, as the export
// wizard writes it, and imported into the same plan emptied, every column paired by name as the
// import wizard pairs them: every record comes in without a word of loss, each bar in the row of
// its place in the plan's row order (the row titles of a plan with groups are outline numbers
// such as "1.1", which name no row), and every value comes back as the plan held it, the
// coordination symbols of a health-and-safety plan ("QUADRAT;255") among them.
TEST(CsvFieldNames, EachExamplesExportComesBackThroughTheImport)
{
    QTemporaryDir dir;
    for (const char *example : {"rohbau-lindenstrasse.kvd", "sige-kita-muehlbach.kvd", "SiGePlan sige-kita-muehlbach.kvd",
                                "zeitwege-ortsumgehung.kvd"}) {
        const QString plan = QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + QString::fromLatin1(example);
        TKX_BarDocument source;
        TKX_IEBarDocument exchange;
        const QString file = dir.filePath(QString::fromLatin1(example) + QStringLiteral(".csv"));
        ASSERT_NO_FATAL_FAILURE(ExportExample(example, source, exchange, file));
        TKX_ProfilDef &profile = source.Profile();
        const QStringList captions = IeCaptions(profile);

        // A bar's values by column. The minutes follow from the bar's duration once it is read
        // (the examples keep an older text there for their one-day bars), so they are left out.
        const auto valuesOf = [&](const TKX_BarNode &bar) {
            QStringList values;
            for (int c = 0; c < profile.Count(); ++c) {
                if (profile.GetField(c)->Link() == blkDurationMinutes)
                    continue;
                const TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(captions[c]);
                values << (value ? value->PlainText().simplified() : QString());
            }
            // The coordination symbol the bar draws, kept apart from its column's text.
            values << bar.CoordinationText();
            return values.join(u'|');
        };
        // What the plan held, bar by bar in row order: its place among the rows and its values.
        const TKX_BarNodeItems &sourceBars = source.GetActiveLayer()->Bars();
        QStringList expected;
        int place = 0;
        int lastRow = -1;
        for (int i = 0; i < sourceBars.Count(); ++i) {
            const TKX_BarNode &bar = *sourceBars.GetItem(i);
            if (bar.Row != lastRow)
                ++place;
            lastRow = bar.Row;
            expected << QString::number(place) + u'|' + valuesOf(bar);
        }

        TKX_BarDocument target;
        target.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        ASSERT_TRUE(TKX_PlanFileReader(target).LoadFromFile(plan));
        target.GetActiveLayer()->Bars().ClearBars();
        TKX_CsvTable table;
        TKX_IEBarDocument reader;
        reader.BarDocument = &target;
        reader.CSVQuote = exchange.CSVQuote;
        reader.CSVFieldDelimiter = exchange.CSVFieldDelimiter;
        reader.CSVRecordDelimiter = exchange.CSVRecordDelimiter;
        reader.FirstRowFields = true;
        reader.CSVTable = &table;
        ASSERT_TRUE(reader.LoadCSVFile(file, true)) << example;
        std::vector<std::pair<QString, QString>> pairs;
        for (int c = 0; c < table.ColumnCount(); ++c)
            for (const QString &caption : captions + QStringList{QStringLiteral("Zeilennummer")})
                if (CsvFieldNamesColumn(table.Column(c).Name, caption)) {
                    pairs.emplace_back(table.Column(c).Name, caption);
                    break;
                }
        ASSERT_EQ(int(pairs.size()), table.ColumnCount()) << example;
        const auto mapping = IeMapping(pairs);
        reader.ImportTable = mapping.get();
        EXPECT_EQ(reader.ImportFromFile(QString()), 0) << example;
        EXPECT_EQ(reader.ImportProblemsText(), QString()) << example;

        const TKX_BarNodeItems &targetBars = target.GetActiveLayer()->Bars();
        QStringList imported;
        for (int i = 0; i < targetBars.Count(); ++i) {
            const TKX_BarNode &bar = *targetBars.GetItem(i);
            imported << QString::number(bar.Row) + u'|' + valuesOf(bar);
        }
        EXPECT_EQ(imported, expected) << example;
    }
}

// A plan with groups exports its row titles as outline numbers ("1", "1.1", "1.2", "2"), which
// name no row: imported again, every record comes in without a word of loss, in row order, the
// bars of one row in one row.
TEST_F(IeDocumentTest, OutlineNumbersOfTheExportComeBackInRowOrder)
{
    // As the export writes a plan with a group (rows 1 to 3) and a bar after it (row 4), two
    // bars standing in the last row.
    ASSERT_TRUE(WriteFileAtomic(Path("gruppen.csv"), QByteArray("\"ROW\";\"VORGANG\"\r\n\"1\";\"Rohbau\"\r\n"
                                                                "\"1.1\";\"Mauern\"\r\n\"1.2\";\"Decke\"\r\n"
                                                                "\"2\";\"Dach\"\r\n\"2\";\"Kran\"\r\n")));
    m_exchange.CSVQuote = QStringLiteral("\"");
    m_exchange.CSVFieldDelimiter = QStringLiteral(";");
    m_exchange.CSVRecordDelimiter = QString(QChar(u'\0'));
    m_exchange.FirstRowFields = true;
    m_exchange.BarDocument = &m_document;
    Bars().ClearBars();
    TKX_CsvTable table;
    m_exchange.CSVTable = &table;
    ASSERT_TRUE(m_exchange.LoadCSVFile(Path("gruppen.csv"), true));
    const auto mapping = IeMapping({{"ROW", "Zeilennummer"}, {"VORGANG", "Vorgang"}});
    m_exchange.ImportTable = mapping.get();
    EXPECT_EQ(m_exchange.ImportFromFile(QString()), 0);
    EXPECT_EQ(m_exchange.ImportProblemsText(), QString());
    QStringList rows;
    for (int i = 0; i < Bars().Count(); ++i)
        rows << QStringLiteral("%1 %2").arg(Bars().GetItem(i)->Row).arg(
                    Bars().GetItem(i)->FieldValues().FindByDisplayName(QStringLiteral("Vorgang"))->PlainText());
    EXPECT_EQ(rows, QStringList({QStringLiteral("1 Rohbau"), QStringLiteral("2 Mauern"), QStringLiteral("3 Decke"),
                                 QStringLiteral("4 Dach"), QStringLiteral("4 Kran")}));
}
