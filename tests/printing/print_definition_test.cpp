/*
 * Checks how a print definition gets into its ini-style file and out of it again. Reading starts
 * from a definition that already holds defaults, takes over what the file stores, and keeps the
 * dates within the plan bounds passed in. The tests write either raw text through WriteFile or a
 * filled definition through WritePrintDefinition, then compare the fields or look at the stored
 * keys with TKX_IniFile. The last tests cover the file name rules and the ordering of the two
 * ends. Tests that touch files use their own temporary folder, so they share only the plan bounds
 * below.
 */
#include "printing/print_definition.h"

#include "foundation/date_helpers.h"
#include "foundation/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The plan bounds for the reading tests. Dates in the test data are chosen against them:
// 01.01.2026 lies before the start, 01.01.2027 after the end.
const TDateTime kPlanStart = EncodeDate(2026, 3, 2);
const TDateTime kPlanEnd = EncodeDate(2026, 9, 30);

// Writes a print definition file from CR LF lines; its path.
QString WriteFile(const QTemporaryDir &dir, const QStringList &lines)
{
    const QString name = dir.filePath(QStringLiteral("plan.PRD"));
    // The file is opened without the Text flag, so the CR LF pairs reach the disk unchanged on
    // each platform. The function returns a value, so a failed open can only be an EXPECT; ASSERT
    // needs a void function. QFile closes and flushes when it goes out of scope, before the caller
    // reads the path.
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return name;
}

