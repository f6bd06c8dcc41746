/*
 * Builds and runs the main window: plan windows in an MDI area, a tabbed dock area to its left for
 * tool windows, tool bars, font boxes and a status bar. The checkable action of a tool slot is the
 * one switch for its window: tab and close buttons, the stored flags and the menus set or clear
 * it, and its toggled signal opens or closes the window. The constructor reads places, bars and
 * font from the settings, FormShow reopens the tool windows, and closeEvent calls FormDestroy,
 * which writes everything back. FormDestroy writes nothing unless FormShow ran before it.
 */
#include "shell/ui/frm_haupt.h"

#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/control_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/help_system.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "foundation/ui/label_marks.h"
#include "platform/help_viewer.h"
#include "shell/form_position.h"
#include "shell/program_state.h"
#include "shell/ui/dock_tag.h"
#include "shell/ui/main_action_table.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/main_menu_table.h"
#include "shell/ui/print_flow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Width of the splitter's handle while the dock area is open; SetDockPanelWidth gives the handle
// no width while it is closed.
constexpr int kDockSplitterWidth = 10;
// The strip at the client area's left edge where a floating tool window docks while the dock
// area is closed, and how long a tool window stands still before its place is looked at.
constexpr int kDockDropWidth = 40;
// Milliseconds, used in two ways: the drop timer waits half of it (300) after the last move, and
// moves within the whole 600 after a window began to float are ignored.
constexpr int kDockDropSettle = 600;
// The status bar widths are meant for 96 dpi. ScaledWidth converts them, except the progress
// bar's, which is used as it stands. The date's width is only a lower limit.
constexpr int kDatumWidth = 230;
constexpr int kComputerNameWidth = 200;
constexpr int kProgressWidth = 150;
constexpr int kStatusReserve = 200;

// The format has no seconds, so the clock's text changes once a minute although its timer ticks
// each second.
const QString kDatumFormat = QStringLiteral("dddd, dd. mmmm yyyy hh:nn");

// Section names in the user settings. A tool bar's section is kBarPos followed by the bar's window
// title, so changing a title loses the place stored for that bar.
const QString kStandard = QStringLiteral("Standard");
const QString kBasic = QStringLiteral("Grundeinstellungen");
const QString kBarPos = QStringLiteral("BarPos ");

// The dock styles of the tool bar sections.
enum BarDockingStyle { dsNone = 0, dsLeft = 1, dsTop = 2, dsRight = 3, dsBottom = 4 };

// The result is written to the settings as a number, so the enum's values must stay as they are.
// This never gives dsNone: SaveBarPositions writes that itself for a floating bar.
BarDockingStyle StyleOfArea(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return dsLeft;
    case Qt::RightToolBarArea:
        return dsRight;
    case Qt::BottomToolBarArea:
        return dsBottom;
    default:
        return dsTop;
    }
}

// The way back from StyleOfArea. A number read from the settings may be dsNone or outside the
// enum; either puts the bar at the top.
Qt::ToolBarArea AreaOfStyle(int style)
{
    switch (style) {
    case dsLeft:
        return Qt::LeftToolBarArea;
    case dsRight:
        return Qt::RightToolBarArea;
    case dsBottom:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// The rectangle round all screens of the desktop, against which window places are read and
// written; empty when there is no screen.
QRect DesktopRect()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry() : QRect();
}

// One rectangle per screen without task bars and the like, so that LoadFormPos can bring a window
// back onto a part of a screen where it can be reached.
QList<QRect> ScreenRects()
{
    QList<QRect> rects;
    for (QScreen *screen : QGuiApplication::screens())
        rects << screen->availableGeometry();
    return rects;
}

using I = TKX_MainActionId;

// A colour box entry's picture: the colour, outlined in black.
QIcon ColorSwatch(TColor color)
{
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.setBrush(TColorToQColor(color));
    // A one pixel wide outline lies on the right and lower edge as well, so a rectangle of 15 by
    // 15 covers pixels 0 to 15 and fills the picture of 16 by 16.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(swatch);
}

// The size box takes digits, backspace and return only.
class DigitKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key. Keys without text, such as the arrows, pass, and so does
    // everything that is not a key press. Only the first character of the text is tested.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (!text.isEmpty() && !QStringLiteral("0123456789\b\r").contains(text.at(0)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The order matters. The actions come first, because the font bar, TKX_MainActions and the country
// label build on them; the status bar must stand before its widths are asked for; the stored
// places are applied once the widgets they belong to exist.
TfrmHaupt::TfrmHaupt(TKX_ProgramState &state, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmHaupt"));
    setProperty("helpContext", 10000);
    // No label of the program cuts off the marks over its capitals ("zur Übergabe").
    KeepRoomForMarksInAllLabels();
    // The settings, the computer and user names and the help file used further down are read from
    // m_state, so it is created before any of them is needed.
    m_state.Create(arguments);
    setWindowTitle(TKX_ProgramState::kTitle);

    m_splDock = new QSplitter(Qt::Horizontal, this);
    m_splDock->setObjectName(QStringLiteral("splDock"));
    m_splDock->setChildrenCollapsible(true);
    m_pnlDock = new QWidget(m_splDock);
    m_pnlDock->setObjectName(QStringLiteral("pnlDock"));
    m_pcDock = new QTabWidget(m_pnlDock);
    m_pcDock->setObjectName(QStringLiteral("pcDock"));
    m_pcDock->setTabPosition(QTabWidget::North);
    m_pcDock->setTabsClosable(true);
    auto *dockLayout = new QHBoxLayout(m_pnlDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addWidget(m_pcDock);
    m_mdiArea = new QMdiArea(m_splDock);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_splDock->addWidget(m_pnlDock);
    m_splDock->addWidget(m_mdiArea);
    // Only the dock area (index 0) can be dragged down to no width; FormDestroy stores that state
    // as collapsed. The plans' area keeps a minimum.
    m_splDock->setCollapsible(1, false);
    // With stretch 0 against 1, extra width goes to the plans' area when the window is resized,
    // and the dock area keeps its width.
    m_splDock->setStretchFactor(0, 0);
    m_splDock->setStretchFactor(1, 1);
    setCentralWidget(m_splDock);
    // The dock area starts closed, and the first tool window that docks opens it.
    SetDockPanelWidth(0);
    // The tab's close button only clears the action. The toggled signal then closes the window, so
    // that the menu's check mark and the window cannot disagree.
    connect(m_pcDock, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (ToolSlot *slot = SlotOf(m_pcDock->widget(index)))
            slot->Action->setChecked(false);
    });
    connect(m_pcDock->tabBar(), &QTabBar::tabBarDoubleClicked, this,
            [this](int index) { UndockToolWindow(m_pcDock->widget(index)); });
    connect(m_splDock, &QSplitter::splitterMoved, this, [this] {
        const int width = m_splDock->sizes().value(0);
        // Dragging the area shut does not overwrite the remembered width: from 220 down to 0,
        // m_splitterRestorePos keeps the last width above 0 that was reported.
        if (width > 0)
            m_splitterRestorePos = width;
    });

    CreateActions();
    CreateFontBar();
    m_actions = new TKX_MainActions(*this);
    CreateStatusBar();
    ShowCountryFlag();
    TKX_HelpViewer::Instance().SetHelpFile(m_state.HelpFile);

    m_state.Debug(QStringLiteral("restore window position"));
    // Without a stored place (the first start) the window fills the screen's free area, as
    // desktop programs do (maximised, so that its frame fits too; restored it keeps three
    // quarters of the area in the middle); a stored place wins whenever there is one.
    const TKX_FormPosition stored = ReadFormPosition(m_state.UserSettings, objectName(), DesktopRect());
    // Tests whether a value is stored, not what it is, so a window kept at left 0 and top 0 counts
    // as placed.
    const bool placeStored = stored.Left || stored.Top || stored.Width || stored.Height || stored.Maximized;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!placeStored && primary) {
        const QRect area = primary->availableGeometry();
        // On a free area of 1920 by 1040 this gives 1440 by 780, set in by 240 from the left and
        // 130 from the top.
        const QSize normal = area.size() * 3 / 4;
        setGeometry(QRect(area.topLeft() + QPoint((area.width() - normal.width()) / 2,
                                                  (area.height() - normal.height()) / 2),
                          normal));
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // The size to start from: LoadFormPos replaces only those parts of the geometry that are
        // stored.
        resize(1024, 700);
    }
    LoadFormPos(this);
    RestoreBarPositions();
    LoadStandardFont();
    LoadRecentFiles();
    UserAddress = TKX_UserAddress::Load(m_state.UserSettings);
    // The commands are held back until SetStartActionsEnabled(true) reports the start as finished.
    // The call needs m_actions, which exists by now.
    SetStartActionsEnabled(false);
    m_state.Debug(QStringLiteral("window created"));
}

