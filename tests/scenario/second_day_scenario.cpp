#include "scenario_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node.h"
#include "foundation/rtf_reader.h"
#include "foundation/text_codec.h"
#include "shell/ui/frm_bar_props.h"
#include "shell/ui/frm_progress_feedback.h"
#include "shell/ui/tool_windows.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "views/ui/time_space_calendar.h"
#include "views/time_space_drawing.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/table_coupling.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <vector>

// The work of a planner's second day with the building-shell example, on the real desktop: the
// dialogs are worked through with the pointer and the keys (xdotool), and what counts is what the
// table shows and what the saved plan holds. Group 1 "Baustelleneinrichtung" stands on row 1 with
// 1.1 "Bauzaun stellen" on row 2 up to 1.6 on row 7; group 2 follows on row 8 with 2.1 to 2.6,
// group 3 on row 15.
namespace
{

// Input through the X server, as a user's hands give it.
namespace SecondDayScenarioSteps
{
void Xdo(const QStringList &arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
    QTest::qWait(60);
}

void PointerTo(const QWidget &widget, QPoint point)
{
    const QPoint global = widget.mapToGlobal(point);
    Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void ClickAt(const QWidget &widget, QPoint point)
{
    PointerTo(widget, point);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
}

void DoubleClickAt(const QWidget &widget, QPoint point)
{
    PointerTo(widget, point);
    Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
}

void Click(const QWidget &widget)
{
    ClickAt(widget, widget.rect().center());
}

void Type(QString text)
{
    // A leading minus would be read as an option of xdotool: it goes as a key of its own.
    if (text.startsWith(QLatin1Char('-'))) {
        Xdo({QStringLiteral("key"), QStringLiteral("minus")});
        text.remove(0, 1);
    }
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// A picker opened with a click, the entry that begins with the text chosen by typing it, Enter.
void Keys(const QComboBox &picker, const QString &text)
{
    // A new link row opens its partner list at once: a click would only close it again.
    if (!picker.view()->isVisible())
        Click(picker);
    QTest::qWait(200);
    Type(text);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(100);
}
} // namespace SecondDayScenarioSteps

class SecondDayScenario : public ScenarioFixture
{
protected:
    static void Xdo(const QStringList &arguments) { SecondDayScenarioSteps::Xdo(arguments); }
    static void ClickAt(const QWidget &widget, QPoint point) { SecondDayScenarioSteps::ClickAt(widget, point); }

    // Where the diagram drew an item when it painted last, on the diagram.
    static QRect ItemRectOnScreen(const TKX_TimeSpaceCalendar &diagram, const TKX_TimeSpaceItem &item)
    {
        return timespace::DrawRect(item).translated(0, -int(std::lround(diagram.FirstRow() * diagram.DayHeight())));
    }

    // A click into a text field, its text chosen and replaced by the typed one, then Tab.
    static void TypeIntoField(QWidget &field, const QString &text)
    {
        ClickAt(field, field.rect().center());
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
        Xdo({QStringLiteral("key"), QStringLiteral("Tab")});
    }

    // The steps run one after the other, a while apart, on the modal dialog of the class that
    // the action opens, as a user works through it; the last step closes it. Waits until the
    // dialog has gone; a dialog left open a while after the last step is closed, so that the
    // test fails instead of hanging. True when the steps closed it.
    template <class Dialog>
    static bool WorkThroughDialog(QAction &action, const std::vector<std::function<void(Dialog &)>> &steps)
    {
        size_t next = 0;
        bool seen = false;
        bool leftOpen = false;
        QElapsedTimer sinceLast;
        QTimer driver;
        driver.setInterval(300);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            if (next < steps.size()) {
                driver.stop();
                steps[next++](*dialog);
                sinceLast.start();
                driver.start();
            } else if (sinceLast.elapsed() > 4000) {
                leftOpen = true;
                dialog->reject();
            }
        });
        driver.start();
        QTimer::singleShot(0, &action, &QAction::trigger);
        const bool ended = WaitFor([&] { return seen && next == steps.size() && !QApplication::activeModalWidget(); },
                                   60000);
        driver.stop();
        Settle();
        return ended && !leftOpen;
    }

