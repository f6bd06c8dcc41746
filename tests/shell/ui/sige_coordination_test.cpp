// The coordination of health-and-safety plans from the real main window: the enabling rule of
// the six health-and-safety actions, the symbol dialog, the coordination assistant, the jointly
// used safety facilities (build, cancel, undo) and the tree display.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/text_codec.h"
#include "shell/sige_coordination.h"
#include "shell/ui/frm_gemeinsam_sicher.h"
#include "shell/ui/frm_koord_assist.h"
#include "shell/ui/frm_koord_symbol.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/plan_window_commands.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QLabel>

namespace
{
// Midnight of a day in 2024. The year is fixed because the test plans run from March to December
// of that year.
TDateTime SigeCoordDay(int month, int day)
{
    return EncodeDateTime(2024, month, day, 0, 0, 0);
}

// A bar of the test plan: trade, activity, hazard, solution, start (0: undated), symbol.
struct SigeCoordBar {
    const char *trade;
    const char *activity;
    const char *hazard;
    const char *solution;
    TDateTime start;
    const char *symbol;
};

// Joins the texts into one string, so a failed comparison prints readable text. Entries that are
// empty still leave their separators: seven rows without a symbol give six separators and so
// differ from an empty list.
std::string SigeCoordText(const QStringList &lines)
{
    return lines.join(QStringLiteral(" / ")).toStdString();
}

// A symbol is a shape word and a colour number with red in the lowest byte: 255 is red, 65280
// green and 16711680, which is 255 times 65536, blue.
const QString kSigeCoordKreis = QStringLiteral("KREIS;255");
const QString kSigeCoordDreieck = QStringLiteral("DREIECK;16711680");
const QString kSigeCoordRaute = QStringLiteral("RAUTE;65280");

// OpenSafetyPlan makes the plan the tests work on; the helpers read it back as texts, so that
// whole rows of symbols or bars are compared at once. PlanBytes covers the whole plan where a test
// has to show that nothing was left changed.
class SigeCoordinationTest : public PlanWindowFixture
{
protected:
    // Starts the program with the health-and-safety program's folder known and opens a plan on
    // the shipped health-and-safety profile (with its coordination column), made with the new-plan road,
    // filled with the bars, saved and opened again.
    TfrmPlan &OpenSafetyPlan(const std::vector<SigeCoordBar> &bars)
    {
        TfrmHaupt &main = Start();
        // The enabling rule asks for this folder; without it the health-and-safety actions stay
        // off. It can be set only after Start(), which makes the state.
        m_state->SalvanaFolder = QStringLiteral("/opt/salvana/");
        // Answers in place of the new-plan dialog: it fills the header and returns true as Ok
        // would. The profile file named here makes this a health-and-safety plan.
        main.PlanDialogs.NewPlan = [](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
            header.SetStartDate(SigeCoordDay(3, 1));
            header.SetEndDate(SigeCoordDay(12, 31));
            header.SetProfileFile(QStringLiteral("!SIGEPLN.KVF"));
            header.SetSettingFile(QStringLiteral("BRENT.SET"));
            return true;
        };
        main.acFileNew->trigger();
        TfrmPlan *created = main.CurrentPlanForm();
        EXPECT_NE(created, nullptr);
        TKX_BarDocument &document = created->BarDocument();
        document.SetUpdating(true);
        int row = 0;
        for (const SigeCoordBar &entry : bars) {
            TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
            bar->SetRow(++row);
            // The three days include the start: a bar from 24 June ends on 26 June. The dates of
            // the shared bars expected further down rest on this.
            if (entry.start > 0) {
                bar->Duration = 3;
                bar->SetStartDate(entry.start);
            } else {
                // A start of 0 means no date, so the bar gets the undated style and neither a
                // start nor a duration.
                bar->SetBarStyle(bkUndated);
            }
            bar->SetActivityText(QStringLiteral("Vorgang %1").arg(row));
            bar->SetValueByLink(blkSiGeTrade, QString::fromUtf8(entry.trade));
            bar->SetValueByLink(blkSiGeActivity, QString::fromUtf8(entry.activity));
            bar->SetValueByLink(blkSiGeHazard, QString::fromUtf8(entry.hazard));
            bar->SetValueByLink(kSiGeSolutionLink, QString::fromUtf8(entry.solution));
            bar->SetCoordination(QString::fromLatin1(entry.symbol));
        }
        document.SetUpdating(false);
        const QString file = m_plans + QStringLiteral("/sige.kvd");
        EXPECT_EQ(document.SaveToFile(file), TKX_SaveResult::Saved);
        // Saved, closed and opened again, so the tests begin with a plan read from a file and
        // without changes. Checks of IsModified and of the bytes depend on this.
        qobject_cast<QMdiSubWindow *>(created->parentWidget())->close();
        // Lets the closing finish before the same file is opened again.
        Settle();
        main.OpenDocumentFile(file);
        TfrmPlan *window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(window->BarDocument().GetPlanType(), 1);
        // The folder was set after the start, so the actions are brought up to date here and a
        // test can trigger them straight away.
        main.Actions().UpdateMainActions();
        return *window;
    }