TfrmHaupt::~TfrmHaupt()
{
    // The action rule and the document windows ask this window as their host: they go while it
    // is still whole.
    delete m_actions;
    m_actions = nullptr;
    // The loop runs over the list returned by value, so each deletion may shrink the area's own
    // list without disturbing it.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        delete sub;
    for (ToolSlot &slot : m_tools)
        delete slot.Window;
}

void TfrmHaupt::CreateActions()
{
    // The actions the window's start, dock area and about box need; the menus and tool bars are
    // built from the menu table once the plan commands are there too.
    acFileNew = MakeMainAction(I::FileNew, this);
    acFileOpen = MakeMainAction(I::FileOpen, this);
    acExit = MakeMainAction(I::Exit, this);
    // Leaving goes through close(), so closeEvent can refuse it while a printout runs or a plan
    // stays open.
    connect(acExit, &QAction::triggered, this, &QWidget::close);
    CreateFileActions();

    acEditUndo = MakeMainAction(I::EditUndo, this);
    acEditRedo = MakeMainAction(I::EditRedo, this);
    acEditCut = MakeMainAction(I::EditCut, this);
    acEditCopy = MakeMainAction(I::EditCopy, this);
    acEditPaste = MakeMainAction(I::EditPaste, this);
    acEditDelete = MakeMainAction(I::EditDelete, this);

    acViewProjects = MakeMainAction(I::ViewProjects, this);
    // One row per tool window. The name becomes the window's object name, under which its place is
    // stored; the flag is the settings key for whether it was open; the image counts from 1 into
    // the pictures in DockToolWindow.
    struct Def {
        TKX_ToolWindowKind kind;
        TKX_MainActionId action;
        const char *name;
        const char *flag;
        int width;
        int image;
    };
    static const Def defs[] = {
        {TKX_ToolWindowKind::Layers, I::ViewLayers, "frmLayer", "LayerForm", 220, 1},
        {TKX_ToolWindowKind::Bookmarks, I::ViewBookmarks, "frmBookmark", "BookmarkForm", 250, 2},
        {TKX_ToolWindowKind::Styles, I::ViewStyles, "frmStyle", "StyleForm", 245, 3},
        {TKX_ToolWindowKind::Shapes, I::ViewShapes, "frmShape", "ShapeForm", 220, 4},
    };
    for (const Def &def : defs) {
        ToolSlot &slot = Slot(def.kind);
        slot.Name = QLatin1String(def.name);
        slot.FlagKey = QLatin1String(def.flag);
        slot.Width = def.width;
        slot.TabImage = def.image;
        slot.Action = MakeMainAction(def.action, this);
        const TKX_ToolWindowKind kind = def.kind;
        // Connected to toggled and not to triggered, so that setChecked from code (the start, the
        // close buttons) opens and closes the window just as a click does.
        connect(slot.Action, &QAction::toggled, this, [this, kind](bool checked) { ExecuteToolWindowAction(kind, checked); });
    }
    acViewZoomIn = MakeMainAction(I::ViewZoomIn, this);
    acViewZoomOut = MakeMainAction(I::ViewZoomOut, this);

    // The navigation commands stand in no bar: the window holds them for their keys.
    acNavWeekPlus = MakeMainAction(I::NavWeekPlus, this);
    acNavMonthPlus = MakeMainAction(I::NavMonthPlus, this);
    acNavYearPlus = MakeMainAction(I::NavYearPlus, this);
    acNavYearMinus = MakeMainAction(I::NavYearMinus, this);
    acNavMonthMinus = MakeMainAction(I::NavMonthMinus, this);
    acNavWeekMinus = MakeMainAction(I::NavWeekMinus, this);
    for (QAction *action : {acNavWeekPlus, acNavMonthPlus, acNavYearPlus, acNavYearMinus, acNavMonthMinus,
                            acNavWeekMinus, acViewZoomIn, acViewZoomOut})
        addAction(action);

    acHelpContents = MakeMainAction(I::HelpContents, this);
    acHelpSeek = MakeMainAction(I::HelpSeek, this);
    acHelpIndex = MakeMainAction(I::HelpIndex, this);
    connect(acHelpContents, &QAction::triggered, this, [] { ShowHelpContents(); });
    connect(acHelpSeek, &QAction::triggered, this, [] { ShowHelpSearch(); });
    connect(acHelpIndex, &QAction::triggered, this, [] { ShowHelpIndex(); });
    acHelpAbout = MakeMainAction(I::HelpAbout, this);
    // OnAbout is looked at when the command runs, so it may be set after the window is built.
    // Without it the command does nothing.
    connect(acHelpAbout, &QAction::triggered, this, [this] {
        if (OnAbout)
            OnAbout();
    });

    m_bsCountry = new QLabel(menuBar());
    m_bsCountry->setObjectName(QStringLiteral("bsCountry"));
    m_bsCountry->setToolTip(QStringLiteral("Landeseinstellung von Windows"));
    menuBar()->setCornerWidget(m_bsCountry, Qt::TopRightCorner);
}

