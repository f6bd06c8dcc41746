/*
 * Starts the main window of the program in a temporary program folder and checks its frame: status
 * bar, tool windows, tool bars, shortcuts, font bar, country flag, help and progress. Start writes
 * the settings files, builds a fresh program state and then the window on it, so a test describes
 * the user's earlier session by the lines it passes. Tests of what is kept between sessions close
 * a first window, let it go out of scope and call Start again without lines, which leaves the
 * saved settings in place. The help viewer and the registry are shared beyond one window, so tests
 * read or reset them explicitly.
 */
#include "shell/ui/frm_haupt.h"

#include "../shell_fixture.h"
#include "common/layout_check.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/color_table.h"
#include "foundation/help_system.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/system_info.h"
#include "foundation/text_codec.h"
#include "platform/help_viewer.h"
#include "platform/registry.h"
#include "shell/program_state.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <optional>

namespace {

// Fixture that plays program starts. m_state belongs to the fixture and outlives a window held as
// a local in the test; a second Start replaces it, so the window before must be destroyed first.
class MainWindowTest : public ShellFixture
{
protected:
    // A window as the program starts it, with a plain widget for each tool window.
    std::unique_ptr<TfrmHaupt> Start(const QStringList &settingsLines = {})
    {
        // Each start writes LocalSet back in its standard form; the tests keep it in the program's
        // folder.
        EXPECT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                       {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\")}));
        // Without lines the INI is not touched: a first Start finds none, a second one finds what
        // the closed window saved.
        if (!settingsLines.isEmpty()) {
            QDir().mkpath(ProgramPath(QStringLiteral("Lokal")));
            EXPECT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("Lokal/korvina3.INI")), settingsLines));
        }
        // A new state for each start, as in a new run of the program, so nothing is carried over
        // except through files and registry.
        m_state = std::make_unique<TKX_ProgramState>();
        if (m_locale)
            m_state->SystemLocale = *m_locale;
        auto window = std::make_unique<TfrmHaupt>(*m_state, QStringList{});
        // Set before the window is shown, because a start reopens the tool windows left open last
        // time and needs the factories for that.
        for (TKX_ToolWindowKind kind : {TKX_ToolWindowKind::Layers, TKX_ToolWindowKind::Bookmarks,
                                        TKX_ToolWindowKind::Styles, TKX_ToolWindowKind::Shapes})
            window->SetToolWindowFactory(kind, [](QWidget *) { return new QWidget; });
        window->show();
        window->FormShow();
        // The checks in here are EXPECT, not ASSERT, because ASSERT needs a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // An unreadable file gives an empty text, so the checks for its contents fail in the test that
    // asks.
    QString UserSettingsText() const
    {
        return ReadTextFile(ProgramPath(QStringLiteral("Lokal/korvina3.INI"))).value_or(QString());
    }

    std::unique_ptr<TKX_ProgramState> m_state;
    // When set before Start, it replaces the system's locale in the new state; left empty, the
    // machine's own locale stays.
    std::optional<QLocale> m_locale;
};

} // namespace

TEST_F(MainWindowTest, StatusBarShowsComputerUserAndTheClock)
{
    auto window = Start();
    window->resize(1000, 700);
    EXPECT_EQ(window->ComputerNamePanel()->text(),
              QStringLiteral("%1  (%2)").arg(m_state->ComputerName, m_state->UserName));
    // Checks the form only, since the real clock runs: for example "Donnerstag, 24. September 2026
    // 23:59". The ä is there for März.
    static const QRegularExpression clock(
        QStringLiteral("^(Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag|Sonntag), \\d\\d\\. [A-Za-zä]+ \\d{4} \\d\\d:\\d\\d$"));
    EXPECT_TRUE(clock.match(window->DatePanel()->text()).hasMatch()) << window->DatePanel()->text().toStdString();
    EXPECT_EQ(window->CountryPanel()->toolTip(), QStringLiteral("Landeseinstellung von Windows"));

    window->resize(1200, 700);
    // Lets the pending layout work of the resize run before the widths are read.
    QCoreApplication::processEvents();
    // The text takes what the other panels leave, less a fixed 200 pixels at 96 dpi, which are 300
    // at 144 dpi. A window too narrow gives 0, not a negative width.
    const int expected = window->width() - window->DatePanel()->width() - window->ComputerNamePanel()->width() -
                         window->StatusProgress()->width() - qRound(200 * window->logicalDpiX() / 96.0);
    EXPECT_EQ(window->StatusText()->width(), std::max(0, expected));
}

