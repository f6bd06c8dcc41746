/*
 * Holds the main window's menus, popups and tool bars as data and builds the Qt widgets from it.
 * Each row of the table gives a menu or bar its object name, caption, kind and entries, and the
 * entries refer to actions, widgets and other menus by object name. The build walks the table
 * twice, first creating every menu and bar empty, then filling them. Since the names are resolved
 * during that second walk, the actions and widgets must already exist below the window when it
 * starts.
 */
#include "shell/ui/main_menu_table.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <map>

namespace
{
using MK = TKX_MenuKind;

// The name is the object name of a QAction. It is resolved only while the menus are built, so a
// misspelt one still compiles and first shows at the assertion there.
constexpr TKX_MenuItem A(const char *name)
{
    return {TKX_MenuItemKind::Action, name};
}
// The name is that of another menu row in this same table, not of an action.
constexpr TKX_MenuItem Sub(const char *name)
{
    return {TKX_MenuItemKind::SubMenu, name};
}
// The name is the object name of a ready-made widget. It has an effect only in a tool bar row; the
// build skips it in a menu.
constexpr TKX_MenuItem W(const char *name)
{
    return {TKX_MenuItemKind::Widget, name};
}
// A constant is enough here, because the build never looks up a separator's name.
constexpr TKX_MenuItem Sep{TKX_MenuItemKind::Separator, ""};

} // namespace

