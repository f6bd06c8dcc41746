/*
 * Drives the main window the way a user would: it opens, creates, saves and closes project plans
 * and checks the plan window, the files on disk and the messages that result. Each test calls
 * Start for the main window, after first writing any profile or settings file that the program
 * must find; then it acts through menu actions or the window's methods. Dialogs are answered in
 * advance, by queued prompt answers, hint buttons, a save name with its filter, or a replaced
 * new-plan callback, so an answer has to be in place before the action that asks for it. Window
 * counts after closing or a failed opening are taken once Settle has run.
 */
#include "plan_window_fixture.h"

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "foundation/app_settings.h"
#include "foundation/date_helpers.h"
#include "views/grid_line.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_zoom.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>

#include <map>

namespace {

// Adds up the bars of all layers, so two documents can be compared without caring which layer a
// bar is on. A document without layers gives 0.
int BarCount(const TKX_BarDocument &document)
{
    int bars = 0;
    for (const auto &layer : document.Layers())
        bars += layer->Bars().Count();
    return bars;
}

// Adds to the fixture a plan whose profile cannot be found. Two tests share it: one checks the
// hint codes, the other that the hints come only once.
class PlanWindowTest : public PlanWindowFixture
{
protected:
    // The building-shell example naming a profile that is nowhere to be found.
    QString PlanWithoutItsProfile()
    {
        // The example is read as lines and written out under a name of its own, so the example
        // itself keeps its profile.
        QStringList lines = ReadTextFileLines(Example(QStringLiteral("rohbau-lindenstrasse.kvd"))).value();
        const QString file = m_plans + QStringLiteral("/profil-fehlt.kvd");
        for (QString &line : lines)
            if (line.startsWith(QStringLiteral("ProfilDatei="), Qt::CaseInsensitive))
                line = QStringLiteral("ProfilDatei=GIBTESNICHT.KVF");
        // EXPECT and not ASSERT: the ASSERT macros leave with a plain return, which does not
        // compile in a function that returns a value.
        EXPECT_TRUE(WriteTextFileLines(file, lines));
        return file;
    }
};

} // namespace

TEST_F(PlanWindowTest, OpeningAPlanFileShowsItInChartAndTable)
{
    // One plan is followed through its whole life here: opened, listed in the window menu, opened
    // a second time, closed, and opened again from the recent list. Each stage builds on the state
    // the one before it left.
    TfrmHaupt &main = Start();
    const QString file = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    main.OpenDocumentFile(file);
    // ASSERT guards what later lines rely on, here that there is one window to look at; the EXPECT
    // checks below let the test go on and report further differences.
    ASSERT_EQ(main.PlanWindows().size(), 1);
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LoadResult(), 0);
    EXPECT_EQ(window->windowTitle(), file);
    EXPECT_TRUE(window->parentWidget()->isMaximized());
    TKX_BarDocument &document = window->BarDocument();
    // The addresses are compared, not the contents: window and document must share one chart, as a
    // copy would miss later changes.
    EXPECT_EQ(&window->Chart().Table(), &document.Chart().Table()) << "the chart is the document's chart";
    EXPECT_EQ(window->Chart().BarDocument(), &document);
    EXPECT_EQ(BarCount(document), 75);
    // The plan itself has 63 rows, as the test with AnzahlZeilen=30 further down shows; without
    // that entry the default lifts the count to 500.
    EXPECT_EQ(document.RowCount(), 500) << "AnzahlZeilen's default raises the rows";
    // The table has a row per plan row and visible layer, and the activities' names.
    TKX_AdvStringGrid &table = window->Table();
    EXPECT_EQ(table.RowCount(), document.GridRowCount());
    bool named = false;
    // Which column holds the names is left open: row 1 is searched from column 1 on, and the loop
    // ends at the first hit.
    for (int col = 1; col < table.ColCount() && !named; ++col)
        named = table.Cells(col, 1).contains(QStringLiteral("Baustelleneinrichtung"));
    EXPECT_TRUE(named) << "the first row names its activity";
    EXPECT_FALSE(document.IsModified());
    // The header above the table and the ruler follow the plan's frame.
    EXPECT_EQ(window->TitleEdit()->text(), window->PlanHeader().Title().replace(QStringLiteral("\r\n"), QStringLiteral(", ")));
    EXPECT_EQ(window->StartEdit()->date(), DateTimeToQDateTime(document.ProjectStart()).date());
    EXPECT_EQ(window->EndEdit()->date(), DateTimeToQDateTime(document.ProjectEnd()).date());
    // Dates are floating-point numbers whose whole part is the day. floor drops the time of day,
    // so only the days have to agree.
    EXPECT_EQ(std::floor(window->Chart().Ruler().DateStart()), std::floor(document.ProjectStart()));
    EXPECT_EQ(std::floor(window->Chart().Ruler().DateEnd()), std::floor(document.ProjectEnd()));
    // isVisibleTo asks whether the notice would show if the window did, so the answer does not
    // depend on the main window being on screen.
    EXPECT_FALSE(window->ReadOnlyNotice()->isVisibleTo(window));
    EXPECT_FALSE(window->CalendarField()->text().isEmpty());
    EXPECT_FALSE(window->ProfileField()->text().isEmpty());
    EXPECT_TRUE(main.acFileSave->isEnabled());
    EXPECT_TRUE(QFile::exists(TKX_PlanLockFile::LockFileName(file))) << "an open plan holds its lock";

    // The window menu lists the plan after the arranging commands, and twice shown still once.
    QMenu *windows = main.WindowMenu();
    // Emitting the signal by hand runs the menu's handlers without popping it up. A handler that
    // only appended would leave the file there twice after the second pass.
    for (int i = 0; i < 2; ++i)
        Q_EMIT windows->aboutToShow();
    QStringList entries;
    for (QAction *action : windows->actions())
        entries << action->text();
    EXPECT_EQ(entries.count(file), 1);
    // The ampersand marks the shortcut letter and is part of the action's text, so it has to be in
    // the expected string too.
    EXPECT_TRUE(entries.contains(QStringLiteral("Über&lappend")));
    // Searched by object name through all children, so a second menu created beside the first
    // would be found here.
    EXPECT_EQ(main.findChildren<QMenu *>(QStringLiteral("mnuFenster")).size(), 1);

    // The same file again shows the window that has it.
    main.OpenDocumentFile(file);
    // Opening a file that is already open must not add a window; a second one would also compete
    // for the same lock.
    EXPECT_EQ(main.PlanWindows().size(), 1);
    EXPECT_EQ(WindowCount(), 1);

    // Closing an unchanged plan asks nothing, frees the lock and puts the file on the recent list.
    main.acFileClose->trigger();
    // Qt deletes closed widgets through the event loop, so the windows are counted only after
    // Settle.
    Settle();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(Questions().empty());
    EXPECT_FALSE(QFile::exists(TKX_PlanLockFile::LockFileName(file)));
    ASSERT_EQ(main.RecentFiles(), QStringList{file});
    EXPECT_FALSE(main.acFileSave->isEnabled());

    // The recent list opens it again.
    const QList<QAction *> recent = main.RecentFilesMenu()->actions();
    ASSERT_EQ(recent.size(), 1);
    // The entry is triggered like a click, which shows that it still leads to its file after the
    // window is gone.
    recent.front()->trigger();
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_EQ(main.CurrentPlanForm()->FileName(), file);
}