// The menus and bars are created from the menu table and then found again by object name. The
// window menu and the font bar are used at once without a test, so the table has to contain
// "mnuFenster" and "bgFontSelect".
void TfrmHaupt::BuildMenus()
{
    BuildMainMenus(*this);
    m_mnuRecent = findChild<QMenu *>(QStringLiteral("mruItem"));
    // The window menu: the open plans follow the arranging commands.
    m_mnuWindow = findChild<QMenu *>(QStringLiteral("mnuFenster"));
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &TfrmHaupt::FillWindowMenu);
    m_tbDatei = findChild<QToolBar *>(QStringLiteral("tbDatei"));
    m_tbBearbeiten = findChild<QToolBar *>(QStringLiteral("tbBearbeiten"));
    m_tbSchriftart = findChild<QToolBar *>(QStringLiteral("bgFontSelect"));
    // The font bar works on a writable plan's texts: off until one is shown.
    m_tbSchriftart->setEnabled(false);
}

// Without shortcuts these four actions no longer claim their keys, which then reach the widget
// that has the focus. Undo and redo keep theirs. RestoreEditShortCuts is the counterpart.
void TfrmHaupt::ClearEditShortCuts()
{
    for (QAction *action : {acEditCut, acEditCopy, acEditPaste, acEditDelete})
        action->setShortcut(QKeySequence());
}

// The keys are taken from the action table and not from a saved copy, so calling this twice, or
// without a clear before it, does no more than set the same keys again.
void TfrmHaupt::RestoreEditShortCuts()
{
    const std::pair<QAction *, TKX_MainActionId> keyed[] = {
        {acEditCut, I::EditCut}, {acEditCopy, I::EditCopy}, {acEditPaste, I::EditPaste}, {acEditDelete, I::EditDelete}};
    for (const auto &[action, id] : keyed)
        action->setShortcut(QKeySequence(MainActionRow(id).Shortcut));
}

void TfrmHaupt::CreateFontBar()
{
    // The bar itself comes from the menu table; its boxes and buttons are made here.
    m_bfcFontName = new QFontComboBox(this);
    m_bfcFontName->setObjectName(QStringLiteral("bfcFontName"));
    m_bcFontSize = new QComboBox(this);
    m_bcFontSize->setObjectName(QStringLiteral("bcFontSize"));
    m_bcFontSize->setEditable(true);
    // A size typed by hand is used but not added to the list.
    m_bcFontSize->setInsertPolicy(QComboBox::NoInsert);
    QStringList sizes;
    FillFontSizes(sizes);
    m_bcFontSize->addItems(sizes);
    m_bcFontSize->lineEdit()->installEventFilter(new DigitKeyFilter(m_bcFontSize));
    m_bccFontColor = new QComboBox(this);
    m_bccFontColor->setObjectName(QStringLiteral("bccFontColor"));
    // The colour goes in as a qint64, and ShowFontInBar casts to the same type when it searches
    // for an entry by its colour.
    for (const TKX_NamedColor &c : StandardColors())
        m_bccFontColor->addItem(ColorSwatch(c.Color), QString::fromUtf8(c.Name),
                                static_cast<qint64>(c.Color));
    bbFontBold = MakeMainAction(I::FontBold, this);
    bbFontItalic = MakeMainAction(I::FontItalic, this);
    bbFontUnderline = MakeMainAction(I::FontUnderline, this);
    // The exclusive group releases the other two alignment buttons when one is pressed.
    auto *alignment = new QActionGroup(this);
    alignment->setExclusive(true);
    bbAlignLeft = MakeMainAction(I::AlignLeft, this);
    bbAlignCenter = MakeMainAction(I::AlignCenter, this);
    bbAlignRight = MakeMainAction(I::AlignRight, this);
    for (QAction *action : {bbAlignLeft, bbAlignCenter, bbAlignRight})
        alignment->addAction(action);
    // Comes last, once all the boxes and buttons of the bar exist.
    HookFontBar();
}

void TfrmHaupt::LoadStandardFont()
{
    m_state.LoadStandardFont();
    ShowFontInBar(m_state.StandardFont);
}