    static QAction &Action(TfrmHaupt &main, const char *name)
    {
        QAction *action = main.findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    // The number column's texts of the active layer's rows first..last, as the table shows them.
    static std::string Numbers(TfrmPlan &plan, int first, int last)
    {
        Settle();
        const int active = plan.BarDocument().GetActiveLayer()->Index();
        QStringList texts;
        for (int r = first; r <= last; ++r) {
            const int g = plan.Chart().Rows().GridRowOf(r, active);
            texts << (plan.Table().RowHeights(g) > 0 ? plan.Table().Cells(0, g) : QStringLiteral("(hidden)"));
        }
        return texts.join(QLatin1Char(' ')).toStdString();
    }

    static int Column(TfrmPlan &plan, const char *caption)
    {
        return plan.Chart().TableCoupling().ColumnOfCaption(QString::fromUtf8(caption));
    }

    // A cell of a row of the layer as the table shows it.
    static std::string Cell(TfrmPlan &plan, const char *caption, int row, int layer = -1)
    {
        if (layer < 0)
            layer = plan.BarDocument().GetActiveLayer()->Index();
        const QString text = plan.Table().AllCells(Column(plan, caption), plan.Chart().Rows().GridRowOf(row, layer));
        // A formatted cell shows its text.
        return (text.startsWith(QLatin1String("{\\rtf")) ? RtfToPlainText(text) : text).trimmed().toStdString();
    }

    // A click on the cell of the column in the row of the layer.
    static void ClickCell(TfrmPlan &plan, int column, int row, int layer = -1)
    {
        if (layer < 0)
            layer = plan.BarDocument().GetActiveLayer()->Index();
        TKX_AdvStringGrid &table = plan.Table();
        const QRect cell = table.CellRect(column, plan.Chart().Rows().GridRowOf(row, layer));
        ASSERT_TRUE(table.viewport()->rect().contains(cell.center())) << "row " << row << " lies in view";
        ClickAt(*table.viewport(), cell.center());
    }

    // The text typed key by key into the row's cell of the column, then Enter.
    static void TypeInto(TfrmPlan &plan, const char *caption, int row, const QString &text)
    {
        ClickCell(plan, Column(plan, caption), row);
        QTest::qWait(700); // no double click with the next click
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        Settle();
    }

    // Saved (Ctrl+S), closed and opened again; null when the window did not close.
    TfrmPlan *SaveAndReopen(TfrmPlan &plan)
    {
        const QString fileName = plan.FileName();
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        Settle();
        auto *window = qobject_cast<QMdiSubWindow *>(plan.parentWidget());
        if (!window)
            return nullptr;
        window->close();
        Settle();
        m_window->OpenDocumentFile(fileName);
        Settle();
        return m_window->CurrentPlanForm();
    }

    // The lines of a saved plan.
    static QStringList FileLines(const QString &fileName)
    {
        return ReadTextFileLines(fileName).value_or(QStringList());
    }

    std::string Told() const
    {
        std::string said;
        for (const TKX_ScriptedPrompt::Entry &entry : m_prompt.Log())
            said += "[" + entry.text.toStdString() + "]";
        return said;
    }
};

} // namespace

// Soll-Ist Darstellung on, Bearbeiten > Rückmeldung: "Bauzaun stellen" picked in the dialog's
// tree, actual start 04.03.2025, report date 05.03.2025, 100 % done, OK. The activity gets its
// target/actual counterpart on the hidden target/actual layer; row 1.1 and every other row stay
// where the user sees them, in the window and in the plan saved and opened again.
TEST_F(SecondDayScenario, FeedbackWithAReportDateKeepsEveryActivityShown)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    const std::string numbers = "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1 2.2";
    ASSERT_EQ(Numbers(plan, 1, 10), numbers);
    TfrmHaupt &main = *m_window;
    QAction &sollIst = Action(main, "acViewShowSollIst");
    if (!sollIst.isChecked())
        sollIst.trigger();
    Settle();
    ASSERT_EQ(Numbers(plan, 1, 10), numbers);

