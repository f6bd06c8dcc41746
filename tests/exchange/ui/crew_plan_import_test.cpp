/*
 * Checks how a crew-planning XML file becomes a plan window, from the command line's start-up job
 * and from the open command. CrewFile puts the input into the test's plan folder, the program
 * imports it, and CrewRows turns the resulting layer into lines of text that can be compared as
 * one list. The good example, a damaged file and one with odd values are covered. Settle runs
 * after an import or close and before the window and the message log are looked at.
 */
#include "plan_window_fixture.h"

#include "common/layout_check.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_header.h"
#include "foundation/date_helpers.h"
#include "shell/command_line.h"
#include "shell/program_state.h"
#include "shell/ui/start_jobs.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace
{

class CrewPlanImportTest : public PlanWindowFixture
{
protected:
    // Without bytes the example plan from the source tree is copied under the given name;
    // otherwise the bytes are written as they are. QFile::copy does not replace an existing file,
    // so a name can be used once per plan folder.
    QString CrewFile(const char *name, const QByteArray &bytes = {})
    {
        const QString path = m_plans + QLatin1Char('/') + QLatin1String(name);
        if (bytes.isEmpty()) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/examples/kolonnenplan-schulzentrum.xml"), path));
        } else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        return path;
    }

    // Each row of the plan's active layer: kind, short text (Spalte9), name (Spalte1) and the
    // bar's dates as day.month, "-" for none.
    static QStringList CrewRows(const TKX_BarDocument &document)
    {
        // The text lines come from the finished document and not from the XML, so they show what
        // the import stored in the bars.
        QStringList rows;
        const TKX_CalendarLayer &layer = *document.GetActiveLayer();
        // Grid rows count from 1. The first row without a main bar ends the list, so a gap in the
        // layer would show up as missing lines after it.
        for (int row = 1; row <= document.RowCount(); ++row) {
            const TKX_CalendarRow *planRow = layer.GetRow(row);
            const TKX_BarNode *bar = planRow ? planRow->GetMainBar() : nullptr;
            if (!bar)
                break;
            // A column that does not exist gives "?", which keeps it apart from a column that
            // exists but is empty.
            const auto text = [bar](const char *column) {
                const TKX_CalendarField *field = bar->FieldValues().FindByName(QString::fromLatin1(column));
                return field ? field->PlainText() : QStringLiteral("?");
            };
            // Date 0 means no date. Since the line joins start and end with a hyphen, an undated
            // bar reads "---": "-" for the start, the joining "-", and "-" for the end.
            const auto day = [](TDateTime date) {
                return date == 0 ? QStringLiteral("-") : DateTimeToQDateTime(date).date().toString(QStringLiteral("d.M."));
            };
            // The leading number is the bar's kind: in the lists below 1 stands for a contractor's
            // group bar, 3 for a crew's multi bar, 0 for a dated project and 5 for an entry
            // without dates.
            rows << QStringLiteral("%1 %2 %3 %4-%5")
                        .arg(int(bar->Kind))
                        .arg(text("Spalte9"), text("Spalte1"), day(bar->StartDate), day(bar->EndDate));
        }
        return rows;
    }
};

} // namespace