// What a stored file gives over the plan's defaults, key by key.
TEST(PrintDefinitionTest, StoredValuesAreKeptInsideThePlan)
{
    struct Case {
        const char *name;
        QStringList lines;
        std::function<void(const TKX_PrintDefinition &)> check;
    };
    // One list entry that holds three lines. It has to come first in a case, because the keys
    // after it belong to the [Einstellung] section it opens.
    const QString type = QStringLiteral("[System]\r\nType=Brentwick Korvina Print Definition\r\n[Einstellung]");
    const std::vector<Case> cases = {
        {"a from date before the plan shows the plan's start, a to date that does not parse its end",
         {type, QStringLiteral("DatumVon=01.01.2026"), QStringLiteral("DatumBis=31.02.x")},
         [](const TKX_PrintDefinition &d) {
             EXPECT_EQ(d.DatumVon, kPlanStart);
             EXPECT_EQ(d.DatumBis, kPlanEnd);
         }},
        {"dates inside the plan read by the stored pattern",
         {type, QStringLiteral("ShortDateFormat=yyyy-mm-dd"), QStringLiteral("DatumVon=2026-04-07"),
          QStringLiteral("DatumBis=2026-05-08")},
         [](const TKX_PrintDefinition &d) {
             // In the stored pattern "mm" is the month, so 2026-04-07 is 7 April. Both dates lie
             // inside the plan and come back unclamped.
             EXPECT_EQ(d.DatumVon, EncodeDate(2026, 4, 7));
             EXPECT_EQ(d.DatumBis, EncodeDate(2026, 5, 8));
         }},
        {"a to date after the plan shows the plan's end",
         {type, QStringLiteral("DatumBis=01.01.2027")},
         [](const TKX_PrintDefinition &d) { EXPECT_EQ(d.DatumBis, kPlanEnd); }},
        {"a row scaling of 0 leaves 100",
         {type, QStringLiteral("SkalierungNeu=0")},
         [](const TKX_PrintDefinition &d) { EXPECT_EQ(d.Skalierung, 100); }},
        {"times, view, pages and options",
         {type, QStringLiteral("DarstellungNeu=2"), QStringLiteral("ZeitVon=06:00:00"), QStringLiteral("ZeitBis=18:00:00"),
          QStringLiteral("Stunde=12"), QStringLiteral("Monate=4"), QStringLiteral("SkalierungNeu=150"),
          QStringLiteral("Linien=1"), QStringLiteral("PrintActiveLayer=0"), QStringLiteral("OptColWidth=0"),
          QStringLiteral("WayStart=1,5"), QStringLiteral("WayEnd=7,25")},
         [](const TKX_PrintDefinition &d) {
             EXPECT_EQ(d.Darstellung, 2);
             // Times are fractions of a day: 06:00:00 is 6/24 = 0.25 and 18:00:00 is 18/24 = 0.75.
             EXPECT_DOUBLE_EQ(d.ZeitVon, 0.25);
             EXPECT_DOUBLE_EQ(d.ZeitBis, 0.75);
             EXPECT_EQ(d.Stunde, 12);
             EXPECT_EQ(d.Monate, 4);
             // With view 2 the count per page comes from Stunde (12), not from Monate (4); the two
             // differ so that a mix-up shows.
             EXPECT_EQ(d.PerPage(), 12);
             EXPECT_EQ(d.Skalierung, 150);
             EXPECT_TRUE(d.Linien);
             EXPECT_FALSE(d.PrintActiveLayer);
             EXPECT_FALSE(d.OptColWidth);
             // The file stores decimals with a comma, so "1,5" must read as 1.5 whatever the
             // locale of the machine.
             EXPECT_DOUBLE_EQ(d.WayStart, 1.5);
             EXPECT_DOUBLE_EQ(d.WayEnd, 7.25);
         }},
        {"a stored output name of the program's own files is guarded",
         {type, QStringLiteral("Datei=/daten/plan.KVD")},
         [](const TKX_PrintDefinition &d) { EXPECT_EQ(d.Datei, QStringLiteral("/daten/plan.PRN")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TKX_PrintDefinition definition;
        // The dates are preset to the plan's, as the defaults that a case without date keys starts
        // from.
        definition.DatumVon = kPlanStart;
        definition.DatumBis = kPlanEnd;
        ASSERT_TRUE(ReadPrintDefinition(WriteFile(dir, c.lines), definition, kPlanStart, kPlanEnd));
        c.check(definition);
    }
}

// A file of another type (such as one holding only the printer keys) is ignored as a whole.
TEST(PrintDefinitionTest, AFileOfAnotherTypeIsIgnored)
{
    QTemporaryDir dir;
    // The first variant has no type at all, the second a wrong one; both are followed by valid
    // keys that must not be taken over.
    for (const QString &type : {QStringLiteral("[Einstellung]"), QStringLiteral("[System]\r\nType=Other\r\n[Einstellung]")}) {
        TKX_PrintDefinition definition;
        EXPECT_FALSE(ReadPrintDefinition(WriteFile(dir, {type, QStringLiteral("SkalierungNeu=150"), QStringLiteral("Drucker=2")}),
                                         definition, kPlanStart, kPlanEnd));
        // 100 and -1 are what a fresh definition holds, so neither the 150 nor the 2 from the file
        // got through.
        EXPECT_EQ(definition.Skalierung, 100);
        EXPECT_EQ(definition.Drucker, -1);
    }
}

// Writing changes only its keys: other keys and sections of the file stay.
TEST(PrintDefinitionTest, WritingKeepsOtherKeysAndReadsBackTheSame)
{
    QTemporaryDir dir;
    // The file exists before the write, with a foreign section and a foreign key inside the very
    // section that is written to.
    const QString name = WriteFile(dir, {QStringLiteral("[Eigenes]"), QStringLiteral("Wert=7"), QStringLiteral("[Einstellung]"),
                                         QStringLiteral("Fremd=ja")});
    TKX_PrintDefinition written;
    written.Formular = 1;
    written.Datei = QStringLiteral("/out/plan.pdf");
    // Both dates must lie inside the plan, or the later read would clamp them and the comparison
    // would fail.
    written.DatumVon = EncodeDate(2026, 4, 1);
    written.DatumBis = EncodeDate(2026, 6, 30);
    written.ZeitVon = 0.25;
    written.ZeitBis = 0.5;
    written.Stunde = 6;
    written.Monate = 2;
    written.Skalierung = 80;
    written.Darstellung = 5;
    written.Linien = written.ActView = written.FitToPage = written.FooterAfterLastRow = true;
    written.OptColWidth = written.PrintActiveLayer = false;
    written.Drucker = 1;
    // Longer than the 32 characters that are stored. The cut falls right after "von ", so the
    // expected value ends in a space.
    written.DruckerName = QStringLiteral("Ein Drucker mit einem Namen von mehr als 32 Zeichen");
    written.DruckerPapier = 8;
    written.DruckerOrient = 1;
    written.WayStart = 0.5;
    written.WayEnd = 12.125;
    ASSERT_TRUE(WritePrintDefinition(name, written));

    const TKX_IniFile file(name);
    EXPECT_EQ(file.ReadString(QStringLiteral("Eigenes"), QStringLiteral("Wert")), QStringLiteral("7"));
    EXPECT_EQ(file.ReadString(QStringLiteral("Einstellung"), QStringLiteral("Fremd")), QStringLiteral("ja"));
    const std::vector<std::pair<const char *, const char *>> keys = {
        {"Formular", "1"},       {"ShortDateFormat", "dd.mm.yyyy"}, {"Datei", "/out/plan.pdf"},
        {"Stunde", "6"},         {"DatumVon", "01.04.2026"},        {"DatumBis", "30.06.2026"},
        {"ZeitVon", "06:00:00"}, {"ZeitBis", "12:00:00"},           {"Monate", "2"},
        {"SkalierungNeu", "80"}, {"DarstellungNeu", "5"},           {"Linien", "1"},
        {"FitToPage", "1"},      {"FooterAfterLastRow", "1"},       {"PrintActiveLayer", "0"},
        {"OptColWidth", "0"},    {"ActView", "1"},                  {"Drucker", "1"},
        {"DruckerName", "Ein Drucker mit einem Namen von "},        {"DruckerPapier", "8"},
        {"DruckerOrient", "1"},  {"WayStart", "0,5"},               {"WayEnd", "12,125"},
    };
    for (const auto &[key, value] : keys)
        EXPECT_EQ(file.ReadString(QStringLiteral("Einstellung"), QString::fromLatin1(key)), QString::fromUtf8(value)) << key;
    EXPECT_EQ(file.ReadString(QStringLiteral("System"), QStringLiteral("Type")),
              QStringLiteral("Brentwick Korvina Print Definition"));

    TKX_PrintDefinition read;
    ASSERT_TRUE(ReadPrintDefinition(name, read, kPlanStart, kPlanEnd));
    // The file holds just the first 32 characters of the name, so the expected side is cut the
    // same way before comparing.
    written.DruckerName.truncate(32);
    // Compares the fields as one tuple. A field added to the definition is checked here only once
    // it is added to this list.
    const auto fields = [](const TKX_PrintDefinition &d) {
        return std::make_tuple(d.Formular, d.Datei, d.DatumVon, d.DatumBis, d.ZeitVon, d.ZeitBis, d.Stunde, d.Monate,
                               d.Skalierung, d.Darstellung, d.Linien, d.ActView, d.FitToPage, d.FooterAfterLastRow,
                               d.OptColWidth, d.PrintActiveLayer, d.Drucker, d.DruckerName, d.DruckerPapier,
                               d.DruckerOrient, d.WayStart, d.WayEnd);
    };
    EXPECT_EQ(fields(read), fields(written));
}

// The preview writes only the printer keys, with no type.
TEST(PrintDefinitionTest, ThePrinterPartIsWrittenAlone)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("plan.PRD"));
    // Drucker is left unset, which is why the file is expected to hold Drucker=-1.
    TKX_PrintDefinition definition;
    definition.DruckerName = QStringLiteral("korvina-test");
    definition.DruckerPapier = 9;
    definition.DruckerOrient = 0;
    ASSERT_TRUE(WritePrintDefinitionPrinter(name, definition));
    const TKX_IniFile file(name);
    EXPECT_EQ(file.ReadSections(), QStringList{QStringLiteral("Einstellung")});
    EXPECT_EQ(file.ReadSectionValues(QStringLiteral("Einstellung")),
              (QStringList{QStringLiteral("Drucker=-1"), QStringLiteral("DruckerName=korvina-test"),
                           QStringLiteral("DruckerPapier=9"), QStringLiteral("DruckerOrient=0")}));
}

// The extension is compared without regard to case, and only the last one is replaced: "a.b.exe"
// becomes "a.b.PRN". Other names, including one without an extension, pass unchanged.
TEST(PrintDefinitionTest, OutputNeverTakesTheNameOfTheProgramsOwnFiles)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/p/plan.kvd"), QStringLiteral("/p/plan.PRN")},
        {QStringLiteral("/p/plan.SET"), QStringLiteral("/p/plan.PRN")},
        {QStringLiteral("/p/plan.prd"), QStringLiteral("/p/plan.PRN")},
        {QStringLiteral("/p/a.b.exe"), QStringLiteral("/p/a.b.PRN")},
        {QStringLiteral("/p/plan.txt"), QStringLiteral("/p/plan.txt")},
        {QStringLiteral("/p/plan.pdf"), QStringLiteral("/p/plan.pdf")},
        {QStringLiteral("/p/plan"), QStringLiteral("/p/plan")},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(GuardOutputFileName(typed), expected) << typed.toStdString();
    // The base name keeps its case and only the extension changes; an empty plan name gives an
    // empty result.
    EXPECT_EQ(PrintDefinitionFileName(QStringLiteral("/p/Plan.kvd")), QStringLiteral("/p/Plan.PRD"));
    EXPECT_EQ(PrintDefinitionFileName(QString()), QString());
}

