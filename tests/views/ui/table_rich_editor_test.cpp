/*
 * Checks what the chart's coupling gives the grid's rich text editor: the entries of its popup
 * menu and the font in which typing starts. The menu test triggers the actions by caption and
 * follows the text through editor and clipboard, each step using what the one before it left. The
 * font test opens the editor in a cell and reads its current character format.
 */
#include "table_fixture.h"

#include "platform/ui/grid_rich_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTextCharFormat>

namespace
{

// ---- the rich editor's popup menu ---------------------------------------------------------------

TEST_F(TableCoupling, TheRichEditorsPopupMenuActsOnTheEditor)
{
    Rebuild();
    QMenu *popup = m_grid.RichEditPopup();
    QStringList captions;
    for (QAction *action : popup->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QString::fromUtf8("Rückgängig|-|Ausschneiden|Kopieren|Einfügen|Löschen|-|Alles markieren")
                            .split(u'|'));

    TKX_GridRichEdit *editor = m_grid.InplaceRichEditor();
    editor->setPlainText(QStringLiteral("Bewehrung"));
    // A caption that matches no entry triggers nothing, and the check that follows then fails.
    const auto trigger = [&](const char *caption) {
        for (QAction *action : popup->actions())
            if (action->text() == QString::fromUtf8(caption))
                action->trigger();
    };
    trigger("Alles markieren");
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Bewehrung"));
    trigger("Kopieren");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bewehrung"));
    trigger("Löschen");
    EXPECT_EQ(editor->toPlainText(), QString());
    trigger("Einfügen");
    trigger("Einfügen");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("BewehrungBewehrung"));

    // A table that leaves the chart takes no entries of it along.
    m_chart.SetAdvStringGrid(nullptr);
    EXPECT_TRUE(popup->isEmpty());
}

TEST_F(TableCoupling, TypingInTheRichEditorStartsInTheCalendarFont)
{
    Rebuild();
    Coupling().SetCalendarFont(QStringLiteral("Times New Roman;12;clRed;"));
    // The table's owner opens formatted cells in the rich editor.
    const auto chosen = m_grid.OnGetEditorType;
    m_grid.OnGetEditorType = [&](int col, int row, TKX_EditorType &kind) {
        chosen(col, row, kind);
        kind = TKX_EditorType::RichEdit;
    };
    m_grid.setFocus();
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Notiz")), 1));
    ASSERT_TRUE(m_grid.ShowInplaceEdit());
    ASSERT_TRUE(m_grid.InplaceRichEditor()->isVisible());
    const QTextCharFormat typing = m_grid.InplaceRichEditor()->currentCharFormat();
    // Size and colour are the second and third parts of the font text set above: 12 points, and
    // clRed as 255, 0, 0.
    EXPECT_EQ(typing.font().pointSize(), 12);
    EXPECT_EQ(typing.foreground().color(), QColor(255, 0, 0));
    m_grid.CancelInplaceEdit();
}

} // namespace
