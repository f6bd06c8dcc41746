// A time-space plan in the real main window: the route typed into the new-plan dialog reaches
// the plan and its file, the diagram shows below table and chart, and the order commands move
// the selected item.
#include "plan_window_fixture.h"

#include "document/bars/bar_node.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "dialog_test_support.h"
#include "shell/ui/frm_bar_props.h"
#include "shell/ui/frm_new_doc.h"
#include "shell/ui/frm_set_ruler.h"
#include "shell/ui/frm_way_graphic.h"
#include "shell/ui/main_actions.h"
#include "calendar/day_list.h"
#include "document/charthost/activity_table.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/time_space_calendar.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{

// Drives time-space plans through the real main window and compares the document, its saved file
// and the diagram with each other. A callback put in place of PlanDialogs.NewPlan fills in the
// real new-plan dialog, so triggering acFileNew yields a plan with a known route. The tests then
// add bars, save, reopen, or work the diagram with commands, mouse and wheel. Item geometry and
// ruler sizes come from the diagram's layout, so a grab has to come before they are read. A
// derived fixture prepares a longer plan for the tests that point at single items.
class TimeSpacePlanTest : public PlanWindowFixture
{
protected:
    // The new-plan road with the real dialog: the time-space profile and a route of 12.5 km.
    void AnswerWithRoute(TfrmHaupt &main)
    {
        // Must be installed before acFileNew is triggered, because the trigger runs it. It holds
        // main by reference, so main has to outlive the callback; the returned bool tells whether
        // the dialog was accepted.
        main.PlanDialogs.NewPlan = [&main](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
            TfrmNewDoc dialog(main.State().Folders(), main.State().UserSettings);
            // MatchFixedString compares the whole path without regard to case, so the profile is
            // found however the folder spells its name. A missing profile gives -1, which the next
            // check reports.
            const int index = dialog.ProfileBox()->findData(main.State().Folders().SysData + QStringLiteral("ZEITWEGE.KVF"),
                                                            Qt::UserRole, Qt::MatchFixedString);
            EXPECT_GE(index, 0);
            dialog.ProfileBox()->setCurrentIndex(index);
            // Keyboard focus only moves inside an active window. Without the activation and the
            // wait, the setFocus calls below would not make the edits gain and lose focus.
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Enters a value as a user does: focus in, change, focus out. A spin box reports
            // editingFinished when it loses focus, while setValue alone only reports a changed
            // value, so the move to MeasurementBox completes the entry.
            const auto enter = [&dialog](QDoubleSpinBox *edit, double value) {
                edit->setFocus();
                edit->setValue(value);
                dialog.MeasurementBox()->setFocus();
            };
            enter(dialog.WayStartEdit(), 0);
            enter(dialog.WayEndEdit(), 12.5);
            return ConfirmNewPlan(dialog, header);
        };
    }

    // OK in the new-plan dialog; the plan takes the dialog's header.
    static bool ConfirmNewPlan(TfrmNewDoc &dialog, TKX_PlanHeader &header)
    {
        // The click is handled before mouseClick returns, so the dialog's result can be read at
        // once. If OK did not end the dialog with mrOk, the header stays as the caller passed it
        // and false is returned.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        if (dialog.result() != TfrmNewDoc::mrOk)
            return false;
        // The dialog is a local of the callback and is gone after it, so what the plan needs is
        // carried over to the caller's header here. The file name is set in a step of its own
        // after the properties.
        header.GetPropFrom(dialog.PlanHeader());
        header.SetFileName(dialog.PlanHeader().FileName());
        return true;
    }

    // Lists the bars behind the items from the first index to the last, where the last is the
    // foreground. Comparing bar pointers makes a moved item visible by identity; the pointers are
    // not owned and hold only while the document keeps its bars.
    static std::vector<const TKX_BarNode *> Order(const TKX_TimeSpaceList &list)
    {
        std::vector<const TKX_BarNode *> bars;
        for (int i = 0; i < list.Count(); ++i)
            bars.push_back(list.GetItem(i)->Bar());
        return bars;
    }
};