// From after to is stored the other way round, date and time exchanged whole.
TEST(PrintDefinitionTest, EndsInTheWrongOrderAreExchanged)
{
    TKX_PrintDefinition d;
    // On equal dates the times decide: 14:00 to 08:00 on 10 March becomes 08:00 to 14:00.
    d.DatumVon = d.DatumBis = EncodeDate(2026, 3, 10);
    d.ZeitVon = 14.0 / 24;
    d.ZeitBis = 8.0 / 24;
    d.OrderEnds();
    EXPECT_DOUBLE_EQ(d.ZeitVon, 8.0 / 24);
    EXPECT_DOUBLE_EQ(d.ZeitBis, 14.0 / 24);
    // Now the range runs from 10 March 08:00 to 9 March 14:00. After the exchange 14:00 stays with
    // 9 March, although it is the later time of day; sorting dates and times separately would give
    // 08:00 here.
    d.DatumBis = EncodeDate(2026, 3, 9);
    d.OrderEnds();
    EXPECT_EQ(d.DatumVon, EncodeDate(2026, 3, 9));
    EXPECT_DOUBLE_EQ(d.ZeitVon, 14.0 / 24);
    EXPECT_EQ(d.DatumBis, EncodeDate(2026, 3, 10));
    EXPECT_DOUBLE_EQ(d.ZeitBis, 8.0 / 24);
}

} // namespace
