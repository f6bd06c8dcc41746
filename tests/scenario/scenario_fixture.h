#pragma once

#include "shell/ui/plan_window_fixture.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QScreen>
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
