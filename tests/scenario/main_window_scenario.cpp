#include "scenario_fixture.h"

#include <QGuiApplication>
#include <QScreen>

// The desktop is the one a user has: a window manager frames and maximises the main window, and
// it fills the screen.
TEST_F(ScenarioFixture, TheMainWindowFillsTheScreenWithAPlanOpen)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QRect screen = ScreenArea();
    const QString size = qEnvironmentVariable("KORVINA_SCREEN", QStringLiteral("1600x1000"));
    EXPECT_EQ(QStringLiteral("%1x%2").arg(QGuiApplication::primaryScreen()->size().width())
                  .arg(QGuiApplication::primaryScreen()->size().height()), size);
    EXPECT_TRUE(main.isMaximized());
    // The window manager may let a maximised window's border stand a pixel outside: the
    // window's own area lies within the screen.
    EXPECT_TRUE(WaitFor([&] { return screen.contains(main.geometry()); })) << "the window within the screen";
    EXPECT_GE(main.frameGeometry().width(), screen.width() - 2);
    EXPECT_TRUE(plan.isVisible());
    EXPECT_EQ(plan.BarDocument().FileName(), m_plans + QStringLiteral("/rohbau-lindenstrasse.kvd"));
}