TEST_F(MainWindowTest, StartActionsAreOffUntilTheStartIsDone)
{
    // Built without Start, so FormShow has not run and the window is still in the state before the
    // start is done.
    m_state = std::make_unique<TKX_ProgramState>();
    TfrmHaupt window(*m_state, {});
    EXPECT_FALSE(window.acFileNew->isEnabled());
    EXPECT_FALSE(window.acFileOpen->isEnabled());
    EXPECT_FALSE(window.acExit->isEnabled());
    window.SetStartActionsEnabled(true);
    EXPECT_TRUE(window.acExit->isEnabled());
    EXPECT_FALSE(window.acViewProjects->isVisible()) << "no Project.DAT";
}

// At a first start (no place kept for them) the tool windows float with their widths, inside the
// main window below its tool bars, none over another; the dock area stays closed.
TEST_F(MainWindowTest, FirstStartFloatsToolWindowsWithTheirWidthsBesideEachOther)
{
    auto window = Start();
    struct Case {
        TKX_ToolWindowKind kind;
        const char *name;
        int width;
    } cases[] = {{TKX_ToolWindowKind::Layers, "frmLayer", 220},
                 {TKX_ToolWindowKind::Bookmarks, "frmBookmark", 250},
                 {TKX_ToolWindowKind::Styles, "frmStyle", 245},
                 {TKX_ToolWindowKind::Shapes, "frmShape", 220}};
    // The client area in screen coordinates, because the geometry of a floating window is given in
    // those too.
    const QRect area(window->centralWidget()->mapToGlobal(QPoint(0, 0)), window->centralWidget()->size());
    std::vector<QRect> framedBefore;
    for (const Case &c : cases) {
        // Triggering the checkable action opens the window; triggering it once more closes it, as
        // used further down.
        window->ToolWindowAction(c.kind)->trigger();
        QWidget *tool = window->ToolWindow(c.kind);
        ASSERT_NE(tool, nullptr) << c.name;
        EXPECT_EQ(tool->objectName(), QLatin1String(c.name));
        EXPECT_FALSE(window->IsDocked(tool)) << c.name;
        EXPECT_TRUE(tool->isWindow() && tool->isVisible()) << c.name;
        // The given width holds unless the content needs more. A plain widget without a layout has
        // no valid size hint, so here 220 stays 220.
        EXPECT_EQ(tool->width(), std::max(c.width, tool->minimumSizeHint().width())) << c.name;
        // Inside the client area, room left for the frame the window manager puts round it (at
        // least a title bar of 30 pixels and borders of 4), over none of the others.
        const QRect framed = tool->geometry().marginsAdded(QMargins(4, 30, 4, 4));
        // Used for the failure messages alone: position and size as "x,y WxH".
        const auto text = [](const QRect &r) {
            return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height());
        };
        EXPECT_TRUE(area.contains(tool->geometry())) << c.name << ": " << text(tool->geometry()) << " in " << text(area);
        EXPECT_GE(framed.top(), area.top()) << c.name << " below the tool bars";
        // Each window is compared with those opened before it, which covers the six pairs of the
        // four windows.
        for (const QRect &other : framedBefore)
            EXPECT_FALSE(other.intersects(framed)) << c.name << ": " << text(framed) << " over " << text(other);
        framedBefore.push_back(framed);
    }
    EXPECT_EQ(window->DockPanelWidth(), 0);
    EXPECT_FALSE(window->DockSplitterVisible());

    // Unchecking closes and forgets the window; its close button does the same.
    window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
    // The window no longer hands out the closed tool window, so it is asked for anew instead of
    // keeping the old pointer.
    EXPECT_EQ(window->ToolWindow(TKX_ToolWindowKind::Layers), nullptr);
    window->ToolWindow(TKX_ToolWindowKind::Shapes)->close();
    EXPECT_EQ(window->ToolWindow(TKX_ToolWindowKind::Shapes), nullptr);
    // Closing by the window itself has to bring the action back too, otherwise the next click
    // would uncheck instead of open.
    EXPECT_FALSE(window->ToolWindowAction(TKX_ToolWindowKind::Shapes)->isChecked());
    // Nothing was docked at any step up to here, so no page may be left behind.
    EXPECT_EQ(window->DockPages()->count(), 0);
}