TEST_F(PlanWindowTest, AnOpenedPlanIsRecentAndIsSavedAsBesideItself)
{
    TfrmHaupt &main = Start();
    // The plan gets a folder made just for this test, so the start folder offered below can only
    // come from the plan's own path.
    const QString folder = m_root + QStringLiteral("/Baustelle");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/rohbau.kvd");
    ASSERT_TRUE(QFile::copy(Example(QStringLiteral("rohbau-lindenstrasse.kvd")), file));
    main.OpenDocumentFile(file);
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_EQ(main.RecentFiles(), QStringList{file}) << "while it is open";

    QString offered;
    // Replaces the save dialog: it notes the start folder and returns no name, as only the offer
    // matters here. It holds a reference to offered, which therefore has to live as long as the
    // callback may run.
    main.PlanDialogs.SaveFileName = [&offered](QWidget *, const QString &, const QString &start, const QString &,
                                               int &) {
        offered = start;
        return QString();
    };
    main.acFileSaveAs->trigger();
    EXPECT_EQ(offered, folder);
}

TEST_F(PlanWindowTest, UnsavedPlansTakeTheLowestFreeNonameNumber)
{
    TfrmHaupt &main = Start();
    // Stands for the user confirming the dialog: it fills in just the dates, and returning true
    // accepts the header.
    main.PlanDialogs.NewPlan = [](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
        header.SetStartDate(EncodeDate(2025, 3, 3));
        header.SetEndDate(EncodeDate(2025, 6, 30));
        return true;
    };
    main.NewPlan(nullptr, false);
    main.NewPlan(nullptr, false);
    ASSERT_EQ(main.PlanWindows().size(), 2);
    TfrmPlan *first = main.PlanWindows().at(0);
    EXPECT_EQ(first->FileName(), QStringLiteral("Noname1.kvd"));
    TfrmPlan *second = main.PlanWindows().at(1);
    EXPECT_EQ(second->FileName(), QStringLiteral("Noname2.kvd"));
    EXPECT_TRUE(second->CreatedFromHeader());

    // The form sits inside an MDI subwindow, and it is that outer window which gets closed. This
    // frees number 1 while Noname2 stays open.
    qobject_cast<QMdiSubWindow *>(first->parentWidget())->close();
    Settle();
    ASSERT_EQ(main.PlanWindows().size(), 1);
    main.NewPlan(nullptr, false);
    ASSERT_EQ(main.PlanWindows().size(), 2);
    // The remaining Noname2 has moved to index 0 and the new plan comes after it. Its number is
    // the lowest free one, 1, and not one above the highest, which would be 3.
    EXPECT_EQ(main.PlanWindows().at(1)->FileName(), QStringLiteral("Noname1.kvd"));
    EXPECT_TRUE(main.RecentFiles().isEmpty()) << "an unsaved plan has no file to come back to";

    // A file called Noname1.kvd is no reason to show the open new plan.
    TfrmPlan *other = nullptr;
    // Numbers 1 and 2 are both in use now, so the lookup hands back the next free name,
    // Noname3.kvd, and leaves the window pointer null although an unsaved plan bears the name
    // asked for.
    EXPECT_EQ(main.FindPlanWindow(QStringLiteral("Noname1.kvd"), &other), QStringLiteral("Noname3.kvd"));
    EXPECT_EQ(other, nullptr);
}

