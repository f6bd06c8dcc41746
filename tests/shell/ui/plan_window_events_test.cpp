/*
 * Drives real plan windows through date edits, handlers, key strokes and mouse presses, and checks
 * what reaches the document, the prompt and the widgets. The fixture tests begin with Start() or
 * OpenExamplePlan(), because the main window, the program state and the document exist only after
 * that. Input goes in as Qt events or as direct calls of handlers such as OnHintChange, and
 * results are read from the plan header, the document's counters and the scripted prompt. No test
 * clears the prompt's log, so message counts add up from step to step.
 */
#include "plan_window_fixture.h"

#include "calendar/date_ruler_model.h"
#include "document/bars/bar_node.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "foundation/date_helpers.h"
#include "platform/mem_table.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_row_map.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QUrl>

#include <cmath>

namespace {

class PlanWindowEventsTest : public PlanWindowFixture
{
protected:
    // The date edit takes a date as a completed entry does.
    static void Enter(QDateEdit *edit, const QDate &date) { edit->setDate(date); }

    // Reads the prompt's log anew at each call and keeps the entries without buttons, in log
    // order. The list grows through a test: a corrected start makes its size 1, a corrected end
    // after it 2, and an unchanged size shows that a step said nothing.
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto &entry : Messages())
            texts.push_back(entry.text);
        return texts;
    }
};

} // namespace

// Calls only static functions of the window class, so it needs neither the fixture nor an open
// plan.
TEST(PlanBannerTest, TextSizeAndLanguagePath)
{
    EXPECT_EQ(TfrmPlan::BannerTexts().size(), 11);
    // The lengths sit on both sides of each change: 1 to 25 characters give size 18, 26 to 84 give
    // 11, and 85 gives 10. An empty text gets 10 as well, so 0 does not count as a short text.
    const std::pair<int, int> sizes[] = {{0, 10}, {1, 18}, {25, 18}, {26, 11}, {84, 11}, {85, 10}, {200, 10}};
    for (const auto &[length, size] : sizes)
        EXPECT_EQ(TfrmPlan::BannerFontSize(length), size) << length;
    // Of these codes only 39 and 44 lead away from /de; code 1 checks that a code with no other
    // path falls back to it.
    const std::pair<int, const char *> paths[] = {{39, "/it"}, {41, "/de"}, {43, "/de"}, {44, "/en"},
                                                  {49, "/de"}, {1, "/de"}};
    for (const auto &[code, path] : paths)
        EXPECT_EQ(TfrmPlan::BannerLanguagePath(code), QLatin1String(path)) << code;
    const QImage image = TfrmPlan::BannerImage(TfrmPlan::BannerTexts().at(9));
    EXPECT_EQ(image.size(), QSize(360, 64));
    // The text is drawn in white inside its rectangle.
    bool white = false;
    // Both loop conditions test the flag, so the scan stops at the first white pixel and a later
    // one cannot overwrite the hit. It covers x 140 to 355 and y 5 to 58.
    for (int x = 140; x < 356 && !white; ++x)
        for (int y = 5; y < 59 && !white; ++y)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

TEST_F(PlanWindowEventsTest, TheChartsHintReplacesTheBannerAndTheBannerOpensTheWebSite)
{
    TfrmPlan &window = OpenExamplePlan();
    // isVisibleTo tells the state relative to the window, so the checks do not depend on the
    // window itself being on screen.
    EXPECT_TRUE(window.Banner()->isVisibleTo(&window));
    EXPECT_FALSE(window.HintPanel()->isVisibleTo(&window));
    EXPECT_TRUE(TfrmPlan::BannerTexts().contains(window.BannerText()));

    window.Chart().OnHintChange(QStringLiteral("Mauerwerk EG: 12.03.2024 - 20.03.2024"));
    EXPECT_TRUE(window.HintPanel()->isVisibleTo(&window));
    EXPECT_FALSE(window.Banner()->isVisibleTo(&window));
    EXPECT_EQ(window.HintLabel()->text(), QStringLiteral("Mauerwerk EG: 12.03.2024 - 20.03.2024"));
    // An empty hint ends the display. Panel and banner share one place, so exactly one of them
    // shows at each check.
    window.Chart().OnHintChange(QString());
    EXPECT_FALSE(window.HintPanel()->isVisibleTo(&window));
    EXPECT_TRUE(window.Banner()->isVisibleTo(&window));

    // OpenUrl is replaced before the click, so the address lands in this variable and no browser
    // starts.
    QUrl opened;
    window.OpenUrl = [&opened](const QUrl &url) { opened = url; };
    QTest::mouseClick(window.Banner(), Qt::LeftButton);
    EXPECT_EQ(opened, QUrl(m_state->Contacts.WebAddress + QStringLiteral("/de")));
}

TEST_F(PlanWindowEventsTest, TheProjectStartStaysBeforeTheBarsAndTheEnd)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_PlanHeader &header = window.PlanHeader();
    const auto range = document.GetBarDateRange();
    ASSERT_TRUE(range.has_value());
    const QDate firstBar = DateTimeToQDate(range->Start);
    // Taken before the first entry, so that the correction can be measured as a difference from
    // whatever position opening the plan left.
    const int undo = document.UndoPosition();

    // A day after the first bar's start: the start goes to the first of that bar's month.
    Enter(window.StartEdit(), firstBar.addDays(3));
    // Asserted before the text is indexed; it also shows that opening the example told the user
    // nothing.
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("Das Projekt Startdatum kann nicht auf den gewünschten Tag")));
    // The first of the month can never lie after the bar. With a first bar on 3 March 2025,
    // entering 6 March would give 1 March. Header, edit and ruler must all agree on the corrected
    // day.
    const QDate first(firstBar.year(), firstBar.month(), 1);
    EXPECT_EQ(DateTimeToQDate(header.StartDate()), first);
    EXPECT_EQ(window.StartEdit()->date(), first);
    EXPECT_EQ(DateTimeToQDate(window.Chart().Ruler().DateStart()), first);
    // The entered day and its correction together may cost only one step, or a single undo would
    // stop at a state the user never accepted.
    EXPECT_EQ(document.UndoPosition(), undo + 1) << "one undo step";
    EXPECT_TRUE(document.IsModified());

    // Earlier is fine.
    const QDate earlier = first.addDays(-20);
    // Twenty days before the first of the month is clear of every bar, so the day is taken as
    // entered and the message count stays at 1.
    Enter(window.StartEdit(), earlier);
    EXPECT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(DateTimeToQDate(header.StartDate()), earlier);

    // The end before the last bar's end goes to the last day of that bar's month.
    const QDate lastBar = DateTimeToQDate(range->End);
    Enter(window.EndEdit(), lastBar.addDays(-2));
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_TRUE(MessageTexts()[1].startsWith(QStringLiteral("Das Projekt Endedatum kann nicht auf den gewünschten Tag")));
    // The mirror image of the start: a last bar ending on 12 September 2025 would move the end to
    // 30 September, which cannot cut the bar off.
    const QDate last(lastBar.year(), lastBar.month(), lastBar.daysInMonth());
    EXPECT_EQ(DateTimeToQDate(header.EndDate()), last);
    EXPECT_EQ(window.EndEdit()->date(), last);
}