// A window the user let float opens floating with its width, where it was left.
TEST_F(MainWindowTest, AToolWindowLeftFloatingOpensFloatingAtItsPlace)
{
    auto window = Start({QStringLiteral("[frmBookmark]"), QStringLiteral("Top=200"), QStringLiteral("Left=300"),
                         QStringLiteral("Height=400"), QStringLiteral("Floating=1")});
    window->ToolWindowAction(TKX_ToolWindowKind::Bookmarks)->trigger();
    QWidget *tool = window->ToolWindow(TKX_ToolWindowKind::Bookmarks);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(window->IsDocked(tool));
    EXPECT_TRUE(tool->isWindow());
    EXPECT_TRUE(tool->isVisible());
    // Left, Top and Height come from the settings. There is no width among them, so the 250 is the
    // bookmark window's own.
    EXPECT_EQ(tool->geometry(), QRect(300, 200, 250, 400));
    EXPECT_EQ(window->DockPanelWidth(), 0);
    EXPECT_FALSE(window->DockSplitterVisible());
}

TEST_F(MainWindowTest, DockedToolWindowsShareTheDockAreaAndTheLastOneHidesIt)
{
    // Floating=0 marks both as left docked; with no entry at all they would float, as at a first
    // start.
    auto window = Start({QStringLiteral("[frmLayer]"), QStringLiteral("Floating=0"), QStringLiteral("[frmBookmark]"),
                         QStringLiteral("Floating=0")});
    window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
    QWidget *layers = window->ToolWindow(TKX_ToolWindowKind::Layers);
    ASSERT_TRUE(window->IsDocked(layers));
    EXPECT_EQ(window->DockPanelWidth(), 220) << "the area takes the dropped window's width";
    EXPECT_TRUE(window->DockSplitterVisible());

    window->ToolWindowAction(TKX_ToolWindowKind::Bookmarks)->trigger();
    EXPECT_EQ(window->DockPages()->count(), 2);
    // The area grows from 220 to 250 for the wider window that came second.
    EXPECT_EQ(window->DockPanelWidth(), 250);
    EXPECT_TRUE(window->DockPages()->tabText(0).isEmpty()) << "tabs show pictures only";

    // The layer window is already open, so this closes it and leaves the bookmarks alone in the
    // dock area.
    window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
    EXPECT_GT(window->DockPanelWidth(), 0) << "another window is still docked";
    window->ToolWindowAction(TKX_ToolWindowKind::Bookmarks)->trigger();
    EXPECT_EQ(window->DockPanelWidth(), 0);
    EXPECT_FALSE(window->DockSplitterVisible());
}

TEST_F(MainWindowTest, EmptyDockAreaOpensAtAQuarterOfTheClientWidth)
{
    auto window = Start();
    // A wanted width of 0 leaves the choice to the window: a client area 1000 wide gives 250. The
    // tolerance of 1 takes up rounding.
    window->ShowDockPanel(true, 0);
    EXPECT_NEAR(window->DockPanelWidth(), window->centralWidget()->width() / 4, 1);
    const int width = window->DockPanelWidth();
    // 100 is less than the area already has, and a request never narrows an open area in this
    // check.
    window->ShowDockPanel(true, 100);
    EXPECT_EQ(window->DockPanelWidth(), width) << "already wide enough";
    window->ShowDockPanel(false, 0);
    EXPECT_EQ(window->DockPanelWidth(), 0);
}

TEST_F(MainWindowTest, UndockingIsRefusedUnlessAllowed)
{
    for (bool allowed : {false, true}) {
        // A full start in each pass, so the setting is read from the file and not changed in a
        // running window.
        auto window = Start({QStringLiteral("[frmLayer]"), QStringLiteral("Floating=0"),
                             QStringLiteral("[Grundeinstellungen]"),
                             QStringLiteral("AllowUndock=") + (allowed ? QStringLiteral("1") : QStringLiteral("0"))});
        window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
        QWidget *layers = window->ToolWindow(TKX_ToolWindowKind::Layers);
        // The return value, the docked state and the width of the area must agree: refused means
        // still docked and still open, allowed means floating and closed.
        EXPECT_EQ(window->UndockToolWindow(layers), allowed);
        EXPECT_EQ(window->IsDocked(layers), !allowed);
        EXPECT_EQ(window->DockPanelWidth() == 0, allowed) << "the last docked window left";
    }
}

