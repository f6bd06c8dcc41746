#pragma once

#include "foundation/font.h"
#include "shell/ui/tool_window.h"

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTreeView;
class TKX_MemTableModel;
class TKX_Shape;
class TKX_ToolColorBox;

// The shape tool window: the background shapes of the active plan in a list (name, shown), the
// drawing of a new one in the chart, deletion after asking, the zoom to a shape by a double click,
// and a shape's colour, drawing order, rows, days and caption layout in the detail panel. It shows
// the document window's shape table; every change is one undo step.
class TfrmShape : public TKX_ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmShape(QWidget *owner = nullptr);
    ~TfrmShape() override;

    enum Column { colCaption, colVisible };

    QTreeView *Grid() const { return m_grid; }
    TKX_MemTableModel &Model() const { return *m_model; }
    QAction *CreateAction() const { return acCreateShape; }
    QAction *DeleteAction() const { return acDelShape; }
    QWidget *DetailPanel() const { return m_detail; }
    TKX_ToolColorBox *ColorBox() const { return iedColor; }
    QComboBox *PaintOrderBox() const { return iedPaintOrder; }
    QSpinBox *RowFromEdit() const { return sedRowFrom; }
    QSpinBox *RowToEdit() const { return sedRowTo; }
    // The rows' titles, shown while rows are numbered hierarchically.
    QLineEdit *RowFromTitleEdit() const { return edRowFrom; }
    QLineEdit *RowToTitleEdit() const { return edRowTo; }
    QCheckBox *AllRowsBox() const { return cedUseAllRows; }
    QDateEdit *DateFromEdit() const { return dedDateFrom; }
    QDateEdit *DateToEdit() const { return dedDateTo; }
    QCheckBox *ShowCaptionBox() const { return cedShowCaption; }
    QComboBox *HAlignmentBox() const { return iedHAlignment; }
    QComboBox *VAlignmentBox() const { return iedVAlignment; }
    QPushButton *FontButton() const { return bedFont; }
    // Asks for the caption's font, seeded with the shape's; false when cancelled. Replaceable
    // (tests); the font dialog by default.
    std::function<bool(TKX_Font &font)> ChooseFont;
    // The shape of the list's current row; null without one.
    TKX_Shape *CurrentShape() const;
    // Makes the row of the shape with that index the current one.
    void SelectShape(int shapeIndex);

protected:
    void Bind(TfrmPlan *window) override;
    void Unbind(TfrmPlan &window) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateControls();
    void TableFilled();
    void CurrentRowChanged();
    void ShowDetail();
    void ApplyField(const QString &field, const QVariant &value);
    void ToggleVisible(int recNo);
    // Takes the row a title names as the shape's first or last row (field).
    void ApplyRowTitle(QLineEdit *edit, const QString &field);
    void DeleteShape();
    void ToggleDrawing(bool on);
    int CurrentShapeIndex() const;

    QTreeView *m_grid = nullptr;
    TKX_MemTableModel *m_model = nullptr;
    QMenu *m_popup = nullptr;
    QAction *acCreateShape = nullptr;
    QAction *acDelShape = nullptr;
    QWidget *m_detail = nullptr;
    QLabel *m_title = nullptr;
    TKX_ToolColorBox *iedColor = nullptr;
    QComboBox *iedPaintOrder = nullptr;
    QSpinBox *sedRowFrom = nullptr;
    QSpinBox *sedRowTo = nullptr;
    QLineEdit *edRowFrom = nullptr;
    QLineEdit *edRowTo = nullptr;
    QCheckBox *cedUseAllRows = nullptr;
    QDateEdit *dedDateFrom = nullptr;
    QDateEdit *dedDateTo = nullptr;
    QCheckBox *cedShowCaption = nullptr;
    QComboBox *iedHAlignment = nullptr;
    QComboBox *iedVAlignment = nullptr;
    QPushButton *bedFont = nullptr;
    bool m_showing = false;
};