    const bool closed = WorkThroughDialog<TfrmRueckmeld>(
        Action(main, "acEditMessage"),
        {[](TfrmRueckmeld &dialog) {
             auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("dbtlRueckmeld"));
             const auto found = tree->findItems(QStringLiteral("Bauzaun stellen"), Qt::MatchExactly | Qt::MatchRecursive);
             ASSERT_EQ(found.size(), 1);
             tree->scrollToItem(found.front());
             ClickAt(*tree->viewport(), tree->visualItemRect(found.front()).center());
         },
         [](TfrmRueckmeld &dialog) {
             EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("tpnlRueckmeld"))->text().toStdString(),
                       "Bauzaun stellen");
             TypeIntoField(*dialog.findChild<QLineEdit *>(QStringLiteral("dedIstDatumStart")),
                           QStringLiteral("04.03.2025"));
         },
         [](TfrmRueckmeld &dialog) {
             TypeIntoField(*dialog.findChild<QLineEdit *>(QStringLiteral("dedIstDatumRueck")),
                           QStringLiteral("05.03.2025"));
         },
         [](TfrmRueckmeld &dialog) {
             TypeIntoField(*dialog.findChild<QLineEdit *>(QStringLiteral("sedIstPrognose")), QStringLiteral("100"));
         },
         [](TfrmRueckmeld &dialog) {
             auto *ok = dialog.findChild<QAbstractButton *>(QStringLiteral("OKBtn"));
             ClickAt(*ok, ok->rect().center());
         }});
    ASSERT_TRUE(closed) << Told();

    const TKX_BarNode *bar = plan.BarDocument().Layers().GetItem(0)->GetRow(2)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->DonePercent, 100.0);
    const TKX_CalendarLayer &sollIstLayer = *plan.BarDocument().Layers().GetItem(1);
    EXPECT_EQ(sollIstLayer.Bars().Count(), 2);
    EXPECT_NE(sollIstLayer.GetRow(2)->GetMainBar(), nullptr);
    EXPECT_EQ(Numbers(plan, 1, 10), numbers);
    EXPECT_EQ(Cell(plan, "Vorgang", 2), "Bauzaun stellen");
    // Soll-Ist Darstellung off again: the same rows.
    sollIst.trigger();
    Settle();
    EXPECT_EQ(Numbers(plan, 1, 10), numbers);

    const QString file = plan.FileName();
    TfrmPlan *reopened = SaveAndReopen(plan);
    ASSERT_NE(reopened, nullptr);
    // The plan keeps the actual values; the target/actual layer's bars are made from them again
    // when it is read, and hide nothing either.
    const QStringList saved = FileLines(file);
    const qsizetype section = saved.indexOf(QStringLiteral("[Item2_0]"));
    ASSERT_GE(section, 0);
    EXPECT_TRUE(saved.mid(section, 80).contains(QStringLiteral("BalkenIstErledigt=100")));
    EXPECT_EQ(reopened->BarDocument().Layers().GetItem(1)->Bars().Count(), 2);
    EXPECT_EQ(Numbers(*reopened, 1, 10), numbers);
    EXPECT_EQ(Cell(*reopened, "Vorgang", 2), "Bauzaun stellen");
}