    // Two trades share a scaffold and two a safety net; a lone trade has its own facility; two
    // undated bars share a ladder.
    static std::vector<SigeCoordBar> SharedBars(bool withSymbols)
    {
        auto s = [withSymbols](const char *symbol) { return withSymbols ? symbol : ""; };
        // The order gives the rows 1 to 7 that the tests name. Row 4 writes its shape in small
        // letters on purpose, so that rows 3 and 4 share a symbol only if case is ignored. Row 5
        // has no symbol in either form of the plan.
        return {{"Maurer", "Mauern", "Absturz", "Gerüst", SigeCoordDay(6, 3), s("KREIS;255")},
                {"Zimmerer", "Mauern", "Absturz", "Gerüst", SigeCoordDay(6, 10), s("KREIS;255")},
                {"Maurer", "Putzen", "Absturz", "Fangnetz", SigeCoordDay(6, 17), s("DREIECK;16711680")},
                {"Dachdecker", "Putzen", "Absturz", "Fangnetz", SigeCoordDay(6, 24), s("dreieck;16711680")},
                {"Elektriker", "Verlegen", "Strom", "Abschaltung", SigeCoordDay(7, 1), ""},
                {"Maler", "Streichen", "Sturz", "Leiter", 0, s("RAUTE;65280")},
                {"Fliesenleger", "Fliesen", "Sturz", "Leiter", 0, s("RAUTE;65280")}};
    }

    QAction *Action(const char *name) const { return m_window->Actions().Action(QLatin1String(name)); }

    static TKX_BarNode *RowBar(TfrmPlan &window, int row)
    {
        TKX_CalendarLayer &layer = *window.BarDocument().Layers().GetItem(0);
        // Rows count from 1. A row beyond the last one gives null rather than a failed access, and
        // callers have to expect that.
        return row <= layer.GetRowCount() ? layer.GetRow(row)->GetMainBar() : nullptr;
    }

    // The coordination texts of rows 1 to 7.
    static QStringList Symbols(TfrmPlan &window)
    {
        QStringList texts;
        // A row without a bar appears as "-", so it cannot be mistaken for a bar whose symbol is
        // empty.
        for (int row = 1; row <= 7; ++row)
            texts << (RowBar(window, row) ? RowBar(window, row)->CoordinationText() : QStringLiteral("-"));
        return texts;
    }

    static QByteArray PlanBytes(TfrmPlan &window)
    {
        // The bytes that saving would write, made without touching a file. Comparing them also
        // catches changes in values that no other helper here reads.
        return TKX_PlanFileWriter(window.BarDocument()).WritePlanBytes(QStringLiteral("Brentwick Korvina KVD"), false);
    }

    // The coordination bars of layer 0: "row start-end activity|hazard|solution|trade symbol".
    static QStringList CoordinationBars(TfrmPlan &window)
    {
        QStringList bars;
        for (const auto &bar : window.BarDocument().Layers().GetItem(0)->Bars()) {
            if (bar->Kind != bkCoordination)
                continue;
            // The row fills %1 by itself, then the call with seven texts fills %2 to %8 in one
            // pass, so a percent sign inside a trade or an activity is not taken for a marker.
            bars << QStringLiteral("%1 %2-%3 %4|%5|%6|%7 %8")
                        .arg(bar->Row)
                        .arg(DateToStr(bar->StartDate), DateToStr(bar->EndDate),
                             bar->GetValueTextByLink(blkSiGeActivity, true), bar->GetValueTextByLink(blkSiGeHazard, true),
                             bar->GetValueTextByLink(kSiGeSolutionLink, true), bar->GetValueTextByLink(blkSiGeTrade, true),
                             bar->CoordinationText());
        }
        return bars;
    }

    // Runs "gem. genutzte Schutzeinrichtungen"; with cancelAfter the build is cancelled after that
    // many trade rows. Returns once the builder is gone.
    void RunBuild(int cancelAfter = -1, bool byEscape = false)
    {
        bool ended = false;
        // The builder does not exist until the action is triggered below, so connecting to it is
        // put off to the event loop. It has to happen before the first StepDone, or the cancelling
        // would come too late.
        QTimer::singleShot(0, [this, cancelAfter, byEscape, &ended] {
            auto *builder = m_window->findChild<TfrmGemeinsamSicher *>();
            ASSERT_NE(builder, nullptr);
            QObject::connect(builder, &TfrmGemeinsamSicher::Finished, [&ended] { ended = true; });
            QObject::connect(builder, &TfrmGemeinsamSicher::StepDone, [builder, cancelAfter, byEscape](int position) {
                if (position == 2)
                    SaveScreenshot(*builder, QStringLiteral("sige_shared_facilities_build"));
                // With the default of -1 no position matches and the build runs to its end; with 1
                // it is cancelled as soon as the first step reports.
                if (position != cancelAfter)
                    return;
                if (byEscape)
                    QTest::keyClick(builder, Qt::Key_Escape);
                else
                    QTest::mouseClick(builder->CancelButton(), Qt::LeftButton);
            });
        });
        Action("acSiGeBuildSum")->trigger();
        // The trigger returns while the builder is still at work, so the test waits here for
        // Finished, for at most 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 20000));
        // Finished comes before the window is gone, so waiting events are handled first and the
        // search for the builder must then find nothing.
        Settle();
        EXPECT_EQ(m_window->findChild<TfrmGemeinsamSicher *>(), nullptr);
    }