TEST_F(PlanWindowTest, TheNewPlanDialogsHeaderMakesThePlan)
{
    TfrmHaupt &main = Start();
    // Fills every field this test checks later. The calendar name is deliberately in another
    // letter case than the file.
    main.PlanDialogs.NewPlan = [](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
        header.SetTitle(QStringLiteral("Rohbau Haus B"));
        header.SetStartDate(EncodeDate(2025, 3, 3));
        header.SetEndDate(EncodeDate(2025, 9, 30));
        header.SetCalendarFile(QStringLiteral("d_bw.CAL"));
        header.SetProfileFile(QStringLiteral("PROJEKT.KVF"));
        header.SetSettingFile(QStringLiteral("BRENT.SET"));
        return true;
    };
    main.acFileNew->trigger();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = window->BarDocument();
    EXPECT_EQ(window->FileName(), QStringLiteral("Noname1.kvd"));
    EXPECT_EQ(document.Title, QStringLiteral("Rohbau Haus B"));
    EXPECT_EQ(std::floor(document.ProjectStart()), EncodeDate(2025, 3, 3));
    EXPECT_EQ(std::floor(document.ProjectEnd()), EncodeDate(2025, 9, 30));
    EXPECT_EQ(std::floor(window->Chart().Ruler().DateStart()), EncodeDate(2025, 3, 3));
    // The header asked for d_bw.CAL and the document ends up with D_BW.cal: the name is found
    // whatever its case, and the spelling of the file wins.
    EXPECT_TRUE(document.Calendar().FileName().endsWith(QStringLiteral("D_BW.cal"))) << document.Calendar().FileName().toStdString();
    EXPECT_TRUE(document.Profile().FileName().endsWith(QStringLiteral("PROJEKT.KVF")))
        << document.Profile().FileName().toStdString();
    // The settings file belongs to the window, not to the document, so it is asked for there.
    EXPECT_TRUE(window->SettingProfile().FullFileName().endsWith(QStringLiteral("BRENT.SET")));
    EXPECT_EQ(window->TitleEdit()->text(), QStringLiteral("Rohbau Haus B"));
}