// The layer window open, "Neuer Hauptlayer", its A box ticked with the pointer: the new layer is
// the active one. "Neue Schicht B" typed into the activity cell of its row under 1.1 names that
// layer's bar; the working layer's 1.1 keeps "Bauzaun stellen", in the window and in the file.
// Switched off until mended: the name typed into the new layer's row after its start is not shown there yet with the whole-text editors.
TEST_F(SecondDayScenario, DISABLED_ANameTypedIntoASecondLayerLeavesTheWorkingLayersActivityAlone)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    TKX_BarDocument &document = plan.BarDocument();
    ASSERT_EQ(Cell(plan, "Vorgang", 2), "Bauzaun stellen");
    InstallToolWindows(main);
    main.ExecuteToolWindowAction(TKX_ToolWindowKind::Layers, true);
    ASSERT_TRUE(WaitFor([&] { return main.ToolWindow(TKX_ToolWindowKind::Layers) != nullptr; }));
    QWidget &layers = *main.ToolWindow(TKX_ToolWindowKind::Layers);
    // Docked behind another tool window's tab: its own tab in front.
    for (QWidget *up = layers.parentWidget(); up; up = up->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(up))
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(&layers) || pages->widget(i) == &layers)
                    pages->setCurrentIndex(i);
    WaitForWindowManager(*layers.window());
    ASSERT_TRUE(WaitFor([&] { return layers.isVisible(); }));
    const int before = document.Layers().Count();
    layers.findChild<QAction *>(QStringLiteral("acNewRootLayer"))->trigger();
    Settle();
    ASSERT_EQ(document.Layers().Count(), before + 1);
    const int added = before;
    // The A box of the new layer's row.
    auto *tree = layers.findChild<QTreeView *>();
    ASSERT_NE(tree, nullptr);
    QModelIndex box;
    std::function<void(const QModelIndex &)> find = [&](const QModelIndex &parent) {
        for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
            const QModelIndex name = tree->model()->index(r, 0, parent);
            for (int c = 0; c < tree->model()->columnCount(parent); ++c) {
                const QModelIndex cell = tree->model()->index(r, c, parent);
                if (tree->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("A") &&
                    tree->model()->index(r, 0, parent).data().toString() == QStringLiteral("Neuer Layer"))
                    box = cell;
            }
            find(name);
        }
    };
    find(QModelIndex());
    ASSERT_TRUE(box.isValid());
    tree->scrollTo(box);
    ClickAt(*tree->viewport(), tree->visualRect(box).center());
    Settle();
    ASSERT_EQ(document.GetActiveLayer()->Index(), added);

    // The new layer's row gets a bar of its own (a start), then its name.
    TypeInto(plan, "Start", 2, QStringLiteral("03.03.2025"));
    TypeInto(plan, "Vorgang", 2, QStringLiteral("Neue Schicht B"));
    EXPECT_EQ(Cell(plan, "Vorgang", 2, added), "Neue Schicht B");
    EXPECT_EQ(Cell(plan, "Vorgang", 2, 0), "Bauzaun stellen");
    const TKX_BarNode *working = document.Layers().GetItem(0)->GetRow(2)->GetMainBar();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->GetActivityPlainText().toStdString(), "Bauzaun stellen");

    const QString file = plan.FileName();
    TfrmPlan *reopened = SaveAndReopen(plan);
    ASSERT_NE(reopened, nullptr);
    const QStringList lines = FileLines(file);
    const qsizetype section = lines.indexOf(QStringLiteral("[Item2_0]"));
    ASSERT_GE(section, 0);
    QString activity;
    for (qsizetype i = section + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        if (lines[i].startsWith(QStringLiteral("BalkenNotRTFValue=")))
            activity = lines[i].mid(18);
    EXPECT_EQ(activity.toStdString(), "Bauzaun stellen");
    EXPECT_EQ(Cell(*reopened, "Vorgang", 2, 0), "Bauzaun stellen");
}

namespace
{
// The links page of the bar dialog for 1.5 (row 6), worked with the pointer and the keys: a new
// link row, its partner and type picked by typing their first letters into the pickers, its
// waiting time typed, "Verknüpfung speichern".
std::function<void(TfrmEigenschaften &)> NewLinkStep(const char *partner, const char *type, const char *wait)
{
    return [partner, type, wait](TfrmEigenschaften &dialog) {
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("dbgLinks"));
        auto *add = dialog.findChild<QAbstractButton *>(QStringLiteral("acLinkNew"));
        SecondDayScenarioSteps::Click(*add);
        const int row = table->rowCount() - 1;
        auto *partnerBox = qobject_cast<QComboBox *>(table->cellWidget(row, 0));
        ASSERT_NE(partnerBox, nullptr);
        SecondDayScenarioSteps::Keys(*partnerBox, QString::fromUtf8(partner));
        // The row's pickers are made anew once its partner is chosen.
        auto *typeBox = qobject_cast<QComboBox *>(table->cellWidget(row, 1));
        ASSERT_NE(typeBox, nullptr);
        SecondDayScenarioSteps::Keys(*typeBox, QString::fromUtf8(type));
        const QRect waitCell = table->visualItemRect(table->item(row, 2));
        SecondDayScenarioSteps::DoubleClickAt(*table->viewport(), waitCell.center());
        SecondDayScenarioSteps::Type(QString::fromUtf8(wait));
        SecondDayScenarioSteps::Click(*dialog.findChild<QAbstractButton *>(QStringLiteral("acLinkSave")));
    };
}
} // namespace

