#include "shell/form_position.h"

#include "shell/user_settings.h"
#include "shell_fixture.h"

namespace {

class FormPositionTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        QDir().mkpath(m_root + QStringLiteral("/L"));
        m_settings.Open(m_root + QStringLiteral("/L/"), ProgramPath(QStringLiteral("SysData/")));
    }

    TKX_UserSettings m_settings;
    const QRect m_desktop{0, 0, 1920, 1080};
};

} // namespace

TEST_F(FormPositionTest, AbsentSectionGivesNothingButTheDefaults)
{
    const TKX_FormPosition pos = ReadFormPosition(m_settings, QStringLiteral("frmLayer"), m_desktop);
    EXPECT_FALSE(pos.Top || pos.Left || pos.Width || pos.Height);
    EXPECT_FALSE(pos.Maximized);
    EXPECT_TRUE(pos.Floating);
}

TEST_F(FormPositionTest, WrittenPositionIsReadBack)
{
    WriteFormPosition(m_settings, QStringLiteral("frmLayer"), QRect(100, 50, 220, 400), false, false, false, m_desktop);
    const TKX_FormPosition pos = ReadFormPosition(m_settings, QStringLiteral("frmLayer"), m_desktop);
    EXPECT_FALSE(pos.Top) << "a docked window keeps no place";
    EXPECT_EQ(pos.Width, 220);
    EXPECT_FALSE(pos.Floating);

    WriteFormPosition(m_settings, QStringLiteral("frmHaupt"), QRect(100, 50, 800, 600), false, false, true, m_desktop);
    const TKX_FormPosition main = ReadFormPosition(m_settings, QStringLiteral("frmHaupt"), m_desktop);
    EXPECT_EQ(main.Left, 100);
    EXPECT_EQ(main.Top, 50);
    EXPECT_EQ(main.Width, 800);
    EXPECT_EQ(main.Height, 600);
    EXPECT_FALSE(main.Maximized);
    EXPECT_TRUE(main.Floating);
}

TEST_F(FormPositionTest, MaximisedWindowKeepsNoSize)
{
    m_settings.WriteInteger(QStringLiteral("frmHaupt"), QStringLiteral("Width"), 10);
    m_settings.WriteInteger(QStringLiteral("frmHaupt"), QStringLiteral("Height"), 10);
    WriteFormPosition(m_settings, QStringLiteral("frmHaupt"), QRect(0, 0, 800, 600), true, false, true, m_desktop);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("frmHaupt"), QStringLiteral("Width"), 0), 10);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("frmHaupt"), QStringLiteral("Height"), 0), 10);
    const TKX_FormPosition pos = ReadFormPosition(m_settings, QStringLiteral("frmHaupt"), m_desktop);
    EXPECT_TRUE(pos.Maximized);
    EXPECT_FALSE(pos.Width || pos.Height);
}

// A tool window floats when its section says so, or, saying nothing, keeps a place; without any
// (the first start) it docks.
TEST_F(FormPositionTest, AToolWindowFloatsOnlyWhereTheUserLeftItFloating)
{
    const struct {
        QStringList keys;
        bool floats;
    } cases[] = {
        {{}, false},
        {{QStringLiteral("Width=220")}, false},
        {{QStringLiteral("Floating=0"), QStringLiteral("Width=220")}, false},
        {{QStringLiteral("Floating=0"), QStringLiteral("Left=10"), QStringLiteral("Top=20")}, false},
        {{QStringLiteral("Floating=1")}, true},
        {{QStringLiteral("Left=10")}, true},
        {{QStringLiteral("Top=20")}, true},
    };
    for (const auto &c : cases) {
        const QString section = QStringLiteral("w") + QString::number(&c - cases);
        for (const QString &key : c.keys)
            m_settings.WriteString(section, key.section(QLatin1Char('='), 0, 0), key.section(QLatin1Char('='), 1));
        EXPECT_EQ(ToolWindowFloats(m_settings, section), c.floats) << c.keys.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(FormPositionTest, PlacesOffTheDesktopComeBackAtZero)
{
    struct Case {
        int left, top, expectedLeft, expectedTop;
    } cases[] = {{2500, 100, 0, 100}, {-300, 100, 0, 100}, {100, 1200, 100, 0}, {100, -5, 100, 0}, {1920, 1080, 1920, 1080}};
    for (const Case &c : cases) {
        m_settings.WriteInteger(QStringLiteral("w"), QStringLiteral("Left"), c.left);
        m_settings.WriteInteger(QStringLiteral("w"), QStringLiteral("Top"), c.top);
        const TKX_FormPosition pos = ReadFormPosition(m_settings, QStringLiteral("w"), m_desktop);
        EXPECT_EQ(pos.Left, c.expectedLeft) << c.left;
        EXPECT_EQ(pos.Top, c.expectedTop) << c.top;
    }
}

TEST_F(FormPositionTest, SavingMovesAFloatingWindowOntoTheDesktop)
{
    WriteFormPosition(m_settings, QStringLiteral("w"), QRect(-50, -20, 300, 200), false, false, true, m_desktop);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Left"), 99), 0);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Top"), 99), 0);
    WriteFormPosition(m_settings, QStringLiteral("w"), QRect(3000, 2000, 300, 200), false, true, true, m_desktop);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Left"), 99), 0);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Top"), 99), 0);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Width"), 99), 300) << "kept from before";
}

TEST_F(FormPositionTest, WindowOnAMonitorThatIsGoneMovesOntoAVisibleOne)
{
    const QList<QRect> screens{QRect(0, 0, 1280, 1024)};
    EXPECT_EQ(PlaceOnScreens(QRect(100, 100, 500, 400), screens), QRect(100, 100, 500, 400));
    EXPECT_EQ(PlaceOnScreens(QRect(1200, 100, 500, 400), screens), QRect(1200, 100, 500, 400)) << "partly visible";
    EXPECT_EQ(PlaceOnScreens(QRect(1500, 100, 500, 400), screens), QRect(0, 0, 500, 400));
    EXPECT_EQ(PlaceOnScreens(QRect(-3000, 0, 2000, 1500), screens), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(PlaceOnScreens(QRect(1500, 100, 500, 400), {}), QRect(1500, 100, 500, 400));
}
