#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QColor>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TKX_MemTable;

// An item model over one of the in-memory tables a document window keeps (TKX_MemTable), so that
// Qt's views show and edit it: the tool windows' trees and lists and the dialogs that edit a
// table of records.
//
// Each column shows one field of the records. A record is one row, in the table's index order;
// with a key and a parent field the records form a tree (a record whose parent key matches no
// record is a root). The model keeps no values of its own: it reads the table on every call and
// writes an edit into the record (moving the table's cursor to it, setting the value, posting),
// so that the table's write-back events carry it into the document.
//
// The table does not tell the model when it is refilled or written to from elsewhere: its owner
// calls Reload after such a change (the model then rereads the structure; bound views keep
// nothing stale). The model holds a pointer to the table and must be given none (SetTable
// (nullptr)) before the table goes.
class TKX_MemTableModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // How a column shows its field.
    enum class ColumnKind {
        Text,     // the value as text; editable as text
        Check,    // a Boolean field as a check box
        Color,    // an integer colour (Windows colour value) shown as a swatch and its name
        Date,     // a date (day number) as "dd.mm.yyyy"
        DateTime, // a date with time as "dd.mm.yyyy hh:nn"
    };
    struct Column {
        QString Field;
        QString Header;
        ColumnKind Kind = ColumnKind::Text;
        bool Editable = false;
        // The text shown for a record's value in place of the kind's (optional).
        std::function<QString(int recNo, const QVariant &value)> Text = {};
        // Whether the record's value may be edited, where Editable allows it (optional).
        std::function<bool(int recNo)> EditableAt = {};
        // Turns what the user entered into the value stored; no value refuses the entry
        // (optional: the entry is stored as it is).
        std::function<std::optional<QVariant>(int recNo, const QVariant &entered)> Parse = {};
        // The text the rows are ordered by when this column sorts them (optional: the shown text).
        std::function<QString(int recNo)> SortText = {};
        // The entries a value is picked from (optional: typed freely); TKX_MemTableDelegate
        // edits such a column with a drop-down.
        std::function<QStringList(int recNo)> PickList = {};
    };
    // The field of every record returned by RecordRole: its position in the table's index order.
    static constexpr int RecordRole = Qt::UserRole + 1;
    // The field's value as stored (QVariant of the field's type).
    static constexpr int ValueRole = Qt::UserRole + 2;

    explicit TKX_MemTableModel(QObject *parent = nullptr);

    // Binds the model to a table (or to none); the structure is read at once.
    void SetTable(TKX_MemTable *table);
    TKX_MemTable *Table() const { return m_table; }
    void SetColumns(std::vector<Column> columns);
    const std::vector<Column> &Columns() const { return m_columns; }
    // Makes the records a tree: key field and parent field (empty names: a flat list).
    void SetTree(const QString &keyField, const QString &parentField);
    // The icon of each row comes from an integer field, an index into the icons (column 0).
    void SetIcons(const QString &indexField, std::vector<QIcon> icons);

    // Every edit the model writes runs inside the runner given (the caller makes it one undo step
    // of the plan, for instance); without one the edit is written directly.
    // The background of a record's row (an invalid colour: the view's own); optional.
    void SetRowBackground(std::function<QColor(int recNo)> background) { m_rowBackground = std::move(background); }
    using EditRunner = std::function<void(const std::function<void()> &write)>;
    void SetEditRunner(EditRunner runner) { m_editRunner = std::move(runner); }

    // Shows only the records the filter accepts (none given: every record); a record left out
    // takes its children with it. Takes effect at once.
    void SetFilter(std::function<bool(int recNo)> accepts);

    // Rereads the structure after the table was filled or changed from outside.
    void Reload();
    // Tells the views that the values of one record changed (no new or removed records).
    void RecordChanged(int recNo);

    // The record of an index (position in index order), -1 for none; and the index of a record's
    // first column (invalid when there is no such record).
    int RecordOf(const QModelIndex &index) const;
    QModelIndex IndexOfRecord(int recNo, int column = 0) const;
    // The record whose field equals the value (the first in index order), -1 when none.
    int FindRecord(const QString &field, const QVariant &value) const;

    // ---- QAbstractItemModel --------------------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Orders the rows under each parent by the column's texts (a check column: unchecked first);
    // a column below 0 goes back to the table's order. The order stays over a Reload.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The structure read from the table: each record's parent record (-1 at the root), its row
    // under its parent (-1 when filtered out), and the child records of each record and of the root, in index order.
    void ReadStructure();
    // Puts the siblings into the sort column's order (nothing without one).
    void SortSiblings();
    const std::vector<int> &ChildrenOf(int recNo) const;
    int FieldOf(int column) const;

    TKX_MemTable *m_table = nullptr;
    std::vector<Column> m_columns;
    std::vector<int> m_columnFields;
    QString m_keyField;
    QString m_parentField;
    QString m_iconField;
    std::vector<QIcon> m_icons;
    EditRunner m_editRunner;

    std::vector<int> m_parentOf;
    std::vector<int> m_rowOf;
    std::vector<std::vector<int>> m_children;
    std::vector<int> m_roots;
    std::function<QColor(int recNo)> m_rowBackground;
    std::function<bool(int recNo)> m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The item delegate of views over a TKX_MemTableModel: a column with a pick list is edited with
// a drop-down of its entries (the record's own value first when the list lacks it), taken as
// soon as one is picked; every other column as the view edits it by default.
class TKX_MemTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TKX_MemTableDelegate(TKX_MemTableModel &model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    const TKX_MemTableModel::Column *PickColumn(const QModelIndex &index) const;

    TKX_MemTableModel &m_model;
};

// Writes a value still open in the view's editor on its current cell into the model and closes
// the editor, as leaving the cell does (before a command reads the records).
void CommitOpenEditor(QAbstractItemView &view);
