/*
 * Checks the reading and writing of plan files, from the text helpers up to whole documents. The
 * first tests feed literal strings to the line, key and date functions. The PlanFileTest cases
 * mostly fill m_document through BuildPlan, write it as a file, bytes or lines, read that into a
 * document from NewDocument, and compare values or a second writing with the first. The
 * PlanHeaderCompletionTest cases add a data folder with a calendar and a profile, and check what
 * the reader completes, reports and hands to an attached TKX_PlanHeader.
 */
#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/working_day.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_writer_test_access.h"
#include "plan_file_fixture.h"

#include "../support/link_test_fixture.h"
#include "common/test_support.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_lines.h"
#include "document/planfile/plan_file_values.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/text_codec.h"
#include "plan_reading_seam.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace planfiletest;

// Encodes each text to a single line and decodes it again. The way back is not exact: a "|" in the
// text cannot be told from an encoded break, so the expected text is derived by the same folding
// instead of being the input itself.
TEST(PlanFileValuesTest, LineTextsComeBackWithEveryBreakAndMarkAsCrLf)
{
    const QString texts[] = {
        QStringLiteral("plain"),      QStringLiteral("a\r\nb"),     QStringLiteral("a\rb\nc"),
        QStringLiteral("a|b"),        QStringLiteral("a\\|b"),      QStringLiteral("a\\\r\nb"),
        QStringLiteral("a\\\\\r\nb"), QStringLiteral("x\\\\|y"),    QStringLiteral("{\\rtf1\\ansi x\\par\r\n}"),
        QStringLiteral("end\\"),      QStringLiteral("||\r\n\r\n"),
    };
    for (const QString &text : texts) {
        const QString encoded = EncodeLineText(text);
        // A raw CR or LF in the encoded text would end the key's line early in the file.
        EXPECT_FALSE(encoded.contains(QLatin1Char('\r')) || encoded.contains(QLatin1Char('\n'))) << text.toStdString();
        // Every line break comes back as CR LF, and so does every mark the text held.
        QString expected = text;
        // CR LF has to shrink to LF first; were lone CRs replaced before that, the pair would
        // count as two breaks. "a\rb\nc" becomes "a\nb\nc" here.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Marks join the breaks before these are widened, so "||\r\n\r\n" ends as four CR LF
        // pairs.
        expected.replace(QLatin1Char('|'), QLatin1Char('\n')).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(DecodeLineText(encoded), expected) << text.toStdString();
    }
    // Files of other writers: every "|" is a line break, backslashes elsewhere stay.
    EXPECT_EQ(DecodeLineText(QStringLiteral("a|b\\par c")), QStringLiteral("a\r\nb\\par c"));
    // The length 3 is passed because a C string would end at the NUL. Encoding drops the NUL and
    // keeps the text behind it.
    EXPECT_EQ(EncodeLineText(QString::fromUtf8("a\0b", 3)), QStringLiteral("ab"));
}

TEST(PlanFileValuesTest, RtfOnlyWithTheHeaderAndTimesRoundedToTheMillisecond)
{
    // The header counts with blanks before it and in either case, but not after other text.
    // "Ortfeuerwehr" holds the letters "rtf" and must still pass as plain text.
    EXPECT_TRUE(BeginsWithRtfHeader(QStringLiteral("{\\rtf1\\ansi x}")));
    EXPECT_TRUE(BeginsWithRtfHeader(QStringLiteral("  {\\RTF1 x}")));
    EXPECT_FALSE(BeginsWithRtfHeader(QStringLiteral("Ortfeuerwehr")));
    EXPECT_FALSE(BeginsWithRtfHeader(QStringLiteral("text {\\rtf1 x}")));
    const TDateTime two = EncodeDateTime(2024, 3, 4, 14, 0, 0);
    // 1e-9 days are 0.0864 milliseconds, less than half a millisecond, so both neighbours round
    // back to 14:00 exactly.
    EXPECT_EQ(RoundToMillisecond(two - 1e-9), two);
    EXPECT_EQ(RoundToMillisecond(two + 1e-9), two);
    // 14:00 is a day fraction of 0.58333..., which decimal text cuts off. Rounding after the parse
    // restores the very same double, so exact comparison of dates remains possible.
    EXPECT_EQ(RoundToMillisecond(StrToFloatSafe(FloatToStr(two))), two);
}

TEST(PlanFileLinesTest, SectionNumbersAndKeyPrefixes)
{
    // The index picks the number within the section name: 0 the one before the underscore, 1 the
    // one behind it. A number that is not there gives -1, which keeps it apart from a real 0 as in
    // "[Item2_0]".
    EXPECT_EQ(SectionNumber(0, QStringLiteral("[Item12_3]")), 12);
    EXPECT_EQ(SectionNumber(1, QStringLiteral("[Item12_3]")), 3);
    EXPECT_EQ(SectionNumber(2, QStringLiteral("[Item12_3]")), -1);
    EXPECT_EQ(SectionNumber(0, QStringLiteral("[Layer]")), -1);
    // Too many digits end at 999999999, which still fits an int, instead of overflowing.
    EXPECT_EQ(SectionNumber(0, QStringLiteral("[Layer99999999999999]")), 999999999);
    EXPECT_TRUE(KeyStartsWith(QStringLiteral("COLOR2"), "Color"));
}