// A window the user lets float stays where it stood in the dock area, and after a restart opens
// floating where it was left; one left docked opens docked again.
TEST_F(MainWindowTest, AToolWindowLetFloatComesBackFloatingWhereItWasLeft)
{
    {
        // Both were left docked.
        auto window = Start({QStringLiteral("[Grundeinstellungen]"), QStringLiteral("AllowUndock=1"),
                             QStringLiteral("[frmLayer]"), QStringLiteral("Floating=0"), QStringLiteral("[frmBookmark]"),
                             QStringLiteral("Floating=0")});
        window->ToolWindowAction(TKX_ToolWindowKind::Bookmarks)->trigger();
        window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
        QWidget *layers = window->ToolWindow(TKX_ToolWindowKind::Layers);
        ASSERT_TRUE(window->IsDocked(layers));
        // Taken before undocking and in screen coordinates, because the position of a docked
        // widget counts from its parent.
        const QPoint stood = layers->mapToGlobal(QPoint(0, 0));
        ASSERT_TRUE(window->UndockToolWindow(layers));
        EXPECT_TRUE(layers->isWindow());
        EXPECT_TRUE(layers->isVisible());
        EXPECT_EQ(layers->pos(), stood) << "it floats where it stood";
        // Moves it away from the dock area, so the place found after the restart can come only
        // from what was saved.
        layers->move(320, 210);
        // Closing writes the settings; the end of the block then destroys the window before the
        // next Start replaces its state.
        window->close();
    }
    // No lines, so this start reads the settings the first window left.
    auto window = Start();
    QWidget *layers = window->ToolWindow(TKX_ToolWindowKind::Layers);
    ASSERT_NE(layers, nullptr) << "reopened at the start";
    EXPECT_FALSE(window->IsDocked(layers));
    EXPECT_EQ(layers->pos(), QPoint(320, 210));
    EXPECT_TRUE(window->IsDocked(window->ToolWindow(TKX_ToolWindowKind::Bookmarks)));
}

TEST_F(MainWindowTest, OnlyToolWindowsDockAndOnlyOnceByName)
{
    // The layer window floats, as the user left it.
    auto window = Start({QStringLiteral("[frmLayer]"), QStringLiteral("Floating=1")});
    // A plain widget that no factory made: docking must answer false for it.
    QWidget stranger;
    EXPECT_FALSE(window->DockToolWindow(&stranger));
    window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
    QWidget *layers = window->ToolWindow(TKX_ToolWindowKind::Layers);
    // The first call docks the floating window, the second finds it already there and refuses.
    EXPECT_TRUE(window->DockToolWindow(layers));
    EXPECT_FALSE(window->DockToolWindow(layers));
}