    // Time stands still at 10:00 on 2 May 2024, so a value taken from the clock cannot make two
    // writings of the same plan differ.
    TKX_FixedClock m_clock{EncodeDateTime(2024, 5, 2, 10, 0, 0)};
    // Holds a pointer to m_clock and so has to be declared after it: members are destroyed in
    // reverse order, and the scope ends while the clock still exists.
    TKX_ClockScope m_clockScope{&m_clock};
};

// ---- the enabling rule --------------------------------------------------------------------------

TEST(SigeCoordinationRule, SixActionsFollowPlanTypeFolderAndWriteAccess)
{
    struct Case {
        bool writable;
        int type; // 0 ordinary, 1 health-and-safety, 2 documentation
        bool folder;
        // One digit for each action, in the order of ids below. "010001" for a documentation plan
        // means that only SiGeStart and ViewSiGeTreeMode are enabled.
        const char *enabled; // FromZVZ Start CoAssist BuildSum AddKoordination TreeMode
    };
    const Case cases[] = {
        {true, 1, true, "011111"},  {true, 2, true, "010001"},  {true, 0, true, "100000"},
        {true, 1, false, "000000"}, {true, 0, false, "000000"}, {false, 1, true, "000000"},
        {false, 0, true, "000000"},
    };
    // The order has to match the digits in Case::enabled, as the two are compared by position.
    const TKX_MainActionId ids[] = {TKX_MainActionId::SiGeFromZVZ,    TKX_MainActionId::SiGeStart,
                                    TKX_MainActionId::SiGeCoAssist,   TKX_MainActionId::SiGeBuildSum,
                                    TKX_MainActionId::AddKoordination, TKX_MainActionId::ViewSiGeTreeMode};
    for (const Case &c : cases) {
        TKX_ActionFacts facts;
        facts.Started = true;
        facts.Plan = true;
        facts.Writable = c.writable;
        // A documentation plan counts as a health-and-safety plan too: type 2 sets both this fact
        // and the next one, and the second takes away the actions that change the coordination.
        facts.SiGePlan = c.type != 0;
        facts.DocumentationPlan = c.type == 2;
        facts.SiGeFolder = c.folder;
        QString enabled;
        for (TKX_MainActionId id : ids)
            enabled += ActionNeedsMet(MainActionRow(id).Needs, facts) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(enabled, QLatin1String(c.enabled)) << c.writable << c.type << c.folder;
    }
}

TEST_F(SigeCoordinationTest, MainWindowEnablesTheCoordinationActionsOnAHealthAndSafetyPlan)
{
    OpenSafetyPlan(SharedBars(false));
    for (const char *name : {"acSiGeCoAssist", "acSiGeBuildSum", "acAddKoordination", "acViewSiGeTreeMode"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    // This action is meant for an ordinary plan: in the rule above it is enabled for type 0 and
    // for no other.
    EXPECT_FALSE(Action("acSiGeFromZVZ")->isEnabled());
    EXPECT_TRUE(Action("acViewSiGeTreeMode")->isChecked());
    m_state->SalvanaFolder.clear();
    // Clearing the folder does not reach the actions by itself; their state is worked out anew in
    // this call.
    m_window->Actions().UpdateMainActions();
    for (const char *name : {"acSiGeCoAssist", "acSiGeBuildSum", "acAddKoordination", "acViewSiGeTreeMode"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
}

// ---- the tree display ---------------------------------------------------------------------------

TEST_F(SigeCoordinationTest, TreeModeActionSwitchesTheTableTreeDisplay)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(false));
    TKX_TableCoupling &table = window.Chart().TableCoupling();
    EXPECT_TRUE(table.TreeDisplay);
    // A trigger turns the display round, so the first one switches it off and the next one on
    // again. The tick and the table have to agree after both.
    Action("acViewSiGeTreeMode")->trigger();
    EXPECT_FALSE(Action("acViewSiGeTreeMode")->isChecked());
    EXPECT_FALSE(table.TreeDisplay);
    Action("acViewSiGeTreeMode")->trigger();
    EXPECT_TRUE(table.TreeDisplay);
    // Each window keeps its own display; the action shows that of the active window.
    table.TreeDisplay = false;
    // The flag was set on the table directly, past the action, so the tick follows only once the
    // view states are shown again.
    m_window->Actions().ShowViewStates();
    EXPECT_FALSE(Action("acViewSiGeTreeMode")->isChecked());
    table.TreeDisplay = true;
    m_window->Actions().ShowViewStates();
    EXPECT_TRUE(Action("acViewSiGeTreeMode")->isChecked());
}

// ---- the coordination assistant -----------------------------------------------------------------

TEST_F(SigeCoordinationTest, AssistantGivesSharedFacilitiesSymbolsAsOneUndoStep)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(false));
    const QByteArray before = PlanBytes(window);
    OnNextDialog<TfrmKoordAssist>([](TfrmKoordAssist &assistant) {
        // The tree: solution / hazard / activity of the facilities two trades share.
        QStringList tree;
        // The depth is shown by indenting: no parent for a solution, one for a hazard, two for an
        // activity.
        for (QTreeWidgetItemIterator it(assistant.Tree()); *it; ++it)
            tree << QString((*it)->parent() ? ((*it)->parent()->parent() ? "    " : "  ") : "") + (*it)->text(0);
        // With the activities left aside, the third level reads "Allgemein". The electrician's
        // facility is missing because no second trade uses it.
        EXPECT_EQ(SigeCoordText(tree), SigeCoordText(QStringList({"Fangnetz", "  Absturz", "    Allgemein", "Gerüst", "  Absturz", "    Allgemein",
                                     "Leiter", "  Sturz", "    Allgemein"})));
        EXPECT_EQ(assistant.Pages()->currentIndex(), 0);

        // The scaffold's activity lists its two trades; "Alle markieren" opens the symbol dialog.
        QTreeWidgetItem *scaffold = assistant.Tree()->topLevelItem(1)->child(0)->child(0);
        // Choosing an activity turns the page from 0 to 1, where the grid lists the trades of that
        // facility.
        assistant.Tree()->setCurrentItem(scaffold);
        EXPECT_EQ(assistant.Pages()->currentIndex(), 1);
        ASSERT_EQ(assistant.Grid()->rowCount(), 2);
        EXPECT_EQ(assistant.Grid()->item(0, 2)->text(), QStringLiteral("Maurer"));
        EXPECT_EQ(assistant.Grid()->item(1, 2)->text(), QStringLiteral("Zimmerer"));
        // No row is ticked yet, so there is nothing a symbol could be given to; the action becomes
        // available once a box is ticked, as shown with the net below.
        EXPECT_FALSE(assistant.ChooseSymbolAction()->isEnabled());
        // Takes the place of running the symbol dialog: the choices are made on a real dialog, and
        // the returned true stands for Ok.
        assistant.RunSymbolDialog = [](TfrmKoordSymbol &dialog) {
            dialog.show();
            dialog.ShapeButton(3)->click();
            dialog.ColorBox()->StandardButton(9)->click(); // red
            EXPECT_EQ(dialog.GetSymbolText(), QStringLiteral("KREIS;255"));
            SaveScreenshot(dialog, QStringLiteral("sige_symbol_dialog"));
            return true;
        };
        assistant.MarkAllAction()->trigger();
        SaveScreenshot(assistant, QStringLiteral("sige_coordination_assistant"));
        // The symbol is kept as text in the user data of column 1, for both rows, since all of
        // them were marked.
        EXPECT_EQ(assistant.Grid()->item(0, 1)->data(Qt::UserRole).toString(), kSigeCoordKreis);
        EXPECT_EQ(assistant.Grid()->item(1, 1)->data(Qt::UserRole).toString(), kSigeCoordKreis);

        // The net: only its second trade (Maurer, after Dachdecker) marked by its box, a blue
        // triangle.
        QTreeWidgetItem *net = assistant.Tree()->topLevelItem(0)->child(0)->child(0);
        assistant.Tree()->setCurrentItem(net);
        assistant.Grid()->item(1, 0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(assistant.ChooseSymbolAction()->isEnabled());
        assistant.RunSymbolDialog = [](TfrmKoordSymbol &dialog) {
            dialog.show();
            dialog.ShapeButton(2)->click();
            dialog.ColorBox()->StandardButton(12)->click(); // blue
            return true;
        };
        assistant.ChooseSymbolAction()->trigger();
        // Showing only the incompletely coordinated facilities leaves the ladder.
        assistant.Filter()->setCurrentIndex(1);
        // The scaffold drops out because both its trades have a symbol now. The net stays with one
        // of two, the ladder with none.
        EXPECT_EQ(assistant.Tree()->topLevelItemCount(), 2);
        EXPECT_EQ(assistant.Tree()->topLevelItem(0)->text(0), QStringLiteral("Fangnetz"));
        EXPECT_EQ(assistant.Tree()->topLevelItem(1)->text(0), QStringLiteral("Leiter"));
        QTest::mouseClick(assistant.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    const int undoBefore = window.BarDocument().UndoPosition();
    Action("acSiGeCoAssist")->trigger();
    // Rows 1 and 2 share the scaffold's red circle. Of the net only row 3, the Maurer, was ticked,
    // so row 4 stays without a symbol.
    const QStringList coordinated = {kSigeCoordKreis, kSigeCoordKreis, kSigeCoordDreieck, QString(), QString(), QString(), QString()};
    EXPECT_EQ(SigeCoordText(Symbols(window)), SigeCoordText(coordinated));
    // Three bars were changed in two rounds of the symbol dialog, yet one undo must take
    // everything back.
    EXPECT_EQ(window.BarDocument().UndoPosition(), undoBefore + 1);

    // The table shows the symbols in the coordination column.
    TKX_AdvStringGrid *grid = window.Chart().AdvStringGrid();
    const int column = window.Chart().TableCoupling().ColumnOfCaption(QStringLiteral("Koordination"));
    ASSERT_GE(column, 0);
    // Row 1 has a symbol and so a picture in its cell, row 4 has neither. The column's number is
    // turned into its displayed position first, as the grid is asked by what it shows.
    EXPECT_TRUE(grid->HasBitmap(grid->DisplColIndex(column), 1));
    EXPECT_FALSE(grid->HasBitmap(grid->DisplColIndex(column), 4));

    Action("acEditUndo")->trigger();
    EXPECT_EQ(SigeCoordText(Symbols(window)), SigeCoordText(QStringList(7, QString())));
    // Undo has to restore the plan as a whole and not just the symbols, so the bytes are compared
    // with those from before the assistant.
    EXPECT_EQ(QString::fromLatin1(PlanBytes(window)).toStdString(), QString::fromLatin1(before).toStdString());
    Action("acEditRedo")->trigger();
    EXPECT_EQ(SigeCoordText(Symbols(window)), SigeCoordText(coordinated));
}

TEST_F(SigeCoordinationTest, CancelledAssistantLeavesThePlan)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(false));
    const QByteArray before = PlanBytes(window);
    OnNextDialog<TfrmKoordAssist>([](TfrmKoordAssist &assistant) {
        // With the activities, the ladder's two trades have facilities of their own (one trade
        // each) and no longer show.
        assistant.WithActivities()->setChecked(true);
        QStringList tree;
        for (QTreeWidgetItemIterator it(assistant.Tree()); *it; ++it)
            tree << (*it)->text(0);
        // The scaffold and the net stay, as their two trades also share the activity; their third
        // level now names it instead of "Allgemein".
        EXPECT_EQ(SigeCoordText(tree), "Fangnetz / Absturz / Putzen / Gerüst / Absturz / Mauern");
        assistant.WithActivities()->setChecked(false);
        // The item is looked up after the box has been unticked, since the tree is filled
        // differently with and without activities and an item from before could not be relied on.
        assistant.Tree()->setCurrentItem(assistant.Tree()->topLevelItem(1)->child(0)->child(0));
        assistant.RunSymbolDialog = [](TfrmKoordSymbol &dialog) {
            dialog.ShapeButton(0)->click();
            return true;
        };
        assistant.MarkAllAction()->trigger();
        // The symbols have been given in the assistant at this point, so the test shows that they
        // reach the plan with Ok and not before.
        assistant.reject();
    });
    Action("acSiGeCoAssist")->trigger();
    EXPECT_EQ(QString::fromLatin1(PlanBytes(window)).toStdString(), QString::fromLatin1(before).toStdString());
    // Equal bytes alone would not show this: a plan that was changed and changed back could still
    // count as modified.
    EXPECT_FALSE(window.BarDocument().IsModified());
}

TEST_F(SigeCoordinationTest, OneTradeTwiceSharesNothingUnlessOneBarHasASymbol)
{
    const char *symbols[] = {"", "KREIS;255"};
    // First round: one trade uses the scaffold twice, so nothing needs coordinating. Second round:
    // one of the two bars has a symbol, and the facility is listed although no second trade uses
    // it.
    for (const char *second : symbols) {
        SCOPED_TRACE(second);
        TfrmPlan &window = OpenSafetyPlan({{"Maurer", "Mauern", "Absturz", "Gerüst", SigeCoordDay(6, 3), ""},
                                           {"Maurer", "Mauern", "Absturz", "Gerüst", SigeCoordDay(6, 10), second}});
        TKX_KoordAssistTables tables;
        tables.Load(window.BarDocument(), false);
        EXPECT_EQ(tables.AllBars().size(), 2u);
        QStringList trades;
        for (const TKX_KoordTradeRow &row : tables.Trades())
            trades << row.Gewerk + QLatin1Char(' ') + row.Koordination;
        // Both bars were read, but the trade appears once, with the symbol one of them has. In the
        // first round the list is empty.
        EXPECT_EQ(SigeCoordText(trades), *second ? "Maurer KREIS;255" : "");
        // The three entries are one solution, one hazard and one activity.
        EXPECT_EQ(tables.Tree(false).size(), *second ? 3u : 0u);
        // The plan is made by starting the program again, so the window of this round is dropped
        // first.
        m_window.reset();
    }
}

TEST_F(SigeCoordinationTest, AnEmptySolutionIsTakenFromTheHealthAndSafetyParent)
{
    TfrmPlan &window = OpenSafetyPlan({{"Maurer", "Mauern", "Absturz", "Gerüst", SigeCoordDay(6, 3), ""},
                                       {"Maurer", "Mauern", "Absturz", "", SigeCoordDay(6, 10), ""},
                                       {"Zimmerer", "", "", "", SigeCoordDay(6, 17), ""}});
    // The missing solution is found through the parent bar, so the grouping has to be worked out
    // before the tables are loaded.
    window.BarDocument().UpdateSiGeGrouping();
    ASSERT_EQ(RowBar(window, 2)->SiGeParent(), RowBar(window, 1));
    TKX_KoordAssistTables tables;
    tables.Load(window.BarDocument(), true);
    QStringList read;
    for (const TKX_KoordTradeRow &row : tables.AllBars())
        read << QStringList{row.Loesung, row.Gefahr, row.Taetigkeit, row.Gewerk}.join(QLatin1Char(','));
    // The second row has no solution of its own and shows "Gerüst" from the first. The third finds
    // neither a solution nor a hazard and keeps both empty, while its missing activity becomes
    // "Allgemein".
    EXPECT_EQ(SigeCoordText(read), "Gerüst,Absturz,Mauern,Maurer / Gerüst,Absturz,Mauern,Maurer / ,,Allgemein,Zimmerer");
}

// ---- the symbol dialog --------------------------------------------------------------------------

TEST_F(SigeCoordinationTest, SymbolOfSelectedBarTakenFromCoordinatedFacility)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(true));
    // Row 5 is the one bar without a symbol in this plan, so a symbol found there afterwards can
    // only come from the dialog.
    RowBar(window, 5)->SetSelected(true);
    OnNextDialog<TfrmKoordSymbol>([](TfrmKoordSymbol &dialog) {
        // A bar without symbol: "&Löschen"; the coordinated facilities by solution, then symbol.
        EXPECT_TRUE(dialog.ShapeButton(-1)->isChecked());
        QStringList entries;
        for (int i = 0; i < dialog.CoordinatedList()->count(); ++i)
            entries << dialog.CoordinatedList()->itemText(i);
        EXPECT_EQ(SigeCoordText(entries), SigeCoordText(QStringList({"Fangnetz \\ Absturz \\ Allgemein \\ Dachdecker",
                                        "Fangnetz \\ Absturz \\ Allgemein \\ Maurer",
                                        "Gerüst \\ Absturz \\ Allgemein \\ Maurer",
                                        "Gerüst \\ Absturz \\ Allgemein \\ Zimmerer",
                                        "Leiter \\ Sturz \\ Allgemein \\ Fliesenleger",
                                        "Leiter \\ Sturz \\ Allgemein \\ Maler"})));
        // The plan's colours that are not standard colours stand in the custom slots.
        EXPECT_EQ(dialog.ColorBox()->CustomColors(), std::vector<TColor>{});
        // Entry 2 is the scaffold of the Maurer. Choosing it takes over that bar's symbol,
        // KREIS;255, so the shape goes to 3 and the colour to 255.
        dialog.CoordinatedList()->setCurrentIndex(2);
        EXPECT_TRUE(dialog.ShapeButton(3)->isChecked());
        EXPECT_EQ(dialog.ColorBox()->SelectedColor(), 255);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    const int undoBefore = window.BarDocument().UndoPosition();
    Action("acAddKoordination")->trigger();
    EXPECT_EQ(RowBar(window, 5)->CoordinationText(), kSigeCoordKreis);
    EXPECT_EQ(window.BarDocument().UndoPosition(), undoBefore + 1);
    Action("acEditUndo")->trigger();
    EXPECT_EQ(RowBar(window, 5)->CoordinationText(), QString());
}

TEST_F(SigeCoordinationTest, SymbolDialogOnCurrentRowRemovesSymbolWithDelete)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(true));
    // No bar is selected here, so the action has to fall back on the bar of the current row.
    window.Chart().TableCoupling().SetCurrentRowObject(window.BarDocument().Layers().GetItem(0)->GetRow(1));
    OnNextDialog<TfrmKoordSymbol>([](TfrmKoordSymbol &dialog) {
        EXPECT_TRUE(dialog.ShapeButton(3)->isChecked());
        EXPECT_EQ(dialog.SymbolColor(), 255);
        QTest::mouseClick(dialog.ShapeImage(-1), Qt::LeftButton);
        EXPECT_EQ(dialog.ShapeIndex(), -1);
        // Without a shape the symbol text is empty, whatever colour is still set. Accepting this
        // removes the symbol from the bar.
        EXPECT_EQ(dialog.GetSymbolText(), QString());
        dialog.accept();
    });
    Action("acAddKoordination")->trigger();
    EXPECT_EQ(RowBar(window, 1)->CoordinationText(), QString());
}

TEST(SigeCoordinationSymbolDialog, TextsAndCustomColours)
{
    // Shape words and colours, both ways.
    const struct {
        int shape;
        TColor color;
        const char *text;
    } cases[] = {{-1, 255, ""}, {0, 0, "QUADRAT;0"}, {1, 8421504, "QUADRUND;8421504"}, {2, 65280, "DREIECK;65280"},
                 {3, 255, "KREIS;255"}, {4, 16777215, "RAUTE;16777215"}};
    // Each symbol makes the full round: written by Make, read by the dialog, written again by the
    // dialog. The first case has the colour 255 but no shape and gives an empty text; the second
    // shows that colour 0 is a proper colour and not a missing one.
    for (const auto &c : cases) {
        TfrmKoordSymbol dialog(nullptr);
        dialog.SetSymbolText(koord_symbol_text::Make(c.shape, c.color));
        EXPECT_EQ(dialog.GetSymbolText(), QLatin1String(c.text));
        EXPECT_EQ(dialog.ShapeIndex(), c.shape);
        EXPECT_TRUE(dialog.ShapeButton(c.shape)->isChecked());
    }
    // Twenty colours in use, two of them standard: the first sixteen others fill the custom slots.
    TfrmKoordSymbol dialog(nullptr);
    // Becomes 1001, 2001 and so on up to 16001. The last two, 17001 and 18001, find no slot, and
    // 255 and 0 are left out as standard colours although they come first.
    std::vector<TColor> expected;
    dialog.UsedColors << QStringLiteral("255") << QStringLiteral("0");
    for (int i = 1; i <= 18; ++i) {
        dialog.UsedColors << QString::number(i * 1000 + 1);
        if (expected.size() < 16)
            expected.push_back(i * 1000 + 1);
    }
    dialog.show();
    EXPECT_EQ(dialog.ColorBox()->CustomColors(), expected);
    // A shape chosen before any colour is white.
    dialog.ShapeButton(4)->click();
    // 16777215 is 256 times 256 times 256 less one, with red, green and blue at their highest.
    EXPECT_EQ(dialog.GetSymbolText(), QStringLiteral("RAUTE;16777215"));
}

// ---- the jointly used safety facilities ---------------------------------------------------------

TEST(SigeCoordinationCells, DistinctTextsPerColumnInSortedLines)
{
    // Each input names activity, hazard and solution, and the result has one cell for each of
    // these. A text that came before leaves its line empty: "Mauern" twice and then "Putzen" gives
    // Mauern, an empty line, Putzen. So the same line in the three cells belongs to the same
    // input.
    const QStringList cells = TKX_SharedFacilitiesBuild::CellTexts(
        {"Mauern;Absturz;Fangnetz;", "Mauern;Absturz;Gerüst;", "Putzen;Absturz;Gerüst;"});
    EXPECT_EQ(cells, QStringList({"Mauern\r\n\r\nPutzen", "Absturz\r\n\r\n", "Fangnetz\r\nGerüst\r\n"}));
}

TEST_F(SigeCoordinationTest, SharedFacilitiesBuildOneCoordinationBarPerSymbol)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(true));
    const QStringList symbols = Symbols(window);
    const int undoBefore = window.BarDocument().UndoPosition();
    RunBuild();
    // The net (a triangle written in two cases of letters, taken as the first trade in order
    // writes it) and the scaffold get a bar each, below row 7 with a free row between; the
    // ladder's bars have no dates.
    const QStringList built = {
        "10 17.06.2024-26.06.2024 Putzen|Absturz|Fangnetz|Gemeinsam genutzte Sicherheitseinrichtungen dreieck;16711680",
        "12 03.06.2024-12.06.2024 Mauern|Absturz|Gerüst|Gemeinsam genutzte Sicherheitseinrichtungen KREIS;255"};
    // A shared bar runs from the earliest start to the latest end of its trades: the net is used
    // from 17 June and from 24 June for three days, which gives 17 to 26 June.
    EXPECT_EQ(SigeCoordText(CoordinationBars(window)), SigeCoordText(built));
    const std::vector<TKX_ScriptedPrompt::Entry> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Rows 6 and 7 have the ladder's symbol but no dates, so no bar can be built for them. The
    // build goes on with the rest and names these rows in a single message.
    EXPECT_EQ(messages[0].text,
              QStringLiteral("In den folgenden Zeilen sind Koordinationssymbole ohne dazugehörigen Zeitbalken vorhanden!!!"
                             "\r\nZeile(n) : <6, 7>\r\n\r\nDie gemeinsam genutzten Schutzeinrichtungen werden für diese "
                             "Zeilen erst erzeugt wenn Sie\r\nZeitbalken erfasst haben."));
    EXPECT_EQ(window.BarDocument().UndoPosition(), undoBefore + 1);

    // The chart draws the net's bar in the symbol's blue.
    TKX_BarNode *net = RowBar(window, 10);
    ASSERT_NE(net, nullptr);
    TKX_BarCalendar &calendar = window.Chart();
    // The bar lies below the other rows, so it is scrolled into view and drawn before the picture
    // is taken; outside the visible part there would be no pixel to read.
    calendar.ScrollToBar(net);
    calendar.Repaint();
    const QImage chart = calendar.grab().toImage();
    const QPoint box = calendar.PaintBox()->mapTo(&calendar, QPoint(0, 0));
    const int scroll = calendar.HorizontalScrollPosition();
    const TKX_DayList &days = *window.BarDocument().DayList();
    // Left and right come from the dates, less the scrolled distance, top and bottom from the bar
    // as it was drawn. The centre is used because it lies away from the outline.
    const QPoint centre = box + QRect(QPoint(days.DateToPixel(false, net->StartDate) - scroll, net->Geometry.BarRect.top()),
                                      QPoint(days.DateToPixel(true, net->EndDate) - scroll, net->Geometry.BarRect.bottom()))
                                    .center();
    EXPECT_EQ(chart.pixelColor(centre).name(), QColor(0, 0, 255).name()) << centre.x() << "," << centre.y();
    SaveScreenshot(*m_window, QStringLiteral("sige_plan_with_shared_facilities"));

    // A second build gives the same bars, not twice as many.
    m_prompt.ClearLog();
    // The build first removes the coordination bars it finds, so running it again replaces them
    // and also puts them into the same rows.
    RunBuild();
    EXPECT_EQ(SigeCoordText(CoordinationBars(window)), SigeCoordText(built));

    // Each build is one undo step; the rows it added stay, empty, as undo keeps a plan's rows.
    Action("acEditUndo")->trigger();
    // The first undo takes back the second build and brings back the bars of the first, which look
    // the same. Only the second undo leaves the plan without them.
    EXPECT_EQ(SigeCoordText(CoordinationBars(window)), SigeCoordText(built));
    Action("acEditUndo")->trigger();
    EXPECT_EQ(SigeCoordText(CoordinationBars(window)), "");
    EXPECT_EQ(SigeCoordText(Symbols(window)), SigeCoordText(symbols));
}