// Keys are folded once to upper-case ASCII and then compared with upper-case names. The cases
// below pin down the characters outside ASCII, where folding and plain upper-casing could part
// ways.
TEST(PlanFileLinesTest, KeysFoldAsQtComparesThemWithoutRegardToCase)
{
    const TKX_LineKey key(u"dtBalkenVom");
    EXPECT_EQ(key.Folded(), "DTBALKENVOM");
    EXPECT_TRUE(key.Is("DTBALKENVOM"));
    // Is wants the whole key, StartsWith only its beginning.
    EXPECT_FALSE(key.Is("DTBALKEN"));
    EXPECT_TRUE(key.StartsWith("DTBALKEN"));
    // The Kelvin sign and the long s fold to "k" and "s"; the sharp s to nothing ASCII.
    EXPECT_FALSE(TKX_LineKey(u"Bal\u212Aen\u017Eicht").Is("BALKENSICHT"));
    // The line before has U+017E, a z with caron, in place of the long s U+017F. The two are
    // neighbours in Unicode, and only the long s may match.
    EXPECT_TRUE(TKX_LineKey(u"Bal\u212Aen\u017Ficht").Is("BALKENSICHT"));
    // A character without an ASCII fold becomes 0x7F, which keeps its place in the key. The
    // literal is split before "E" because E is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(TKX_LineKey(u"Stra\u00DFe").Folded(), "STRA\x7f" "E");
    // The sharp s is one character and is not widened to "SS".
    EXPECT_FALSE(TKX_LineKey(u"Stra\u00DFe").Is("STRASSE"));
    // U+1D400 takes two UTF-16 units, so it leaves two 0x7F marks. The split before "B" has the
    // same reason as the one before "E".
    EXPECT_EQ(TKX_LineKey(u"a\U0001D400b").Folded(), "A\x7f\x7f" "B");
    // A key longer than the names is none of them, but may begin with one.
    const QString longKey = QStringLiteral("Spalte") + QString(60, QLatin1Char('x'));
    const TKX_LineKey cut(longKey);
    // The key has 66 characters and is cut to kMaxLength when folded.
    EXPECT_EQ(cut.Folded().size(), size_t(TKX_LineKey::kMaxLength));
    EXPECT_TRUE(cut.StartsWith("SPALTE"));
    // Even its own folded text does not match a cut key, since the characters lost in the cut
    // could differ.
    EXPECT_FALSE(cut.Is(cut.Folded()));
    enum Name { A, B, C, None };
    static constexpr std::array<std::pair<std::string_view, Name>, 3> table = {{{"ALPHA", A}, {"BETA", B}, {"GAMMA", C}}};
    // Find gets its tables in sorted order; this stops the build when an entry is put in the wrong
    // place.
    static_assert(KeyTableSorted(table));
    EXPECT_EQ(TKX_LineKey(u"beta").Find(table, None), B);
    EXPECT_EQ(TKX_LineKey(u"Gamma").Find(table, None), C);
    // The beginning of a name is no match: "gam" gives the fallback value passed as second
    // argument, as the empty key does.
    EXPECT_EQ(TKX_LineKey(u"gam").Find(table, None), None);
    EXPECT_EQ(TKX_LineKey(u"").Find(table, None), None);
}