// Takes one plan through two rounds of saving: new plan, save, close, open, save again. The first
// file proves the route is written, the reopened plan that it is read and that the bars have
// items, the second file that these items are written too.
TEST_F(TimeSpacePlanTest, TheRouteReachesThePlanItsFileAndTheDiagram)
{
    TfrmHaupt &main = Start();
    AnswerWithRoute(main);
    // The trigger runs the dialog callback before it returns, so the current plan form is already
    // the new one on the next line.
    main.acFileNew->trigger();
    TfrmPlan *created = main.CurrentPlanForm();
    ASSERT_NE(created, nullptr);
    TKX_BarDocument &document = created->BarDocument();
    EXPECT_EQ(document.GetPlanType(), kTimeSpacePlanType);
    const TKX_TimeSpaceItem &route = document.TimeSpaceItems().Settings().HeaderItem();
    EXPECT_EQ(route.WayStart(), 0);
    EXPECT_EQ(route.WayEnd(), 12.5);
    EXPECT_EQ(route.Way(), 12.5);
    EXPECT_TRUE(created->TimeSpaceDiagram().isVisible());
    EXPECT_TRUE(created->TimeSpaceDiagram().IsActive());

    AddWeeklyBars(document, document.ProjectStart() + 14);
    const QString file = m_plans + QStringLiteral("/strasse.kvd");
    ASSERT_EQ(document.SaveToFile(file), TKX_SaveResult::Saved);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The route itself is record 0 of the section, ahead of the items of the bars. Line ends are
    // CR LF and numbers use a decimal comma, hence 12,5 below.
    EXPECT_TRUE(bytes.contains("[TimeSpaceItems]\r\nTSParent0=0\r\nTSType0=1\r\n"));
    EXPECT_TRUE(bytes.contains("TSWayEnd0=12,5\r\n"));
    EXPECT_TRUE(bytes.contains("[TimeSpaceCalendar]\r\n"));
    // The plan form sits inside an MDI subwindow, and that is what has to be closed. After this,
    // created, document and route belong to a closed plan and are not used again.
    qobject_cast<QMdiSubWindow *>(created->parentWidget())->close();
    Settle();

    main.OpenDocumentFile(file);
    TfrmPlan *opened = main.CurrentPlanForm();
    ASSERT_NE(opened, nullptr);
    TKX_TimeSpaceList &items = opened->BarDocument().TimeSpaceItems();
    EXPECT_EQ(items.Settings().HeaderItem().WayEnd(), 12.5);
    // One item for each of the five weekly bars; the route in Settings is not counted. Stopping
    // here on a wrong count keeps GetItem(0) below from reading an absent item.
    ASSERT_EQ(items.Count(), 5);
    EXPECT_EQ(items.GetItem(0)->WayEnd(), 12.5);
    TKX_TimeSpaceCalendar &diagram = opened->TimeSpaceDiagram();
    EXPECT_TRUE(diagram.isVisible());
    opened->grab(); // lays the diagram out
    EXPECT_TRUE(items.GetItem(0)->Shown);
    EXPECT_FALSE(items.GetItem(0)->ShapePoints.empty());
    // Saved again, every bar has its item in the file.
    ASSERT_EQ(opened->BarDocument().SaveToFile(file), TKX_SaveResult::Saved);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray second = again.readAll();
    // Record 0 is the route and the five bars take 1 to 5, so TSParent5 must exist and TSParent6
    // must not.
    EXPECT_TRUE(second.contains("TSParent5="));
    EXPECT_FALSE(second.contains("TSParent6="));
    // The pictures go to a folder below the temp path for looking at. mkpath also succeeds if the
    // folder is already there; a picture that can't be written fails the test.
    const QString folder = QDir::tempPath() + QStringLiteral("/korvina-screens");
    QDir().mkpath(folder);
    EXPECT_TRUE(opened->grab().save(folder + QStringLiteral("/time_space_plan_window.png")));
}