TEST_F(PlanWindowTest, AReadPlanOpensAtTheEarliestBarOfTheWorkingLayer)
{
    // The earliest bar of the working layer is not its first; a bar of another layer lies earlier.
    auto fill = [](TKX_BarDocument &made) {
        // Fills the plan before it is written: weekly bars from 3 June on, then one from 13 May in
        // row 6. That bar is neither the first added nor in the first row, so only a search by
        // date finds it.
        AddWeeklyBars(made, EncodeDate(2024, 6, 3));
        made.SetUpdating(true);
        TKX_BarNode *earliest = made.Layers().GetItem(0)->Bars().AddBar();
        earliest->SetRow(6);
        earliest->Duration = 2;
        earliest->SetStartDate(EncodeDate(2024, 5, 13));
        // AddLayer returns the index of the new layer, which GetItem needs to reach it.
        const int layer = made.Layers().AddLayer(
            {.Caption = QStringLiteral("Haupt"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
        TKX_BarNode *other = made.Layers().GetItem(layer)->Bars().AddBar();
        other->SetRow(1);
        other->Duration = 2;
        // 2 April lies before 13 May, so a search across all layers would scroll to this bar
        // instead.
        other->SetStartDate(EncodeDate(2024, 4, 2));
        made.SetUpdating(false);
    };
    TfrmHaupt &main = Start();
    TfrmPlan *window = OpenMadePlan(main, QDate(2024, 3, 1), QDate(2024, 12, 31),
                                    m_plans + QStringLiteral("/spaet.kvd"), fill);
    ASSERT_NE(window, nullptr);
    Settle();
    TKX_BarDocument &document = window->BarDocument();
    // The added layer is the third, at index 2, so index 0 is still the working layer. Both checks
    // make sure the decoy bar survived being written and read.
    ASSERT_EQ(document.Layers().Count(), 3);
    ASSERT_EQ(document.Layers().GetItem(2)->Bars().Count(), 1);
    const TKX_DayList &days = *document.DayList();
    const int left = window->Chart().HorizontalScrollPosition();
    // DateToPixel counts from the start of the calendar, so the scroll position is taken off to
    // get the place in the visible part. A bar at pixel 1460 with the chart scrolled to 1440 would
    // stand at 20, inside the accepted range of 1 to 99.
    const int barX = days.DateToPixel(false, EncodeDate(2024, 5, 13)) - left;
    EXPECT_GT(barX, 0) << "the earliest bar stands in view";
    EXPECT_LT(barX, 100) << "near the chart's left edge";
    EXPECT_LT(days.DateToPixel(false, EncodeDate(2024, 4, 2)), left)
        << "the other layer's bar does not count";
    // Only the time axis moves to the bar: the table still begins at row 1 although the bar is in
    // row 6.
    EXPECT_EQ(window->Table().TopRow(), 1);

    // A new plan stays at its start.
    main.acFileNew->trigger();
    // Had no new plan been made, the old window would still be current and the check below would
    // measure the wrong chart.
    ASSERT_NE(main.CurrentPlanForm(), window);
    // The earlier scroll must not carry over to a new plan; one unit of tolerance is allowed.
    EXPECT_LE(main.CurrentPlanForm()->Chart().HorizontalScrollPosition(), 1);
}

TEST_F(PlanWindowTest, SavingAsVersion3And2RoundTrips)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    // Counted before the first save, so both saves are measured against the plan as it was read.
    const int bars = BarCount(window->BarDocument());

    // The filter is the file type picked in the save dialog and decides the version written: 1
    // gives 3.0, 2 gives 2.0.
    struct Case {
        int filter;
        const char *name;
        const char *versionLine;
    } cases[] = {{1, "kopie30.kvd", "Version=3.0"}, {2, "kopie20.kvd", "Version=2.0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Name and filter answer the save dialog and so must be set before the action is
        // triggered.
        m_saveName = m_plans + QLatin1Char('/') + QLatin1String(c.name);
        m_saveFilter = c.filter;
        main.acFileSaveAs->trigger();
        ASSERT_TRUE(QFile::exists(m_saveName));
        EXPECT_EQ(window->FileName(), m_saveName);
        EXPECT_EQ(window->windowTitle(), m_saveName);
        // This counts most in the second pass: saving as 2.0 must not leave the document in the
        // old version, or the next plain save would drop what 2.0 cannot hold.
        EXPECT_EQ(window->BarDocument().FileVersion(), QStringLiteral("3.0")) << "2.0 only for that save";
        EXPECT_FALSE(window->BarDocument().SaveAs20);
        EXPECT_TRUE(ReadTextFile(m_saveName).value_or(QString()).contains(QLatin1String(c.versionLine)));

        // A fresh document shows what is really in the file, not what the window still has in
        // memory. The data folder, where the profiles lie, is set before loading.
        TKX_BarDocument reread;
        reread.SetDataFolder(ProgramPath(QStringLiteral("SysData/")));
        ASSERT_TRUE(TKX_PlanFileReader(reread).LoadFromFile(m_saveName));
        if (c.filter == 1)
            EXPECT_EQ(BarCount(reread), bars);
        else
            EXPECT_EQ(BarCount(reread), window->BarDocument().Layers().GetItem(0)->Bars().Count())
                << "2.0 keeps the active layer";
    }
}

// Values of a 2.0 plan that its read turned formatted keep their texts when the window saves the
// plan as 2.0 again, which holds no formatted text.
TEST_F(PlanWindowTest, SavingA20PlanAs20KeepsTheTextsOfItsFormattedValues)
{
    TfrmHaupt &main = Start();
    const QString file = m_plans + QStringLiteral("/alt20.kvd");
    // The items are in the order 3, 1, 2, so a text can only reach its item by number and not by
    // position. Item2 alone holds formatted text; the other two are plain.
    ASSERT_TRUE(WriteTextFileLines(
        file, {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick Korvina"), QStringLiteral("Version=2.0"),
               QString(), QStringLiteral("[Projektkopf]"), QStringLiteral("DatumVon=01.03.2024"),
               QStringLiteral("DatumBis=28.06.2024"), QStringLiteral("ProfilDatei=ZIVIZAV.KVF"), QString(),
               QStringLiteral("[Item3]"), QStringLiteral("Spalte2=Drei"), QStringLiteral("BalkenTyp=5"), QString(),
               QStringLiteral("[Item1]"), QStringLiteral("Spalte2=Eins"), QStringLiteral("BalkenTyp=5"), QString(),
               QStringLiteral("[Item2]"), QStringLiteral("Spalte2={\\rtf1\\ansi Zwei\\par}"),
               // The empty line that stands for a link table without links ends the plan.
               QStringLiteral("BalkenTyp=5"), QString(), QString()}));
    main.OpenDocumentFile(file);
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    m_saveName = m_plans + QStringLiteral("/kopie20.kvd");
    // Filter 2 saves as 2.0 again, the version the plan was read from.
    m_saveFilter = 2;
    main.acFileSaveAs->trigger();
    // A file that was not written reads as empty text here, so the checks below fail with a
    // message instead of the read breaking off the test.
    const QString saved = ReadTextFile(m_saveName).value_or(QString());
    // Init=1 is not in the file above and is added by the save. The line end after Zwei makes sure
    // nothing of the formatting is left behind the word.
    for (const char *line : {"[Item1]\r\nInit=1\r\nSpalte2=Eins", "[Item2]\r\nInit=1\r\nSpalte2=Zwei\r\n",
                             "[Item3]\r\nInit=1\r\nSpalte2=Drei\r\n"})
        EXPECT_TRUE(saved.contains(QString::fromLatin1(line))) << line << "\n" << saved.toStdString();
}

TEST_F(PlanWindowTest, ClosingAChangedPlanAsksAndCancelKeepsItOpen)
{
    TfrmHaupt &main = Start();
    const QString file = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    main.OpenDocumentFile(file);
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    window->BarDocument().Title = QStringLiteral("geändert");
    // Title is assigned directly, so the change is reported by hand. The next line checks that it
    // registered, since an unchanged plan would close without asking.
    window->BarDocument().DocumentChanged();
    ASSERT_TRUE(window->BarDocument().IsModified());

    // The answer is queued first, because the question is asked while the action is still running.
    m_prompt.Queue(prCancel);
    main.acFileClose->trigger();
    Settle();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions().front().text,
              QStringLiteral("Der Projektplan <%1> wurde geändert !\r\nMöchten Sie speichern ?").arg(file));
    EXPECT_EQ(WindowCount(), 1);
    // The program stays open with it.
    m_prompt.Queue(prCancel);
    // close returns false when the window refuses to close. Closing the program asks about the
    // changed plan again, which uses up the second queued answer.
    EXPECT_FALSE(main.close());
    EXPECT_EQ(WindowCount(), 1);

    // Yes saves and closes.
    m_prompt.Queue(prYes);
    main.acFileClose->trigger();
    Settle();
    EXPECT_EQ(WindowCount(), 0);
    // Reads the title back from the original file: answering yes saves under the plan's own name.
    EXPECT_TRUE(ReadTextFile(file).value_or(QString()).contains(QStringLiteral("geändert")));
}

TEST_F(PlanWindowTest, ADamagedPlanShowsTheLoadingHintsAndClosesItself)
{
    TfrmHaupt &main = Start();
    // A plan file whose contents break off after its first line.
    const QString file = m_plans + QStringLiteral("/kaputt.kvd");
    // The section is there, but the Type and Version lines that would follow in a plan are not.
    ASSERT_TRUE(WriteTextFileLines(file, {QStringLiteral("[System]")}));
    main.OpenDocumentFile(file);
    Settle();
    EXPECT_EQ(WindowCount(), 0) << "a failed window closes itself";
    EXPECT_TRUE(main.PlanWindows().isEmpty());
    // The header check finds no plan: no load and no hints, only the header's own message.
    EXPECT_TRUE(m_hintCodes.empty());
    // One message in all: a second report of the same failure would break this count.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages().front().text.startsWith(QStringLiteral("Unbekanntes KVD-Dateiformat")));
    // A missing ".kvd" file: nothing to say.
    m_prompt.ClearLog();
    // OpenPlan is called directly because its result matters here: null when no window comes of
    // it.
    EXPECT_EQ(main.OpenPlan(m_plans + QStringLiteral("/fehlt.kvd"), nullptr), nullptr);
    Settle();
    EXPECT_TRUE(m_prompt.Log().empty());
    EXPECT_EQ(WindowCount(), 0);

    // A file that is no plan and not a ".kvd" warns once.
    const QString text = m_plans + QStringLiteral("/notiz.txt");
    ASSERT_TRUE(WriteTextFileLines(text, {QStringLiteral("Einkaufsliste")}));
    main.OpenDocumentFile(text);
    Settle();
    EXPECT_EQ(WindowCount(), 0);
    // The warning is logged among the questions, not the messages, and it is the only one since
    // the log was cleared.
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions().front().text, QStringLiteral("Unbekanntes Dateiformat, laden nicht möglich !!!"));

    // A plan with a broken link: the hints dialog gets its code; "Abbrechen" keeps the plan out.
    const QString broken = PlanWithoutItsProfile();
    // The button is set before the file is opened, as the hints appear during loading.
    m_hintAnswers = {2};
    main.OpenDocumentFile(broken);
    Settle();
    ASSERT_EQ(m_hintCodes.size(), 1u);
    // Without its profile the plan is only looked at: the hints say that too.
    EXPECT_EQ(m_hintCodes.front(), (std::vector<int>{lecProfileMissing, lecReadOnly}));
    EXPECT_EQ(WindowCount(), 1) << "Abbrechen after a successful load leaves the plan as loaded";
}

// Each button of the hints of a plan without its profile acts once: the plan was read and is
// read-only already, so reading it again would only bring the same hints again.
TEST_F(PlanWindowTest, APlanWithoutItsProfileAsksOnceWhateverTheButton)
{
    TfrmHaupt &main = Start();
    const QString file = PlanWithoutItsProfile();
    // In the test with the locked plan below, 5 leads to a second, read-only load and 3 to one for
    // editing. Here neither may load again.
    for (const int button : {5, 3}) {
        SCOPED_TRACE(button);
        // Each pass counts its own dialogs, so the codes of the previous one have to go.
        m_hintCodes.clear();
        // A second answer would be taken only by a second dialog.
        m_hintAnswers = {button, button};
        main.OpenDocumentFile(file);
        Settle();
        EXPECT_EQ(m_hintCodes.size(), 1u);
        TfrmPlan *window = main.CurrentPlanForm();
        ASSERT_NE(window, nullptr);
        // Holds for button 3 too: it can take away a lock, but it cannot bring back the missing
        // profile.
        EXPECT_TRUE(window->BarDocument().IsReadOnly());
        EXPECT_EQ(BarCount(window->BarDocument()), 75);
        // The plan must be closed before the next pass, or opening the same file would merely show
        // this window and ask nothing.
        main.acFileClose->trigger();
        Settle();
    }
}

TEST_F(PlanWindowTest, APlanLockedByAnotherComputerOffersReadOnly)
{
    TfrmHaupt &main = Start();
    const QString file = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    // The lock of another computer has to exist before the plan is opened, since that is when it
    // is noticed.
    ASSERT_TRUE(TKX_PlanLockFile::Write(file, QStringLiteral("BAUBUERO-2")));

    // Two dialogs are expected: 5 answers the first and causes a read-only load, whose hints are
    // then answered with 1.
    m_hintAnswers = {5, 1};
    main.OpenDocumentFile(file);
    Settle();
    ASSERT_EQ(m_hintCodes.size(), 2u);
    EXPECT_EQ(m_hintCodes.front(), std::vector<int>{lecReadOnly});
    EXPECT_TRUE(m_hintCodes.back().empty()) << "the read-only load is clean";
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->BarDocument().IsReadOnly());
    // The opposite of the plain opening: the notice shows and the title is locked against input,
    // while all 75 bars are still there to look at.
    EXPECT_TRUE(window->ReadOnlyNotice()->isVisibleTo(window));
    EXPECT_FALSE(window->TitleEdit()->isEnabled());
    EXPECT_EQ(BarCount(window->BarDocument()), 75);
    main.acFileClose->trigger();
    Settle();
    // A window that only reads does not own the lock. Removing it on closing would let two
    // computers edit the plan at once.
    EXPECT_EQ(TKX_PlanLockFile::Read(file)->Computer, QStringLiteral("BAUBUERO-2")) << "the other lock stays";

    // "Freigeben" takes the lock away and loads the plan for editing.
    m_hintCodes.clear();
    m_hintAnswers = {3};
    main.OpenDocumentFile(file);
    Settle();
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_FALSE(main.CurrentPlanForm()->BarDocument().IsReadOnly());
    // The lock is not just deleted but now names this computer, so others see the plan as taken.
    EXPECT_EQ(TKX_PlanLockFile::Read(file)->Computer, m_state->ComputerName);
}