TEST_F(PlanWindowEventsTest, AStartAfterTheEndOrAnEndBeforeTheStartIsRefused)
{
    TfrmHaupt &main = Start();
    // A new plan without bars: only start and end limit each other.
    AnswerNewPlan(main, QDate(2025, 3, 1), QDate(2025, 9, 30));
    // The dialog's answer has to be in place before this trigger, because the new plan takes its
    // dates from it.
    main.acFileNew->trigger();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_PlanHeader &header = window->PlanHeader();

    // 15 October lies after the end on 30 September. With no bar to give a month to move to, the
    // edit returns to its previous day, 1 March, and the header keeps it.
    Enter(window->StartEdit(), QDate(2025, 10, 15));
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], QStringLiteral("Das Projekt Startdatum kann nicht nach dem Projekt Endedatum liegen! "
                                                "Das Projekt Startdatum wird zurückgesetzt!"));
    EXPECT_EQ(window->StartEdit()->date(), QDate(2025, 3, 1));
    EXPECT_EQ(DateTimeToQDate(header.StartDate()), QDate(2025, 3, 1));

    // The end before the start is handled the same way: 1 February lies before 1 March, so 30
    // September comes back.
    Enter(window->EndEdit(), QDate(2025, 2, 1));
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(MessageTexts()[1], QStringLiteral("Das Projekt Endedatum kann nicht vor dem Projekt Startdatum liegen! "
                                                "Das Projekt Endedatum wird zurückgesetzt!"));
    EXPECT_EQ(window->EndEdit()->date(), QDate(2025, 9, 30));
    EXPECT_EQ(DateTimeToQDate(header.EndDate()), QDate(2025, 9, 30));
}

TEST_F(PlanWindowEventsTest, TheTitleEditsTheHeaderAndTakesTheEditKeysWhileFocused)
{
    TfrmPlan &window = OpenExamplePlan();
    // Keyboard focus needs an active window, and the focus change has to be processed before the
    // shortcuts are read.
    window.activateWindow();
    QLineEdit *title = window.TitleEdit();
    title->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->acEditCut->shortcut().isEmpty()) << "the edit gets Ctrl+X";
    // With the old title selected, the first key replaces it. The header is read without Enter or
    // a focus change, so it must follow the typing itself.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Neubau"));
    EXPECT_EQ(window.PlanHeader().Title(), QStringLiteral("Neubau"));
    // Moving the focus to the chart gives the shortcut back to the action; if it stayed empty,
    // Ctrl+X would no longer reach the plan.
    window.Chart().setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_window->acEditCut->shortcut().isEmpty());
}

