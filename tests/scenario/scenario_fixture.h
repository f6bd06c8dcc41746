#pragma once

#include "shell/ui/plan_window_fixture.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_row_map.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

// The real main window on the real desktop: maximised on the screen desktop.sh set up, as a user
// sees it, with the machine's fonts. Input goes to the real windows through the platform.
class ScenarioFixture : public PlanWindowFixture
{
protected:
    TfrmHaupt &StartMaximised()
    {
        TfrmHaupt &main = Start();
        main.showMaximized();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        WaitForWindowManager(main);
        return main;
    }

    // Starts maximised and opens a copy of a shipped example, as Datei > Öffnen does.
    TfrmPlan &OpenExampleMaximised(const QString &name)
    {
        TfrmHaupt &main = StartMaximised();
        main.OpenDocumentFile(Example(name));
        TfrmPlan *window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        Settle();
        QTest::qWait(50);
        return *window;
    }

    // The window manager places and sizes a window some time after it is shown: waits until the
    // window has stopped changing its size.
    static void WaitForWindowManager(QWidget &window)
    {
        QSize last;
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            if (window.size() == last)
                return;
            last = window.size();
        }
    }

    // The window manager frames a decorated window some time after it is shown; until then Qt
    // knows no frame and gives the window's own rectangle as its frame. True once it is framed.
    static bool WaitForFrame(const QWidget &window)
    {
        return WaitFor([&] { return window.frameGeometry() != window.geometry(); });
    }

    static QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The number column's texts of the active layer's rows first..last, as the table shows them.
    static QStringList RowNumbers(TfrmPlan &plan, int first, int last)
    {
        Settle();
        const TKX_BarDocument &document = plan.BarDocument();
        const int active = document.GetActiveLayer()->Index();
        QStringList texts;
        for (int r = first; r <= last; ++r) {
            const int g = plan.Chart().Rows().GridRowOf(r, active);
            texts << (plan.Table().RowHeights(g) > 0 ? plan.Table().Cells(0, g) : QStringLiteral("(hidden)"));
        }
        return texts;
    }

    // One xdotool command on the desktop's X server; the program then takes the events it sent.
    static void Xdo(const QStringList &arguments)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
        QTest::qWait(60);
    }
    // The pointer moved to a point of the screen and the left button clicked there.
    static void ClickAt(QPoint global)
    {
        Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
    }
    // An entry of a menu of the main window's menu bar, chosen with the mouse as a user does:
    // a click on the menu's title, then on the entry.
    static void ChooseFromMenu(QMainWindow &main, const QString &menuName, QAction *entry)
    {
        ASSERT_NE(entry, nullptr);
        QMenuBar *bar = main.menuBar();
        QAction *title = nullptr;
        for (QAction *top : bar->actions())
            if (top->menu() && top->menu()->objectName() == menuName)
                title = top;
        ASSERT_NE(title, nullptr) << menuName.toStdString();
        ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()));
        QMenu *menu = title->menu();
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); })) << "the menu opens";
        QTest::qWait(50);
        ASSERT_FALSE(menu->actionGeometry(entry).isEmpty()) << entry->text().toStdString();
        ClickAt(menu->mapToGlobal(menu->actionGeometry(entry).center()));
        ASSERT_TRUE(WaitFor([&] { return !menu->isVisible(); })) << "the menu closes";
    }

    // Waits up to the time for what a user would see to hold: on a busy machine the window
    // manager and the program's timers take their time. True once it holds.
    template <typename Condition> static bool WaitFor(Condition condition, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
};