// Runs each text through TKX_FileDateFormat under each pattern and takes ParseDateByFormat as the
// reference, so the two must agree on bad input as well as on good.
TEST(PlanFileValuesTest, FileDatesReadAsTheDatePatternReadsThem)
{
    // Every text under every pattern gives what ParseDateByFormat gives.
    const QString patterns[] = {
        QStringLiteral("dd.mm.yyyy"), QStringLiteral("DD.MM.YYYY"), QStringLiteral("d/m/yy"),
        QStringLiteral("yyyy-mm-dd"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("dd.mm.yy"),
        QStringLiteral("dd.mm.yyyy hh:nn"), QStringLiteral("ddmmyyyy"), QStringLiteral("dd.mm.yyyyy"),
        QStringLiteral("dd.mm-yyyy"), QStringLiteral("dd.dd.yyyy"), QStringLiteral("dd.mm.yyyy."),
    };
    // Besides proper dates there are days that do not exist, wrong or missing separators, too many
    // digits, digits that are not ASCII, blanks around the date and text behind it.
    const QString texts[] = {
        QStringLiteral("20.01.2025"), QStringLiteral(" 5.3.2024 "), QStringLiteral("05.03.24"),
        QStringLiteral("2025-01-20"), QStringLiteral("31.02.2025"), QStringLiteral("00.01.2025"),
        QStringLiteral("20.01.0000"), QStringLiteral("20-01-2025"), QStringLiteral("20.01/2025"),
        QStringLiteral("20.01.20255"), QStringLiteral("123.01.2025"), QStringLiteral("x"),
        QString(), QStringLiteral("1.1.2025x"), QStringLiteral("20.1.2025"),
        QStringLiteral("2.10.2025"), QStringLiteral("20..2025"), QStringLiteral("20.01.2025."),
        QStringLiteral("01/12/2025"), QStringLiteral("12/31/2025"), QStringLiteral("20a01a2025"),
        QStringLiteral("20.13.2025"), QStringLiteral("29.02.2024"), QStringLiteral("29.02.2023"),
        QStringLiteral("20 01 2025"), QStringLiteral("\u0662\u0660.01.2025"), QStringLiteral("20.01.2025 08:30"),
        QStringLiteral("2025.01.20"), QStringLiteral("\t20.01.2025\r"),
    };
    for (const QString &pattern : patterns) {
        TKX_FileDateFormat format;
        format.SetPattern(pattern);
        EXPECT_EQ(format.Pattern(), pattern);
        for (const QString &text : texts) {
            // The value is a view into a longer line, as a reader of lines would hold it. The "9"
            // right behind it shows up reading past the end: "20.01.202" plus one digit too many
            // would give another date or none.
            const QString line = QStringLiteral("BalkenBis=") + text + QStringLiteral("9");
            // "BalkenBis=" has 10 characters, so the view starts right behind the equals sign.
            const QStringView value = QStringView(line).sliced(10, text.size());
            // Only the reference gets the trimmed text; Parse has to skip blanks, tabs and CR
            // around the value itself.
            EXPECT_EQ(format.Parse(value), ParseDateByFormat(text.trimmed(), pattern))
                << pattern.toStdString() << " " << text.toStdString();
        }
    }
    // Without SetPattern the format is dd.mm.yyyy.
    const TKX_FileDateFormat standard;
    EXPECT_EQ(standard.Pattern(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(standard.Parse(u"20.01.2025"), EncodeDate(2025, 1, 20));
    // 2023 is no leap year, and a date that does not exist reads as 0.
    EXPECT_EQ(standard.Parse(u"29.02.2023"), 0);
    // A two-digit year is accepted under the four-digit pattern too: 24 reads as 2024.
    EXPECT_EQ(standard.Parse(u"05.03.24"), EncodeDate(2024, 3, 5));
}

// Saves the plan, loads it, compares the two documents field by field, then saves the loaded one
// and compares the files. The last step also catches differences in values that the comparison in
// between does not name.
TEST_F(PlanFileTest, PlanSavesAndLoadsBackWithEqualBarsLinksAndDatesAndSavesAgainByteIdentical)
{
    BuildPlan();
    // A key the program does not know, put on one row. It has to come back on row 3 and must not
    // turn up on row 2.
    m_document.Layers().GetItem(0)->GetRow(3)->ForeignKeys.append(QStringLiteral("ZEILE=7"));
    const QString first = m_dir.filePath(QStringLiteral("plan.kvd"));
    ASSERT_TRUE(SavePlanFile(m_document, first));
    const auto before = LinkRows(m_document);
    // Stops here if the plan has no links to lose; two empty lists would compare as equal further
    // down.
    ASSERT_EQ(before.size(), 6u);

    auto loaded = NewDocument();
    ASSERT_TRUE(TKX_PlanFileReader(*loaded).LoadFromFile(first));
    // Prints the text of each loading error, which says more than a wrong count would.
    for (int i = 0; i < loaded->LoadingErrors().Count(); ++i)
        ADD_FAILURE() << loaded->LoadingErrors().GetItem(i)->Text.toStdString();
    EXPECT_EQ(loaded->Title, m_document.Title);
    EXPECT_EQ(loaded->Comment, m_document.Comment);
    EXPECT_EQ(loaded->ProjectLeader, m_document.ProjectLeader);
    EXPECT_EQ(loaded->ProjectStart(), m_document.ProjectStart());
    EXPECT_EQ(loaded->ProjectEnd(), m_document.ProjectEnd());
    ASSERT_EQ(loaded->Layers().Count(), 3); // working, target/actual and the added layer
    EXPECT_EQ(loaded->Layers().GetItem(0)->Name, QStringLiteral("Soll"));
    EXPECT_EQ(loaded->Layers().GetItem(0)->ForeignKeys, QStringList{QStringLiteral("FREMD=1")});
    EXPECT_TRUE(loaded->Layers().GetItem(0)->GetRow(3)->OwnSettings());
    EXPECT_EQ(loaded->Layers().GetItem(0)->GetRow(3)->ForeignKeys, QStringList{QStringLiteral("ZEILE=7")});
    EXPECT_TRUE(loaded->Layers().GetItem(0)->GetRow(2)->ForeignKeys.empty());
    EXPECT_EQ(loaded->Layers().GetItem(0)->GetRow(3)->Color(), 0x00FF00);
    for (int l = 0; l < 3; ++l) {
        const TKX_BarNodeItems &want = m_document.Layers().GetItem(l)->Bars();
        const TKX_BarNodeItems &got = loaded->Layers().GetItem(l)->Bars();
        // Ends the test on unequal counts, because the loop below uses the same index in both
        // lists.
        ASSERT_EQ(got.Count(), want.Count());
        for (int i = 0; i < want.Count(); ++i) {
            const TKX_BarNode &w = *want.GetItem(i);
            const TKX_BarNode &g = *got.GetItem(i);
            SCOPED_TRACE(testing::Message() << "layer " << l << " bar " << i);
            EXPECT_EQ(g.Row, w.Row);
            EXPECT_EQ(g.Kind, w.Kind);
            EXPECT_EQ(g.StartDate, w.StartDate);
            EXPECT_EQ(g.EndDate, w.EndDate);
            EXPECT_EQ(g.Duration, w.Duration);
            EXPECT_EQ(g.DurationType, w.DurationType);
            // Serials are written with 15 significant digits.
            EXPECT_EQ(FloatToStr(g.Serial()), FloatToStr(w.Serial()));
            EXPECT_EQ(g.FixedMilestone, w.FixedMilestone);
            EXPECT_EQ(g.CoordinationText(), w.CoordinationText());
            // The two documents hold different bar objects, so parents are compared by their row,
            // with 0 for a bar without parent.
            EXPECT_EQ(g.ParentBar ? g.ParentBar->Row : 0, w.ParentBar ? w.ParentBar->Row : 0);
            EXPECT_EQ(ValueText(g, "Spalte1"), ValueText(w, "Spalte1"));
            EXPECT_EQ(ValueText(g, "Spalte2"), ValueText(w, "Spalte2"));
        }
    }
    // Checked against a literal as well: the umlauts and the dash have to get through the
    // single-byte encoding of the file.
    EXPECT_EQ(ValueText(*loaded->Layers().GetItem(0)->Bars().GetItem(1), "Spalte1"),
              QString::fromUtf8("Schalung für Wände – Öl"));
    EXPECT_EQ(LinkRows(*loaded), before);

    const QString second = m_dir.filePath(QStringLiteral("again.kvd"));
    ASSERT_TRUE(SavePlanFile(*loaded, second));
    // Compared inside EXPECT_TRUE, so that a failure does not print the bytes of both files.
    EXPECT_TRUE(testsupport::readFileBytes(second) == testsupport::readFileBytes(first));
    // After a failure the temporary folder stays, and the two files can be compared by hand.
    m_dir.setAutoRemove(!HasFailure());
}

// The plan is written to bytes once per version, and reading those bytes sets the expected result.
// The variants with other line ends and block sizes are then held against that first reading.
TEST_F(PlanFileTest, BytesWithAnyLineEndsReadAsTheSamePlan)
{
    // The file's bytes as this program writes them (CR LF) and as other writers may (LF, CR):
    // each reads into the plan that writes the same bytes again, in versions 3.0 and 2.0, also
    // when the text is decoded in blocks so small that sections, link records and the bar texts
    // of the older version run over many of them.
    BuildPlan();
    const QString type = QString::fromLatin1(kPlanType);
    for (const bool version20 : {false, true}) {
        const QByteArray bytes = TKX_PlanFileWriter(m_document).WritePlanBytes(type, version20);
        // Makes sure that the bytes hold a character outside ASCII, so the decoding in small
        // blocks is put to some use.
        ASSERT_TRUE(bytes.contains("\xFC")); // an umlaut of the texts, as Windows-1252
        auto first = NewDocument();
        TKX_PlanFileReader(*first).ReadPlanBytes(bytes);
        // The yardstick is what the first reading writes again, not the bytes themselves.
        const QByteArray expected = TKX_PlanFileWriter(*first).WritePlanBytes(type, version20);
        // Only version 3.0 has to come back without errors and with the same bytes. For 2.0 the
        // readings merely have to agree with each other.
        if (!version20) {
            EXPECT_EQ(first->LoadingErrors().Count(), 0);
            EXPECT_TRUE(expected == bytes);
        }
        for (const char *end : {"\r\n", "\n", "\r"}) {
            // With blocks of one byte the CR and the LF of a pair arrive in different blocks and
            // must still count as one line end.
            for (const std::size_t blockBytes : {std::size_t(0), std::size_t(1), std::size_t(200)}) {
                auto loaded = NewDocument();
                // replace() changes the array it is called on, so it works on a copy and the next
                // round starts from CR LF again.
                TKX_PlanFileReader(*loaded).ReadPlanBytes(QByteArray(bytes).replace("\r\n", end), blockBytes);
                // The number of errors is compared with the first reading instead of 0, since 2.0
                // is not required to read without any.
                EXPECT_EQ(loaded->LoadingErrors().Count(), first->LoadingErrors().Count()) << end << blockBytes;
                EXPECT_TRUE(TKX_PlanFileWriter(*loaded).WritePlanBytes(type, version20) == expected)
                    << end << " in blocks of " << blockBytes << (version20 ? " (2.0)" : " (3.0)");
            }
        }
    }
}

TEST_F(PlanFileTest, ShapesTravelWithThePlanFile)
{
    BuildPlan();
    // floor drops the time of day; plus 2 gives the third day of the day list.
    const TDateTime from = std::floor(m_document.DayList()->GetStartDateTime()) + 2; // shapes span whole days
    m_document.Annotations().Shapes().AddShape(QStringLiteral("Baugrube"), 2, 3, from, from + 5, true, bsCross, 255);
    const QString path = m_dir.filePath(QStringLiteral("shapes.kvd"));
    ASSERT_TRUE(SavePlanFile(m_document, path));

    auto loaded = NewDocument();
    ASSERT_TRUE(TKX_PlanFileReader(*loaded).LoadFromFile(path));
    // Ends the test if the shape is missing, before GetItem(0) is used.
    ASSERT_EQ(loaded->Annotations().Shapes().Count(), 1);
    const TKX_Shape *shape = loaded->Annotations().Shapes().GetItem(0);
    EXPECT_EQ(shape->Caption(), QStringLiteral("Baugrube"));
    EXPECT_EQ(shape->RowFrom(), 2);
    EXPECT_EQ(shape->RowTo(), 3);
    EXPECT_DOUBLE_EQ(shape->DateFrom(), from);
    EXPECT_DOUBLE_EQ(shape->DateTo(), from + 5);
}

// Looks at the raw bytes. The round trips would also pass if writer and reader shared the same
// wrong encoding or line end.
TEST_F(PlanFileTest, WrittenFileIsWindows1252WithCrLfAndEscapedTexts)
{
    BuildPlan();
    const QString path = m_dir.filePath(QStringLiteral("plan.kvd"));
    ASSERT_TRUE(SavePlanFile(m_document, path));
    const QByteArray bytes = testsupport::readFileBytes(path);
    EXPECT_TRUE(bytes.startsWith("[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n"));
    // With CR LF an empty line reads as LF CR LF, so two LFs in a row can only come from a bare
    // LF.
    EXPECT_FALSE(bytes.contains("\n\n")); // every line ends in CR LF
    // In Windows-1252 FC is the small u umlaut and C4 the capital A umlaut, one byte each; UTF-8
    // would need two.
    EXPECT_TRUE(bytes.contains("Projekt=Rohbau M\xFCller / Bauteil \xC4\r\n"));
    EXPECT_TRUE(bytes.contains("COMMENT=Zeile 1|Zeile 2\r\n"));
    // The backslash is written as it stands, next to a line break that became "|".
    EXPECT_TRUE(bytes.contains("BalkenKoordination=K\\1|B\r\n"));
    EXPECT_TRUE(bytes.contains("[LinkTabelle]\r\nLinkVon0="));
}

namespace
{

// A plan as another program might write it: sections in another order, an unknown section
// without a closing empty line, extra keys, a link record cut short by the next section, and
// values that are no numbers.
const char *kForeignPlan =
    "[System]\n"
    "Type=Brentwick Korvina\n"
    "Version=3.0\n"
    "\n"
    "[Layer0]\n"
    "Name=Arbeitsebene\n"
    "Farbe=1\n"
    "\n"
    "[Projektkopf]\n"
    "Projekt=Stra\xDF" "enbau\n"
    "DTDatumVon=0\n"
    "DatumVon=01.03.2024\n"
    "DatumBis=28.06.2024\n"
    "ZEILENZEHLER=20\n"
    "ACTIVELAYER=abc\n"
    "SETTINGFILE=..\\..\\Windows\\evil.set\n"
    "Fremd=egal\n"
    "\n"
    "[Item2_0]\n"
    "Spalte1=Erdarbeiten f\xFCr Geb\xE4ude{FONT ;Arial;8;0;}\n"
    "Spalte5=Ortfeuerwehr\n"
    "BalkenVom=05.03.2024\n"
    "BalkenBis=07.03.2024\n"
    "BalkenTimeVom=08:00\n"
    "BalkenTimeBis=17:00\n"
    "BalkenDauer=3\n"
    "BalkenDauerTyp=x\n"
    "BalkenTyp=0\n"
    "MeinSchluessel=42\n"
    "[Unbekannt]\n"
    "a=1\n"
    "b=2\n"
    "[Item1_0]\n"
    "Spalte1=Baustelle einrichten\n"
    "DTBalkenVom=45355,3333333333\n"
    "DTBalkenBis=45355,7083333333\n"
    "BalkenDauer=1\n"
    "BalkenTyp=0\n"
    "\n"
    "[LinkTabelle]\n"
    "LinkVon0=1\n"
    "LinkNach0=2\n"
    "LinkWert0=1\n"
    "LinkTyp0=2\n"
    "LinkVon1=2\n"
    "LinkNach1=1\n"
    "[Item3_0]\n"
    "Spalte1=Nachzuegler\n"
    "BalkenTyp=5\n";

} // namespace

// Loads the plan above from a real file, once per line end, and checks what the reader makes of
// its gaps, unknown keys and values that are no numbers.
TEST_F(PlanFileTest, ForeignFileWithCrLfLfOrCrLoadsFully)
{
    for (const char *lineEnd : {"\r\n", "\n", "\r"}) {
        // Shown as hex, because a bare CR or LF in the trace would not be visible.
        SCOPED_TRACE(QByteArray(lineEnd).toHex().toStdString());
        QByteArray bytes(kForeignPlan);
        bytes.replace("\n", lineEnd);
        const QString path = m_dir.filePath(QStringLiteral("fremd.kvd"));
        ASSERT_TRUE(testsupport::writeFileBytes(path, bytes));

        auto document = NewDocument();
        ASSERT_TRUE(TKX_PlanFileReader(*document).LoadFromFile(path));
        EXPECT_EQ(document->Title, QString::fromUtf8("Straßenbau"));
        EXPECT_EQ(document->RowCount(), 20);
        // Only the file name of the path in the file is kept; the folders before it are dropped.
        EXPECT_EQ(document->SettingFile, QStringLiteral("evil.set"));
        // DTDatumVon is 0 and so gives no date; the start comes from the text key DatumVon.
        EXPECT_EQ(document->ProjectStart(), Day(3, 1));
        const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
        EXPECT_EQ(layer.Name, QStringLiteral("Arbeitsebene"));
        // "Farbe" is no key of a layer, so it is kept to be written again, with its name in upper
        // case.
        EXPECT_EQ(layer.ForeignKeys, QStringList{QStringLiteral("FARBE=1")});
        ASSERT_EQ(layer.Bars().Count(), 3);

        // "[Item2_0]" is row 2 of layer 0. Its section ends at the next header, without an empty
        // line.
        const TKX_BarNode &earth = *layer.GetRow(2)->GetMainBar();
        // The font mark in braces at the end of the value is cut off.
        EXPECT_EQ(ValueText(earth, "Spalte1"), QString::fromUtf8("Erdarbeiten für Gebäude"));
        EXPECT_EQ(ValueText(earth, "Spalte5"), QStringLiteral("Ortfeuerwehr"));
        // The letters "rtf" inside a word are no RTF header, so the text must not give the field
        // data type 6.
        EXPECT_NE(earth.FieldValues().FindByName(QStringLiteral("Spalte5"))->DataType(), 6);
        // This bar has no DT keys: its start is put together from BalkenVom and BalkenTimeVom, its
        // end from BalkenBis and BalkenTimeBis.
        EXPECT_EQ(earth.StartDate, Start(3, 5));
        EXPECT_EQ(earth.EndDate, End(3, 7));
        // "BalkenDauerTyp=x" is no number and falls back to working days.
        EXPECT_EQ(earth.DurationType, TKX_DurationType::WorkingDays);
        EXPECT_EQ(earth.ForeignKeys(), QStringList{QStringLiteral("MEINSCHLUESSEL=42")});

        const TKX_BarNode &site = *layer.GetRow(1)->GetMainBar();
        EXPECT_EQ(site.StartDate, Start(3, 4)); // 45355,3333333333 is 4 March 2024, 8:00
        // The ten decimals lie about 3 microseconds before 17:00. The comparison is exact, so the
        // reader has to round that gap away.
        EXPECT_EQ(site.EndDate, End(3, 4));     // and 17:00, not 16:59

        ASSERT_NE(layer.GetRow(3)->GetMainBar(), nullptr); // read after the unknown section
        // The section has BalkenTyp=5 and no dates.
        EXPECT_EQ(layer.GetRow(3)->GetMainBar()->Kind, bkUndated);

        const auto links = LinkRows(*document);
        // Record 1 has LinkVon1 and LinkNach1 but neither LinkWert1 nor LinkTyp1, and the
        // incomplete record makes no link.
        ASSERT_EQ(links.size(), 1u); // the second record ends at the next section header
        EXPECT_EQ(links[0].from, 1);
        EXPECT_EQ(links[0].to, 2);
        // LinkTyp0=2 reads as end to start, LinkWert0=1 as the wait.
        EXPECT_EQ(links[0].type, ltEndStart);
        EXPECT_EQ(links[0].wait, 1);
    }
}

// Deletes Spalte3 so that a column's place in the list and the number in its name differ from
// there on: Spalte4 is the third column.
TEST_F(PlanFileTest, ColumnWidthsAndExpandFlagsGoByNameAndNumber)
{
    // Both documents need the same columns and zoom scale, or the widths and flags would not fit
    // when read back. A failing ASSERT leaves only the lambda, not the test.
    const auto prepare = [](TKX_BarDocument &document) {
        document.ZoomScale = 2;
        ASSERT_TRUE(document.Profile().DeleteByIntName(QStringLiteral("Spalte3")));
    };
    prepare(m_document);
    BuildPlan();
    m_document.Profile().FindByIntName(QStringLiteral("Spalte4"))->SetExpanded(false);
    QStringList lines = WritePlan(m_document);

    // indexOf matches the whole line against the expression, hence the ".*" at the end.
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("Breite.*")));
    ASSERT_GT(first, lines.indexOf(QRegularExpression(QStringLiteral("ProjektBis=.*"))));
    QStringList keys;
    // Four columns are left, which makes four width lines followed by four flag lines.
    for (qsizetype i = first; i < first + 8; ++i)
        keys << lines[i].section(QLatin1Char('='), 0, 0);
    EXPECT_EQ(keys, QString("BreiteSpalte1 BreiteSpalte2 BreiteSpalte4 BreiteSpalte5 ExpandSpalte1 ExpandSpalte2 "
                            "ExpandSpalte4 ExpandSpalte5")
                        .split(QLatin1Char(' ')));
    TKX_ProfilField &second = *m_document.Profile().FindByIntName(QStringLiteral("Spalte2"));
    EXPECT_EQ(lines[first + 1], QStringLiteral("BreiteSpalte2=%1").arg(TKX_ValueServices::GetColumnWidth(m_document, second)));
    EXPECT_EQ(lines[first + 6], QStringLiteral("ExpandSpalte4=0"));
    EXPECT_TRUE(lines[first + 8].startsWith(QStringLiteral("SETTINGFILE=")));

    // Read back: the third flag goes to Spalte4; a width of 40 pixels at zoom scale 2 is 20
    // characters; a column without width key keeps its own.
    lines[first + 1] = QStringLiteral("BreiteSpalte2=40");
    // Takes out the width of Spalte5, the fourth width line. The flags move up by one line, which
    // must not matter to the reader.
    lines.removeAt(first + 3);
    auto loaded = NewDocument();
    prepare(*loaded);
    // A length set beforehand: it can only still be there after reading if the missing key left it
    // alone.
    loaded->Profile().FindByIntName(QStringLiteral("Spalte5"))->SetLength(7);
    TKX_PlanFileReader(*loaded).ReadPlan(lines);
    const TKX_ProfilDef &profile = loaded->Profile();
    EXPECT_EQ(profile.FindByIntName(QStringLiteral("Spalte2"))->Length(), 20);
    EXPECT_EQ(profile.FindByIntName(QStringLiteral("Spalte5"))->Length(), 7);
    EXPECT_FALSE(profile.FindByIntName(QStringLiteral("Spalte4"))->Expanded());
    EXPECT_TRUE(profile.FindByIntName(QStringLiteral("Spalte2"))->Expanded());
}

// Compares the encoded text with literals, where the round trip above could hide an error made the
// same way in both directions.
TEST(PlanFileValuesTest, LineTextsAreEscapedExactly)
{
    // The mark that stands for a line break is part of the case, since notes use another one than
    // the other texts.
    struct Case {
        QString text;
        QStringView mark;
        QString encoded;
    };
    // In the last case the mark "^°" already in the text stays, the CR LF becomes one more, and
    // the single "^" is left as it is.
    const Case cases[] = {
        {QStringLiteral("plain"), kLineBreakBar, QStringLiteral("plain")},
        {QStringLiteral("a\r\nb\rc\nd"), kLineBreakBar, QStringLiteral("a|b|c|d")},
        // The file has no escapes: marks and backslashes of the text stand as they are.
        {QStringLiteral("a|b"), kLineBreakBar, QStringLiteral("a|b")},
        {QStringLiteral("a\\|b"), kLineBreakBar, QStringLiteral("a\\|b")},
        {QStringLiteral("a\\\r\nb"), kLineBreakBar, QStringLiteral("a\\|b")},
        {QStringLiteral("end\\"), kLineBreakBar, QStringLiteral("end\\")},
        {QString::fromUtf8("x\\\0\n", 4), kLineBreakBar, QStringLiteral("x\\|")},
        {QString(20, QLatin1Char('\\')) + QStringLiteral("\n"), kLineBreakBar,
         QString(20, QLatin1Char('\\')) + QStringLiteral("|")},
        {QString::fromUtf8("a^°b\r\nc^d"), kNoteLineBreak, QString::fromUtf8("a^°b^°c^d")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeLineText(c.text, c.mark), c.encoded) << c.text.toStdString();
        QString pieces;
        // The variant that hands out pieces must give the same text when they are joined. The
        // views are copied inside the call, so the test does not rely on how long they stay valid.
        EncodeLineTextPieces(c.text, c.mark, [&pieces](QStringView piece) { pieces += piece; });
        EXPECT_EQ(pieces, c.encoded) << c.text.toStdString();
    }
}

// Writes bars with chosen start times under each pair of date and time pattern and looks for the
// lines that FormatDateTime predicts.
TEST_F(PlanFileTest, DatesAndTimesAreWrittenAsTheirPatternsFormatThem)
{
    const TDateTime values[] = {
        EncodeDateTime(2024, 3, 4, 0, 0, 0),
        EncodeDateTime(2024, 12, 31, 23, 59, 59) + 0.0009 / 86400, // rounds up to the next minute's edge
        EncodeDateTime(1900, 1, 1, 7, 5, 0),
        EncodeDateTime(2099, 7, 9, 12, 30, 29),
    };
    // Gives the whole plan as text in version 3.0, decoded so that it can be searched as a
    // QString.
    const auto write = [this]() {
        return DecodeWindows1252(TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(kPlanType), false));
    };
    std::vector<TKX_BarNode *> bars;
    for (const TDateTime value : values) {
        TKX_BarNode *bar = NewBar(Start(3, 4), 1);
        // Overwrites the dates of an ordinary bar directly, so that the writer meets these values
        // just as they stand.
        bar->StartDate = value;
        bar->ActualStart = value;
        bars.push_back(bar);
    }
    for (const char *datePattern : {"dd.mm.yyyy", "yyyy-mm-dd"}) {
        for (const char *timePattern : {"hh:nn", "hh:nn:ss"}) {
            // The date pattern belongs to the document, while the time pattern comes from the
            // locale settings; hence the two ways of setting them.
            m_document.SaveShortDateFormat = QString::fromLatin1(datePattern);
            TKX_LocaleSettings locale = LocaleSettings();
            locale.ShortTimeFormat = QString::fromLatin1(timePattern);
            // A named object, because the settings hold as long as it lives, here for one pass of
            // the loop.
            const TKX_LocaleSettingsScope scope(locale);
            const QString text = write();
            for (const TDateTime value : values) {
                const QString date = FormatDateTime(m_document.SaveShortDateFormat, value);
                // The CR LF in front ties the key to the start of a line; without it
                // "DTBalkenVom=" would match too. The one behind makes the value complete, so that
                // "07:05" is not found in "07:05:00".
                EXPECT_TRUE(text.contains(QStringLiteral("\r\nBalkenVom=") + date + QStringLiteral("\r\n")))
                    << datePattern << " " << date.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("\r\nBalkenIstStart=") + date + QStringLiteral("\r\n")))
                    << datePattern << " " << date.toStdString();
                const QString time = FormatDateTime(locale.ShortTimeFormat, value);
                EXPECT_TRUE(text.contains(QStringLiteral("\r\nBalkenTimeVom=") + time + QStringLiteral("\r\n")))
                    << timePattern << " " << time.toStdString();
            }
        }
    }
    m_document.SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    // Also checks the order of keys: DTBalkenBis follows directly on BalkenVom.
    EXPECT_TRUE(write().contains(QStringLiteral("\r\nBalkenVom=09.07.2099\r\nDTBalkenBis=")));
    // Written after the scope has ended, so the time is back to the pattern without seconds.
    EXPECT_TRUE(write().contains(QStringLiteral("\r\nBalkenTimeVom=07:05\r\n")));
}