TEST_F(PlanWindowTest, ProgramOptionsReachTheWindow)
{
    // These lines are the settings the program starts with; the checks below follow each of them
    // to the window or its document.
    TfrmHaupt &main = Start({QStringLiteral("[Grundeinstellungen]"), QStringLiteral("AnzahlZeilen=30"),
                             QStringLiteral("Autospeichern=2"), QStringLiteral("ArbeitsfreieZeigen=0")});
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->AutoSaveMinutes(), 2);
    EXPECT_FALSE(window->Chart().Display().ShowNonWorkingDays());
    // The setting is a minimum and not a fixed number: 30 is below the plan's 63 rows, so 63 stay,
    // whereas the default of 500 raises them.
    EXPECT_EQ(window->BarDocument().RowCount(), 63) << "a plan with more rows keeps them";
}

TEST_F(PlanWindowTest, OpenRequestsNameTheirFile)
{
    // The first name contains brackets and blanks, so its closing bracket must not be taken for
    // the end of the request. Another command, or one without a name, yields no file.
    struct Case {
        const char *request;
        const char *file;
    } cases[] = {
        {"[FileOpen(\"/home/bau/Plan B (2).kvd\")]", "/home/bau/Plan B (2).kvd"},
        {"[FileOpen(/home/bau/plan.kvd)]", "/home/bau/plan.kvd"},
        {"[FileOpen()]", ""},
        {"[FileClose(/home/bau/plan.kvd)]", ""},
        {"[FileOpen(\"\")]", ""},
    };
    // FileOfOpenRequest is static and needs no main window, so the table is checked before Start.
    for (const Case &c : cases)
        EXPECT_EQ(TfrmHaupt::FileOfOpenRequest(QString::fromUtf8(c.request)), QString::fromUtf8(c.file)) << c.request;

    TfrmHaupt &main = Start();
    const QString file = Example(QStringLiteral("sige-kita-muehlbach.kvd"));
    // The same request is now carried out: the name in it has to open a plan window.
    main.ExecuteOpenRequest(QStringLiteral("[FileOpen(\"%1\")]").arg(file));
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_EQ(main.CurrentPlanForm()->FileName(), file);
}

