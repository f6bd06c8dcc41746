/*
 * Triggers several entries of the rich text editor's popup menu one after another and checks what
 * they do to the editor's text, its selection and the clipboard. The menu must also be empty once
 * the chart no longer has the table.
 */
#include "table_fixture.h"

#include "platform/ui/grid_rich_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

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
    // A caption that matches no entry triggers nothing, so a wrong caption shows up only in the
    // expectation after it.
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
    // The second paste adds a second copy, which needs the first to leave nothing selected; a
    // selection would be replaced.
    trigger("Einfügen");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("BewehrungBewehrung"));

    // A table that leaves the chart takes no entries of it along.
    m_chart.SetAdvStringGrid(nullptr);
    EXPECT_TRUE(popup->isEmpty());
}

} // namespace
