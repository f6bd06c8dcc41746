#include "shell/ui/main_menu_table.h"

#include "../shell_fixture.h"
#include "shell/program_state.h"
#include "shell/ui/main_action_table.h"
#include "shell/ui/frm_haupt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

namespace
{
class MainMenuTableTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_state = std::make_unique<TKX_ProgramState>();
        m_window = std::make_unique<TfrmHaupt>(*m_state, QStringList{});
    }
    void TearDown() override
    {
        m_window.reset();
        ShellFixture::TearDown();
    }

    // The entries of a built menu or tool bar: object names, "-" for a separator, "@name" for a
    // sub menu and "#name" for a widget.
    static QStringList Built(const QWidget &widget)
    {
        QStringList entries;
        for (QAction *action : widget.actions()) {
            if (action->isSeparator())
                entries << QStringLiteral("-");
            else if (action->menu())
                entries << QStringLiteral("@") + action->menu()->objectName();
            else if (auto *holder = qobject_cast<QWidgetAction *>(action))
                entries << QStringLiteral("#") + holder->defaultWidget()->objectName();
            else
                entries << action->objectName();
        }
        return entries;
    }

    static QStringList Listed(const TKX_MenuDef &def)
    {
        QStringList entries;
        for (const TKX_MenuItem &item : def.Items) {
            const QString name = QLatin1String(item.Name);
            switch (item.Kind) {
                case TKX_MenuItemKind::Action: entries << name; break;
                case TKX_MenuItemKind::Separator: entries << QStringLiteral("-"); break;
                case TKX_MenuItemKind::SubMenu: entries << QStringLiteral("@") + name; break;
                case TKX_MenuItemKind::Widget: entries << QStringLiteral("#") + name; break;
            }
        }
        return entries;
    }

    std::unique_ptr<TKX_ProgramState> m_state;
    std::unique_ptr<TfrmHaupt> m_window;
};

} // namespace

TEST_F(MainMenuTableTest, EveryMenuAndToolBarIsBuiltAsTheTableListsIt)
{
    QStringList barMenus;
    for (const TKX_MenuDef &def : MainMenuTable()) {
        const QString name = QLatin1String(def.Name);
        SCOPED_TRACE(def.Name);
        EXPECT_EQ(FindMainMenu(name), &def);
        ASSERT_EQ(m_window->findChildren<QWidget *>(name).size(), 1);
        QWidget *built = m_window->findChild<QWidget *>(name);
        if (def.Kind == TKX_MenuKind::ToolBar) {
            auto *bar = qobject_cast<QToolBar *>(built);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->windowTitle(), QString::fromUtf8(def.Caption));
            EXPECT_EQ(m_window->toolBarArea(bar), Qt::TopToolBarArea);
        } else {
            auto *menu = qobject_cast<QMenu *>(built);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), QString::fromUtf8(def.Caption));
            if (def.Kind == TKX_MenuKind::MenuBar)
                barMenus << name;
        }
        EXPECT_EQ(Built(*built), Listed(def));
        // Every action entry is an action the action table describes.
        for (const TKX_MenuItem &item : def.Items)
            if (item.Kind == TKX_MenuItemKind::Action) {
                EXPECT_NE(FindMainActionRow(QLatin1String(item.Name)), nullptr) << item.Name;
            }
    }
    EXPECT_EQ(FindMainMenu(QStringLiteral("mnuNirgends")), nullptr);

    // The menu bar holds the bar menus in table order, and nothing else.
    QStringList inBar;
    for (QAction *action : m_window->menuBar()->actions())
        inBar << (action->menu() ? action->menu()->objectName() : action->text());
    EXPECT_EQ(inBar, barMenus);
    EXPECT_EQ(barMenus, (QStringList{"mnuDatei", "mnuBearbeiten", "mnuAnsicht", "mnuOptionen", "mnuSiGe", "mnuExtras",
                                     "mnuFenster", "mnuHilfe"}));
}

TEST_F(MainMenuTableTest, FileHelpAndZoomMenusHaveTheirEntriesInOrder)
{
    struct Case {
        const char *menu;
        const char *title;
        QStringList entries;
    };
    const Case cases[] = {
        {"mnuDatei", "&Datei",
         {"acFileStartAssist", "acFileNew", "acFileOpen", "acFileClose", "-", "acFileSave", "acFileSaveAs", "-",
          "acFileProperties", "-", "@mruItem", "-", "acFileImport", "acFileExport", "-", "acFilePreview",
          "acFilePrint", "-", "acExit"}},
        // One separator before the order assistant, not two in a row.
        {"mnuHilfe", "&Hilfe",
         {"acHelpContents", "acHelpSeek", "acHelpIndex", "acHelpTipOfDay", "-", "acHelpOrderAssist", "-",
          "acHelpVersionCheck", "acHelpDiagnose", "acHelpNetViewer", "acHelpAbout"}},
        {"pmZoom", "",
         {"acViewZoomIn", "acViewZoomOut", "-", "acViewZoomAll", "acViewZoomPrevious", "acViewZoomExtents",
          "acViewZoomSelected", "acViewZoomRectangle", "-", "acViewZoomDays", "acViewZoomToHours",
          "acViewZoomToHHours", "acViewZoomToQHours"}},
        // The time-space diagram's popup.
        {"pmTimeSpace", "",
         {"acAddBarProperties", "bbBarText", "bbNote", "bbLinks", "bbTSProperties", "-", "acAddColBarnode", "-",
          "acTSOrderUp", "acTSOrderDown", "acTSOrderFront", "acTSOrderBack"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        auto *menu = m_window->findChild<QMenu *>(QLatin1String(c.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(Built(*menu), c.entries);
    }
    // The window holds the recent-file and window menus the table made.
    EXPECT_EQ(m_window->RecentFilesMenu(), m_window->findChild<QMenu *>(QStringLiteral("mruItem")));
    EXPECT_EQ(m_window->WindowMenu(), m_window->findChild<QMenu *>(QStringLiteral("mnuFenster")));
}