namespace
{

// The two texts differ in both intervals, so a result shows which source it came from. They are
// spelled as the file spells them, hours without a leading zero, and are compared as text.
const QString kOwnTimes = QStringLiteral("7:00 - 12:00; 13:00 - 15:30");
const QString kCalendarTimes = QStringLiteral("8:00 - 12:00; 13:00 - 17:00");

// A plan file of a header section alone, with the frame of the fixture and the keys given.
QString HeaderPlan(const QString &keys)
{
    // The frame runs from serial 45352, 1 March 2024, to 45471, 28 June 2024. The keys come last
    // in the section; several need CR LF between them but none at the end.
    return QStringLiteral("[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\n"
                          "DTDatumVon=45352\r\nDTDatumBis=45471\r\n") +
           keys + QStringLiteral("\r\n");
}

} // namespace

// Plans read with the data folder of the program: the calendar and the standard profile of
// the installation lie in it.
class PlanHeaderCompletionTest : public PlanFileTest
{
protected:
    // Copies the calendar and the profile into the temporary folder and makes it the data folder.
    // The tests thus know which files exist there, and a name such as "fehlt.cal" is sure to be
    // missing.
    PlanHeaderCompletionTest()
    {
        const QString data = testsupport::programDataDir() + QStringLiteral("/SysData/");
        for (const char *name : {"D_BW.cal", "ZIVIZAV.KVF"})
            EXPECT_TRUE(
                testsupport::writeFileBytes(m_dir.filePath(QString::fromLatin1(name)),
                                            testsupport::readFileBytes(data + QString::fromLatin1(name))));
        m_document.SetDataFolder(m_dir.path());
    }