// Shows name, size, colour and the three style buttons of a font; the alignment buttons are left
// as they are.
void TfrmHaupt::ShowFontInBar(const TKX_Font &font)
{
    // A name the box does not list shows as Arial.
    const bool listed = m_bfcFontName->findText(font.Name, Qt::MatchFixedString) >= 0;
    m_bfcFontName->setCurrentFont(QFont(listed ? font.Name : QStringLiteral("Arial")));
    // Sets the text and not an index, so a size missing from the list, such as 13, shows as well.
    m_bcFontSize->setEditText(QString::number(font.Size));
    int colorIndex = m_bccFontColor->findData(static_cast<qint64>(font.Color));
    // A colour outside the standard ones gets an entry of its own. When the same colour comes
    // again, findData finds that entry, so it is added only once.
    if (colorIndex < 0) {
        m_bccFontColor->addItem(ColorSwatch(font.Color), QStringLiteral("(Benutzerdefiniert)"),
                                static_cast<qint64>(font.Color));
        colorIndex = m_bccFontColor->count() - 1;
    }
    m_bccFontColor->setCurrentIndex(colorIndex);
    bbFontBold->setChecked(font.IsBold());
    bbFontItalic->setChecked(font.IsItalic());
    bbFontUnderline->setChecked(font.IsUnderline());
}

void TfrmHaupt::ShowCountryFlag()
{
    const QImage flag = m_state.CountrySetting.GetCountryBitmap();
    // Without a country or a picture for it the label stays empty.
    if (!m_state.CountrySetting.Country.isEmpty() && !flag.isNull())
        m_bsCountry->setPixmap(QPixmap::fromImage(flag));
}

void TfrmHaupt::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_bsStatus = new QLabel(bar);
    m_bsStatus->setObjectName(QStringLiteral("bsStatus"));
    m_bpProgress = new QProgressBar(bar);
    m_bpProgress->setObjectName(QStringLiteral("bpProgress"));
    m_bpProgress->setFixedWidth(kProgressWidth);
    m_bpProgress->setRange(0, 100);
    m_bpProgress->setValue(0);
    // The bar shows only while something runs: a progress of 0 is none.
    m_bpProgress->hide();
    connect(m_bpProgress, &QProgressBar::valueChanged, m_bpProgress,
            [this](int value) { m_bpProgress->setVisible(value > 0); });
    m_bsComputerName = new QLabel(bar);
    m_bsComputerName->setObjectName(QStringLiteral("bsComputerName"));
    m_bsComputerName->setFixedWidth(ScaledWidth(kComputerNameWidth));
    // Both values go in with one call to arg, so a "%2" within the computer's name would not be
    // taken for the second place.
    m_bsComputerName->setText(QStringLiteral("%1  (%2)").arg(m_state.ComputerName, m_state.UserName));
    m_bsDatum = new QLabel(bar);
    m_bsDatum->setObjectName(QStringLiteral("bsDatum"));
    // Wide enough for the longest day and month names in the label's own font, so that no
    // date is ever cut off (one day of each weekday in each month).
    int datumWidth = ScaledWidth(kDatumWidth);
    // The days 21 to 27 are seven in a row and exist in every month, February too, so each weekday
    // is measured with each month name: 84 texts in all. The widest one decides.
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 7; ++day) {
            m_bsDatum->setText(FormatDateTime(kDatumFormat, EncodeDateTime(2026, month, day + 20, 23, 59, 0)));
            datumWidth = std::max(datumWidth, m_bsDatum->sizeHint().width());
        }
    }
    m_bsDatum->setFixedWidth(datumWidth);
    bar->addWidget(m_bsStatus);
    bar->addWidget(m_bpProgress);
    bar->addPermanentWidget(m_bsComputerName);
    bar->addPermanentWidget(m_bsDatum);

    // A floating tool window let go over the dock area docks there (the window manager moves it;
    // once it has stood still a moment, the pointer tells where it was let go).
    m_dockDrop = new QTimer(this);
    m_dockDrop->setSingleShot(true);
    // Half of 600, so 300 ms. ToolWindowMoved starts the timer again on every move, so it runs out
    // only when the window has stood still that long.
    m_dockDrop->setInterval(kDockDropSettle / 2);
    connect(m_dockDrop, &QTimer::timeout, this, [this] {
        QWidget *window = m_movedTool;
        m_movedTool = nullptr;
        // Looked at again because time has passed since the move: by now the window may be docked,
        // which makes it a page and no longer a window, or hidden.
        if (window && window->isWindow() && window->isVisible() && DockDropZone().contains(QCursor::pos()))
            DockToolWindow(window);
    });
    m_timDatum = new QTimer(this);
    m_timDatum->setObjectName(QStringLiteral("timDatum"));
    m_timDatum->setInterval(1000);
    connect(m_timDatum, &QTimer::timeout, this, &TfrmHaupt::UpdateClock);
    m_timDatum->start();
    // Replaces the last of the measured dates at once, not only at the first tick.
    UpdateClock();
    // Must follow the fixed widths set above, since the status text gets what they leave over.
    UpdateStatusWidths();
}

// Converts a width meant for 96 dpi to the window's resolution, rounded to the nearest pixel: 230
// at 120 dpi is 287.5 and becomes 288.
int TfrmHaupt::ScaledWidth(int width) const
{
    return static_cast<int>(std::lround(width * logicalDpiX() / 96.0));
}

void TfrmHaupt::UpdateClock()
{
    m_bsDatum->setText(FormatDateTime(kDatumFormat, ClockNow()));
}

// Gives the status text what the other parts leave. With a window 1024 wide and parts of 230, 200
// and 150 plus the reserve of 200, that is 244. In a window too narrow for them the width is 0 and
// not negative. The progress bar's place is counted even while it is hidden, so the text does not
// jump when it appears.
void TfrmHaupt::UpdateStatusWidths()
{
    const int rest = width() - m_bsDatum->width() - m_bsComputerName->width() - m_bpProgress->width() -
                     ScaledWidth(kStatusReserve);
    m_bsStatus->setFixedWidth(std::max(0, rest));
}

void TfrmHaupt::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    UpdateStatusWidths();
}

// ---- The document windows' host ---------------------------------------------------------------

void TfrmHaupt::SetStatusText(const QString &text)
{
    m_bsStatus->setText(text);
}

QString TfrmHaupt::CurrentStatusText() const
{
    return m_bsStatus->text();
}

void TfrmHaupt::SetProgress(int percent)
{
    m_bpProgress->setValue(percent);
    // Paints at once, because a long calculation may not return to the event loop between two
    // steps. The new value has already shown or hidden the bar through valueChanged.
    m_bpProgress->repaint();
}