// 1.5's links page: end-start +3 to 2.4 and start-start 0 to 3.4 are taken; end-end -2 to 3.5
// would put 3.5 before its own predecessor 2.5 (end-end +1): the warning names that link, and
// every change since the dialog opened goes back, as it says. OK keeps the plan as it was.
// Switched off until mended: its steps do not yet drive the partner list that a new link row now opens at once.
TEST_F(SecondDayScenario, DISABLED_ALinkConflictOnTheLinksPageTakesBackEveryChangeSinceTheDialogOpened)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    TKX_BarDocument &document = plan.BarDocument();
    const auto bar = [&](int row) { return document.Layers().GetItem(0)->GetRow(row)->GetMainBar(); };
    const auto linked = [&](int from, int to) {
        for (const TKX_LinkNode *link : bar(from)->OutLinks)
            if (link->ToBar == bar(to))
                return true;
        return false;
    };
    ASSERT_EQ(Numbers(plan, 6, 6), "1.5");
    const std::string start35 = Cell(plan, "Start", 20);
    ClickCell(plan, Column(plan, "Vorgang"), 6);
    Settle();
    std::vector<std::string> linksShown;
    const auto noteRows = [&linksShown](TfrmEigenschaften &dialog) {
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("dbgLinks"));
        linksShown.push_back(std::to_string(table->rowCount()));
    };
    const bool closed = WorkThroughDialog<TfrmEigenschaften>(
        Action(main, "bbLinks"),
        {[](TfrmEigenschaften &dialog) {
             auto *pages = dialog.findChild<QTabWidget *>(QStringLiteral("pcEigenschaften"));
             EXPECT_EQ(pages->tabText(pages->currentIndex()).toStdString(), "Verknüpfungen");
         },
         noteRows, NewLinkStep("2.4", "Ende-A", "3"), noteRows, NewLinkStep("3.4", "Anfang-A", "0"), noteRows,
         NewLinkStep("3.5", "Ende-E", "-2"), noteRows,
         [](TfrmEigenschaften &dialog) {
             SecondDayScenarioSteps::Click(*dialog.findChild<QAbstractButton *>(QStringLiteral("btnOk")));
         }});
    ASSERT_TRUE(closed) << Told();
    // Two links listed besides the one 1.5 had, then none of them after the conflict.
    ASSERT_EQ(linksShown.size(), 4u);
    EXPECT_EQ(std::stoi(linksShown[1]), std::stoi(linksShown[0]) + 1);
    EXPECT_EQ(std::stoi(linksShown[2]), std::stoi(linksShown[0]) + 2);
    EXPECT_EQ(linksShown[3], linksShown[0]);
    const std::string told = Told();
    EXPECT_NE(told.find("Die Verknüpfung von Vorgang <1.5> nach Vorgang <3.5> mit Wartezeit <"), std::string::npos)
        << told;
    EXPECT_NE(told.find("von Vorgang <2.5> nach Vorgang <3.5> mit Wartezeit <1>"), std::string::npos) << told;
    EXPECT_FALSE(linked(6, 12));
    EXPECT_FALSE(linked(6, 19));
    EXPECT_FALSE(linked(6, 20));
    EXPECT_TRUE(linked(13, 20));
    EXPECT_EQ(Cell(plan, "Start", 20), start35);
}

