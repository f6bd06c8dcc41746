/*
 * Routes each key line of a bar's side sections to that bar's note list or bar texts; both readers
 * look the bar up anew through SectionBar for every line, so it must already stand in its row.
 */
#include "document/planfile/bar_side_sections.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_lines.h"

TKX_BarNode *TKX_BarSideSections::SectionBar(const QString &section, int targetRow) const
{
    int row = SectionNumber(0, section);
    int layerIndex = SectionNumber(1, section);
    if (layerIndex < 0 || layerIndex >= m_document.Layers().Count())
        layerIndex = 0;
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    // A target row overrides both numbers of the name: with 7, "[NOTIZ12_3]" means row 7 of the
    // active layer.
    if (targetRow > 0) {
        row = targetRow;
        layer = m_document.GetActiveLayer();
    }
    // Rows count from 1, so the row count itself is still valid; a target row is checked here too.
    if (!layer || row < 1 || row > layer->GetRowCount())
        return nullptr;
    TKX_CalendarRow *rowObject = layer->GetRow(row);
    return rowObject && rowObject->HasBars() ? rowObject->GetMainBar() : nullptr;
}

void TKX_BarSideSections::ReadNoteKey(const QString &section, const QString &key, const QString &value,
                                      int targetRow) const
{
    if (TKX_BarNode *bar = SectionBar(section, targetRow))
        bar->NoteList().ReadKey(key, value);
}

// As with notes, a line that finds no bar is dropped without a sign to the caller.
void TKX_BarSideSections::ReadBarTextKey(const QString &section, const QString &key, const QString &value,
                                         int targetRow) const
{
    if (TKX_BarNode *bar = SectionBar(section, targetRow))
        bar->BarTexts().ReadKey(key, value);
}