// "korvina3 /KOLO=<file>": the first start-up job builds the plan, a group bar for each
// contractor, a multi bar for each crew and a bar for each project, with exact dates.
TEST_F(CrewPlanImportTest, TheCommandLinesCrewPlanBecomesAPlan)
{
    TfrmHaupt &main = Start();
    const QString file = CrewFile("kolonnen.xml");
    // The command line has to be in the state before the job list is asked for, because the import
    // is expected as the first job of that list.
    m_state->CommandLine = ParseCommandLine({QStringLiteral("/KOLO=") + file});
    std::vector<TKX_StartJob> jobs = StartJobList(main.StartContext());
    ASSERT_EQ(jobs.front().Name, QStringLiteral("Kolonnenplan-Import"));
    // An empty string is the result expected from a job that went well.
    EXPECT_EQ(jobs.front().Run(), QString());
    Settle();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = window->BarDocument();
    // The plan takes the XML file's folder and base name with the plan extension: kolonnen.xml
    // becomes kolonnen.kvd.
    EXPECT_EQ(window->FileName(), m_plans + QStringLiteral("/kolonnen.kvd"));
    // Rows run depth first: contractor, crew, its projects. Crew and contractor span what lies
    // below them. Berger's crews run 2.3.-17.4. and 23.2.-8.5., so Berger gets the earlier start
    // and the later end, 23.2.-8.5.
    EXPECT_EQ(CrewRows(document),
              (QStringList{QStringLiteral("1 U Hoch- und Tiefbau Berger GmbH 23.2.-8.5."),
                           QStringLiteral("3 K Kolonne Schalung Nord 2.3.-17.4."),
                           QStringLiteral("0 SB-01 Bodenplatte Bauteil A 2.3.-20.3."),
                           QStringLiteral("0 SB-02 Wände Erdgeschoss Bauteil A 23.3.-17.4."),
                           QStringLiteral("3 K Kolonne Bewehrung 23.2.-8.5."),
                           QStringLiteral("0 BW-01 Bewehrung Bodenplatte Bauteil A 23.2.-13.3."),
                           QStringLiteral("0 BW-02 Bewehrung Decke über EG 20.4.-8.5."),
                           QStringLiteral("1 U Elektro Sommer & Söhne 27.4.-24.7."),
                           QStringLiteral("3 K Montagetrupp Rohinstallation 27.4.-24.7."),
                           QStringLiteral("0 EL-01 Leerrohre Decke über EG 27.4.-8.5."),
                           QStringLiteral("0 EL-02 Rohinstallation Bauteil A 1.6.-10.7."),
                           QStringLiteral("0 EL-03 Unterverteilungen setzen 13.7.-24.7."),
                           QStringLiteral("1 U Trockenbau Keller KG 3.8.-28.8."),
                           QStringLiteral("3 K Kolonne Ständerwerk 3.8.-28.8."),
                           QStringLiteral("0 TB-01 Ständerwände 1. OG 3.8.-28.8.")}));
    const TKX_CalendarLayer &layer = *document.GetActiveLayer();
    const TKX_BarNode *berger = layer.GetRow(1)->GetMainBar();
    const TKX_BarNode *crew = layer.GetRow(2)->GetMainBar();
    const TKX_BarNode *project = layer.GetRow(3)->GetMainBar();
    EXPECT_DOUBLE_EQ(berger->Costs, 1250400.5);
    EXPECT_EQ(berger->FieldValues().FindByName(QStringLiteral("Spalte13"))->PlainText(), QStringLiteral("4711"));
    EXPECT_EQ(crew->FieldValues().FindByName(QStringLiteral("Spalte12"))->PlainText(), QStringLiteral("1"));
    EXPECT_EQ(project->FieldValues().FindByName(QStringLiteral("Spalte11"))->PlainText(), QStringLiteral("Herr Krämer"));
    // The parent chain has to match the row order: project 3 hangs on crew 2, which hangs on
    // contractor 1.
    EXPECT_EQ(crew->ParentBar, berger);
    EXPECT_EQ(project->ParentBar, crew);
    EXPECT_FALSE(crew->Expand) << "each crew is folded over its projects";
    // The plan shows the months from the earliest start to the month after the latest end.
    EXPECT_EQ(DateOf(window->PlanHeader().StartDate()), EncodeDateTime(2026, 2, 1, 0, 0, 0));
    // The latest end is 28.8.2026, so the month after it, September, is the last one shown, up to
    // the 30th. The earliest start, 23.2., gives the 1st of February.
    EXPECT_EQ(DateOf(window->PlanHeader().EndDate()), EncodeDateTime(2026, 9, 30, 0, 0, 0));
    EXPECT_TRUE(Messages().empty());
    // The picture of the plan (contractor groups expanded, crews folded) is kept for a look, on
    // the smallest screen the program serves.
    main.resize(1024, 768);
    // The new size takes effect through events, so they are processed before the window is grabbed
    // and its layout is measured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.grab().toImage().save(QDir::current().filePath(QStringLiteral("crew_plan_window.png"))));
    EXPECT_THAT(testsupport::LayoutProblems(main), ::testing::IsEmpty());
}