    // Documents for reading need the same data folder as m_document, or the calendar and profile
    // names in the plan would not lead to the copied files.
    std::unique_ptr<TKX_BarDocument> NewLoadingDocument() const
    {
        auto document = NewDocument();
        document->SetDataFolder(m_dir.path());
        return document;
    }

    // Turns the error list into pairs of code and text, so that one comparison covers number,
    // order and content.
    static std::vector<std::pair<int, QString>> Errors(const TKX_BarDocument &document)
    {
        std::vector<std::pair<int, QString>> errors;
        for (int i = 0; i < document.LoadingErrors().Count(); ++i)
            errors.emplace_back(document.LoadingErrors().GetItem(i)->Code,
                                document.LoadingErrors().GetItem(i)->Text);
        return errors;
    }

    // Builds the path as the messages show it, with the separators of the platform. An empty name
    // gives the folder with a separator at its end.
    QString Native(const char *name) const
    {
        return QDir::toNativeSeparators(m_dir.path() + QLatin1Char('/') + QString::fromLatin1(name));
    }
};

// Gives one weekday its own working times, writes the plan and reads it with and without a header.
// The times from the file have to win over those of D_BW.cal and the difference has to be
// reported.
TEST_F(PlanHeaderCompletionTest, OwnWorkingTimesTravelWithTheHeaderAndWinOverTheCalendar)
{
    BuildPlan();
    m_document.SetCalendarFileValue(QStringLiteral("D_BW.cal"));
    TKX_PlanHeader header;
    m_document.SetPlanHeader(&header);
    header.WorkingDay(4).TakeWorkingTimes(kOwnTimes);
    const QStringList lines = WritePlan(m_document);
    QStringList written;
    // All seven weekdays are expected in the file, not just the changed one.
    for (int weekday = 1; weekday <= 7; ++weekday)
        written
            << QStringLiteral("ARBEITSZEIT%1=%2").arg(weekday).arg(weekday == 4 ? kOwnTimes : kCalendarTimes);
    const qsizetype active = lines.indexOf(QStringLiteral("ACTIVELAYER=0"));
    ASSERT_GT(active, 0);
    // Takes eight lines: the seven weekdays and the empty line that closes the section.
    EXPECT_EQ(lines.mid(active + 1, 8), written + QStringList{QString()});
    // Version 2.0 knows no working times of its own.
    EXPECT_FALSE(WritePlanText(m_document, QString::fromLatin1(kPlanType), true)
                     .contains(QStringLiteral("ARBEITSZEIT")));

    const QString differs = QStringLiteral("CALENDAR;Die Arbeitszeit für Tag 4 welche in der Plandatei "
                                           "gespeichert ist unterscheidet sich von der "
                                           "Arbeitszeit welche in Ihrem Kalender eingetragen ist!");
    // The plan's times have to reach the calendar and the day list even if no header is attached.
    for (const bool withHeader : {true, false}) {
        SCOPED_TRACE(withHeader);
        auto loaded = NewLoadingDocument();
        TKX_PlanHeader loadedHeader;
        if (withHeader)
            loaded->SetPlanHeader(&loadedHeader);
        TKX_PlanFileReader(*loaded).ReadPlan(lines);
        // One entry only: the other six weekdays are in the file too, but equal the calendar's and
        // are not reported.
        EXPECT_EQ(Errors(*loaded), (std::vector<std::pair<int, QString>>{{lecWorkingTimeDiffers, differs}}));
        // The calendar's day takes the plan's working time, and the days follow it.
        EXPECT_EQ(WorkingTimesText(*loaded->Calendar().WorkingDay(4)), kOwnTimes);
        EXPECT_EQ(WorkingTimesText(*loaded->Calendar().WorkingDay(3)), kCalendarTimes);
        EXPECT_EQ(WorkingTimesText(*loaded->DayList()->WorkingDays().DayOf(4)), kOwnTimes);
        if (withHeader) {
            EXPECT_TRUE(loadedHeader.OwnWorkingTimes);
            EXPECT_EQ(WorkingTimesText(loadedHeader.WorkingDay(4)), kOwnTimes);
            const QStringList again = WritePlan(*loaded);
            // Writing again gives the same seven lines, so the times survive a second save.
            EXPECT_EQ(again.mid(again.indexOf(QStringLiteral("ACTIVELAYER=0")) + 1, 7), written);
        }
        // The header was declared after the document and is destroyed first, so the document must
        // let go of it here.
        loaded->SetPlanHeader(nullptr);
    }
    // m_document belongs to the fixture and outlives the header of this test.
    m_document.SetPlanHeader(nullptr);
}

