#include "scenario_fixture.h"

#include "shell/ui/dialog_test_support.h"
#include "shell/ui/tool_windows.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace {

constexpr TKX_ToolWindowKind kKinds[] = {TKX_ToolWindowKind::Layers, TKX_ToolWindowKind::Bookmarks,
                                         TKX_ToolWindowKind::Styles, TKX_ToolWindowKind::Shapes};

class ToolWindowScenario : public ScenarioFixture
{
protected:
    // Opens a tool window as a user does: a click on "Ansicht" in the menu bar, then on the entry.
    void OpenFromViewMenu(TfrmHaupt &main, TKX_ToolWindowKind kind)
    {
        QAction *entry = main.ToolWindowAction(kind);
        QMenuBar *bar = main.menuBar();
        QAction *viewMenu = nullptr;
        for (QAction *top : bar->actions())
            if (top->menu() && top->menu()->objectName() == QStringLiteral("mnuAnsicht"))
                viewMenu = top;
        ASSERT_NE(viewMenu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(viewMenu).center());
        QMenu *menu = viewMenu->menu();
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); })) << "the view menu opens";
        QTest::qWait(50);
        ASSERT_FALSE(menu->actionGeometry(entry).isEmpty()) << entry->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        ASSERT_TRUE(WaitFor([&] { return main.ToolWindow(kind) != nullptr && !menu->isVisible(); }));
        WaitForWindowManager(*main.ToolWindow(kind)->window());
    }

    // Where a window stands on the screen: a window's frame, a docked one's own rectangle.
    static QRect ScreenRect(const QWidget &widget)
    {
        return widget.isWindow() ? widget.frameGeometry() : QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    }

    // The screen rectangles of the tool windows a user sees now.
    static std::vector<QRect> VisibleToolWindows(const TfrmHaupt &main)
    {
        std::vector<QRect> shown;
        for (const TKX_ToolWindowKind kind : kKinds)
            if (const QWidget *tool = main.ToolWindow(kind); tool && tool->isVisible() && !tool->visibleRegion().isEmpty())
                shown.push_back(ScreenRect(*tool));
        return shown;
    }
};

} // namespace

// At a first start (no stored places) every tool window opened from the view menu docks as a tab
// into the dock area at the main window's left edge: inside the main window, below its menu bar,
// none over another, and each one shown when its tab is clicked.
TEST_F(ToolWindowScenario, AtAFirstStartTheToolWindowsDockInsideTheMainWindow)
{
    OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    InstallToolWindows(main);
    for (const TKX_ToolWindowKind kind : kKinds) {
        OpenFromViewMenu(main, kind);
        if (HasFatalFailure())
            return;
    }
    Settle();
    QTest::qWait(100);

    const QRect client(main.mapToGlobal(QPoint(0, 0)), main.size());
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    QTabWidget *pages = main.DockPages();
    const QWidget *dockArea = pages->parentWidget();
    const QRect dock(dockArea->mapToGlobal(QPoint(0, 0)), dockArea->size());
    EXPECT_EQ(dock.left(), main.centralWidget()->mapToGlobal(QPoint(0, 0)).x()) << "the dock area is on the left";
    for (const TKX_ToolWindowKind kind : kKinds) {
        QWidget *tool = main.ToolWindow(kind);
        SCOPED_TRACE(tool->objectName().toStdString());
        EXPECT_TRUE(main.IsDocked(tool)) << "docked at a first start";
        if (const int index = pages->indexOf(tool); index >= 0) {
            // The user clicks the window's tab.
            QTabBar *tabs = pages->tabBar();
            ASSERT_TRUE(tabs->isVisible());
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        } else {
            tool->raise(); // a floating one comes to the front
        }
        EXPECT_TRUE(WaitFor([&] { return tool->isVisible() && !tool->visibleRegion().isEmpty(); }))
            << "shown when its tab is clicked";
        const QRect rect = ScreenRect(*tool);
        EXPECT_TRUE(client.contains(rect)) << "within the main window: " << rect.x() << "," << rect.y() << " "
                                           << rect.width() << "x" << rect.height();
        EXPECT_GE(rect.top(), menuBottom) << "below the menu bar";
        EXPECT_TRUE(dock.contains(rect)) << "in the dock area";
        EXPECT_GE(rect.width(), 200);
        EXPECT_GE(rect.height(), 200);
        for (const QRect &other : VisibleToolWindows(main))
            EXPECT_TRUE(other == rect || !other.intersects(rect))
                << "over another tool window at " << other.x() << "," << other.y();
        EXPECT_EQ(VisibleToolWindows(main).size(), 1u) << "one docked tool window in view at a time";
    }
    // The plans stay in view beside the dock area.
    EXPECT_GT(main.MdiArea()->width(), main.width() / 2);
    SaveScreenshot(main, QStringLiteral("tool_windows_docked"));
}

