/*
 * Loads crew plannings from the sample file and from byte strings and checks the contractors,
 * crews and projects read, the span of their dates and the messages. Trouble has two grades: a
 * value that cannot be read becomes 0 and is listed in Faults() while loading still succeeds with
 * 0, but a damaged or foreign file gives -2, a text in Error() and no contractors. EarliestStart
 * and LatestEnd come from the dates read, and CrewPlanSpan widens them to whole months. A date of
 * 0 means no date.
 */
#include "exchange/crew_plan_file.h"
#include "exchange/crew_plan_import.h"

#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace
{

TDateTime CrewDay(int year, int month, int day)
{
    return EncodeDateTime(year, month, day, 0, 0, 0);
}

} // namespace

// The shipped sample: contractors, their crews and projects in file order, entities and the
// German decimal comma read, and the span of all projects.
TEST(CrewPlanFileTest, TheSampleReadsWithEveryContractorCrewAndProject)
{
    TKX_KolonnenPlanung planning;
    ASSERT_EQ(planning.LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/kolonnenplan-schulzentrum.xml")), 0)
        << planning.Error().toStdString();
    ASSERT_EQ(planning.Count(), 3);
    const TKX_Unternehmer &berger = planning.GetItem(0);
    EXPECT_EQ(berger.Name, QStringLiteral("Hoch- und Tiefbau Berger GmbH"));
    EXPECT_DOUBLE_EQ(berger.Eur, 1250400.5);
    EXPECT_EQ(berger.Kenn, 4711);
    ASSERT_EQ(berger.Kolonnen.size(), 2u);
    EXPECT_EQ(berger.Kolonnen[1].Name, QStringLiteral("Kolonne Bewehrung"));
    EXPECT_EQ(berger.Kolonnen[1].Platz, 2);
    ASSERT_EQ(berger.Kolonnen[0].Projekte.size(), 2u);
    const TKX_KolProjekt &first = berger.Kolonnen[0].Projekte[0];
    EXPECT_EQ(first.Kurz, QStringLiteral("SB-01"));
    EXPECT_EQ(first.Lang, QStringLiteral("Bodenplatte Bauteil A"));
    EXPECT_EQ(first.Start, CrewDay(2026, 3, 2));
    EXPECT_EQ(first.Ende, CrewDay(2026, 3, 20));
    EXPECT_EQ(first.Sach, QStringLiteral("Herr Krämer"));
    EXPECT_EQ(planning.GetItem(1).Name, QStringLiteral("Elektro Sommer & Söhne"));
    EXPECT_EQ(planning.GetItem(1).Kolonnen[0].Projekte.size(), 3u);
    // The first project starts on 2 March, so this earlier day must come from another one: the
    // span does not rely on the order in the file.
    EXPECT_EQ(planning.EarliestStart(), CrewDay(2026, 2, 23));
    EXPECT_EQ(planning.LatestEnd(), CrewDay(2026, 8, 28));
    // The plan shows the months from the earliest start to the month after the latest end.
    const TKX_CrewPlanSpan span = CrewPlanSpan(planning);
    // 23 February goes back to the 1st of its month; 28 August goes on to the end of the following
    // month, 30 September. DateOf takes off the time of day, so only the days are compared.
    EXPECT_EQ(DateOf(span.Start), CrewDay(2026, 2, 1));
    EXPECT_EQ(DateOf(span.End), CrewDay(2026, 9, 30));
}

// What the reader takes of odd lines: element names in any case, attribute names only as
// written, numbers and dates that cannot be read as 0, and lines before their parents.
TEST(CrewPlanFileTest, OddLinesReadAsTheCrewPlanningProgramMeantThem)
{
    TKX_KolonnenPlanung planning;
    ASSERT_EQ(planning.LoadFromBytes("<?xml version=\"1.0\"?>\n"
                                     "<planung>\n"
                                     "<projekt Kurz=\"vor allen\" Start=\"05.01.2026\" Ende=\"09.01.2026\"/>\n"
                                     "<kolonne Name=\"ohne Unternehmer\"/>\n"
                                     "<Unternehmer Name=\"Klein\" eur=\"12\" Kenn=\"x\">\n"
                                     "<Kolonne Name=\"K1\" Platz=\"zwei\">\n"
                                     "<Projekt Kurz=\"P\" Start=\"31.02.2026\" Ende=\"12.03.2026\"/>\n"
                                     "</Kolonne>\n"
                                     "</Unternehmer>\n"
                                     "</planung>\n"),
              0)
        << planning.Error().toStdString();
    ASSERT_EQ(planning.Count(), 1);
    const TKX_Unternehmer &klein = planning.GetItem(0);
    EXPECT_EQ(klein.Eur, 0) << "attribute names are case-sensitive";
    EXPECT_EQ(klein.Kenn, 0);
    ASSERT_EQ(klein.Kolonnen.size(), 1u) << "the crew before any contractor is dropped";
    EXPECT_EQ(klein.Kolonnen[0].Platz, 0);
    ASSERT_EQ(klein.Kolonnen[0].Projekte.size(), 1u) << "the project before any crew is dropped";
    EXPECT_EQ(klein.Kolonnen[0].Projekte[0].Start, 0) << "no 31 February";
    EXPECT_EQ(klein.Kolonnen[0].Projekte[0].Ende, 0) << "no end without its start";
    // The dropped project's dates still count; the project without dates has none to count.
    EXPECT_EQ(planning.EarliestStart(), CrewDay(2026, 1, 5));
    EXPECT_EQ(planning.LatestEnd(), CrewDay(2026, 1, 9));
    // Neither the lower-case eur nor the two dropped lines cause a fault, and the bad start gets a
    // single message, without a second one for the end discarded with it.
    EXPECT_EQ(planning.Faults(),
              (QStringList{QString::fromUtf8("Zeile 5, Kenn: „x“ ist keine ganze Zahl; es gilt 0."),
                           QString::fromUtf8("Zeile 6, Platz: „zwei“ ist keine ganze Zahl; es gilt 0."),
                           QString::fromUtf8("Zeile 7, Start: „31.02.2026“ ist kein gültiges Datum. Das Projekt "
                                             "wird ein Eintrag ohne Termin.")}));
}

// A project without dates is an entry without dates, which counts in no span; a date that is
// none, one date without the other, an end before the start and an amount that is no number
// are each told with their line and attribute, and the project keeps no date.
TEST(CrewPlanFileTest, ValuesThatCannotBeTakenAreToldWithTheirLineAndAttribute)
{
    TKX_KolonnenPlanung planning;
    ASSERT_EQ(planning.LoadFromBytes(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<PLANUNG>\n"
                  "  <UNTERNEHMER Name=\"M\xc3\xbcller\" EUR=\"abc\" Kenn=\"\">\n"
                  "    <KOLONNE Name=\"K\">\n"
                  "      <PROJEKT Kurz=\"X-01\" Start=\"20.03.2027\" Ende=\"02.03.2027\"/>\n"
                  "      <PROJEKT Kurz=\"X-02\" Start=\"31.02.2027\" Ende=\"10.03.2027\"/>\n"
                  "      <PROJEKT Kurz=\"X-03\"/>\n"
                  "      <PROJEKT Kurz=\"X-04\" Start=\"01.04.2027\" Ende=\"30.04.2027\"/>\n"
                  "      <PROJEKT Kurz=\"X-05\" Start=\"05.04.2027\"/>\n"
                  "      <PROJEKT Kurz=\"X-06\"\n"
                  "               Ende=\"07.05.2027\"/>\n"
                  "      <PROJEKT Kurz=\"X-07\" Start=\"06.04.2027\" Ende=\"06.04.2027\"/>\n"
                  "    </KOLONNE>\n"
                  "  </UNTERNEHMER>\n"
                  "</PLANUNG>\n"),
              0)
        << planning.Error().toStdString();
    EXPECT_TRUE(planning.Error().isEmpty());
    ASSERT_EQ(planning.Count(), 1);
    EXPECT_EQ(planning.GetItem(0).Eur, 0);
    EXPECT_EQ(planning.GetItem(0).Kenn, 0) << "a missing number is 0 without a word";
    QStringList dates;
    // Each project becomes one short text, with - for a date of 0, so the comparison shows at once
    // which of them kept their dates.
    for (const TKX_KolProjekt &project : planning.GetItem(0).Kolonnen.at(0).Projekte)
        dates << QStringLiteral("%1 %2 %3")
                     .arg(project.Kurz,
                          project.Start == 0 ? QStringLiteral("-") : DateTimeToQDateTime(project.Start).toString(QStringLiteral("d.M.")),
                          project.Ende == 0 ? QStringLiteral("-") : DateTimeToQDateTime(project.Ende).toString(QStringLiteral("d.M.")));
    // A project keeps both dates or neither. X-07 starts and ends on the same day, which is valid,
    // whereas the end before the start in X-01 discards the pair.
    EXPECT_EQ(dates, (QStringList{QStringLiteral("X-01 - -"), QStringLiteral("X-02 - -"), QStringLiteral("X-03 - -"),
                                  QStringLiteral("X-04 1.4. 30.4."), QStringLiteral("X-05 - -"),
                                  QStringLiteral("X-06 - -"), QStringLiteral("X-07 6.4. 6.4.")}));
    // The plan spans the projects with dates only: not 1899.
    EXPECT_EQ(planning.EarliestStart(), CrewDay(2027, 4, 1));
    EXPECT_EQ(planning.LatestEnd(), CrewDay(2027, 4, 30));
    const QString undated = QStringLiteral(" Das Projekt wird ein Eintrag ohne Termin.");
    // The faults follow the order of the lines. The empty Kenn and X-03, which has neither date,
    // add none: leaving out both dates is allowed, but one date without the other is told.
    EXPECT_EQ(planning.Faults(),
              (QStringList{QString::fromUtf8("Zeile 3, EUR: „abc“ ist keine Zahl; es gilt 0."),
                           QStringLiteral("Zeile 5, Ende: Das Ende 02.03.2027 liegt vor dem Start 20.03.2027.") + undated,
                           QString::fromUtf8("Zeile 6, Start: „31.02.2027“ ist kein gültiges Datum.") + undated,
                           QStringLiteral("Zeile 9, Ende: Das Ende fehlt.") + undated,
                           QStringLiteral("Zeile 10, Start: Der Start fehlt.") + undated}));
}

// Without any project with dates the plan shows this month and the next.
TEST(CrewPlanFileTest, APlanningWithoutDatesSpansThisMonthAndTheNext)
{
    TKX_KolonnenPlanung planning;
    ASSERT_EQ(planning.LoadFromBytes("<?xml version=\"1.0\"?>\n<PLANUNG>\n<UNTERNEHMER Name=\"A\">\n"
                                     "<KOLONNE Name=\"K\">\n<PROJEKT Kurz=\"P\"/>\n</KOLONNE>\n</UNTERNEHMER>\n"
                                     "</PLANUNG>\n"),
              0);
    EXPECT_TRUE(planning.Faults().isEmpty());
    const TKX_CrewPlanSpan span = CrewPlanSpan(planning);
    const QDate today = DateTimeToQDateTime(Today()).date();
    EXPECT_EQ(DateTimeToQDateTime(span.Start).date(), QDate(today.year(), today.month(), 1));
    // Starting from the 1st, addMonths turns December into January of the next year, and
    // daysInMonth then gives the last day, 28 or 29 in February.
    const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
    EXPECT_EQ(DateTimeToQDateTime(span.End).date(), QDate(next.year(), next.month(), next.daysInMonth()));
}

// A file that is no crew planning, or a damaged one, is refused whole with where it fails.
TEST(CrewPlanFileTest, DamagedFilesAreRefusedWithTheirLineAndColumn)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        {"cut off", "<?xml version=\"1.0\"?>\n<PLANUNG>\n<UNTERNEHMER Name=\"A\">\n<KOLONNE Name=\"K\">\n",
         QStringLiteral("Zeile 5, Spalte 1: Die Datei endet, bevor alle Elemente geschlossen sind.")},
        {"unquoted attribute", "<?xml version=\"1.0\"?>\n<PLANUNG>\n  <UNTERNEHMER Name=A/>\n</PLANUNG>\n",
         QStringLiteral("Zeile 3, Spalte 21: Die Datei ist kein gültiges XML (")},
        {"no declaration", "<PLANUNG><UNTERNEHMER Name=\"A\"/></PLANUNG>\n",
         QStringLiteral("Zeile 1, Spalte 1: Die Datei beginnt nicht mit einer XML-Deklaration.")},
        {"another file", "<?xml version=\"1.0\"?>\n<Rechnung Nr=\"1\"/>\n",
         QStringLiteral("Die Datei enthält keine Kolonnenplanung.")},
        {"no XML", "Unternehmer;Kolonne;Projekt\n", QStringLiteral("Zeile 1, Spalte 1: Die Datei ist kein gültiges XML (")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKX_KolonnenPlanung planning;
        EXPECT_EQ(planning.LoadFromBytes(c.bytes), -2);
        // Only the beginning is compared, because for broken XML the text goes on after the
        // opening bracket with details that are not fixed here.
        EXPECT_TRUE(planning.Error().startsWith(c.error)) << planning.Error().toStdString();
        // The cut-off file fails only after a contractor and a crew have gone by, so this also
        // checks that they are not left behind.
        EXPECT_EQ(planning.Count(), 0) << "nothing half read";
    }
    TKX_KolonnenPlanung missing;
    QTemporaryDir dir;
    // A file that does not exist gives -1, apart from the -2 for content that was refused.
    EXPECT_EQ(missing.LoadFromFile(dir.filePath(QStringLiteral("fehlt.xml"))), -1);
}