// Built once, on the first call; later calls return the same vector. Row order matters: menu bar
// rows appear in it from left to right, and tool bars are added to the window in it. Names must be
// unique, as they key the maps of the build: with two menus of one name, the first would stay
// empty and the second would get both lists of entries.
const std::vector<TKX_MenuDef> &MainMenuTable()
{
    // clang-format off
    static const std::vector<TKX_MenuDef> table = {
        {"mnuDatei", "&Datei", MK::MenuBar, {
            A("acFileStartAssist"), A("acFileNew"), A("acFileOpen"), A("acFileClose"), Sep,
            A("acFileSave"), A("acFileSaveAs"), Sep,
            A("acFileProperties"), Sep,
            Sub("mruItem"), Sep,
            A("acFileImport"), A("acFileExport"), Sep,
            A("acFilePreview"), A("acFilePrint"), Sep,
            A("acExit")}},
        {"mnuBearbeiten", "&Bearbeiten", MK::MenuBar, {
            A("acEditUndo"), A("acEditRedo"), Sep,
            A("acEditCut"), A("acEditCopy"), A("acEditPaste"), Sep,
            A("acEditDelete"), A("acEditSelectAll"), Sep,
            A("acEditDeleteLines"), A("acEditNewLine"), A("acEditBarDelete"), Sep,
            A("acEditOptColWidth"), A("acEditOptRowHeight"), Sep,
            A("acEditMultiDown"), A("acEditMultiUp"), Sep,
            A("acEditCollectDown"), A("acEditCollectUp"), Sep,
            A("acEditSigeDown"), A("acEditSiGeUp"), Sep,
            A("acEditTerminMove"), Sep,
            A("acEditFilter"), A("acEditLegend"), A("acSiGeGrafics"), A("acEditMessage")}},
        {"mnuAnsicht", "&Ansicht", MK::MenuBar, {
            A("acViewProjects"), A("acViewLayers"), A("acViewBookmarks"), A("acViewStyles"), A("acViewShapes"), Sep,
            A("acViewZoomIn"), A("acViewZoomOut"), Sep,
            A("acViewShowLinks"), A("acViewShowBuffer"), A("acViewShowBarText"), A("acViewShowMultiText"),
            A("acViewShowElapTime"), A("acViewLabelsVisible"), A("acViewSiGeTreeMode"), Sep,
            A("acViewShowSollIst"), A("acViewShowCriticalPath"), Sep,
            A("acViewZoomAll"), A("acViewZoomPrevious"), A("acViewZoomExtents"), A("acViewZoomSelected"),
            A("acViewZoomRectangle"), A("acViewZoomDays"), A("acViewZoomToHours"), A("acViewZoomToHHours"),
            A("acViewZoomToQHours"), Sep,
            A("acViewFilterAct")}},
        {"mnuOptionen", "&Optionen", MK::MenuBar, {
            A("acOptProfiles"), A("acOptCalendar"), A("acOptPathFavorites"), Sep,
            A("acOptDocSave"), Sep,
            A("acOptSettings"), Sep,
            A("acOptUserAddress")}},
        {"mnuSiGe", "Si&Ge Planung", MK::MenuBar, {
            A("acSiGeFromZVZ"), Sep,
            A("acSiGeStart"), Sep,
            A("acSiGeCoAssist"), A("acSiGeBuildSum")}},
        {"mnuExtras", "&Extras", MK::MenuBar, {
            A("acExtraProCheck"), Sep,
            A("acExtraASLibMenu")}},
        // The open plans follow these entries while the menu opens.
        {"mnuFenster", "&Fenster", MK::MenuBar, {
            A("acWinOverlapped"), A("acWinTiledVert"), A("acWinTiledHorz"), A("acWinMinimizeAll")}},
        {"mnuHilfe", "&Hilfe", MK::MenuBar, {
            A("acHelpContents"), A("acHelpSeek"), A("acHelpIndex"), A("acHelpTipOfDay"), Sep,
            A("acHelpOrderAssist"), Sep,
            A("acHelpVersionCheck"), A("acHelpDiagnose"), A("acHelpNetViewer"), A("acHelpAbout")}},

        // The recent files fill it from the list.
        {"mruItem", "&Zuletzt geöffnete Dateien", MK::Popup, {}},
        // In no bar: its commands are reached by their keys.
        {"mnuNavigation", "&Navigation", MK::Popup, {
            A("acNavJumpBarNode"), Sep,
            A("acNavWeekPlus"), A("acNavMonthPlus"), A("acNavYearPlus"), A("acNavYearMinus"), A("acNavMonthMinus"),
            A("acNavWeekMinus"), A("acViewZoomIn"), A("acViewZoomOut"), A("acNavToday")}},
        // The zoom button's menu in the view bar.
        {"pmZoom", "", MK::Popup, {
            A("acViewZoomIn"), A("acViewZoomOut"), Sep,
            A("acViewZoomAll"), A("acViewZoomPrevious"), A("acViewZoomExtents"), A("acViewZoomSelected"),
            A("acViewZoomRectangle"), Sep,
            A("acViewZoomDays"), A("acViewZoomToHours"), A("acViewZoomToHHours"), A("acViewZoomToQHours")}},
        // The today button's menu in the view bar.
        {"pmNavigation", "", MK::Popup, {
            A("acNavJumpBarNode"), A("acNavWeekPlus"), A("acNavMonthPlus"), A("acNavYearPlus"),
            A("acNavYearMinus"), A("acNavMonthMinus"), A("acNavWeekMinus")}},
        // The popup of the document windows' table and chart rows.
        {"pmGrid", "", MK::Popup, {
            A("acAddBarProperties"), A("bbBarText"), A("bbNote"), A("bbLinks"), Sep,
            A("acEditCut"), A("acEditCopy"), A("acEditPaste"), A("acEditDelete"), Sep,
            A("acEditDeleteLines"), A("acEditNewLine"), A("acEditBarDelete"), Sep,
            A("acEditMultiDown"), A("acEditMultiUp"), Sep,
            A("acEditCollectDown"), A("acEditCollectUp"), Sep,
            A("acEditSigeDown"), A("acEditSiGeUp"), Sep,
            A("acEditTerminMove"), Sep,
            A("acAddColBarnode"), A("acNavJumpBarNode"), A("acAddKoordination"), Sep,
            A("acAddRowBookmark"), Sep,
            A("acExtraASLibPlan")}},
        // The popup of the time-space diagram's items.
        {"pmTimeSpace", "", MK::Popup, {
            A("acAddBarProperties"), A("bbBarText"), A("bbNote"), A("bbLinks"), A("bbTSProperties"), Sep,
            A("acAddColBarnode"), Sep,
            A("acTSOrderUp"), A("acTSOrderDown"), A("acTSOrderFront"), A("acTSOrderBack")}},

        {"tbDatei", "Datei", MK::ToolBar, {
            A("acFileNew"), A("acFileOpen"), A("acFileSave"), A("acExit")}},
        {"tbBearbeiten", "Bearbeiten", MK::ToolBar, {
            A("acEditUndo"), A("acEditRedo"), Sep,
            A("acEditCut"), A("acEditCopy"), A("acEditPaste"), Sep,
            A("acEditDelete"), Sep,
            A("acEditLabelAdd")}},
        {"bgFontSelect", "Schriftart", MK::ToolBar, {
            W("bfcFontName"), W("bcFontSize"), W("bccFontColor"), Sep,
            A("bbFontBold"), A("bbFontItalic"), A("bbFontUnderline"), Sep,
            A("bbAlignLeft"), A("bbAlignCenter"), A("bbAlignRight")}},
        {"tbAnsicht", "Ansicht", MK::ToolBar, {
            A("acViewShowSollIst"), A("acViewShowCriticalPath"), Sep,
            W("bbZoom"), Sep,
            A("acViewFilterAct"), Sep,
            W("bbToday")}},
    };
    // clang-format on
    return table;
}

