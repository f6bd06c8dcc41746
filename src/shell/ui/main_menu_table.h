#pragma once

#include <QString>

#include <vector>

class QMainWindow;

// Where a menu of the table stands: in the main menu bar (in table order), as a popup of its own
// (a sub menu, a button's menu, the grid popup), or as a tool bar of the window (in table order).
enum class TKX_MenuKind { MenuBar, Popup, ToolBar };

enum class TKX_MenuItemKind { Action, Separator, SubMenu, Widget };

// One entry of a menu or tool bar: an action, a sub menu or a widget by object name, or a separator.
struct TKX_MenuItem {
    TKX_MenuItemKind Kind;
    const char *Name;
};

// One menu, popup or tool bar of the main window with its entries in order.
struct TKX_MenuDef {
    const char *Name;    // the object name
    const char *Caption; // UTF-8, with the accelerator; the tool bar's title
    TKX_MenuKind Kind;
    std::vector<TKX_MenuItem> Items;
};

// Every menu, popup and tool bar of the main window.
const std::vector<TKX_MenuDef> &MainMenuTable();
// The row of that object name; null when there is none.
const TKX_MenuDef *FindMainMenu(const QString &name);

// Makes every menu, popup and tool bar of the table on the window and fills them. The actions and
// widgets are the window's children of those names and must all be there.
void BuildMainMenus(QMainWindow &window);
