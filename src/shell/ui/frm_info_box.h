#pragma once

#include "platform/mem_table.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class QTreeView;
class TKX_BarDocument;
class TKX_MemTableModel;
class TKX_Label;
class TKX_LabelLink;
class TfrmPlan;

// The info box editor ("Infobox"): a tree of every info box of the plan with its leader lines on
// the left (an in-memory table of box and line records shown through the item-model adapter), the selected box's subject, e-mail line, formatted text and looks on the right. It
// edits the plan's info boxes in place; its opener keeps a copy of them and puts it back on
// Cancel (Execute does both).
class TfrmLabels : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLabels(QWidget *parent = nullptr);

    // Fills the tree from the plan's info boxes and selects the given one (the last row without
    // one); answers the number of rows.
    int LoadLabels(TfrmPlan *plan, TKX_Label *select);
    TKX_Label *CurrentLabel() const { return m_label; }
    TKX_LabelLink *CurrentLink() const { return m_link; }

    // "&Löschen": unlinks the selected leader line or deletes the selected box, after the
    // question; the dialog closes with OK when no box is left.
    void DeleteSelected();
    // "Größe berechnen".
    void SizeFromText();
    // What OK does before the dialog closes.
    void FinishEditing();

    QTreeView *Tree() const { return m_tree; }
    // The text of the tree's current row.
    QString CurrentRowText() const;
    QLineEdit *SubjectEdit() const { return m_subject; }
    QLineEdit *EmailEdit() const { return m_email; }
    QTextEdit *TextEdit() const { return m_text; }
    QComboBox *ColorBox() const { return m_color; }
    QComboBox *PatternBox() const { return m_pattern; }
    QCheckBox *VisibleBox() const { return m_visible; }
    QCheckBox *InternalBox() const { return m_internal; }
    QFontComboBox *FontNameBox() const { return m_fontName; }
    QComboBox *FontSizeBox() const { return m_fontSize; }
    QToolButton *BoldButton() const { return m_bold; }
    QToolButton *CenterButton() const { return m_center; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *SizeButton() const { return m_size; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // The document window's road: a new box (label is the one just placed, isNew) or an opened
    // one. The boxes are kept before and put back on Cancel; an opened box's edits are one undo
    // step (a new box's step is its creation's). True on OK.
    static bool Execute(TfrmPlan &plan, TKX_Label *label, bool isNew, QWidget *parent = nullptr);

private:
    void RowChanged();
    void ShowLabel();
    void ApplyCharFormat(const std::function<void(class QTextCharFormat &)> &change);
    void MirrorSelection();
    void TextChanged();
    // The record of the tree's current row (-1 for none) and a field of a record.
    int CurrentRecord() const;
    QVariant RowField(int recNo, const char *field) const;

    TfrmPlan *m_plan = nullptr;
    TKX_Label *m_label = nullptr;
    TKX_LabelLink *m_link = nullptr;
    bool m_filling = false;

    TKX_MemTable m_rows;
    TKX_MemTableModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_email = nullptr;
    QTextEdit *m_text = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QComboBox *m_fontColor = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_left = nullptr;
    QToolButton *m_center = nullptr;
    QToolButton *m_right = nullptr;
    QComboBox *m_color = nullptr;
    QComboBox *m_pattern = nullptr;
    QCheckBox *m_visible = nullptr;
    QCheckBox *m_internal = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_size = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
