// A time-space plan in the real main window: the route typed into the new-plan dialog reaches
// the plan and its file, the diagram shows below table and chart, and the order commands move
// the selected item.
#include "plan_window_fixture.h"

#include "document/bars/bar_node.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "dialog_test_support.h"
#include "shell/ui/frm_new_doc.h"
#include "shell/ui/frm_set_ruler.h"
#include "shell/ui/frm_way_graphic.h"
#include "shell/ui/main_actions.h"
#include "views/ui/time_space_calendar.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMdiSubWindow>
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

class TimeSpacePlanTest : public PlanWindowFixture
{
protected:
    // The new-plan road with the real dialog: the time-space profile and a route of 12.5 km.
    void AnswerWithRoute(TfrmHaupt &main)
    {
        main.PlanDialogs.NewPlan = [&main](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
            TfrmNewDoc dialog(main.State().Folders(), main.State().UserSettings);
            const int index = dialog.ProfileBox()->findData(main.State().Folders().SysData + QStringLiteral("ZEITWEGE.KVF"),
                                                            Qt::UserRole, Qt::MatchFixedString);
            EXPECT_GE(index, 0);
            dialog.ProfileBox()->setCurrentIndex(index);
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            const auto enter = [&dialog](QDoubleSpinBox *edit, double value) {
                edit->setFocus();
                edit->setValue(value);
                dialog.MeasurementBox()->setFocus();
            };
            enter(dialog.WayStartEdit(), 0);
            enter(dialog.WayEndEdit(), 12.5);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            if (dialog.result() != TfrmNewDoc::mrOk)
                return false;
            header.GetPropFrom(dialog.PlanHeader());
            header.SetFileName(dialog.PlanHeader().FileName());
            return true;
        };
    }

    static std::vector<const TKX_BarNode *> Order(const TKX_TimeSpaceList &list)
    {
        std::vector<const TKX_BarNode *> bars;
        for (int i = 0; i < list.Count(); ++i)
            bars.push_back(list.GetItem(i)->Bar());
        return bars;
    }
};

TEST_F(TimeSpacePlanTest, TheRouteReachesThePlanItsFileAndTheDiagram)
{
    TfrmHaupt &main = Start();
    AnswerWithRoute(main);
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
    EXPECT_TRUE(bytes.contains("[TimeSpaceItems]\r\nTSParent0=0\r\nTSType0=1\r\n"));
    EXPECT_TRUE(bytes.contains("TSWayEnd0=12,5\r\n"));
    EXPECT_TRUE(bytes.contains("[TimeSpaceCalendar]\r\n"));
    qobject_cast<QMdiSubWindow *>(created->parentWidget())->close();
    Settle();

    main.OpenDocumentFile(file);
    TfrmPlan *opened = main.CurrentPlanForm();
    ASSERT_NE(opened, nullptr);
    TKX_TimeSpaceList &items = opened->BarDocument().TimeSpaceItems();
    EXPECT_EQ(items.Settings().HeaderItem().WayEnd(), 12.5);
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
    EXPECT_TRUE(second.contains("TSParent5="));
    EXPECT_FALSE(second.contains("TSParent6="));
    const QString folder = QDir::tempPath() + QStringLiteral("/korvina-screens");
    QDir().mkpath(folder);
    EXPECT_TRUE(opened->grab().save(folder + QStringLiteral("/time_space_plan_window.png")));
}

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
    items.AddMissingBarItems();
    ASSERT_EQ(items.Count(), 5);
    const std::vector<const TKX_BarNode *> bars = Order(items);
    const auto action = [&main](const char *name) { return main.Actions().Action(QLatin1String(name)); };
    // Without a selected item nothing moves.
    ASSERT_TRUE(action("acTSOrderFront")->isEnabled());
    action("acTSOrderFront")->trigger();
    EXPECT_EQ(Order(items), bars);
    window->TimeSpaceDiagram().SelectItem(items.GetItem(2));
    struct Case {
        const char *action;
        std::vector<int> order;
    };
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

TEST_F(TimeSpacePlanTest, TheRulerAndRoutePictureDialogsChangeTheDiagramAndThePlan)
{
    TfrmHaupt &main = Start();
    AnswerWithRoute(main);
    main.acFileNew->trigger();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = window->BarDocument();
    TKX_TSCalendarHeader &settings = document.TimeSpaceItems().Settings();
    auto *rulers = window->findChild<QToolButton *>(QStringLiteral("btnSetRuler"));
    auto *picture = window->findChild<QToolButton *>(QStringLiteral("btnWayGraphic"));
    auto *show = window->findChild<QToolButton *>(QStringLiteral("btnShowWayGraphic"));
    ASSERT_TRUE(rulers && picture && show);
    EXPECT_FALSE(show->isEnabled());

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
    EXPECT_FALSE(settings.PrintLines);
    EXPECT_FALSE(settings.TimePrintLines);
    window->TimeSpaceDiagram().grab();
    ASSERT_EQ(window->TimeSpaceDiagram().WayRuler().Ticks().size(), 26u);
    EXPECT_TRUE(document.IsModified());

    QTemporaryDir dir;
    QImage route(250, 100, QImage::Format_RGB32);
    route.fill(QColor(40, 120, 200));
    const QString good = dir.filePath(QStringLiteral("strecke.png"));
    ASSERT_TRUE(route.save(good));
    const QString bad = dir.filePath(QStringLiteral("kaputt.png"));
    {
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
        EXPECT_EQ(dialog.Preview()->size(), QSize(322, 129));
        EXPECT_EQ(dialog.SizeLabel()->text(), QStringLiteral("0,095 MB"));
        dialog.PaintCheck()->setChecked(true);
        SaveScreenshot(dialog, QStringLiteral("frm_way_graphic"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    QTest::mouseClick(picture, Qt::LeftButton);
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
    EXPECT_EQ(window->TimeSpaceDiagram().WayRuler().Top, TKX_TimeSpaceCalendar::kTopMargin + std::lround(width * 100 / 250));
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_FALSE(settings.PaintGraphic);
}

} // namespace