// The open dialog's road takes a crew-planning file the same way; a damaged one is told with
// where it fails, and no window opens.
TEST_F(CrewPlanImportTest, TheOpenRoadBuildsTheSameAndRefusesADamagedFile)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(CrewFile("geoeffnet.xml"));
    Settle();
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_EQ(CrewRows(main.CurrentPlanForm()->BarDocument()).size(), 15);
    // The good plan is closed first, so that the checks for no plan form and no window further
    // down speak about the damaged file alone.
    main.acFileClose->trigger();
    Settle();

    m_prompt.ClearLog();
    main.OpenDocumentFile(CrewFile("kaputt.xml", "<?xml version=\"1.0\"?>\n<PLANUNG>\n<UNTERNEHMER Name=\"A\">\n"));
    Settle();
    EXPECT_EQ(main.CurrentPlanForm(), nullptr);
    EXPECT_EQ(WindowCount(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages().front().text.startsWith(
        QStringLiteral("Aus der Kolonnenplanung kaputt.xml kann kein Plan erstellt werden.\r\nZeile 4, Spalte 1: "
                       "Die Datei endet, bevor alle Elemente geschlossen sind.")))
        << Messages().front().text.toStdString();
}

// A crew planning with values the plan cannot take as written: projects without dates become
// entries without dates in their crew and count in no span (the plan does not start in 1899),
// and every value not taken is told once, with its line and attribute.
TEST_F(CrewPlanImportTest, ValuesNotTakenAreToldAndProjectsWithoutDatesStayUndated)
{
    TfrmHaupt &main = Start();
    // The cases in order: an end before its start, a 31st of February, no dates, a valid project,
    // and a contractor without crews. The literal is split after \xbc in "Prüfbau" because a hex
    // escape takes in as many hex digits as follow, and the "f" would become part of it.
    main.OpenDocumentFile(CrewFile(
        "ungerade.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<PLANUNG Baustelle=\"Pr\xc3\xbc" "fbau\">\n"
        "  <UNTERNEHMER Name=\"M\xc3\xbcller &amp; S\xc3\xb6hne\" EUR=\"abc\" Kenn=\"\">\n"
        "    <KOLONNE Name=\"Kolonne ohne Platz\">\n"
        "      <PROJEKT Kurz=\"X-01\" Lang=\"Ende vor Start\" Start=\"20.03.2027\" Ende=\"02.03.2027\"/>\n"
        "      <PROJEKT Kurz=\"X-02\" Lang=\"Datum ung\xc3\xbcltig\" Start=\"31.02.2027\" Ende=\"10.03.2027\"/>\n"
        "      <PROJEKT Kurz=\"X-03\" Lang=\"Ohne Datum\"/>\n"
        "      <PROJEKT Kurz=\"X-04\" Lang=\"April\" Start=\"01.04.2027\" Ende=\"30.04.2027\"/>\n"
        "    </KOLONNE>\n"
        "  </UNTERNEHMER>\n"
        "  <UNTERNEHMER Name=\"Leer GmbH\"/>\n"
        "</PLANUNG>\n"));
    Settle();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    // X-04 is the one project that counts, so its crew and contractor both run 1.4.-30.4. A
    // contractor without crews keeps its row and its kind and has no dates.
    EXPECT_EQ(CrewRows(window->BarDocument()),
              (QStringList{QString::fromUtf8("1 U Müller & Söhne 1.4.-30.4."),
                           QStringLiteral("3 K Kolonne ohne Platz 1.4.-30.4."),
                           QStringLiteral("5 X-01 Ende vor Start ---"),
                           QString::fromUtf8("5 X-02 Datum ungültig ---"),
                           QStringLiteral("5 X-03 Ohne Datum ---"),
                           QStringLiteral("0 X-04 April 1.4.-30.4."),
                           QStringLiteral("1 U Leer GmbH ---")}));
    EXPECT_EQ(DateOf(window->PlanHeader().StartDate()), EncodeDateTime(2027, 4, 1, 0, 0, 0));
    // The single dated project lies in April 2027, so the plan runs from 1.4. to the end of the
    // following month, 31.5.
    EXPECT_EQ(DateOf(window->PlanHeader().EndDate()), EncodeDateTime(2027, 5, 31, 0, 0, 0));
    ASSERT_EQ(Messages().size(), 1u);
    const QString undated = QStringLiteral(" Das Projekt wird ein Eintrag ohne Termin.");
    EXPECT_EQ(Messages().front().text,
              QStringLiteral("Die Kolonnenplanung ungerade.xml enthält Werte, die nicht wie geschrieben übernommen "
                             "werden konnten:\r\n") +
                  QString::fromUtf8("Zeile 3, EUR: „abc“ ist keine Zahl; es gilt 0.\r\n") +
                  QStringLiteral("Zeile 5, Ende: Das Ende 02.03.2027 liegt vor dem Start 20.03.2027.") + undated +
                  QString::fromUtf8("\r\nZeile 6, Start: „31.02.2027“ ist kein gültiges Datum.") + undated);
}
