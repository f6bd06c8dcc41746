#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class TKX_BarDocument;

// The legend editor: one text per look (bar colour and pattern, or coordination symbol) per
// layer. Binding it to a plan first brings the plan's legend up to date with the looks its bars
// use; the user then picks a layer on the left and writes the texts of its looks on the right.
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

    QListWidget *LayerList() const { return m_layers; }
    QTableWidget *Grid() const { return m_grid; }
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
    struct Row {
        int Index;  // of the entry in the legend list
        QString Text;
        int Layer;  // LayerNum
    };
    void FillGrid();
    void KeepGridTexts();
    void LayerChanged();
    void SortBy(int column);
    void UseCaptionToggled(bool checked);

    TKX_BarDocument *m_document = nullptr;
    std::vector<Row> m_rows;
    std::vector<int> m_layerNums; // of the list's rows
    int m_shownLayer = -1;
    bool m_loading = false;
    bool m_refreshed = false;
    QListWidget *m_layers = nullptr;
    QLabel *m_title = nullptr;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_useCaption = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