// A user who let a tool window float and moved it gets it floating at that place after a restart.
TEST_F(ToolWindowScenario, AFloatedToolWindowComesBackFloatingWhereItWasLeft)
{
    Start({QStringLiteral("[Grundeinstellungen]"), QStringLiteral("AllowUndock=1")});
    TfrmHaupt *main = m_window.get();
    main->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    WaitForWindowManager(*main);
    InstallToolWindows(*main);
    OpenFromViewMenu(*main, TKX_ToolWindowKind::Layers);
    if (HasFatalFailure())
        return;
    QWidget *layers = main->ToolWindow(TKX_ToolWindowKind::Layers);
    ASSERT_TRUE(main->IsDocked(layers));
    // A double click on its tab lets it float.
    QTabBar *tabs = main->DockPages()->tabBar();
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(main->DockPages()->indexOf(layers)).center());
    ASSERT_TRUE(WaitFor([&] { return layers->isWindow() && layers->isVisible(); })) << "floating";
    WaitForWindowManager(*layers);
    // A user moves the window by its frame: measured before the frame is there, the place left
    // would be the window without its title bar.
    ASSERT_TRUE(WaitForFrame(*layers)) << "framed by the window manager";
    const QRect client(main->mapToGlobal(QPoint(0, 0)), main->size());
    const int menuBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
    EXPECT_TRUE(client.contains(layers->frameGeometry())) << "it floats where it stood";
    EXPECT_GE(layers->frameGeometry().top(), menuBottom);
    const QPoint place = ScreenArea().topLeft() + QPoint(300, 240);
    layers->move(place);
    ASSERT_TRUE(WaitFor([&] { return (layers->frameGeometry().topLeft() - place).manhattanLength() <= 2; }));
    const QRect left = layers->frameGeometry();
    main->close();
    m_window.reset();
    // The start wrote the settings file's folder back in its standard form: the test's folder again.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                   {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                                    QStringLiteral("Temp=") + m_temp, QStringLiteral("StdProject=") + m_plans}));

    TfrmHaupt &again = Start();
    again.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    WaitForWindowManager(again);
    InstallToolWindows(again);
    OpenFromViewMenu(again, TKX_ToolWindowKind::Layers);
    if (HasFatalFailure())
        return;
    QWidget *reopened = again.ToolWindow(TKX_ToolWindowKind::Layers);
    ASSERT_TRUE(WaitFor([&] { return reopened->isVisible(); }));
    EXPECT_FALSE(again.IsDocked(reopened));
    EXPECT_TRUE(reopened->isWindow()) << "floating, as it was left";
    EXPECT_TRUE(WaitFor([&] { return (reopened->frameGeometry().topLeft() - left.topLeft()).manhattanLength() <= 2; }))
        << "left at " << left.x() << "," << left.y() << ", back at " << reopened->frameGeometry().x() << ","
        << reopened->frameGeometry().y();
    EXPECT_EQ(reopened->frameGeometry().size(), left.size());
}
