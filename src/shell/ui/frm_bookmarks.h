#pragma once

#include "foundation/types.h"
#include "shell/ui/tool_window.h"

#include <QDialog>

#include <functional>

class QAction;
class TKX_TypedDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTreeView;
class TKX_MemTableModel;

// The dialog that asks for the name and the day or row of a new bookmark.
class TfrmNewBookmark : public QDialog
{
    Q_OBJECT
public:
    enum Mode { RowMode, DateMode };
    explicit TfrmNewBookmark(QWidget *parent = nullptr);

    // Row mode shows the row, date mode the day.
    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }
    // The presets: name, day (also the earliest day), latest day, row and the rows' count.
    void Preset(const QString &name, TDateTime date, TDateTime latest, int row, int rowCount);
    // What the user entered.
    QString BookmarkName() const;
    TDateTime Date() const;
    int Row() const;

    QLineEdit *NameEdit() const { return edBookmarkCaption; }
    TKX_TypedDateEdit *DateEdit() const { return dedDateFrom; }
    QSpinBox *RowEdit() const { return sedRowFrom; }

    // Checks the entered day against the presets: a day outside them is refused with the
    // warning and the preset day put back.
    bool CheckDate();

private:
    Mode m_mode = RowMode;
    TDateTime m_first = 0;
    TDateTime m_last = 0;
    QLineEdit *edBookmarkCaption = nullptr;
    QLabel *m_dateLabel = nullptr;
    TKX_TypedDateEdit *dedDateFrom = nullptr;
    QLabel *m_rowLabel = nullptr;
    QSpinBox *sedRowFrom = nullptr;
};

// The bookmark tool window: the column and row bookmarks of the active plan in two groups; new
// bookmarks through the dialog, renaming and moving in the tree, deletion after asking, and the
// jump of the chart to the selected ones. It shows the document window's bookmark table; every
// change is one undo step.
class TfrmBookmark : public TKX_ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmBookmark(QWidget *owner = nullptr);
    ~TfrmBookmark() override;

    enum Column { colName, colValue };

    QTreeView *Tree() const { return m_tree; }
    TKX_MemTableModel &Model() const { return *m_model; }
    QAction *NewRowAction() const { return acNewBookmarkRow; }
    QAction *NewColAction() const { return acNewBookmarkCol; }
    QAction *DeleteAction() const { return acDelBookmark; }
    QAction *JumpAction() const { return acJumpBookmark; }

    // Shows the new-bookmark dialog; answers whether it was confirmed. Replaceable (tests).
    std::function<bool(TfrmNewBookmark &dialog)> ExecNewBookmark;

    // Selects the records of the bookmarks (by name) in the tree, as the user does.
    void SelectBookmarks(const QStringList &names);

protected:
    void Bind(TfrmPlan *window) override;
    void Unbind(TfrmPlan &window) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateControls();
    void TableFilled();
    void SelectionChanged();
    void NewBookmark(bool rowBookmark);
    void DeleteBookmarks();
    void JumpToBookmarks();
    // The selected records (positions in the table), group records left out.
    std::vector<int> SelectedRecords() const;
    QVariant FieldAt(int recNo, const char *field) const;
    // The day of a column bookmark's record, from its value cell.
    TDateTime DayOfValue(int recNo) const;

    QTreeView *m_tree = nullptr;
    TKX_MemTableModel *m_model = nullptr;
    QMenu *m_popup = nullptr;
    QAction *acNewBookmarkRow = nullptr;
    QAction *acNewBookmarkCol = nullptr;
    QAction *acDelBookmark = nullptr;
    QAction *acJumpBookmark = nullptr;
    // The last day the value column refused (-1 when none): the same day is not checked again.
    TDateTime m_refusedDate = -1;
};