// The route here comes from a model plan and not from typing. It is checked at three stations: the
// dialog's data, the dialog's edit and the finished plan, so a loss can be placed.
TEST_F(TimeSpacePlanTest, ANewPlanFromATimeSpaceModelPlanKeepsItsRoute)
{
    TfrmHaupt &main = Start();
    const QString model = QStringLiteral(KORVINA_SOURCE_DIR "/examples/zeitwege-ortsumgehung.kvd");
    // Both captures are references to locals of the test, which live on until acFileNew has been
    // triggered below.
    main.PlanDialogs.NewPlan = [&main, &model](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
        TfrmNewDoc dialog(main.State().Folders(), main.State().UserSettings);
        dialog.show();
        EXPECT_TRUE(dialog.TakeTemplate(model));
        // The route data and the edit are checked apart: the template could reach one of them and
        // not the other.
        EXPECT_EQ(dialog.RouteData().WayEnd, 6.4);
        EXPECT_EQ(dialog.WayEndEdit()->value(), 6.4);
        return ConfirmNewPlan(dialog, header);
    };
    main.acFileNew->trigger();
    TfrmPlan *created = main.CurrentPlanForm();
    ASSERT_NE(created, nullptr);
    const TKX_TimeSpaceItem &route = created->BarDocument().TimeSpaceItems().Settings().HeaderItem();
    EXPECT_EQ(created->BarDocument().GetPlanType(), kTimeSpacePlanType);
    EXPECT_EQ(route.WayStart(), 0);
    EXPECT_EQ(route.WayEnd(), 6.4);
    EXPECT_EQ(route.Way(), 6.4);
    EXPECT_EQ(route.Measurement(), int(wuKilometre));
    // The route spans the plan's dates.
    EXPECT_GT(created->BarDocument().ProjectStart(), 0);
    // The check that ProjectStart is above 0 comes first, because two unset dates would also
    // compare equal here.
    EXPECT_EQ(route.StartDate(), created->BarDocument().ProjectStart());
    EXPECT_EQ(route.EndDate(), created->BarDocument().ProjectEnd());
    // A plan file without a route leaves the route as it was.
    TKX_TimeSpaceItem untouched(nullptr);
    // A way end of 3 is set by hand so that a failed read that resets or half fills the item would
    // show up in the last check.
    untouched.SetWayEnd(3);
    EXPECT_FALSE(ReadPlanFileRoute(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"), untouched));
    // A file that does not exist is the second way to fail; it too must return false and keep the
    // 3.
    EXPECT_FALSE(ReadPlanFileRoute(m_plans + QStringLiteral("/fehlt.kvd"), untouched));
    EXPECT_EQ(untouched.WayEnd(), 3);
}

// Opening, painting and saving must not alter the way data. The relevant parts of the file are
// taken before and after and compared byte for byte.
TEST_F(TimeSpacePlanTest, TheExampleRoadKeepsItsWayThroughTheWindowAndBack)
{
    TfrmHaupt &main = Start();
    const QString file = Example(QStringLiteral("zeitwege-ortsumgehung.kvd"));
    // The time-space sections and the way cells of the bars (empty in the example: the items
    // hold the way) as the file has them.
    const auto wayParts = [&file] {
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray bytes = read.readAll();
        // Takes the span from the item section up to the link table. If either heading is missing,
        // indexOf gives -1 and the condition leaves the span empty instead of cutting a wrong
        // piece.
        const qsizetype from = bytes.indexOf("[TimeSpaceItems]");
        const qsizetype to = bytes.indexOf("[LinkTabelle]");
        QByteArray parts = from >= 0 && to > from ? bytes.mid(from, to - from) : QByteArray();
        // Splitting at the line feed leaves the carriage return on each line, so a change in the
        // line ends of these cells would be noticed as well.
        for (const QByteArray &line : bytes.split('\n'))
            if (line.startsWith("Spalte6=") || line.startsWith("Spalte9="))
                parts += line;
        return parts;
    };
    const QByteArray before = wayParts();
    // Guards the final comparison: two empty results would be equal and prove nothing.
    ASSERT_TRUE(before.startsWith("[TimeSpaceItems]\r\nTSParent0=0\r\n"));
    main.OpenDocumentFile(file);
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    window->grab(); // table, chart and diagram written and painted
    TKX_TimeSpaceCalendar &diagram = window->TimeSpaceDiagram();
    EXPECT_TRUE(diagram.isVisible());
    // The diagram opens at the earliest bar; all eleven works are laid out as lines and areas,
    // and the site set-up (the first) is drawn.
    diagram.resize(1200, 700);
    // Grabbing after the resize lays the diagram out for the new size, so the ShapePoints and the
    // first row checked below belong to this picture.
    const QImage shot = diagram.grab().toImage();
    const TKX_TimeSpaceList &items = window->BarDocument().TimeSpaceItems();
    ASSERT_EQ(items.Count(), 11);
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_FALSE(items.GetItem(i)->ShapePoints.empty()) << i;
    EXPECT_TRUE(items.GetItem(0)->Shown);
    // A TDateTime has the day in its whole part and the time in its fraction. The ruler's rows are
    // days, so a start at 7.5 would have to show day 7 at the top.
    EXPECT_EQ(diagram.TimeRuler().RowDate(diagram.FirstRow()), std::floor(items.GetItem(0)->StartDate()));
    const QString folder = QDir::tempPath() + QStringLiteral("/korvina-screens");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/time_space_example_road.png")));
    ASSERT_EQ(window->BarDocument().SaveToFile(file), TKX_SaveResult::Saved);
    // wayParts reads the file anew on each call, so this compares the just saved file with the
    // bytes taken before opening.
    EXPECT_TRUE(wayParts() == before);
}

// Checks the order commands by the list order they leave behind. First without a selection, then
// in a chain where each command starts from the result of the one before.
TEST_F(TimeSpacePlanTest, TheOrderCommandsMoveTheSelectedItem)
{
    TfrmHaupt &main = Start();
    AnswerWithRoute(main);
    main.acFileNew->trigger();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = window->BarDocument();
    AddWeeklyBars(document, document.ProjectStart() + 14);
    TKX_TimeSpaceList &items = document.TimeSpaceItems();
    // Bars added straight to the document get their time-space items through this call; without it
    // the list would not yet hold the five that the test moves.
    items.AddMissingBarItems();
    ASSERT_EQ(items.Count(), 5);
    const std::vector<const TKX_BarNode *> bars = Order(items);
    const auto action = [&main](const char *name) { return main.Actions().Action(QLatin1String(name)); };
    // Without a selected item nothing moves.
    ASSERT_TRUE(action("acTSOrderFront")->isEnabled());
    // The action is enabled even with nothing selected, so triggering it must be harmless: the
    // list has to keep its order.
    action("acTSOrderFront")->trigger();
    EXPECT_EQ(Order(items), bars);
    // The third item stays selected through all cases below; none of the commands may drop the
    // selection, or the next one would move nothing.
    window->TimeSpaceDiagram().SelectItem(items.GetItem(2));
    // The order holds indices into bars, the order before the first command, and describes the
    // list after the action has run.
    struct Case {
        const char *action;
        std::vector<int> order;
    };
    // Followed for bar 2: front puts it last, down swaps it with 4, back puts it first, up swaps
    // it with 0, and down brings it to the start again. The last down finds it at the start
    // already and must leave the list alone.
    const Case cases[] = {
        {"acTSOrderFront", {0, 1, 3, 4, 2}}, {"acTSOrderDown", {0, 1, 3, 2, 4}}, {"acTSOrderBack", {2, 0, 1, 3, 4}},
        {"acTSOrderUp", {0, 2, 1, 3, 4}},    {"acTSOrderDown", {2, 0, 1, 3, 4}}, {"acTSOrderDown", {2, 0, 1, 3, 4}},
    };
    for (const Case &c : cases) {
        action(c.action)->trigger();
        std::vector<const TKX_BarNode *> expected;
        for (int i : c.order)
            expected.push_back(bars[size_t(i)]);
        EXPECT_EQ(Order(items), expected) << c.action;
    }
    EXPECT_TRUE(document.IsModified());
}

} // namespace

namespace
{

// Changes the settings through both dialogs and the button that shows the picture. Each change is
// looked up in the plan's settings and, where it affects the layout, in the diagram after a grab.
TEST_F(TimeSpacePlanTest, TheRulerAndRoutePictureDialogsChangeTheDiagramAndThePlan)
{
    TfrmHaupt &main = Start();
    AnswerWithRoute(main);
    main.acFileNew->trigger();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = window->BarDocument();
    TKX_TSCalendarHeader &settings = document.TimeSpaceItems().Settings();
    // The buttons are found by object name. A renamed button gives null, which the assertion
    // catches before it is clicked.
    auto *rulers = window->findChild<QToolButton *>(QStringLiteral("btnSetRuler"));
    auto *picture = window->findChild<QToolButton *>(QStringLiteral("btnWayGraphic"));
    auto *show = window->findChild<QToolButton *>(QStringLiteral("btnShowWayGraphic"));
    ASSERT_TRUE(rulers && picture && show);
    EXPECT_FALSE(show->isEnabled());

    // The answer has to be registered before the click, because the click opens the dialog that it
    // serves.
    OnNextDialog<TfrmSetRuler>([](TfrmSetRuler &dialog) {
        EXPECT_EQ(dialog.WayEndLabel()->text(), QStringLiteral("12,500 km"));
        dialog.TitleEdit()->setText(QStringLiteral("Umgehung"));
        dialog.LabelStepsEdit()->setValue(2);
        dialog.ScalingEdit()->setValue(0.5);
        dialog.ShowLinesCheck()->setChecked(false);
        SaveScreenshot(dialog, QStringLiteral("frm_set_ruler"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    QTest::mouseClick(rulers, Qt::LeftButton);
    EXPECT_EQ(settings.Title, QStringLiteral("Umgehung"));
    EXPECT_EQ(settings.LabelSteps(), 2);
    EXPECT_EQ(settings.Scaling(), 0.5);
    // The one check box for lines governs both the way lines and the time lines.
    EXPECT_FALSE(settings.PrintLines);
    EXPECT_FALSE(settings.TimePrintLines);
    window->TimeSpaceDiagram().grab();
    // A route of 12.5 km with a scaling of 0.5 has 12.5 / 0.5 = 25 steps, and with both ends 26
    // ticks. The label steps of 2 do not thin out the ticks.
    ASSERT_EQ(window->TimeSpaceDiagram().WayRuler().Ticks().size(), 26u);
    EXPECT_TRUE(document.IsModified());

    QTemporaryDir dir;
    QImage route(250, 100, QImage::Format_RGB32);
    route.fill(QColor(40, 120, 200));
    const QString good = dir.filePath(QStringLiteral("strecke.png"));
    ASSERT_TRUE(route.save(good));
    const QString bad = dir.filePath(QStringLiteral("kaputt.png"));
    {
        // The inner block ends the file's life here, so its text is written out and the file
        // closed before the dialog tries to load it.
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kein Bild");
    }
    OnNextDialog<TfrmWayGraphic>([&](TfrmWayGraphic &dialog) {
        // A bad picture is told and not taken; a good one 2.5 times as wide as high is 129 high
        // in the preview (485 / 2.5 would be higher than 129).
        EXPECT_FALSE(dialog.TakeFile(bad));
        EXPECT_TRUE(dialog.FileEdit()->text().isEmpty());
        EXPECT_TRUE(dialog.TakeFile(good));
        // Limited by the height: 129 * 2.5 = 322.5, cut to 322. Limited by the width of 485 it
        // would have become 194 high.
        EXPECT_EQ(dialog.Preview()->size(), QSize(322, 129));
        // The size is that of the unpacked picture, not of the PNG: 250 * 100 pixels at 4 bytes
        // are 100000 bytes, and divided by 1048576 that is 0.095.
        EXPECT_EQ(dialog.SizeLabel()->text(), QStringLiteral("0,095 MB"));
        dialog.PaintCheck()->setChecked(true);
        SaveScreenshot(dialog, QStringLiteral("frm_way_graphic"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    QTest::mouseClick(picture, Qt::LeftButton);
    // The log must have an entry before back() may be called on it; the entry is the message about
    // the bad picture.
    ASSERT_GE(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log().back().text.startsWith(QStringLiteral("Die Streckengrafik")));
    EXPECT_EQ(settings.WayGraphic, good);
    EXPECT_TRUE(settings.PaintGraphic);
    EXPECT_TRUE(show->isEnabled());
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(window->TimeSpaceDiagram().RoutePicture().size(), QSize(250, 100));
    // Shown above the way ruler across its width.
    window->TimeSpaceDiagram().grab();
    const double width = window->TimeSpaceDiagram().WayRuler().Width;
    // The picture keeps its shape of 250 to 100 when stretched to the ruler's width, so at a width
    // of 1000 the ruler would move down by 400. The width is read after the grab because the
    // layout sets it.
    EXPECT_EQ(window->TimeSpaceDiagram().WayRuler().Top, TKX_TimeSpaceCalendar::kTopMargin + std::lround(width * 100 / 250));
    // The button is checked at this point, so a click switches the picture off in the plan's
    // settings without opening the dialog.
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_FALSE(settings.PaintGraphic);
}

} // namespace

namespace
{

// A time-space plan of 40 rows, one bar each, a bar a week from the third week on; the diagram
// shows the first bar at its top.
class TimeSpaceDiagramPlanTest : public TimeSpacePlanTest
{
protected:
    // Returns the window of the reopened plan, not of the one first made. It uses EXPECT because
    // the ASSERT macros of GoogleTest can only stand in functions that return void.
    TfrmPlan &OpenRoad(TfrmHaupt &main)
    {
        AnswerWithRoute(main);
        main.acFileNew->trigger();
        TfrmPlan *window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        TKX_BarDocument &document = window->BarDocument();
        // The forty bars are added between SetUpdating(true) and SetUpdating(false); the pair has
        // to stay complete around the loop.
        document.SetUpdating(true);
        for (int row = 1; row <= 40; ++row) {
            TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
            bar->SetRow(row);
            bar->Duration = 3;
            // Row 1 starts 14 days after the project start and row 40 after 14 + 7 * 39 = 287
            // days. As each bar lasts 3 days, no two overlap in time, so a point on the diagram
            // can be tied to one item.
            bar->SetStartDate(document.ProjectStart() + 14 + 7 * (row - 1));
            bar->SetActivityText(QStringLiteral("Abschnitt %1").arg(row));
        }
        document.SetUpdating(false);
        // Saved and opened again, as a user opens a plan: table, chart and diagram show its bars.
        const QString file = m_plans + QStringLiteral("/abschnitte.kvd");
        EXPECT_EQ(document.SaveToFile(file), TKX_SaveResult::Saved);
        qobject_cast<QMdiSubWindow *>(window->parentWidget())->close();
        Settle();
        main.OpenDocumentFile(file);
        window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        TKX_TimeSpaceCalendar &diagram = window->TimeSpaceDiagram();
        const TKX_TimeSpaceList &items = window->BarDocument().TimeSpaceItems();
        EXPECT_EQ(items.Count(), 40);
        // The first row is set before the grab, so that the layout made by the grab already starts
        // at the first bar and the tests can take points from it.
        diagram.SetFirstRow(diagram.TimeRuler().RowOfDate(items.GetItem(0)->Bar()->StartDate));
        window->grab();
        return *window;
    }

    // A point on an item's line on the screen: the middle of its first stretch.
    static QPoint Middle(const TKX_TimeSpaceCalendar &diagram, const TKX_TimeSpaceItem &item)
    {
        // A single stretch needs two points. The expectation records the failure and the early
        // return avoids reading past the end; an item has points only once the diagram is laid
        // out.
        EXPECT_GE(item.ShapePoints.size(), 2u);
        if (item.ShapePoints.size() < 2)
            return {};
        return diagram.ToScreen((item.ShapePoints[0] + item.ShapePoints[1]) / 2).toPoint();
    }

    // Clicks an entry where it is drawn, so the menu must be open. A failed ASSERT or FAIL leaves
    // only this helper, not the calling test.
    static void ClickEntry(QMenu &menu, const QString &name)
    {
        for (QAction *action : menu.actions())
            if (action->objectName() == name) {
                ASSERT_TRUE(action->isEnabled()) << name.toStdString();
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                return;
            }
        FAIL() << "no entry " << name.toStdString();
    }
};

// Opens the popup by a right click on an item's line and checks that its entries, dialogs and
// order commands work on that item. This is then repeated with a second item, to show that the
// selection moves along.
TEST_F(TimeSpaceDiagramPlanTest, ThePopupWorksOnTheItemUnderThePointer)
{
    TfrmHaupt &main = Start();
    TfrmPlan &window = OpenRoad(main);
    TKX_TimeSpaceList &items = window.BarDocument().TimeSpaceItems();
    TKX_TimeSpaceCalendar &diagram = window.TimeSpaceDiagram();
    TKX_TimeSpaceItem *item = items.GetItem(1);
    const QPoint at = Middle(diagram, *item);
    // Exactly one item may lie under the point, otherwise it would be open which one the popup
    // means.
    ASSERT_EQ(diagram.ItemsAt(at), std::vector<TKX_TimeSpaceItem *>{item});
    // The chart's pointer was last over another bar: the popup's commands still take the item's.
    window.Chart().Input().HoverBar = items.GetItem(3)->Bar();

    QMenu *popup = main.Actions().TimeSpacePopupMenu();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(&diagram, Qt::RightButton, {}, at);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(diagram.SelectedItem(), item);
    // Separators carry no text of their own, so they are listed as a dash; this way the grouping
    // of the entries is checked along with their order.
    QStringList entries;
    for (QAction *action : popup->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"&Eigenschaften", "&Balkentext", "&Notizen", "&Verknüpfungen",
                                    "&Zeit-Wege Eigenschaften", "-", "Balken&farbe einstellen", "-",
                                    "Objekt um eine Position nach vorn", "Objekt um eine Position nach hinten",
                                    "Objekt in den Vordergrund", "Objekt in den Hintergrund"}));
    EXPECT_FALSE(SaveScreenshot(*popup, QStringLiteral("time_space_popup")).isEmpty());
    // Starts as null so that a dialog that never opens fails the comparison below. The callback
    // rejects the dialog, since only the bar it opened with matters.
    TKX_BarNode *focused = nullptr;
    OnNextDialog<TfrmEigenschaften>([&focused](TfrmEigenschaften &dialog) {
        focused = dialog.CurrentBar();
        dialog.reject();
    });
    ClickEntry(*popup, QStringLiteral("bbTSProperties"));
    EXPECT_EQ(focused, item->Bar());
    EXPECT_FALSE(popup->isVisible());

    // The order commands of the popup move the item under the pointer.
    QTest::mouseClick(&diagram, Qt::RightButton, {}, at);
    ASSERT_TRUE(popup->isVisible());
    ClickEntry(*popup, QStringLiteral("acTSOrderFront"));
    // The foreground is the end of the list: the item goes from index 1 to 39, and those after it
    // move down by one.
    EXPECT_EQ(items.GetItem(items.Count() - 1), item);
    EXPECT_TRUE(window.BarDocument().IsModified());

    // The bar dialog's page of the bar text, opened from the popup of another item.
    TKX_TimeSpaceItem *other = items.GetItem(2);
    // After that move, index 2 holds the item that was at index 3. The view starts one row above
    // its bar, and the grab that follows makes the points valid for this position.
    diagram.SetFirstRow(diagram.TimeRuler().RowOfDate(other->Bar()->StartDate) - 1);
    window.grab();
    const QPoint atOther = Middle(diagram, *other);
    ASSERT_EQ(diagram.ItemsAt(atOther), std::vector<TKX_TimeSpaceItem *>{other});
    QTest::mouseClick(&diagram, Qt::RightButton, {}, atOther);
    ASSERT_TRUE(popup->isVisible());
    // The right click also carries the selection of the bars along: the new bar is selected and
    // the former one released.
    EXPECT_TRUE(other->Bar()->Selected);
    EXPECT_FALSE(item->Bar()->Selected);
    focused = nullptr;
    OnNextDialog<TfrmEigenschaften>([&focused](TfrmEigenschaften &dialog) {
        focused = dialog.CurrentBar();
        dialog.reject();
    });
    ClickEntry(*popup, QStringLiteral("bbBarText"));
    EXPECT_EQ(focused, other->Bar());
}

// A double click on the diagram has to bring both the table and the chart to the bar, starting
// from a chart scrolled fully to the left.
TEST_F(TimeSpaceDiagramPlanTest, ADoubleClickShowsTheBarInChartAndTable)
{
    TfrmHaupt &main = Start();
    TfrmPlan &window = OpenRoad(main);
    TKX_TimeSpaceList &items = window.BarDocument().TimeSpaceItems();
    TKX_TimeSpaceCalendar &diagram = window.TimeSpaceDiagram();
    TKX_BarCalendar &chart = window.Chart();
    TKX_TimeSpaceItem *item = items.GetItem(11);
    // Item 11 is the twelfth bar and lies far below the first view. Starting two rows above it
    // brings its line into the visible part before its point is taken.
    diagram.SetFirstRow(diagram.TimeRuler().RowOfDate(item->Bar()->StartDate) - 2);
    window.grab();
    chart.SetHorizontalScrollPosition(0);
    const QPoint at = Middle(diagram, *item);
    QTest::mouseClick(&diagram, Qt::LeftButton, {}, at);
    ASSERT_EQ(diagram.SelectedItem(), item);
    QTest::mouseDClick(&diagram, Qt::LeftButton, {}, at);
    // The bar stands in plan row 12 of layer 0. Table and chart count in grid rows, so the plan
    // row is translated before comparing.
    const int gridRow = chart.Rows().GridRowOf(12, 0);
    EXPECT_EQ(window.Table().TopRow(), gridRow);
    EXPECT_EQ(chart.Rows().TopGridRow(), gridRow);
    // The chart shows the bar's start a little right of its left edge.
    const int startPixel = window.BarDocument().DayList()->DateToPixel(false, item->Bar()->StartDate);
    // DateToPixel counts from the start of the chart's time axis; taking off the scroll position
    // gives the distance from the visible left edge.
    EXPECT_EQ(startPixel - chart.HorizontalScrollPosition(), 41);
}

TEST_F(TimeSpaceDiagramPlanTest, TheDiagramFollowsTheChartsZoomAndItsNonWorkingDays)
{
    TfrmHaupt &main = Start();
    TfrmPlan &window = OpenRoad(main);
    TKX_TimeSpaceCalendar &diagram = window.TimeSpaceDiagram();
    TKX_BarCalendar &chart = window.Chart();
    // Sends one step of the wheel with Ctrl held, at a point inside the diagram beyond both
    // rulers. An angle of 120 is one notch; sendEvent delivers at once, so the event may live on
    // the stack.
    const auto wheel = [&diagram](int delta) {
        const QPointF at(diagram.WayRuler().Left + 20, diagram.TimeRuler().Top + 40);
        QWheelEvent event(at, diagram.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&diagram, &event);
    };
    const double before = window.BarDocument().DayWidth;
    wheel(120);
    const double zoomed = window.BarDocument().DayWidth;
    EXPECT_GT(zoomed, before);
    // A day in the diagram is as high as it is wide in the chart, but not lower than 4: a width of
    // 10 gives 10, a width of 2.5 gives 4.
    EXPECT_EQ(diagram.DayHeight(), std::max(4.0, zoomed));
    // Two notches back after one forward, so the width ends below the zoomed one.
    wheel(-120);
    wheel(-120);
    EXPECT_LT(window.BarDocument().DayWidth, zoomed);
    EXPECT_EQ(diagram.DayHeight(), std::max(4.0, window.BarDocument().DayWidth));

    EXPECT_TRUE(diagram.ShowNonWorkingDays());
    // The setting belongs to the chart alone. The diagram takes it over when the chart paints, so
    // without the grab it would still show the old state.
    chart.Display().SetShowNonWorkingDays(false);
    window.grab(); // the chart paints, the diagram follows
    EXPECT_FALSE(diagram.ShowNonWorkingDays());
    chart.Display().SetShowNonWorkingDays(true);
    window.grab();
    EXPECT_TRUE(diagram.ShowNonWorkingDays());
}

} // namespace