TEST_F(PlanWindowTest, RecentFilesAreKeptAcrossStarts)
{
    const QString a = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    const QString b = Example(QStringLiteral("sige-kita-muehlbach.kvd"));
    // The stored list has three numbered entries; the middle one names a file that was not
    // created, so it is dropped and the other two keep their order.
    TfrmHaupt &main = Start({QStringLiteral("[MRUFiles]"), QStringLiteral("Count=3"), QStringLiteral("0=") + a,
                             QStringLiteral("1=") + m_plans + QStringLiteral("/weg.kvd"), QStringLiteral("2=") + b});
    EXPECT_EQ(main.RecentFiles(), (QStringList{a, b})) << "missing files drop out";
    // 45 names on top of the 2 kept make 47, and the list stops at 40. The newest comes first, so
    // p44 leads and p5 is the last one left.
    for (int i = 0; i < 45; ++i)
        main.AddRecentFile(m_plans + QStringLiteral("/p%1.kvd").arg(i));
    EXPECT_EQ(main.RecentFiles().size(), 40);
    EXPECT_EQ(main.RecentFiles().front(), m_plans + QStringLiteral("/p44.kvd"));
    // p10 is still among the 40, so adding it again has to move it to the front instead of listing
    // it twice.
    main.AddRecentFile(m_plans + QStringLiteral("/p10.kvd"));
    EXPECT_EQ(main.RecentFiles().front(), m_plans + QStringLiteral("/p10.kvd"));
    EXPECT_EQ(main.RecentFiles().count(m_plans + QStringLiteral("/p10.kvd")), 1);
}