// Searches the rows in order and compares case-sensitively. The pointer leads into the static
// table, so the caller must not delete it.
const TKX_MenuDef *FindMainMenu(const QString &name)
{
    for (const TKX_MenuDef &def : MainMenuTable())
        if (name == QLatin1String(def.Name))
            return &def;
    // No row has that name; callers have to check for null.
    return nullptr;
}

// Call it once per window, after its actions and widgets have their object names: a second call
// would create another full set of menus and bars.
void BuildMainMenus(QMainWindow &window)
{
    // All menus first, so that an entry may open a menu that stands later in the table.
    std::map<QString, QMenu *> menus;
    std::map<QString, QToolBar *> bars;
    for (const TKX_MenuDef &def : MainMenuTable()) {
        const QString name = QLatin1String(def.Name);
        // Captions are read as UTF-8, unlike the plain ASCII names: the "ö" in "geöffnete" is two
        // bytes and would turn into two wrong characters if read as Latin-1.
        const QString caption = QString::fromUtf8(def.Caption);
        if (def.Kind == MK::ToolBar) {
            auto *bar = new QToolBar(caption, &window);
            bar->setObjectName(name);
            bars[name] = bar;
            // The bar joins the window only in the second pass, once it is filled.
            continue;
        }
        // The parent owns the menu: the menu bar for its own menus, the window for popups. The
        // cast gives both branches of the conditional one common type.
        auto *menu = new QMenu(caption, def.Kind == MK::MenuBar ? static_cast<QWidget *>(window.menuBar()) : &window);
        menu->setObjectName(name);
        // Popups stay out of the menu bar; "mruItem", for example, is reached only through its
        // entry in "mnuDatei".
        if (def.Kind == MK::MenuBar)
            window.menuBar()->addMenu(menu);
        menus[name] = menu;
    }
    for (const TKX_MenuDef &def : MainMenuTable()) {
        const QString name = QLatin1String(def.Name);
        QWidget *target = def.Kind == MK::ToolBar ? static_cast<QWidget *>(bars[name]) : menus[name];
        // Null for a menu row; the cases below use this to tell the two kinds of target apart.
        auto *bar = qobject_cast<QToolBar *>(target);
        for (const TKX_MenuItem &item : def.Items) {
            const QString itemName = QLatin1String(item.Name);
            switch (item.Kind) {
                case TKX_MenuItemKind::Action:
                    Q_ASSERT(window.findChild<QAction *>(itemName));
                    // The one QAction is shared, not copied: "acEditCut" stands in
                    // "mnuBearbeiten", "pmGrid" and "tbBearbeiten", so enabling or disabling it
                    // once shows in all three.
                    target->addAction(window.findChild<QAction *>(itemName));
                    break;
                case TKX_MenuItemKind::Separator:
                    // QWidget has addAction but no addSeparator, so the menu and the bar are each
                    // called through their own type.
                    if (bar)
                        bar->addSeparator();
                    else
                        menus[name]->addSeparator();
                    break;
                case TKX_MenuItemKind::SubMenu:
                    if (!bar)
                        menus[name]->addMenu(menus.at(itemName));
                    break;
                case TKX_MenuItemKind::Widget:
                    if (bar) {
                        Q_ASSERT(window.findChild<QWidget *>(itemName));
                        // The bar takes the widget over and shows it in its place among the
                        // actions, so one widget can stand in only one bar.
                        bar->addWidget(window.findChild<QWidget *>(itemName));
                    }
                    break;
            }
        }
        if (bar)
            window.addToolBar(bar);
    }
}
