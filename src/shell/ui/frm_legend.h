#pragma once

#include "platform/mem_table.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTreeView;
class TKX_BarDocument;
class TKX_MemTableModel;

// The legend editor: one text per look (bar colour and pattern, or coordination symbol) per
// layer. Binding it to a plan first brings the plan's legend up to date with the looks its bars
// use; the user then picks a layer on the left and writes the texts of its looks on the right.
// Both sides are in-memory tables shown through the item-model adapter: one record per legend
// entry (its position, text, look and layer), filtered to the chosen layer, and one per layer
// that has entries.
// OK stores the texts of every layer and the "take the activity texts" flag; the whole visit is
// one undo step of the plan (the refresh too, when it changed the legend, also on Cancel).
class TfrmLegende : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLegende(QWidget *parent = nullptr);

    // Brings the legend up to date and fills the tables; false without a plan.
    bool SetPlanForm(TKX_BarDocument *document);
    // Whether binding changed the legend (entries added or pruned).
    bool LegendRefreshed() const { return m_refreshed; }
    // Writes the texts and the flag into the legend (what OK does); true when anything changed.
    bool WriteBack();
    // The rows of the activity texts: every look takes the caption of the last bar showing it
    // (bars inside a group or multi bar of the same look give none).
    void TakeBarCaptions();

    QTreeView *LayerList() const { return m_layers; }
    QTableView *Grid() const { return m_grid; }
    // The position in the legend list of the entry shown in the grid's row; -1 for none.
    int EntryIndexAt(int row) const;
    QLabel *TitlePanel() const { return m_title; }
    QCheckBox *UseCaptionBox() const { return m_useCaption; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    // The text of the legend entry at the index as the dialog holds it now.
    QString RowText(int entryIndex) const;

    // The opener's road: binds, shows modally and stores on OK; nothing without a plan. The
    // plan's change is announced once. True on OK.
    static bool Execute(TKX_BarDocument &document, QWidget *parent = nullptr);

private:
    void LayerChanged();
    void SortBy(int column);
    void UseCaptionToggled(bool checked);
    void CommitGridEdit();

    TKX_BarDocument *m_document = nullptr;
    TKX_MemTable m_legendTable;
    TKX_MemTable m_layerTable;
    int m_shownLayer = -1;
    bool m_loading = false;
    bool m_refreshed = false;
    TKX_MemTableModel *m_legendModel = nullptr;
    TKX_MemTableModel *m_layerModel = nullptr;
    QTreeView *m_layers = nullptr;
    QLabel *m_title = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_useCaption = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