TEST_F(PlanWindowTest, ScreenshotOfTheBuildingShellPlan)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    window->Chart().Zoom().ShowPeriodStart();
    // Lets waiting events, such as those from the scrolling, be handled before the picture is
    // taken.
    QCoreApplication::processEvents();
    const QImage image = main.grab().toImage();
    // The picture goes into the current folder and is left there to be looked at.
    EXPECT_TRUE(image.save(QDir::current().filePath(QStringLiteral("shell_plan_window.png"))));
    // The chart shows bars: more than the background and grid colours on its paint box.
    const QImage chart = window->Chart().grab().toImage();
    // Every third pixel in both directions is enough, about a ninth of the picture. At least nine
    // different colours must turn up.
    QSet<QRgb> colours;
    for (int y = 0; y < chart.height(); y += 3)
        for (int x = 0; x < chart.width(); x += 3)
            colours.insert(chart.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
}

TEST_F(PlanWindowTest, TheSettingsProfileSetsLinesColoursAndLayers)
{
    // Written before Start into the program's data folder. The header asks for TEST.SET while the
    // file is Test.set, so the name is again found whatever its case.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("SysData/Test.set")),
                                   {QStringLiteral("[System]"), QStringLiteral("Name=Prüfprofil"),
                                    QStringLiteral("[DayLine]"), QStringLiteral("Visible=0"), QStringLiteral("Color=255"),
                                    QStringLiteral("Typ=2"), QStringLiteral("[WeekLine]"), QStringLiteral("Color=255"),
                                    QStringLiteral("[PlnScrColors]"), QStringLiteral("Background="),
                                    QStringLiteral("Weekend=65280"), QStringLiteral("[WorkingLayer]"),
                                    QStringLiteral("Enabled=1"), QStringLiteral("RowHeight=40"), QStringLiteral("BarHeight=20"),
                                    QStringLiteral("Color=16711680"), QStringLiteral("[BalkenText]"),
                                    QStringLiteral("MaxLen=17")}));
    TfrmHaupt &main = Start();
    main.PlanDialogs.NewPlan = [](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
        header.SetStartDate(EncodeDate(2025, 3, 3));
        header.SetEndDate(EncodeDate(2025, 6, 30));
        header.SetCalendarFile(QStringLiteral("D_BW.cal"));
        header.SetProfileFile(QStringLiteral("ZIVIZAV.KVF"));
        header.SetSettingFile(QStringLiteral("TEST.SET"));
        return true;
    };
    main.NewPlan(nullptr, false);
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_BarCalendar &chart = window->Chart();
    EXPECT_FALSE(chart.Display().DayLine().Visible());
    // Colour numbers hold red in the lowest byte: 255 is 0x0000FF and gives pure red, 65280 is
    // 0x00FF00 and gives green, 16711680 is 0xFF0000 and gives blue.
    EXPECT_EQ(chart.Display().DayLine().Pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(chart.Display().DayLine().Pen.style(), Qt::DotLine);
    EXPECT_TRUE(chart.Display().WeekLine().Visible()) << "a section without Visible is left alone";
    // WeekLine does have a Color in the file; without Visible in its section even that is not
    // applied.
    EXPECT_NE(chart.Display().WeekLine().Pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(chart.Display().ChartColor(), TColor(0xFFFFFF)) << "an empty value changes nothing";
    EXPECT_EQ(chart.Display().ColorWeekend(), TColor(65280));
    const TKX_CalendarLayer &working = *window->BarDocument().Layers().GetItem(0);
    EXPECT_EQ(working.ActRowHeight(), 40);
    EXPECT_EQ(working.ActBarHeight(), 20);
    EXPECT_EQ(working.Color(), TColor(16711680));
    EXPECT_EQ(working.ImageIndex, 0);
    const TKX_CalendarLayer &target = *window->BarDocument().Layers().GetItem(1);
    // Layers follow another rule than lines: a layer whose section is absent is switched off, not
    // left as it was.
    EXPECT_FALSE(target.Enabled) << "a missing section reads as 0";
    EXPECT_EQ(window->BarDocument().BarTextMaxLength, 17);
    // The field shows the Name entry from the file, not the file name.
    EXPECT_EQ(window->SettingFileField()->text(), QStringLiteral("Prüfprofil"));
}

TEST_F(PlanWindowTest, ANewPlanDoesNotTakeOverAnOldPrintDefinition)
{
    TfrmHaupt &main = Start();
    main.PlanDialogs.NewPlan = [](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
        header.SetStartDate(EncodeDate(2025, 3, 3));
        header.SetEndDate(EncodeDate(2025, 6, 30));
        return true;
    };
    // The new plan will be called Noname1, so a print definition left behind under that name would
    // be taken for its own. It must be gone once the plan exists.
    const QString old = m_temp + QStringLiteral("/Noname1.prd");
    ASSERT_TRUE(WriteTextFileLines(old, {QStringLiteral("[Druck]")}));
    // A file of that name in the working folder is none of the program's business.
    const QString working = QDir::current().filePath(QStringLiteral("Noname1.prd"));
    ASSERT_TRUE(WriteTextFileLines(working, {QStringLiteral("[Druck]")}));
    main.NewPlan(nullptr, false);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(working));
    // The current folder outlives the test, so the file is removed by hand.
    QFile::remove(working);
}