TEST_F(SigeCoordinationTest, CancelledSharedFacilitiesBuildRestoresThePlanExactly)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(true));
    // A complete build comes first, so that the cancelled one has bars to remove and thus
    // something to restore. Saving then clears the modified state, which the checks below expect
    // to stay clear.
    RunBuild();
    window.BarDocument().SaveToFile(window.BarDocument().FileName());
    const QByteArray before = PlanBytes(window);
    const int undoBefore = window.BarDocument().UndoPosition();
    m_prompt.ClearLog();
    // Cancelled after the first new coordination bar was made (the old ones were removed).
    // Cancelled by the button, and by Escape, which does not close the window halfway.
    for (bool byEscape : {false, true}) {
        RunBuild(1, byEscape);
        EXPECT_EQ(QString::fromLatin1(PlanBytes(window)).toStdString(), QString::fromLatin1(before).toStdString());
        // A cancelled build must leave no step behind, or the next undo would appear to do
        // nothing.
        EXPECT_EQ(window.BarDocument().UndoPosition(), undoBefore);
        EXPECT_FALSE(window.BarDocument().IsModified());
        // The notice about symbols without bars belongs to a finished build and must not appear
        // after a cancelled one, though the ladder's rows would give reason for it.
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(SigeCoordinationTest, SharedFacilitiesWithoutSymbolsShowWhyAndChangeNothing)
{
    TfrmPlan &window = OpenSafetyPlan(SharedBars(false));
    const QByteArray before = PlanBytes(window);
    // Triggered directly and not through RunBuild, since nothing is built here: the window shows
    // its error page and stays open until its button is clicked.
    Action("acSiGeBuildSum")->trigger();
    auto *builder = m_window->findChild<TfrmGemeinsamSicher *>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->Pages()->currentWidget()->objectName(), QStringLiteral("tsError"));
    // The button that otherwise cancels a running build only closes the window here, and its
    // caption says so.
    EXPECT_EQ(builder->CancelButton()->text(), QStringLiteral("&Schließen"));
    SaveScreenshot(*builder, QStringLiteral("sige_shared_facilities_error"));
    QTest::mouseClick(builder->CancelButton(), Qt::LeftButton);
    // Lets the closed window go before the search for it, which must find nothing.
    Settle();
    EXPECT_EQ(m_window->findChild<TfrmGemeinsamSicher *>(), nullptr);
    EXPECT_EQ(QString::fromLatin1(PlanBytes(window)).toStdString(), QString::fromLatin1(before).toStdString());
}

} // namespace