int TfrmHaupt::CurrentProgress() const
{
    return m_bpProgress->value();
}

void TfrmHaupt::SuspendUndoRedo()
{
    m_actions->SuspendUndoRedo();
}

void TfrmHaupt::ResumeUndoRedo()
{
    m_actions->ResumeUndoRedo();
}

void TfrmHaupt::RefreshActions()
{
    m_actions->UpdateMainActions();
}

void TfrmHaupt::RefreshViewStates()
{
    m_actions->ShowViewStates();
}

// The entries are switched to suit the row before the menu opens. popup() returns at once, so the
// chosen command runs after this method has ended.
void TfrmHaupt::ShowRowPopup(const QPoint &at, bool canGroupInto, bool canUngroupMulti, bool canUngroupGroup)
{
    m_actions->UpdateForPopup({canGroupInto, canUngroupMulti, canUngroupGroup});
    m_actions->GridPopupMenu()->popup(at);
}

void TfrmHaupt::ShowTimeSpacePopup(const QPoint &at, TKX_BarNode *bar)
{
    m_actions->ShowTimeSpacePopup(at, bar);
}

void TfrmHaupt::SetStartActionsEnabled(bool enabled)
{
    // Set before the update, so that the action rule, which asks this window as its host, meets
    // the new value.
    m_startFinished = enabled;
    m_actions->UpdateMainActions();
}

// The second half of the start, for what needs the window on the screen: it publishes the window's
// handle and reopens the tool windows that were open at the last end.
void TfrmHaupt::FormShow()
{
    // From here on FormDestroy may write the settings. A start that ends earlier leaves the stored
    // flags and places as they were.
    m_shown = true;
    m_state.PublishWindow(static_cast<qint64>(winId()));
    TKX_UserSettings &settings = m_state.UserSettings;
    if (m_state.ProjectDataPresent && settings.ReadBool(kStandard, QStringLiteral("ProjectForm"), false))
        acViewProjects->setChecked(true);
    // Checking the action opens the window through its toggled signal. A window whose action is
    // disabled stays closed even if its flag is stored.
    for (ToolSlot &slot : m_tools)
        if (settings.ReadBool(kStandard, slot.FlagKey, false) && slot.Action->isEnabled())
            slot.Action->setChecked(true);
    // Each window that docks comes to the front, so the last one opened would be showing; the
    // first tab is put in front again.
    if (DockPanelWidth() > 0 && m_pcDock->count() > 0)
        m_pcDock->setCurrentIndex(0);

    // The area was open but dragged to no width at the last end. The panel stays shown with width
    // 0, so its handle remains and the user can pull it open. The restore width is read after the
    // tool windows have docked, because docking sets it too.
    if (settings.ReadBool(kStandard, QStringLiteral("SplitterState"), false)) {
        m_splitterRestorePos = settings.ReadInteger(kStandard, QStringLiteral("SplitterPos"), 0);
        if (!m_pnlDock->isHidden())
            m_splDock->setSizes({0, m_splDock->width()});
    }
    m_state.Debug(QStringLiteral("shown"));
}