TEST_F(PlanWindowEventsTest, TheToolTablesFollowThePlan)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_PlanToolTables &tables = window.ToolTables();
    EXPECT_EQ(tables.LayerTable().RecordCount(), document.Layers().Count());

    // The example may already hold bookmarks, so only the difference counts. The test calls no
    // refresh: the table has to follow the document by itself.
    const int bookmarks = tables.BookmarkTable().RecordCount();
    ASSERT_TRUE(document.RowBookMarks().AddBookmark(QStringLiteral("Rohbau"), 3, 3, 0x00FF00, false));
    EXPECT_EQ(tables.BookmarkTable().RecordCount(), bookmarks + 1);
}

TEST_F(PlanWindowEventsTest, ARightClickOnATableRowOpensTheGridPopupWithTheGroupingItAllows)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_AdvStringGrid &table = window.Table();
    TKX_BarCalendar &chart = window.Chart();
    TKX_CalendarLayer &layer = *window.BarDocument().Layers().GetItem(0);
    QMenu *popup = m_window->Actions().GridPopupMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->actions().first()->objectName(), QStringLiteral("acAddBarProperties"));

    // A row whose bar sits in a group: it can be grouped and ungrouped from its group.
    int row = 0;
    // Rows count from 1, so 0 can stand for not found and also keeps the loop running. An empty
    // row has no main bar, hence the null check, and a row inside a collapsed group would offer
    // nothing to click.
    for (int r = 1; r <= layer.GetRowCount() && row == 0; ++r) {
        const TKX_BarNode *bar = layer.GetRow(r)->GetMainBar();
        if (bar && bar->ParentBar && bar->ParentBar->Kind == bkGroup && bar->ParentBar->Expand &&
            layer.GetRow(r)->Visible())
            row = r;
    }
    ASSERT_GT(row, 0);
    const int gridRow = chart.Rows().GridRowOf(row, 0);
    const int changes = window.BarDocument().ChangeCount();
    // Scrolling comes before CellRect, since the rectangle is in viewport coordinates and a row
    // out of view would give a point that the press cannot hit.
    table.ScrollInView(table.FixedCols(), gridRow);
    const QPoint point = table.CellRect(table.FixedCols(), gridRow).center();
    QTest::mousePress(table.viewport(), Qt::RightButton, Qt::NoModifier, point);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), table.viewport()->mapToGlobal(point));
    EXPECT_EQ(table.Row(), gridRow);
    EXPECT_TRUE(table.RowSelect(gridRow));
    EXPECT_EQ(chart.Commands().EditCommands().PopupBar, layer.GetRow(row)->GetMainBar());
    // The bar's parent is of kind bkGroup, so only the way out of that group is open and
    // acEditMultiUp stays disabled. Both ways down into a new grouping are enabled.
    const std::pair<const char *, bool> grouping[] = {{"acEditMultiDown", true},
                                                      {"acEditCollectDown", true},
                                                      {"acEditMultiUp", false},
                                                      {"acEditCollectUp", true}};
    for (const auto &[name, enabled] : grouping)
        EXPECT_EQ(m_window->Actions().Action(QLatin1String(name))->isEnabled(), enabled) << name;
    // Without this the popup of the first press would still be visible and the next check could
    // not tell whether a second one opened.
    popup->hide();

    // A disabled active layer opens no popup.
    layer.Enabled = false;
    QTest::mousePress(table.viewport(), Qt::RightButton, Qt::NoModifier, point);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(window.BarDocument().ChangeCount(), changes) << "a popup changes nothing";
}

TEST_F(PlanWindowEventsTest, AHintTooLongForThePanelShowsWholeBesideThePointer)
{
    TfrmPlan &window = OpenExamplePlan();
    const QString shortHint = QStringLiteral("Aushub");
    window.Chart().OnHintChange(shortHint);
    EXPECT_EQ(window.HintLabel()->text(), shortHint);
    EXPECT_FALSE(QToolTip::isVisible()) << "a hint that fits needs no second place";

    // A bar's caption: its name, its dates and its calendar week, one to a line.
    const QString hint =
        QStringLiteral("Mauerwerk Erdgeschoss mit Ringbalken\r\nvon 12.03.2024\r\nbis 20.03.2024\r\n"
                       "Dauer 7 Arbeitstage\r\nKW 11 bis KW 12");
    // Five lines do not fit the panel, so the same text must appear in the label, in the label's
    // own tooltip and in a tooltip shown at once.
    window.Chart().OnHintChange(hint);
    EXPECT_EQ(window.HintLabel()->text(), hint);
    EXPECT_EQ(window.HintLabel()->toolTip(), hint);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), hint);

    window.Chart().OnHintChange(QString());
    // Qt takes a tooltip down after a short delay, so the test polls for up to five seconds
    // instead of checking once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}