TEST_F(MainWindowTest, PositionsAndOpenToolWindowsAreKeptPerUser)
{
    {
        // The style window floats, as the user left it.
        auto window = Start({QStringLiteral("[frmStyle]"), QStringLiteral("Floating=1")});
        // A size unlike the default, so that the second start shows whether it was kept.
        window->setGeometry(40, 30, 900, 640);
        window->ToolWindowAction(TKX_ToolWindowKind::Styles)->trigger();
        window->ToolWindow(TKX_ToolWindowKind::Styles)->setGeometry(300, 200, 245, 333);
        // The registry holds a value above 0 while the window runs, and closing sets it back to 0.
        EXPECT_GT(TKX_Registry().ReadInteger(TKX_ProgramState::RegistryKey(), QLatin1String(kRegHandleValue)).value_or(0), 0);
        window->close();
        EXPECT_EQ(TKX_Registry().ReadInteger(TKX_ProgramState::RegistryKey(), QLatin1String(kRegHandleValue)), 0);
    }
    const QString text = UserSettingsText();
    EXPECT_TRUE(text.contains(QStringLiteral("[frmHaupt]")));
    // One flag for each tool window: the style window was open at the end, the layer window was
    // not.
    EXPECT_TRUE(text.contains(QStringLiteral("StyleForm=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("LayerForm=0")));
    EXPECT_TRUE(text.contains(QStringLiteral("[frmStyle]")));

    auto window = Start();
    // Compares the size only; the position of the main window is not checked here.
    EXPECT_EQ(window->geometry().size(), QSize(900, 640));
    QWidget *styles = window->ToolWindow(TKX_ToolWindowKind::Styles);
    ASSERT_NE(styles, nullptr) << "reopened at the start";
    EXPECT_EQ(styles->height(), 333);
    // A window that was closed at the end must not come back.
    EXPECT_EQ(window->ToolWindow(TKX_ToolWindowKind::Layers), nullptr);
}

TEST_F(MainWindowTest, ToolBarPositionsAreWrittenAtExit)
{
    {
        // Nothing is moved, so the saved values are those of the standard arrangement of the bars.
        auto window = Start();
        window->close();
    }
    const QString text = UserSettingsText();
    // Datei, Bearbeiten and Schriftart share the top row.
    for (const char *key : {"[BarPos Datei]", "[BarPos Bearbeiten]", "[BarPos Schriftart]",
                            "DockedDockingStyle=2", "DockingStyle=2", "Row=0", "OneOnRow=0"})
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key;
}

// The date panel shows the longest dates whole (Thursdays in the months with the longest names),
// by the panel's own font, whatever that font is.
TEST_F(MainWindowTest, TheDatePanelShowsTheLongestDatesWhole)
{
    auto window = Start();
    // 24 September, 26 November and 31 December 2026 are Thursdays, and the day numbers and the
    // time have two digits throughout.
    for (const TDateTime now : {EncodeDateTime(2026, 9, 24, 23, 59, 0), EncodeDateTime(2026, 11, 26, 23, 59, 0),
                                EncodeDateTime(2026, 12, 31, 23, 59, 0)}) {
        TKX_FixedClock clock(now);
        // Puts the fixed clock in place until the end of the pass. It is declared after the clock
        // it points to, so it is taken away first.
        TKX_ClockScope scope(&clock);
        // Brings the fixed time into the panel at once, without waiting for the next regular
        // update.
        window->UpdateClock();
        EXPECT_TRUE(window->DatePanel()->text().startsWith(QStringLiteral("Donnerstag, ")));
        EXPECT_THAT(testsupport::LayoutProblems(*window->DatePanel()), ::testing::IsEmpty());
    }
}

TEST_F(MainWindowTest, GrabbedPictureShowsTheFrame)
{
    auto window = Start({QStringLiteral("[frmLayer]"), QStringLiteral("Floating=0")});
    // A docked tool window and a status text put more of the frame into the picture than an empty
    // window would show.
    window->ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
    window->StatusText()->setText(QStringLiteral("Bereit"));
    const QImage image = window->grab().toImage();
    // The picture counts device pixels: at a ratio of 2 it is twice as wide and high as the
    // window.
    EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
    const QString file = QDir::current().filePath(QStringLiteral("shell_main_window.png"));
    // The picture stays in the current directory after the test, where it can be looked at.
    EXPECT_TRUE(image.save(file));
}

TEST_F(MainWindowTest, StartSetsTheShortcutsOfRedoNavigationAndZoom)
{
    auto window = Start();
    // Actions with the keys expected after the start. The keypad modifier in the zoom keys means
    // plus and minus of the number pad, not those of the main keyboard.
    const struct {
        QAction *action;
        QKeySequence key;
    } cases[] = {
        {window->acEditRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {window->acNavYearMinus, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)},
        {window->acNavMonthMinus, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {window->acNavWeekMinus, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
        {window->acViewZoomIn, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
        {window->acViewZoomOut, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
    };
    for (const auto &c : cases) {
        // Guards the access below, since a missing action would otherwise end the whole test
        // program.
        ASSERT_NE(c.action, nullptr);
        EXPECT_EQ(c.action->shortcut(), c.key) << c.action->objectName().toStdString();
    }
    // The navigation menu stands in no bar: its keys reach the commands through the window.
    for (QAction *action : {window->acNavYearMinus, window->acNavMonthMinus, window->acNavWeekMinus,
                            window->acNavWeekPlus, window->acViewZoomIn, window->acViewZoomOut})
        EXPECT_TRUE(window->actions().contains(action)) << action->objectName().toStdString();
}

TEST_F(MainWindowTest, EditShortcutsAreTakenOffWhileACellIsEditedAndPutBack)
{
    auto window = Start();
    // The same order as the keys below; the loops pair both by index.
    QAction *edits[] = {window->acEditCut, window->acEditCopy, window->acEditPaste, window->acEditDelete};
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
                                 QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::Key_Delete)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(edits[i]->shortcut(), keys[i]) << i;
    // While a cell is edited these keys belong to its editor; with the shortcuts still set, Ctrl+C
    // or Delete would go to the plan's commands.
    window->ClearEditShortCuts();
    for (QAction *action : edits)
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
    // Redo is not one of the four and keeps its key.
    EXPECT_EQ(window->acEditRedo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    window->RestoreEditShortCuts();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(edits[i]->shortcut(), keys[i]) << i;
}

TEST_F(MainWindowTest, FontSizeBoxOffersTheSizesAndTakesDigitsOnly)
{
    auto window = Start();
    QComboBox *sizes = window->FontSizeBox();
    QStringList items;
    for (int i = 0; i < sizes->count(); ++i)
        items << sizes->itemText(i);
    // The items are compared as one list, so a missing size, an extra one or another order fails.
    EXPECT_EQ(items,
              QString(QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 30 32 36 40 48 72")).split(u' '));
    // Off without a plan; typed into once a plan allows it.
    EXPECT_FALSE(window->FontBar()->isEnabled());
    // A disabled box takes no keys, so the bar is switched on by hand in place of an opened plan.
    window->FontBar()->setEnabled(true);
    sizes->lineEdit()->clear();
    sizes->lineEdit()->setFocus();
    // Of the five keys the letters and the comma are dropped; 1 and 2 remain and give 12.
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("1a2,x"));
    EXPECT_EQ(sizes->lineEdit()->text(), QStringLiteral("12"));
    // Backspace is no digit but must still get through to correct a size.
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(sizes->lineEdit()->text(), QStringLiteral("1"));
}

TEST_F(MainWindowTest, StandardFontComesFromTheUserSettingsAndShowsInTheFontBar)
{
    struct Case {
        const char *what;
        QStringList lines;
        TKX_Font font;
        const char *sizeText;
    };
    // The font that the line "Courier;12;clRed;Fett,Unterstrichen" stands for: name, size, colour
    // and a comma list of styles, here bold and underlined.
    TKX_Font red;
    red.Name = QStringLiteral("Courier");
    red.Size = 12;
    red.Color = clRed;
    red.Style = fsBold | fsUnderline;
    // Name and style keep their defaults; the colour is one that has no name and is written as a
    // hex number in the settings.
    TKX_Font custom;
    custom.Size = 9;
    custom.Color = 0x123456;
    const Case cases[] = {
        {"absent: Arial 8 black", {}, TKX_Font(), "8"},
        {"bold red 12",
         {QStringLiteral("[Grundeinstellungen]"),
          QStringLiteral("StdFont=Courier;12;clRed;Fett,Unterstrichen")},
         red,
         "12"},
        {"a colour of no name",
         {QStringLiteral("[Grundeinstellungen]"), QStringLiteral("StdFont=Arial;9;$00123456;")},
         custom,
         "9"},
    };
    for (const Case &c : cases) {
        // An empty list would make Start keep the file of the pass before, so the case without a
        // font writes a section that says nothing about it.
        auto window = Start(c.lines.isEmpty() ? QStringList{QStringLiteral("[Standard]")} : c.lines);
        EXPECT_EQ(m_state->StandardFont, c.font) << c.what;
        EXPECT_EQ(window->FontSizeBox()->currentText(), QLatin1String(c.sizeText)) << c.what;
        // The colour box must hold the exact value as data, also for a colour that is not among
        // the named ones.
        EXPECT_EQ(window->FontColorBox()->currentData().toLongLong(), c.font.Color) << c.what;
        EXPECT_EQ(window->bbFontBold->isChecked(), c.font.IsBold()) << c.what;
        EXPECT_EQ(window->bbFontItalic->isChecked(), c.font.IsItalic()) << c.what;
        EXPECT_EQ(window->bbFontUnderline->isChecked(), c.font.IsUnderline()) << c.what;
        window->close();
    }
}

TEST_F(MainWindowTest, CountryPanelShowsTheFlagOfTheSystemCountry)
{
    {
        // The first start runs before the country file is written and so covers the case without
        // one: no flag, and no failure.
        auto window = Start();
        EXPECT_TRUE(window->CountryPanel()->pixmap().isNull()) << "no country file";
        window->close();
    }
    // A German-speaking system whatever the test machine's own locale is.
    m_locale = QLocale(QLocale::German, QLocale::Germany);
    // The abbreviation serves as the key in the file's [SysLanguage] section, so the file written
    // below fits the locale set above.
    const QString language = GetLocaleLangAbbrev(*m_locale);
    ASSERT_FALSE(language.isEmpty());
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("SysData/country.cnt")),
                                   {QStringLiteral("[Language]"), QStringLiteral("Count=1"),
                                    QStringLiteral("0=Deutsch"), QString(), QStringLiteral("[Deutsch]"),
                                    QStringLiteral("Count=2"), QStringLiteral("0=CH;Schweiz"),
                                    QStringLiteral("1=D;Deutschland"), QString(),
                                    QStringLiteral("[SysLanguage]"), language + QStringLiteral("=CH;CHF")}));
    auto window = Start();
    // The locale says Germany, yet the file maps its language to CH;CHF. CH as the result shows
    // that the entry in the file decides, not the country of the locale.
    EXPECT_EQ(m_state->CountrySetting.Country, QStringLiteral("CH"));
    const QPixmap flag = window->CountryPanel()->pixmap();
    ASSERT_FALSE(flag.isNull());
    // Both pictures are brought to one format, so the comparison is about pixels and not about how
    // they are stored.
    EXPECT_EQ(flag.toImage().convertToFormat(QImage::Format_ARGB32),
              LoadBitmapResource(QStringLiteral("FLAG_CH")).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(MainWindowTest, HelpCommandsShowTheHelpBesideTheProgram)
{
    QList<QUrl> opened;
    // Catches the addresses in place of a real viewer; answering true reports each one as shown.
    TKX_HelpViewer::Instance().SetOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    auto window = Start();
    const QString helpFile = ProgramPath(QStringLiteral("help/index.html"));
    // The start itself set the path, although no such file exists yet.
    EXPECT_EQ(TKX_HelpViewer::Instance().HelpFile(), helpFile);
    window->acHelpContents->trigger();
    EXPECT_TRUE(opened.isEmpty()) << "no help file, nothing shown";

    // The contents, and the keyword index for the keyword search and the index.
    QDir().mkpath(ProgramPath(QStringLiteral("help")));
    const QString keywords = ProgramPath(QStringLiteral("help/stichworte.html"));
    ASSERT_TRUE(WriteTextFileLines(helpFile, {QStringLiteral("Hilfe")}));
    ASSERT_TRUE(WriteTextFileLines(keywords, {QStringLiteral("Stichworte")}));
    // The order matters for the list below: contents gives the help file, search and index both
    // give the keyword page.
    for (QAction *action : {window->acHelpContents, window->acHelpSeek, window->acHelpIndex})
        action->trigger();
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(helpFile), QUrl::fromLocalFile(keywords),
                                   QUrl::fromLocalFile(keywords)}));
    // The viewer is shared by the whole program and the opener refers to a local list, so it is
    // taken off before that list goes.
    TKX_HelpViewer::Instance().SetOpener(nullptr);
}

TEST_F(MainWindowTest, WithoutAHelpViewerTheStartSaysNothingAndHelpDoesNothing)
{
    QTemporaryDir emptyPath;
    const QByteArray savedPath = qgetenv("PATH");
    // An empty folder as the search path means that no program can be found to show the help.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    TKX_HelpViewer::Instance().SetOpener(nullptr);
    const bool loaded = LoadHelpSystem();
    // Put back right after the call and before the checks, so that later tests see the real path
    // even when one of them fails.
    qputenv("PATH", savedPath);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(m_prompt.Log().empty()) << "no warning about programs of another system";
    TKX_HelpViewer::Instance().SetHelpFile(ProgramPath(QStringLiteral("korvina3.chm")));
    // The file does exist, so the false below cannot be explained by a missing help file.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.chm")), {QStringLiteral("Hilfe")}));
    EXPECT_FALSE(TKX_HelpViewer::Instance().ShowHelpFile());
}

TEST_F(MainWindowTest, TheProgressBarShowsOnlyWhileSomethingRuns)
{
    auto window = Start();
    // isVisible is true only when the parents are shown too, so this needs the window as Start
    // leaves it, already on the screen.
    EXPECT_FALSE(window->StatusProgress()->isVisible()) << "no 0 % when nothing runs";
    // The value alone drives the visibility: 40 brings the bar up, 0 takes it away again, with no
    // separate call to show or hide it.
    window->StatusProgress()->setValue(40);
    EXPECT_TRUE(window->StatusProgress()->isVisible());
    window->StatusProgress()->setValue(0);
    EXPECT_FALSE(window->StatusProgress()->isVisible());
}