void TfrmHaupt::BringToFront()
{
    m_state.Debug(QStringLiteral("brought to the front by another start"));
    // Only the minimised flag is removed, so a window that was maximised before comes back
    // maximised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmHaupt::closeEvent(QCloseEvent *event)
{
    // A printout runs (its layout may walk a plan that would close): it stops at its next page
    // and the program closes once it has ended.
    if (TKX_PrintFlow::IsPrinting()) {
        TKX_PrintFlow::CancelRun();
        // The later close() enters this handler again from the top, now without a running
        // printout, and the plans are asked then.
        TKX_PrintFlow::AfterRun(this, [this] { close(); });
        event->ignore();
        return;
    }
    // Every document window asks to save its plan; one that is kept open keeps the program open.
    m_mdiArea->closeAllSubWindows();
    // A window still in the list was refused by its user, so the program stays and nothing has
    // been written yet.
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    FormDestroy();
    event->accept();
}

// Writes the state of the whole window to the settings and finishes the program state. m_destroyed
// lets it run once only, even if the window gets a second close event.
void TfrmHaupt::FormDestroy()
{
    if (m_destroyed || !m_shown)
        return;
    m_destroyed = true;
    TKX_UserSettings &settings = m_state.UserSettings;
    // The flags come from the actions, not from the windows, so a window opened at the end is
    // opened again at the next start.
    for (ToolSlot &slot : m_tools)
        settings.WriteBool(kStandard, slot.FlagKey, slot.Action->isChecked());
    // The windows are deleted here and not closed through their actions: CloseToolWindow closes
    // the dock area after the last docked window, and the collapsed state read below would be
    // lost. Each place is saved before its window goes.
    for (ToolSlot &slot : m_tools) {
        if (slot.Window) {
            SaveFormPos(slot.Window);
            delete slot.Window;
        }
    }
    SaveFormPos(this);
    // Collapsed means open with no width. A closed dock area is hidden and does not count.
    const bool collapsed = !m_pnlDock->isHidden() && m_splDock->sizes().value(0) == 0;
    settings.WriteBool(kStandard, QStringLiteral("SplitterState"), collapsed);
    settings.WriteInteger(kStandard, QStringLiteral("SplitterPos"), m_splitterRestorePos);
    SaveBarPositions();
    SaveRecentFiles();
    QString error;
    // A failure is only reported. closeEvent accepts the close all the same, so the program still
    // ends.
    if (!m_state.Finish(&error))
        CurrentPrompt().Tell(pkError, CannotWriteSettingsMessage(m_state.UserSettings.FileName()) +
                                          QStringLiteral("\r\n") + error);
}

// ---- Tool windows ------------------------------------------------------------------------------

void TfrmHaupt::SetToolWindowFactory(TKX_ToolWindowKind kind, ToolWindowFactory factory)
{
    ToolSlot &slot = Slot(kind);
    slot.Factory = std::move(factory);
    m_actions->UpdateMainActions();
}

bool TfrmHaupt::ToolWindowAvailable(TKX_ToolWindowKind kind) const
{
    return static_cast<bool>(Slot(kind).Factory);
}

QAction *TfrmHaupt::ToolWindowAction(TKX_ToolWindowKind kind) const
{
    return Slot(kind).Action;
}

QWidget *TfrmHaupt::ToolWindow(TKX_ToolWindowKind kind) const
{
    return Slot(kind).Window;
}

TfrmHaupt::ToolSlot *TfrmHaupt::SlotOf(const QWidget *window)
{
    // A null window finds no slot; without that test it would match the first slot whose window is
    // closed.
    for (ToolSlot &slot : m_tools)
        if (window && slot.Window == window)
            return &slot;
    return nullptr;
}

// Docked means being a page of the dock's tabs. The cast is there only because indexOf takes a
// pointer that is not const; the window is not changed.
bool TfrmHaupt::IsDocked(const QWidget *window) const
{
    return window && m_pcDock->indexOf(const_cast<QWidget *>(window)) >= 0;
}

bool TfrmHaupt::AnyToolWindowDocked() const
{
    return std::any_of(m_tools.begin(), m_tools.end(), [this](const ToolSlot &s) { return IsDocked(s.Window); });
}

// The one place where a tool window is opened or closed. Checked, it brings an existing window to
// the front or has the factory make one, restores its place, and then docks it or lets it float.
// Unchecked, it closes the window.
void TfrmHaupt::ExecuteToolWindowAction(TKX_ToolWindowKind kind, bool checked)
{
    ToolSlot &slot = Slot(kind);
    if (slot.Action->isChecked() != checked) {
        slot.Action->setChecked(checked); // runs this handler again through the action's signal
        return;
    }
    if (!checked) {
        CloseToolWindow(slot);
        return;
    }
    // The window is there already, so it is only brought to the front: a floating one is raised, a
    // docked one becomes the current tab.
    if (slot.Window) {
        if (!IsDocked(slot.Window)) {
            slot.Window->raise();
            slot.Window->activateWindow();
        } else {
            m_pcDock->setCurrentWidget(slot.Window);
        }
        return;
    }
    if (!slot.Factory) {
        // Without a factory, or when the factory gives no window, the check mark is taken back, so
        // that the action does not claim an open window.
        slot.Action->setChecked(false);
        return;
    }
    QWidget *window = slot.Factory(this);
    if (!window) {
        slot.Action->setChecked(false);
        return;
    }
    slot.Window = window;
    // LoadFormPos finds the stored place by the object name, so the name has to be set before it.
    window->setObjectName(slot.Name);
    window->setProperty("tag", kDockTag);
    window->setParent(this, Qt::Tool);
    // The slot's own width comes first and counts only where no width is stored, because
    // LoadFormPos overrides it.
    window->resize(slot.Width, window->height());
    LoadFormPos(window);
    slot.UndockedWidth = window->width();
    window->installEventFilter(this);
    // Docked, the window is the dock area's page in front, which shows it; shown on its own it
    // would lie over that page.
    if (!ToolWindowFloats(m_state.UserSettings, slot.Name) && DockToolWindow(window))
        return;
    // A window with a stored place keeps it; only one without is arranged beside the others.
    if (!HasKeptPlace(m_state.UserSettings, slot.Name))
        PlaceToolWindowBesideOthers(window);
    window->show();
    // ToolWindowMoved compares with this time to ignore the moves that showing and framing cause.
    slot.FloatingSince = QDateTime::currentMSecsSinceEpoch();
}

// Finds a free place in the client area for a floating window that has none stored. It calculates
// with outer rectangles, frame included, and takes the frame off again at the end. All coordinates
// are those of the screen.
void TfrmHaupt::PlaceToolWindowBesideOthers(QWidget *window)
{
    QWidget *client = centralWidget();
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    // The window manager frames a tool window as it frames this one (at least a title bar and a
    // thin border); a window it has not framed yet is given the same frame.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    // If this window has no frame yet, the differences are 0 and the lower limits apply: 30 at the
    // top and 4 on each other side.
    const QMargins frame(std::max(inner.left() - outer.left(), 4), std::max(inner.top() - outer.top(), 30),
                         std::max(outer.right() - inner.right(), 4), std::max(outer.bottom() - inner.bottom(), 4));
    QList<QRect> others;
    for (const ToolSlot &other : m_tools) {
        QWidget *shown = other.Window;
        // Docked and hidden windows take no room in the client area, and the window itself must
        // not stand in its own way.
        if (!shown || shown == window || !shown->isVisible() || IsDocked(shown))
            continue;
        // Equal rectangles mean that the window manager has not framed the window yet, so the
        // assumed frame is added.
        others << (shown->frameGeometry() == shown->geometry() ? shown->geometry().marginsAdded(frame)
                                                               : shown->frameGeometry());
    }
    // The window is as large as its contents need, at least.
    const QSize least = window->minimumSizeHint();
    const QRect place = FirstToolWindowPlace(area, window->size().expandedTo(least), least, frame, others);
    // The place includes the frame: 258 by 434 with margins of 4, 30, 4 and 4 leaves 250 by 400
    // for the window, but no less than its contents need.
    window->resize(QSize(place.width() - frame.left() - frame.right(), place.height() - frame.top() - frame.bottom())
                       .expandedTo(least));
    // A window not shown yet is placed by its own rectangle; its frame goes round it.
    window->move(place.topLeft() + QPoint(frame.left(), frame.top()));
}

// Where a floating window docks when it is let go, in screen coordinates like the pointer's. An
// open area counts as a whole. When it is closed or dragged to no width, a strip 40 wide (at 96
// dpi) at the left edge of the client area takes its place.
QRect TfrmHaupt::DockDropZone() const
{
    if (DockPanelWidth() > 0)
        return QRect(m_pnlDock->mapToGlobal(QPoint(0, 0)), m_pnlDock->size());
    const QWidget *client = centralWidget();
    return QRect(client->mapToGlobal(QPoint(0, 0)), QSize(ScaledWidth(kDockDropWidth), client->height()));
}

// Called for every move of a window and decides only whether the drop timer runs; the docking
// itself follows in the timer's handler. Windows without a slot, docked ones and hidden ones are
// passed over.
void TfrmHaupt::ToolWindowMoved(QWidget *window)
{
    ToolSlot *slot = SlotOf(window);
    if (!slot || IsDocked(window) || !window->isVisible())
        return;
    // Placing and framing a window just shown moves it too: only a move the user makes later.
    if (QDateTime::currentMSecsSinceEpoch() - slot->FloatingSince < kDockDropSettle)
        return;
    m_movedTool = window;
    // Starting a running timer begins its time anew, so a drag with many moves leads to one look
    // at the pointer, after the last of them.
    m_dockDrop->start();
}

void TfrmHaupt::CloseToolWindow(ToolSlot &slot)
{
    if (slot.Window) {
        QWidget *window = slot.Window;
        // Comes before the tab is removed, since SaveFormPos also passes on whether the window is
        // docked.
        SaveFormPos(window);
        // The slot is free from here on, although the window itself may live a little longer;
        // checking the action again makes a new one.
        slot.Window = nullptr;
        window->removeEventFilter(this);
        const int index = m_pcDock->indexOf(window);
        // removeTab takes the page out of the tabs but does not delete it; that is left to the
        // call below.
        if (index >= 0)
            m_pcDock->removeTab(index);
        // A dialog of the window (a colour, a font, a new bookmark) may be waiting for its answer:
        // the window goes once no dialog runs, never from under that dialog's event loop.
        DeleteWhenNoModalDialog(window);
    }
    // Runs even when the slot was empty. The dock area closes as soon as no docked window is left.
    if (!AnyToolWindowDocked())
        ShowDockPanel(false, 0);
}

bool TfrmHaupt::eventFilter(QObject *watched, QEvent *event)
{
    // Moves are noted and passed on, whereas a close request is consumed below. A docked page
    // moves with its area and is no window, so it is left out.
    if (event->type() == QEvent::Move)
        if (auto *window = qobject_cast<QWidget *>(watched); window && window->isWindow())
            ToolWindowMoved(window);
    if (event->type() == QEvent::Close) {
        if (ToolSlot *slot = SlotOf(qobject_cast<QWidget *>(watched))) {
            // The window's close button: the action closes and forgets it.
            event->ignore();
            slot->Action->setChecked(false);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Makes a floating window a page of the dock area. False means that nothing was changed: it is no
// tool window, it is docked already, or a page with the same object name exists. The caller then
// has to show it on its own.
bool TfrmHaupt::DockToolWindow(QWidget *window)
{
    if (!IsToolWindow(window) || IsDocked(window))
        return false;
    for (int i = 0; i < m_pcDock->count(); ++i)
        if (m_pcDock->widget(i)->objectName() == window->objectName())
            return false;
    // Read before addTab, because as a page the window takes the size of the tabs.
    // UndockToolWindow gives this width back.
    const int undockedWidth = window->width();
    if (ToolSlot *slot = SlotOf(window))
        slot->UndockedWidth = undockedWidth;
    QIcon icon;
    if (ToolSlot *slot = SlotOf(window)) {
        static const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogListView, QStyle::SP_DialogYesButton,
                                                          QStyle::SP_FileDialogDetailedView, QStyle::SP_DesktopIcon};
        // TabImage counts from 1 and the array from 0; any other number leaves the tab without a
        // picture.
        if (slot->TabImage >= 1 && slot->TabImage <= 4)
            icon = style()->standardIcon(pictures[slot->TabImage - 1]);
    }
    // Tabs show pictures only.
    const int index = m_pcDock->addTab(window, icon, QString());
    m_pcDock->setTabToolTip(index, window->windowTitle());
    m_pcDock->setCurrentIndex(index);
    // Opens the area or widens it to the window's width; one that is wide enough already stays as
    // it is.
    ShowDockPanel(true, undockedWidth);
    return true;
}

// Makes a page a floating window again, when a tab is double-clicked. Without the setting
// "AllowUndock", taken as false when it is missing, nothing happens.
bool TfrmHaupt::UndockToolWindow(QWidget *window)
{
    if (!IsDocked(window))
        return false;
    if (!m_state.UserSettings.ReadBool(kBasic, QStringLiteral("AllowUndock"), false))
        return false;
    // The window floats where it stood in the dock area, not at the screen's corner.
    const QPoint place = window->mapToGlobal(QPoint(0, 0));
    m_pcDock->removeTab(m_pcDock->indexOf(window));
    // Setting a parent hides a widget, so the window has to be shown again after it is sized and
    // placed.
    window->setParent(this, Qt::Tool);
    // The width from before docking, but at least 50; the height stays the one it had in the dock
    // area.
    if (ToolSlot *slot = SlotOf(window))
        window->resize(std::max(slot->UndockedWidth, 50), window->height());
    window->move(place);
    window->show();
    if (!AnyToolWindowDocked())
        ShowDockPanel(false, 0);
    return true;
}

// Opens the dock area at least as wide as asked, or closes it. Width 0 for a closed area stands
// for a quarter of the client area, so 250 of 1000.
void TfrmHaupt::ShowDockPanel(bool show, int width)
{
    if (!show) {
        SetDockPanelWidth(0);
        return;
    }
    if (width == 0 && DockPanelWidth() == 0)
        width = centralWidget()->width() / 4;
    // The area is not made narrower: at 250 a window of 220 changes nothing, one of 300 widens it
    // to 300.
    if (DockPanelWidth() >= width && DockPanelWidth() > 0)
        return;
    SetDockPanelWidth(width);
}

// The only place that opens and closes the area. Panel and handle go together, so that a closed
// area leaves no handle to drag. Closing keeps m_splitterRestorePos at the last width.
void TfrmHaupt::SetDockPanelWidth(int width)
{
    if (width <= 0) {
        m_pnlDock->hide();
        m_splDock->setHandleWidth(0);
        return;
    }
    m_pnlDock->show();
    m_splDock->setHandleWidth(kDockSplitterWidth);
    // Keeps the plans' share at 1 or more even while the splitter is still narrower than the area
    // asked for. With a splitter of 1000 and a width of 220 the shares are 220 and 770, the handle
    // taking 10.
    const int total = std::max(m_splDock->width(), width + kDockSplitterWidth + 1);
    m_splDock->setSizes({width, total - width - kDockSplitterWidth});
    m_splitterRestorePos = width;
}

// isHidden tells whether the panel itself was hidden, whatever the main window's state; isVisible
// would be false for an open panel until the window is shown. Closed and dragged shut both give 0.
int TfrmHaupt::DockPanelWidth() const
{
    return m_pnlDock->isHidden() ? 0 : m_splDock->sizes().value(0);
}

// Also true for an area dragged to no width, where DockPanelWidth is 0 but the handle can still be
// pulled.
bool TfrmHaupt::DockSplitterVisible() const
{
    return !m_pnlDock->isHidden() && m_splDock->handleWidth() > 0;
}

// ---- Window positions --------------------------------------------------------------------------

void TfrmHaupt::LoadFormPos(QWidget *form)
{
    if (!form)
        return;
    const TKX_FormPosition pos = ReadFormPosition(m_state.UserSettings, form->objectName(), DesktopRect());
    QRect rect = form->geometry();
    if (pos.Left)
        rect.moveLeft(*pos.Left);
    if (pos.Top)
        rect.moveTop(*pos.Top);
    if (pos.Width)
        rect.setWidth(*pos.Width);
    if (pos.Height)
        rect.setHeight(*pos.Height);
    // The stored place may lie on a screen that is no longer there, so the rectangle is fitted to
    // the present screens.
    form->setGeometry(PlaceOnScreens(rect, ScreenRects()));
    // Follows the geometry, so that leaving the maximised state brings back the stored size.
    if (pos.Maximized)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

void TfrmHaupt::SaveFormPos(QWidget *form)
{
    if (!form)
        return;
    const bool docked = IsDocked(form);
    // A maximised window hands over the geometry it returns to, not that of the full screen; the
    // state goes along separately. A docked window's geometry is relative to its parent, and the
    // flag for floating tells the two cases apart.
    const QRect geometry = form->isMaximized() ? form->normalGeometry() : form->geometry();
    WriteFormPosition(m_state.UserSettings, form->objectName(), geometry, form->isMaximized(), form->isMinimized(),
                      !docked, DesktopRect());
}

// Turns the pixel places of the bars into row numbers per area and writes one section per bar.
// RestoreBarPositions needs only the area, the row and the left edge; it uses the edge just for
// the order within a row.
void TfrmHaupt::SaveBarPositions()
{
    TKX_UserSettings &settings = m_state.UserSettings;
    const QList<QToolBar *> bars = findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    // Rows: bars of one area at the same offset across the area share a row.
    std::map<std::pair<int, int>, int> rowOf;
    for (QToolBar *bar : bars) {
        const Qt::ToolBarArea area = toolBarArea(bar);
        const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        const int offset = horizontal ? bar->y() : bar->x();
        // Bars in the same row give the same key, and emplace leaves an existing entry alone, so
        // there is one entry per row.
        rowOf.emplace(std::make_pair(static_cast<int>(area), offset), 0);
    }
    int lastArea = -1;
    int row = 0;
    // The map runs by area and then by offset, so the rows can simply be counted and start at 0 in
    // each area. Three bars at the top with offsets 0, 0 and 28 get the rows 0, 0 and 1.
    for (auto &[key, value] : rowOf) {
        row = key.first == lastArea ? row + 1 : 0;
        lastArea = key.first;
        value = row;
    }
    for (QToolBar *bar : bars) {
        const QString section = kBarPos + bar->windowTitle();
        const Qt::ToolBarArea area = toolBarArea(bar);
        const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        const int barRow = rowOf[{static_cast<int>(area), horizontal ? bar->y() : bar->x()}];
        // The count includes the bar itself, so 1 means that it stands alone in its row.
        int onRow = 0;
        for (QToolBar *other : bars)
            if (toolBarArea(other) == area && rowOf[{static_cast<int>(area), horizontal ? other->y() : other->x()}] == barRow)
                ++onRow;
        settings.WriteInteger(section, QStringLiteral("DockedDockingStyle"), StyleOfArea(area));
        settings.WriteInteger(section, QStringLiteral("DockedLeft"), bar->x());
        settings.WriteInteger(section, QStringLiteral("DockedTop"), bar->y());
        settings.WriteBool(section, QStringLiteral("OneOnRow"), onRow == 1);
        settings.WriteInteger(section, QStringLiteral("Row"), barRow);
        // A floating bar is written with style 0, while "DockedDockingStyle" above still holds its
        // area for the next start.
        settings.WriteInteger(section, QStringLiteral("DockingStyle"), bar->isFloating() ? dsNone : StyleOfArea(area));
    }
}

// Adds the bars again in their stored order, since a bar added to an area goes behind those
// already in its last row. Bars without a section are not touched.
void TfrmHaupt::RestoreBarPositions()
{
    const TKX_UserSettings &settings = m_state.UserSettings;
    struct Placed {
        QToolBar *Bar;
        int Style;
        int Row;
        int Left;
    };
    std::vector<Placed> placed;
    for (QToolBar *bar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString section = kBarPos + bar->windowTitle();
        if (!settings.Ini().SectionExists(section))
            continue;
        const int current = StyleOfArea(toolBarArea(bar));
        int style = settings.ReadInteger(section, QStringLiteral("DockingStyle"), current);
        // A bar that was floating comes back docked, in the area it belonged to.
        if (style == dsNone)
            style = settings.ReadInteger(section, QStringLiteral("DockedDockingStyle"), current);
        placed.push_back({bar, style, settings.ReadInteger(section, QStringLiteral("Row"), 0),
                          settings.ReadInteger(section, QStringLiteral("DockedLeft"), bar->x())});
    }
    // The order of adding decides the result: by area, then by row, then from left to right.
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.Style, a.Row, a.Left) < std::tie(b.Style, b.Row, b.Left);
    });
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed &p = placed[i];
        p.Bar->hide();
        // A new row begins only where the row number changes within one area. The size of the step
        // does not matter: rows 0 and 2 end up directly one after the other.
        if (i > 0 && placed[i - 1].Style == p.Style && placed[i - 1].Row != p.Row)
            addToolBarBreak(AreaOfStyle(p.Style));
        addToolBar(AreaOfStyle(p.Style), p.Bar);
        p.Bar->show();
    }
}
