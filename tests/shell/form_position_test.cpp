/*
 * Checks how a window's place is kept in the user settings, one section for each window name, and
 * how places are worked out for tool windows and vanished monitors. The fixture opens the settings
 * in SetUp; the tests then go through WriteFormPosition and ReadFormPosition or write single keys
 * themselves to start from a given section. FirstToolWindowPlace and PlaceOnScreens get only sizes
 * and rectangles and no settings.
 */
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
    // Of the three flags the first comes back as Maximized and the last as Floating. With the last
    // one off the width is still stored, but the place is not.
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
    // Sizes put in beforehand: had the write stored 800 x 600, the tens would be gone. Reading
    // then gives no size for a maximised window even though the section holds one.
    m_settings.WriteInteger(QStringLiteral("frmHaupt"), QStringLiteral("Width"), 10);
    m_settings.WriteInteger(QStringLiteral("frmHaupt"), QStringLiteral("Height"), 10);
    WriteFormPosition(m_settings, QStringLiteral("frmHaupt"), QRect(0, 0, 800, 600), true, false, true, m_desktop);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("frmHaupt"), QStringLiteral("Width"), 0), 10);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("frmHaupt"), QStringLiteral("Height"), 0), 10);
    const TKX_FormPosition pos = ReadFormPosition(m_settings, QStringLiteral("frmHaupt"), m_desktop);
    EXPECT_TRUE(pos.Maximized);
    EXPECT_FALSE(pos.Width || pos.Height);
}

// A tool window floats unless its section says Floating=0 (a window the user docked); without a
// section (the first start) it floats.
TEST_F(FormPositionTest, AToolWindowFloatsUnlessTheUserLeftItDocked)
{
    // Either of Left and Top is enough for a kept place, while a width is not, and a docked window
    // can have one too.
    const struct {
        QStringList keys;
        bool floats;
        bool keptPlace;
    } cases[] = {
        {{}, true, false},
        {{QStringLiteral("Width=220")}, true, false},
        {{QStringLiteral("Floating=0"), QStringLiteral("Width=220")}, false, false},
        {{QStringLiteral("Floating=0"), QStringLiteral("Left=10"), QStringLiteral("Top=20")}, false, true},
        {{QStringLiteral("Floating=1")}, true, false},
        {{QStringLiteral("Left=10")}, true, true},
        {{QStringLiteral("Top=20")}, true, true},
    };
    for (const auto &c : cases) {
        // Each case gets its own section, "w0" to "w6" from its index in the table, so no keys of
        // an earlier case show up in it.
        const QString section = QStringLiteral("w") + QString::number(&c - cases);
        for (const QString &key : c.keys)
            m_settings.WriteString(section, key.section(QLatin1Char('='), 0, 0), key.section(QLatin1Char('='), 1));
        EXPECT_EQ(ToolWindowFloats(m_settings, section), c.floats) << c.keys.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(HasKeptPlace(m_settings, section), c.keptPlace) << c.keys.join(QLatin1Char(' ')).toStdString();
    }
}

// A first start's tool windows open at the top of the client area, one right of the other's
// frame, at most half the area high (not below their least height); a window with no room left in
// a row goes below the others, and with no room anywhere to the area's top right corner.
TEST_F(FormPositionTest, AFirstStartsToolWindowOpensBesideTheOthers)
{
    const QRect area(0, 100, 1000, 600); // x 0..999, y 100..699
    const QMargins frame(2, 30, 2, 2);
    const QSize least(100, 150);
    // The frame adds 4 to the width and 32 to the height, so 220 x 200 becomes 224 x 232. Half the
    // area is 300, which limits the height with its frame: 400 and 900 both end at 300. Beside two
    // windows the place starts at 224 + 254 = 478. Beside a window 900 wide, 304 more would pass
    // the area's 1000, so the place drops to 100 + 250 = 350; when that row is taken as well, it
    // is 1000 - 304 = 696 at the top.
    struct Case {
        const char *what;
        QSize size;
        QList<QRect> others;
        QRect place;
    } cases[] = {
        {"alone", {220, 200}, {}, QRect(0, 100, 224, 232)},
        {"higher than half the area", {220, 900}, {}, QRect(0, 100, 224, 300)},
        {"beside one", {250, 200}, {QRect(0, 100, 224, 232)}, QRect(224, 100, 254, 232)},
        {"beside two in any order",
         {245, 300},
         {QRect(224, 100, 254, 232), QRect(0, 100, 224, 232)},
         QRect(478, 100, 249, 300)},
        {"a window lower down in its way is passed too", {220, 200}, {QRect(0, 300, 100, 100)}, QRect(100, 100, 224, 232)},
        {"no room in the first row: below it", {300, 400}, {QRect(0, 100, 900, 250)}, QRect(0, 350, 304, 300)},
        {"no room anywhere", {300, 400}, {QRect(0, 100, 900, 250), QRect(0, 350, 900, 350)}, QRect(696, 100, 304, 300)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirstToolWindowPlace(area, c.size, least, frame, c.others), c.place) << c.what;
}

TEST_F(FormPositionTest, PlacesOffTheDesktopComeBackAtZero)
{
    // Each coordinate is judged by itself: 2500 becomes 0 while the top of 100 beside it stays.
    // The limits themselves still pass, so 1920 and 1080 come back unchanged.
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
    // The default of 99 shows that the 0 was really stored: a missing key would give 99.
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Left"), 99), 0);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Top"), 99), 0);
    WriteFormPosition(m_settings, QStringLiteral("w"), QRect(3000, 2000, 300, 200), false, true, true, m_desktop);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Left"), 99), 0);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Top"), 99), 0);
    EXPECT_EQ(m_settings.ReadInteger(QStringLiteral("w"), QStringLiteral("Width"), 99), 300) << "kept from before";
}

TEST_F(FormPositionTest, WindowOnAMonitorThatIsGoneMovesOntoAVisibleOne)
{
    // The screen covers x 0 to 1279. A window at 1200 still shows 80 columns and stays, one at
    // 1500 shows none and goes to the corner, and one off the screen that is also too large is cut
    // to the screen's size. With no screens given the rectangle comes back as it is.
    const QList<QRect> screens{QRect(0, 0, 1280, 1024)};
    EXPECT_EQ(PlaceOnScreens(QRect(100, 100, 500, 400), screens), QRect(100, 100, 500, 400));
    EXPECT_EQ(PlaceOnScreens(QRect(1200, 100, 500, 400), screens), QRect(1200, 100, 500, 400)) << "partly visible";
    EXPECT_EQ(PlaceOnScreens(QRect(1500, 100, 500, 400), screens), QRect(0, 0, 500, 400));
    EXPECT_EQ(PlaceOnScreens(QRect(-3000, 0, 2000, 1500), screens), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(PlaceOnScreens(QRect(1500, 100, 500, 400), {}), QRect(1500, 100, 500, 400));
}
