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
        ChooseFromMenu(main, QStringLiteral("mnuAnsicht"), main.ToolWindowAction(kind));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return main.ToolWindow(kind) != nullptr; }));
        WaitForWindowManager(*main.ToolWindow(kind)->window());
    }

    // The start wrote the settings file's folder back in its standard form: the test's folder
    // again, for the next start.
    bool PointSettingsAtTheTestsFolders()
    {
        return WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                  {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                                   QStringLiteral("Temp=") + m_temp, QStringLiteral("StdProject=") + m_plans});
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

// At a first start (no stored places) every tool window opened from the view menu floats: inside
// the main window's client area below its menu and tool bars, none over another, and the plans
// keep the whole width of the window.
TEST_F(ToolWindowScenario, AtAFirstStartTheToolWindowsFloatInsideTheMainWindowBesideEachOther)
{
    OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    InstallToolWindows(main);
    for (const TKX_ToolWindowKind kind : kKinds) {
        OpenFromViewMenu(main, kind);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForFrame(*main.ToolWindow(kind))) << "framed by the window manager";
    }
    Settle();
    QTest::qWait(100);

    const QWidget *client = main.centralWidget();
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    std::vector<QRect> frames;
    for (const TKX_ToolWindowKind kind : kKinds) {
        QWidget *tool = main.ToolWindow(kind);
        SCOPED_TRACE(tool->objectName().toStdString());
        EXPECT_FALSE(main.IsDocked(tool)) << "floating at a first start";
        EXPECT_TRUE(tool->isWindow() && tool->isVisible());
        const QRect rect = tool->frameGeometry();
        EXPECT_TRUE(area.contains(rect)) << "within the client area " << area.x() << "," << area.y() << " "
                                         << area.width() << "x" << area.height() << ": " << rect.x() << ","
                                         << rect.y() << " " << rect.width() << "x" << rect.height();
        EXPECT_GT(rect.top(), menuBottom) << "below the menu bar";
        EXPECT_GE(rect.width(), 200);
        EXPECT_GE(rect.height(), 200);
        // Beside the others while the area has room for it in a row: on the small screen the
        // fourth window's least size (over 300 pixels wide and 450 high) leaves none, and it goes
        // to the area's top right corner.
        int used = 0;
        for (const QRect &other : frames)
            used += other.width();
        if (used + rect.width() > area.width()) {
            EXPECT_NEAR(rect.right(), area.right(), 8) << "no room left: at the top right corner";
        } else {
            for (const QRect &other : frames)
                EXPECT_FALSE(other.intersects(rect))
                    << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << " over another "
                    << "tool window at " << other.x() << "," << other.y() << " " << other.width() << "x"
                    << other.height();
        }
        frames.push_back(rect);
    }
    // No dock area squeezes the plans.
    EXPECT_EQ(main.DockPanelWidth(), 0);
    EXPECT_EQ(main.MdiArea()->width(), client->width());
    SaveScreenshot(main, QStringLiteral("tool_windows_first_start"));
}

// A tool window the user drags by its title bar onto the left edge of the client area docks there,
// and is docked again after a restart.
TEST_F(ToolWindowScenario, AToolWindowTheUserDocksIsDockedAtTheNextStart)
{
    TfrmHaupt *main = &StartMaximised();
    InstallToolWindows(*main);
    OpenFromViewMenu(*main, TKX_ToolWindowKind::Layers);
    if (HasFatalFailure())
        return;
    QWidget *layers = main->ToolWindow(TKX_ToolWindowKind::Layers);
    ASSERT_TRUE(WaitForFrame(*layers));
    ASSERT_FALSE(main->IsDocked(layers));
    QTest::qWait(800);
    // The title bar pressed and dragged to the drop zone at the client area's left edge.
    const QRect frame = layers->frameGeometry();
    const QPoint title(frame.center().x(), frame.top() + (layers->geometry().top() - frame.top()) / 2);
    const QRect zone = main->DockDropZone();
    const QPoint drop(zone.center().x(), zone.top() + zone.height() / 3);
    Xdo({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y())});
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 8; ++i) {
        const QPoint at = title + (drop - title) * i / 8;
        Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(WaitFor([&] { return main->IsDocked(layers); })) << "docked where it was let go";
    EXPECT_GT(main->DockPanelWidth(), 0);
    main->close();
    m_window.reset();
    ASSERT_TRUE(PointSettingsAtTheTestsFolders());

    TfrmHaupt &again = StartMaximised();
    InstallToolWindows(again);
    OpenFromViewMenu(again, TKX_ToolWindowKind::Layers);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(again.IsDocked(again.ToolWindow(TKX_ToolWindowKind::Layers))) << "docked as it was left";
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
    ASSERT_TRUE(PointSettingsAtTheTestsFolders());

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