TEST_F(PlanWindowTest, TheUsersAddressFillsTheFormsWithoutAnAddressOfTheirOwn)
{
    // The second print form of the profile keeps an address of its own.
    const QString profile = ProgramPath(QStringLiteral("SysData/ZIVIZAV.KVF"));
    QStringList lines = ReadTextFileLines(profile).value();
    // The last match belongs to the second of the two forms, so the first keeps 0 and both cases
    // are covered. The check comes before the access because a search without a hit returns -1.
    const qsizetype own = lines.lastIndexOf(QStringLiteral("IndAdress=0"));
    ASSERT_GT(own, 0);
    lines[own] = QStringLiteral("IndAdress=1");
    ASSERT_TRUE(WriteTextFileLines(profile, lines));

    TfrmHaupt &main = Start();
    // Set before the plan is opened, as the forms get their values on the way in. The first part
    // is the name and the last the e-mail address, the two compared below.
    main.UserAddress.Parts = {QStringLiteral("Bau GmbH"),      QStringLiteral("Niederlassung Süd"),
                              QStringLiteral("Hauptstraße 1"), QStringLiteral("D-70173 Stuttgart"),
                              QStringLiteral("0711 12345"),    QStringLiteral("0711 12346"),
                              QStringLiteral("info@bau.example")};
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    const TKX_FormularList &forms = main.CurrentPlanForm()->BarDocument().Profile().Formulars();
    ASSERT_EQ(forms.Count(), 2);
    for (int f = 0; f < 2; ++f) {
        const TKX_FormularDef &form = *forms.GetFormular(f);
        SCOPED_TRACE(form.FormName().toStdString());
        std::map<int, QString> values;
        // A form's fields are spread over four areas. The map gathers them by kind, so it does not
        // matter in which area a field lies; of two with the same kind the later one counts.
        for (int area = 0; area < 4; ++area)
            for (int i = 0; i < form.Area(area).Count(); ++i)
                values[form.Area(area).GetPrintedField(i)->Kind()] = form.Area(area).GetPrintedField(i)->Value();
        // Indexing the map adds an empty entry for a kind that is absent, which would pass for the
        // form with its own address. So the field's presence is checked first.
        ASSERT_TRUE(values.count(pkName));
        EXPECT_EQ(values[pkName], form.IndAdress() ? QString() : QStringLiteral("Bau GmbH"));
        EXPECT_EQ(values[pkEMail], form.IndAdress() ? QString() : QStringLiteral("info@bau.example"));
    }
}