TEST_F(PlanHeaderCompletionTest, WithoutOwnWorkingTimesTheHeaderTakesTheCalendars)
{
    // Keys of no weekday, and a weekday equal to the calendar's, are no working times that differ.
    const struct {
        const char *keys;
        // Whether the file counts as having working times of its own. The third case does,
        // although its times equal the calendar's: the key's presence decides, not a difference.
        bool own;
    } cases[] = {
        {"", false},
        {"ARBEITSZEIT0=1:00 - 2:00\r\nARBEITSZEIT8=1:00 - 2:00\r\nARBEITSZEIT=1:00 - 2:00", false},
        {"ARBEITSZEIT2=8:00 - 12:00; 13:00 - 17:00", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        auto loaded = NewLoadingDocument();
        TKX_PlanHeader header;
        loaded->SetPlanHeader(&header);
        for (int weekday = 1; weekday <= 7; ++weekday)
            header.WorkingDay(weekday).TakeWorkingTimes(kOwnTimes);
        // The header starts with wrong times on all days and the flag reversed, so that correct
        // values afterwards can only come from the reading.
        header.OwnWorkingTimes = !c.own;
        ReadPlanText(*loaded, 
            HeaderPlan(QStringLiteral("Kalender=D_BW.cal\r\n") + QString::fromLatin1(c.keys)));
        // Equal times are no difference, and keys without a weekday from 1 to 7 are passed over
        // without a message.
        EXPECT_TRUE(Errors(*loaded).empty());
        EXPECT_EQ(header.OwnWorkingTimes, c.own);
        for (int weekday = 1; weekday <= 7; ++weekday) {
            EXPECT_EQ(WorkingTimesText(header.WorkingDay(weekday)), kCalendarTimes) << weekday;
            EXPECT_EQ(WorkingTimesText(*loaded->Calendar().WorkingDay(weekday)), kCalendarTimes) << weekday;
        }
        loaded->SetPlanHeader(nullptr);
    }
}

// Each case pairs the calendar named in the file with the document's standard calendar, and states
// the message and the calendar file that result.
TEST_F(PlanHeaderCompletionTest, MissingCalendarOrProfileOpensWithTheStandardOne)
{
    // %1 takes the full path that was looked for, built by Native.
    const QString missing = QStringLiteral("CALENDAR;Die Kalenderdatei <%1> wurde nicht gefunden !!! Der "
                                           "Plan wird mit dem Standardkalender geöffnet.");
    const struct {
        const char *calendar;
        const char *standard;
        QString error; // empty: none
        QString taken; // the calendar file afterwards
    } cases[] = {
        {"fehlt.cal", "D_BW.cal", missing.arg(Native("fehlt.cal")), QStringLiteral("D_BW.cal")},
        {"", "D_BW.cal", missing.arg(Native("")), QStringLiteral("D_BW.cal")},
        {"d_bw.CAL", "", QString(), QStringLiteral("d_bw.CAL")},
        // A document that knows no standard calendar keeps its own, as it would with no file.
        {"", "", QString(), QString()},
        {"fehlt.cal", "", missing.arg(Native("fehlt.cal")), QStringLiteral("fehlt.cal")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.calendar << " / " << c.standard);
        auto loaded = NewLoadingDocument();
        loaded->StandardCalendar = QString::fromLatin1(c.standard);
        ReadPlanText(*loaded, 
            HeaderPlan(QStringLiteral("Kalender=") + QString::fromLatin1(c.calendar)));
        const auto errors = Errors(*loaded);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(errors, (std::vector<std::pair<int, QString>>{{lecCalendarMissing, c.error}}));
        }
        // The spelling from the file is kept: "d_bw.CAL" finds the calendar and stays written that
        // way. "fehlt.cal" without a standard calendar also stays, though it is reported as
        // missing.
        EXPECT_EQ(loaded->CalendarFile(), c.taken);
        // The name taken tells whether D_BW.cal was read. If not, the calendar has no name.
        const bool fromFile = c.taken.compare(QLatin1String("D_BW.cal"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(loaded->Calendar().Name(), fromFile ? QString::fromUtf8("Baden-Württemberg") : QString());
    }

    auto loaded = NewLoadingDocument();
    ReadPlanText(*loaded, HeaderPlan(QStringLiteral("ProfilDatei=FEHLT.KVF")));
    // Two messages in this order: the missing profile, then the switch to read-only that follows
    // from it.
    EXPECT_EQ(Errors(*loaded),
              (std::vector<std::pair<int, QString>>{
                  {lecProfileMissing,
                   QStringLiteral("PROFILE;Die Profildatei <%1> wurde nicht gefunden !!! Der Plan "
                                  "wird mit der Standardprofildatei geöffnet.")
                       .arg(Native("FEHLT.KVF"))},
                  {lecReadOnly, QStringLiteral("FILE;Ohne seine Profildatei kann der Plan nur betrachtet werden, "
                                               "damit beim Speichern keine Spaltenwerte verloren gehen!")}}));
    EXPECT_TRUE(loaded->IsReadOnly());
    // The document now names the standard profile instead of the missing file, and its columns
    // come from there.
    EXPECT_EQ(loaded->ProfileFile, QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(loaded->Profile().ProfilName(), QStringLiteral("Zivizavenplan Standard"));
    EXPECT_EQ(loaded->ProfileName, QStringLiteral("Zivizavenplan Standard"));
}

// Reads the same lines with the end marked as open and as fixed, and checks that the document, its
// day list and the header agree afterwards.
TEST_F(PlanHeaderCompletionTest, AfterReadingTheHeaderTakesTheHeadValuesAndAnOpenEndEndsWithTheLastBarsMonth)
{
    BuildPlan();
    m_document.SetCalendarFileValue(QStringLiteral("D_BW.cal"));
    m_document.ProjectActive = true;
    // A plan whose file named no end: the header's reading gave it ten years.
    m_document.SetProjectEnd(Day(3, 1) + 3700);
    // Makes the second layer active, because index 0 could also be a default value.
    m_document.Layers().GetItem(1)->SetActive(true);
    const int activeLayer = m_document.GetActiveLayer()->Index();
    ASSERT_NE(activeLayer, 0);
    const QStringList lines = WritePlan(m_document);
    // The file names no settings file, so the "brent.set" expected below must be filled in during
    // reading.
    ASSERT_TRUE(lines.contains(QStringLiteral("SETTINGFILE=")));
    const TDateTime lastBarEnd = m_document.GetBarDateRange()->End;
    // The last bar has to end in April, before its last day; only then does 30 April show that the
    // end was moved to the end of the month.
    ASSERT_GE(lastBarEnd, Day(4, 1));
    ASSERT_LT(lastBarEnd, Day(4, 30));

    for (const bool openEnd : {true, false}) {
        SCOPED_TRACE(openEnd);
        auto loaded = NewLoadingDocument();
        TKX_PlanHeader header;
        loaded->SetPlanHeader(&header);
        loaded->PasswordText = QStringLiteral("GEHEIM"); // as the type check of the file found it
        // Set before reading: the flag tells the reader to replace the end found in the file.
        header.WithoutEndDate = openEnd;
        TKX_PlanFileReader(*loaded).ReadPlan(lines);
        EXPECT_TRUE(Errors(*loaded).empty());
        const TDateTime end = openEnd ? Day(4, 30) : Day(3, 1) + 3700;
        EXPECT_EQ(loaded->ProjectEnd(), end);
        // The day list has to reach exactly to the new end, not to the one in the file.
        EXPECT_EQ(loaded->DayList()->GetDay(loaded->DayList()->Count() - 1)->Date, end);
        // The flag is used up by the reading; the end is a definite date from here on.
        EXPECT_FALSE(header.WithoutEndDate);
        EXPECT_FALSE(header.Loading);
        EXPECT_EQ(header.StartDate(), Day(3, 1));
        EXPECT_EQ(header.EndDate(), end);
        EXPECT_EQ(loaded->SettingFile, QStringLiteral("brent.set"));
        EXPECT_EQ(header.SettingFile(), QStringLiteral("brent.set"));
        EXPECT_EQ(header.Title(), m_document.Title);
        EXPECT_EQ(header.ProjectLeader(), m_document.ProjectLeader);
        EXPECT_EQ(header.Comment(), m_document.Comment);
        EXPECT_TRUE(header.ProjectActive());
        EXPECT_EQ(header.CalendarFile(), QStringLiteral("D_BW.cal"));
        EXPECT_EQ(header.Password(), QStringLiteral("GEHEIM"));
        // The header gets the layer's index, and the document has to name the same layer as
        // active.
        EXPECT_EQ(header.ActiveLayerIndex, activeLayer);
        EXPECT_EQ(loaded->GetActiveLayer()->Index(), activeLayer);
        loaded->SetPlanHeader(nullptr);
    }
}