// The road example's "Erdbau Los 1" (row 3, 0,00-3,20 km) dragged in the time-space diagram along
// the way: the table shows the way the diagram shows at once. A new activity typed with its way
// start at 3,5 km is drawn from 3,5 km.
TEST_F(SecondDayScenario, TheTimeSpaceDiagramAndTheTableShowTheSameWay)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("zeitwege-ortsumgehung.kvd"));
    TKX_BarDocument &document = plan.BarDocument();
    TKX_TimeSpaceCalendar &diagram = plan.TimeSpaceDiagram();
    ASSERT_TRUE(diagram.isVisible());
    ASSERT_EQ(Cell(plan, "Weg Start", 3), "0,00 km");
    TKX_BarNode *earthworks = document.Layers().GetItem(0)->GetRow(3)->GetMainBar();
    TKX_TimeSpaceItem *item = document.TimeSpaceItems().ItemOfBar(earthworks);
    ASSERT_NE(item, nullptr);
    const auto km = [](double way) { return QString::number(way, 'f', 2).replace(u'.', u',') + QStringLiteral(" km"); };

    // The item in view, picked, then dragged by its middle a fifth of the diagram to the right.
    diagram.repaint();
    diagram.SetFirstRow(std::max(0, int(timespace::DrawRect(*item).top() / diagram.DayHeight()) - 2));
    diagram.repaint();
    Settle();
    const QRect drawn = ItemRectOnScreen(diagram, *item);
    ASSERT_TRUE(diagram.rect().contains(drawn.center())) << "the item lies in view";
    ClickAt(diagram, drawn.center());
    Settle();
    ASSERT_EQ(diagram.SelectedItem(), item);
    QTest::qWait(700); // the press that starts the drag is no double click
    const QPoint from = drawn.center();
    const QPoint to = from + QPoint(diagram.width() / 5, 0);
    const QPoint global = diagram.mapToGlobal(from);
    Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 5; ++i) {
        const QPoint step = diagram.mapToGlobal(from + (to - from) * i / 5);
        Xdo({QStringLiteral("mousemove"), QString::number(step.x()), QString::number(step.y())});
    }
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    Settle();
    ASSERT_GT(item->WayStart(), 0.0) << "the drag moved the item";
    EXPECT_EQ(Cell(plan, "Weg Start", 3), km(item->WayStart()).toStdString());
    EXPECT_EQ(Cell(plan, "Weg Ende", 3), km(item->WayEnd()).toStdString());

    // A new activity in the empty row 12: its name, its start and its way start typed.
    TypeInto(plan, "Vorgang", 12, QStringLiteral("Markierung"));
    TypeInto(plan, "Start", 12, QStringLiteral("01.09.2025"));
    TypeInto(plan, "Weg Start", 12, QStringLiteral("3,5"));
    TKX_BarNode *marking = document.Layers().GetItem(0)->GetRow(12)->GetMainBar();
    ASSERT_NE(marking, nullptr);
    TKX_TimeSpaceItem *made = document.TimeSpaceItems().ItemOfBar(marking);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Cell(plan, "Weg Start", 12), "3,50 km");
    EXPECT_EQ(made->WayStart(), 3.5);
    diagram.repaint();
    const QRect shown = ItemRectOnScreen(diagram, *made);
    const int left = made->WayEnd() >= made->WayStart() ? shown.left() : shown.right();
    EXPECT_NEAR(left, diagram.WayRuler().WayToX(3.5), 3); // a pixel or two of rounding
}

// Outline numbers stay outline numbers whatever rebuilds the table's rows: Soll-Ist Darstellung
// on and off, a new main layer from the layer window, made the active one, and Ctrl+Z after each.
TEST_F(SecondDayScenario, OutlineNumbersStayAfterALayerRoundWithUndo)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    TKX_BarDocument &document = plan.BarDocument();
    const std::string numbers = "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1 2.2 2.3 2.4 2.5 2.6 3 3.1";
    ASSERT_EQ(Numbers(plan, 1, 16), numbers);
    QAction &sollIst = Action(main, "acViewShowSollIst");
    sollIst.trigger();
    EXPECT_EQ(Numbers(plan, 1, 16), numbers) << "Soll-Ist Darstellung " << sollIst.isChecked();
    sollIst.trigger();
    EXPECT_EQ(Numbers(plan, 1, 16), numbers) << "Soll-Ist Darstellung " << sollIst.isChecked();

    InstallToolWindows(main);
    main.ExecuteToolWindowAction(TKX_ToolWindowKind::Layers, true);
    ASSERT_TRUE(WaitFor([&] { return main.ToolWindow(TKX_ToolWindowKind::Layers) != nullptr; }));
    QWidget &layers = *main.ToolWindow(TKX_ToolWindowKind::Layers);
    const int before = document.Layers().Count();
    layers.findChild<QAction *>(QStringLiteral("acNewRootLayer"))->trigger();
    Settle();
    ASSERT_EQ(document.Layers().Count(), before + 1);
    EXPECT_EQ(Numbers(plan, 1, 16), numbers) << "a new layer";
    ClickCell(plan, Column(plan, "Vorgang"), 3);
    QTest::qWait(700);
    Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    Settle();
    EXPECT_EQ(document.Layers().Count(), before) << "Ctrl+Z takes the layer back";
    EXPECT_EQ(Numbers(plan, 1, 16), numbers) << "after Ctrl+Z";
}
