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
    EXPECT_EQ(planning.EarliestStart(), CrewDay(2026, 2, 23));
    EXPECT_EQ(planning.LatestEnd(), CrewDay(2026, 8, 28));
    // The plan shows the months from the earliest start to the month after the latest end.
    const TKX_CrewPlanSpan span = CrewPlanSpan(planning);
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
    // The dropped project's dates still count; the unreadable start counts as 0.
    EXPECT_EQ(planning.EarliestStart(), 0);
    EXPECT_EQ(planning.LatestEnd(), CrewDay(2026, 3, 12));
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
        EXPECT_TRUE(planning.Error().startsWith(c.error)) << planning.Error().toStdString();
        EXPECT_EQ(planning.Count(), 0) << "nothing half read";
    }
    TKX_KolonnenPlanung missing;
    QTemporaryDir dir;
    EXPECT_EQ(missing.LoadFromFile(dir.filePath(QStringLiteral("fehlt.xml"))), -1);
}
