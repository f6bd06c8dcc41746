#pragma once

#include "shell/ui/tool_window.h"

#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTreeView;
class QWidget;
class TKX_CalendarLayer;
class TKX_MemTableModel;
class TKX_ToolColorBox;

// The layer tool window: the layers of the active plan as a tree (main layers at the root, sub
// layers under their parent), with the active and visible layer checked; new main, sub and
// history layers, deletion, renaming in the tree, and a layer's colours and flags in the detail
// panel below. It shows the document window's layer table; every change is one undo step.
class TfrmLayer : public TKX_ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmLayer(QWidget *owner = nullptr);
    ~TfrmLayer() override;

    // The columns of the tree.
    enum Column { colName, colActive, colVisible };

    QTreeView *Tree() const { return m_tree; }
    TKX_MemTableModel &Model() const { return *m_model; }
    QAction *NewRootLayerAction() const { return acNewRootLayer; }
    QAction *NewSubLayerAction() const { return acNewSubLayer; }
    QAction *NewHistoryLayerAction() const { return acNewHistoryLayer; }
    QAction *DeleteLayerAction() const { return acDelLayer; }
    QWidget *DetailPanel() const { return m_detail; }
    QLabel *DetailTitle() const { return m_title; }
    QCheckBox *EditableBox() const { return m_editable; }
    QCheckBox *TransparentBox() const { return m_transparent; }
    // The six colour pickers: layer colour, standard bars, milestones, collective bars, multi
    // bars, links.
    TKX_ToolColorBox *ColorBox(int index) const { return m_colors[size_t(index)]; }
    QLabel *LastEditLabel() const { return m_lastEdit; }
    // The layer of the tree's current row; null without one.
    TKX_CalendarLayer *CurrentLayer() const { return m_current; }
    // Makes the row of the layer with that index the tree's current one.
    void SelectLayer(int layerIndex);

    // The user's clicks on the check columns and the double click, as the tree runs them.
    void ToggleVisible(int layerIndex, bool visible);
    void ToggleActive(int layerIndex, bool active);

protected:
    void Bind(TfrmPlan *window) override;
    void Unbind(TfrmPlan &window) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateControls();
    void CurrentRowChanged();
    void TableFilled();
    void NewLayer(int kind);
    void NewHistoryLayer();
    void DeleteLayer();
    // The detail panel's value changed: written into the current record as one undo step.
    void ApplyField(const QString &field, const QVariant &value);
    void ShowDetail();
    int CurrentLayerIndex() const;

    QTreeView *m_tree = nullptr;
    TKX_MemTableModel *m_model = nullptr;
    QMenu *m_popup = nullptr;
    QAction *acNewRootLayer = nullptr;
    QAction *acNewSubLayer = nullptr;
    QAction *acNewHistoryLayer = nullptr;
    QAction *acDelLayer = nullptr;
    QWidget *m_detail = nullptr;
    QLabel *m_title = nullptr;
    QCheckBox *m_editable = nullptr;
    QCheckBox *m_transparent = nullptr;
    std::array<TKX_ToolColorBox *, 6> m_colors{};
    QLabel *m_lastEdit = nullptr;
    TKX_CalendarLayer *m_current = nullptr;
    bool m_showing = false;
};
