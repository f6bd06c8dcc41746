/*
 * Shows the records of an in-memory table in Qt's views as a flat list or a tree, and carries
 * edits back into it. ReadStructure turns the table into four vectors (parent, row, children,
 * roots), and each index carries its record number as internal id, so the other methods get from
 * view to record and back without searching. Values are read from the table on demand. An edit
 * runs from the delegate through setData into the table and comes back as a reload or a single
 * row's change signal. The vectors describe the table as last read, so the structure has to be
 * reread once records come or go.
 */
#include "shell/ui/memory_table_model.h"

#include "foundation/color_table.h"
#include "foundation/date_format.h"
#include "platform/mem_table.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>

#include <algorithm>
#include <unordered_map>

TKX_MemTableModel::TKX_MemTableModel(QObject *parent) : QAbstractItemModel(parent) {}

void TKX_MemTableModel::SetTable(TKX_MemTable *table)
{
    m_table = table;
    // Hands the columns through SetColumns again, because their field positions were looked up in
    // the previous table. The by-value parameter takes the vector out of the member before it is
    // assigned back, so nothing is lost on the way.
    SetColumns(std::move(m_columns));
}

void TKX_MemTableModel::SetColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_columnFields.clear();
    // Positions are looked up here once and kept over a Reload. A column whose field is not found,
    // or any column while no table is bound, gets -1: its cells show no field value and setData
    // refuses them.
    for (const Column &column : m_columns)
        m_columnFields.push_back(m_table ? m_table->FieldIndex(column.Field) : -1);
    ReadStructure();
    endResetModel();
}

void TKX_MemTableModel::SetTree(const QString &keyField, const QString &parentField)
{
    beginResetModel();
    m_keyField = keyField;
    m_parentField = parentField;
    ReadStructure();
    endResetModel();
}

void TKX_MemTableModel::SetIcons(const QString &indexField, std::vector<QIcon> icons)
{
    m_iconField = indexField;
    m_icons = std::move(icons);
    Reload();
}

void TKX_MemTableModel::SetFilter(std::function<bool(int recNo)> accepts)
{
    m_filter = std::move(accepts);
    Reload();
}

void TKX_MemTableModel::Reload()
{
    beginResetModel();
    ReadStructure();
    endResetModel();
}

void TKX_MemTableModel::RecordChanged(int recNo)
{
    // A filtered-out record has no index, so nothing is signalled for it. The row keeps its place
    // even when the new value would sort or filter differently; Reload works both out anew.
    const QModelIndex first = IndexOfRecord(recNo, 0);
    if (first.isValid())
        Q_EMIT dataChanged(first, IndexOfRecord(recNo, columnCount() - 1));
}

// Rebuilds the whole structure and emits no signal itself, so callers wrap it in a model reset or
// a layout change. Without an active table the vectors stay empty and the model has no rows.
void TKX_MemTableModel::ReadStructure()
{
    m_parentOf.clear();
    m_rowOf.clear();
    m_children.clear();
    m_roots.clear();
    if (!m_table || !m_table->Active())
        return;
    const int count = m_table->RecordCount();
    // Every record starts as a root, which is already the finished result for a flat list.
    m_parentOf.assign(size_t(count), -1);
    m_rowOf.assign(size_t(count), 0);
    m_children.assign(size_t(count), {});
    const int keyField = m_keyField.isEmpty() ? -1 : m_table->FieldIndex(m_keyField);
    const int parentField = m_parentField.isEmpty() ? -1 : m_table->FieldIndex(m_parentField);
    if (keyField >= 0 && parentField >= 0) {
        // One pass for the keys, one for the parents: linear in the records.
        std::unordered_map<qint64, int> byKey;
        byKey.reserve(size_t(count));
        // Keys are compared as 64-bit integers. With duplicate keys emplace keeps the first
        // record, so children attach to that one.
        for (int r = 0; r < count; ++r)
            byKey.emplace(m_table->ValueAt(r, keyField).toLongLong(), r);
        for (int r = 0; r < count; ++r) {
            const QVariant parentKey = m_table->ValueAt(r, parentField);
            const auto found = parentKey.isNull() ? byKey.end() : byKey.find(parentKey.toLongLong());
            // A record that names itself as parent stays at the root, so the tree has no circle.
            int parent = found != byKey.end() && found->second != r ? found->second : -1;
            // A longer circle (a parent of a parent naming the record) is cut at the record.
            for (int up = parent, steps = 0; up >= 0 && steps <= count; ++steps) {
                // The walk reads the table, not m_parentOf, which is not yet filled for later
                // records. Example with three records: 0 names 1, 1 names 2, 2 names 1. Records 1
                // and 2 each meet themselves on the way up and become roots. Record 0 never meets
                // itself, since the walk goes round between 1 and 2 until the step limit ends it,
                // and it keeps 1 as parent.
                if (up == r) {
                    parent = -1;
                    break;
                }
                const QVariant next = m_table->ValueAt(up, parentField);
                const auto nextFound = next.isNull() ? byKey.end() : byKey.find(next.toLongLong());
                up = nextFound != byKey.end() && nextFound->second != up ? nextFound->second : -1;
            }
            m_parentOf[size_t(r)] = parent;
        }
    }
    // A record is shown when the filter takes it and its parent is shown (worked out once each).
    std::vector<signed char> shown(size_t(count), m_filter ? -1 : 1);
    // In shown, -1 means not yet decided, 0 hidden and 1 shown. The climb collects undecided
    // records until it reaches a decided ancestor or passes the root; it ends because circles were
    // cut above.
    const auto isShown = [&](int r) {
        std::vector<int> path;
        while (r >= 0 && shown[size_t(r)] < 0) {
            path.push_back(r);
            r = m_parentOf[size_t(r)];
        }
        bool result = r < 0 || shown[size_t(r)] > 0;
        // Goes back down from the topmost record, so each one builds on its parent's result. Below
        // a hidden ancestor the filter is not called at all.
        for (auto at = path.rbegin(); at != path.rend(); ++at) {
            result = result && m_filter(*at);
            shown[size_t(*at)] = result ? 1 : 0;
        }
        // After a climb r stands at an ancestor, so the record asked for is the front of the path;
        // with an empty path r was decided already and has not moved.
        return shown[size_t(path.empty() ? r : path.front())] > 0;
    };
    for (int r = 0; r < count; ++r) {
        if (!isShown(r)) {
            // Row -1 makes IndexOfRecord return an invalid index for the hidden record.
            m_rowOf[size_t(r)] = -1;
            continue;
        }
        // A shown record's parent is shown too, so no row ends up under a hidden one. Records are
        // appended in table order, which makes the list's size before the append the record's row.
        std::vector<int> &siblings = m_parentOf[size_t(r)] < 0 ? m_roots : m_children[size_t(m_parentOf[size_t(r)])];
        m_rowOf[size_t(r)] = int(siblings.size());
        siblings.push_back(r);
    }
    SortSiblings();
}

void TKX_MemTableModel::SortSiblings()
{
    // The sort column outlives a change of columns, so it may lie beyond the present ones; the
    // table's order then stands.
    if (m_sortColumn < 0 || m_sortColumn >= columnCount() || m_rowOf.empty())
        return;
    // The keys once per record, then one stable sort per parent.
    const Column &column = m_columns[size_t(m_sortColumn)];
    const bool check = column.Kind == ColumnKind::Check;
    // Keys compare as text without regard to case: "10" comes before "9", and a date shown as
    // "02.01.2025" before "15.12.2024". A column that needs another order supplies SortText.
    std::vector<QString> keys(m_rowOf.size());
    for (size_t r = 0; r < keys.size(); ++r) {
        if (column.SortText) {
            keys[r] = column.SortText(int(r));
            continue;
        }
        // Row 0 is only a placeholder: data() looks at the record number and the column, so this
        // works for hidden records too. A check column gives "0" for unchecked and "2" for
        // checked.
        const QModelIndex at = createIndex(0, m_sortColumn, quintptr(r));
        keys[r] = check ? QString::number(at.data(Qt::CheckStateRole).toInt()) : at.data(Qt::DisplayRole).toString();
    }
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const auto order = [&](std::vector<int> &siblings) {
        std::stable_sort(siblings.begin(), siblings.end(), [&](int a, int b) {
            const int compared = keys[size_t(a)].compare(keys[size_t(b)], Qt::CaseInsensitive);
            // Descending turns the comparison round instead of reversing the result, so records
            // with equal keys keep their previous order in both directions.
            return descending ? compared > 0 : compared < 0;
        });
        // Rows must follow the new order at once, since IndexOfRecord and parent() build their
        // indexes from them.
        for (size_t row = 0; row < siblings.size(); ++row)
            m_rowOf[size_t(siblings[row])] = int(row);
    };
    order(m_roots);
    for (std::vector<int> &children : m_children)
        order(children);
}

void TKX_MemTableModel::sort(int column, Qt::SortOrder order)
{
    // A layout change rather than a reset lets views keep selection, current cell and expanded
    // branches.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    m_sortColumn = column;
    m_sortOrder = order;
    // The table's order can't be recovered from sorted lists, so it is read afresh. Otherwise only
    // the existing lists are rearranged, and an earlier sort still shows among equal keys until
    // the next reread.
    if (column < 0)
        ReadStructure();
    else
        SortSiblings();
    // The views' kept positions follow their records.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << IndexOfRecord(RecordOf(index), index.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const std::vector<int> &TKX_MemTableModel::ChildrenOf(int recNo) const
{
    return recNo < 0 ? m_roots : m_children[size_t(recNo)];
}

int TKX_MemTableModel::FieldOf(int column) const
{
    return column >= 0 && column < int(m_columnFields.size()) ? m_columnFields[size_t(column)] : -1;
}

int TKX_MemTableModel::RecordOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    // The internal id is the record number set by createIndex; row and column play no part in it.
    return int(index.internalId());
}

QModelIndex TKX_MemTableModel::IndexOfRecord(int recNo, int column) const
{
    if (recNo < 0 || recNo >= int(m_rowOf.size()) || m_rowOf[size_t(recNo)] < 0 || column < 0 || column >= columnCount())
        return {};
    return createIndex(m_rowOf[size_t(recNo)], column, quintptr(recNo));
}

int TKX_MemTableModel::FindRecord(const QString &field, const QVariant &value) const
{
    if (!m_table)
        return -1;
    const int f = m_table->FieldIndex(field);
    if (f < 0)
        return -1;
    // Filtered-out records are searched as well, so a record found here may still have no valid
    // index.
    for (int r = 0; r < int(m_rowOf.size()); ++r)
        if (m_table->ValueAt(r, f) == value)
            return r;
    return -1;
}

QModelIndex TKX_MemTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount() || (parent.isValid() && parent.model() != this))
        return {};
    const std::vector<int> &children = ChildrenOf(parent.isValid() ? RecordOf(parent) : -1);
    if (row < 0 || row >= int(children.size()))
        return {};
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex TKX_MemTableModel::parent(const QModelIndex &child) const
{
    const int recNo = RecordOf(child);
    if (recNo < 0 || recNo >= int(m_parentOf.size()))
        return {};
    // The parent index is in column 0, the only one that has children. For a root the stored -1
    // gives an invalid index, which is how Qt marks the top level.
    return IndexOfRecord(m_parentOf[size_t(recNo)], 0);
}

int TKX_MemTableModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_roots.size());
    // Only the first column has children, as tree views expect.
    if (parent.column() != 0)
        return 0;
    const int recNo = RecordOf(parent);
    return recNo >= 0 && recNo < int(m_children.size()) ? int(m_children[size_t(recNo)].size()) : 0;
}

int TKX_MemTableModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

QVariant TKX_MemTableModel::data(const QModelIndex &index, int role) const
{
    const int recNo = RecordOf(index);
    const int field = FieldOf(index.column());
    if (!m_table || recNo < 0 || recNo >= m_table->RecordCount())
        return {};
    // Roles that belong to the whole record are answered before the field check, so they also work
    // in a column without a field.
    if (role == RecordRole)
        return recNo;
    if (role == Qt::BackgroundRole) {
        const QColor background = m_rowBackground ? m_rowBackground(recNo) : QColor();
        return background.isValid() ? QVariant(background) : QVariant();
    }
    if (role == Qt::DecorationRole && index.column() == 0 && !m_iconField.isEmpty()) {
        // A number outside the icon list gives no icon and falls through to the column's own
        // decoration.
        const int at = m_table->ValueAt(recNo, m_table->FieldIndex(m_iconField)).toInt();
        if (at >= 0 && at < int(m_icons.size()))
            return m_icons[size_t(at)];
    }
    if (field < 0)
        return {};
    const QVariant value = m_table->ValueAt(recNo, field);
    const ColumnKind kind = m_columns[size_t(index.column())].Kind;
    switch (role) {
    case ValueRole:
        return value;
    case Qt::CheckStateRole:
        if (kind == ColumnKind::Check)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (kind == ColumnKind::Color && value.toInt() != -1) {
            QPixmap swatch(12, 12);
            swatch.fill(TColorToQColor(TColor(value.toInt())));
            return swatch;
        }
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A check column may name its state in words; its edit value stays the flag.
        if (const Column &column = m_columns[size_t(index.column())];
            column.Text && (kind != ColumnKind::Check || role == Qt::DisplayRole))
            return column.Text(recNo, value);
        switch (kind) {
        case ColumnKind::Check:
            // Without a Text function a check column shows no words beside its box.
            return role == Qt::EditRole ? value : QVariant();
        case ColumnKind::Color:
            return role == Qt::EditRole ? value : QVariant(ColorToString(TColor(value.toInt())));
        case ColumnKind::Date:
            return value.toDouble() > 0 ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), value.toDouble()) : QString();
        case ColumnKind::DateTime:
            return value.toDouble() > 0 ? FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value.toDouble())
                                        : QString();
        case ColumnKind::Text:
            return value.toString();
        }
        return {};
    default:
        return {};
    }
}

bool TKX_MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int recNo = RecordOf(index);
    const int field = FieldOf(index.column());
    // Applies the same rule as flags(), so a program calling setData directly can't write to a
    // cell the user couldn't edit.
    if (!m_table || recNo < 0 || field < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const ColumnKind kind = m_columns[size_t(index.column())].Kind;
    QVariant stored;
    if (kind == ColumnKind::Check) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        // Only the fully checked state counts as true; a partial check is stored as false.
        stored = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : QVariant(value.toBool());
    } else if (role == Qt::EditRole) {
        stored = value;
        if (const Column &column = m_columns[size_t(index.column())]; column.Parse) {
            const std::optional<QVariant> parsed = column.Parse(recNo, value);
            if (!parsed)
                return false;
            stored = *parsed;
        }
    } else {
        return false;
    }
    // An unchanged value counts as success but skips the runner and the table, so it triggers no
    // write-back.
    if (m_table->ValueAt(recNo, field) == stored)
        return true;
    // The write-back events of the table carry the value into the document.
    const auto write = [&] {
        // The table's cursor stays on this record afterwards. Post is called only if the table is
        // still editing or inserting once the value is set.
        m_table->MoveTo(recNo);
        m_table->SetValue(field, stored);
        if (m_table->GetState() == TKX_MemTable::dsEdit || m_table->GetState() == TKX_MemTable::dsInsert)
            m_table->Post();
    };
    // The lambda holds references to locals, so a runner must call it before returning and not
    // keep it for later. Afterwards the record count is compared with the one last read: 5 rows
    // read and 6 records now means a Reload, while an equal count signals only this record.
    if (m_editRunner)
        m_editRunner(write);
    else
        write();
    // A write-back may have refilled the table (a structural change): read it again then.
    if (int(m_rowOf.size()) != m_table->RecordCount())
        Reload();
    else
        RecordChanged(recNo);
    return true;
}

Qt::ItemFlags TKX_MemTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column &column = m_columns[size_t(index.column())];
    if (column.Editable && (!column.EditableAt || column.EditableAt(RecordOf(index))))
        flags |= column.Kind == ColumnKind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant TKX_MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return m_columns[size_t(section)].Header;
}

TKX_MemTableDelegate::TKX_MemTableDelegate(TKX_MemTableModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

const TKX_MemTableModel::Column *TKX_MemTableDelegate::PickColumn(const QModelIndex &index) const
{
    // An index of another model, such as a proxy's, gets no drop-down and is edited the default
    // way. The pointer returned leads into the model's columns and holds only until they are
    // replaced.
    if (index.model() != &m_model || index.column() < 0 || index.column() >= m_model.columnCount())
        return nullptr;
    const TKX_MemTableModel::Column &column = m_model.Columns()[size_t(index.column())];
    return column.PickList ? &column : nullptr;
}

QWidget *TKX_MemTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const TKX_MemTableModel::Column *column = PickColumn(index);
    if (!column)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    QStringList entries = column->PickList(m_model.RecordOf(index));
    const QString own = index.data(Qt::EditRole).toString();
    // With the own value in the list, setEditorData can select it. An empty value is not added, so
    // the box opens with nothing selected unless the list has an empty entry.
    if (!own.isEmpty() && !entries.contains(own))
        entries.prepend(own);
    box->addItems(entries);
    // Lets the popup show all entries without scrolling; the lower bound of 1 covers an empty
    // list.
    box->setMaxVisibleItems(std::max(1, int(entries.size())));
    // A pick is taken at once, as the user expects of a drop-down in a grid.
    connect(box, &QComboBox::activated, this, [this, box] { Q_EMIT const_cast<TKX_MemTableDelegate *>(this)->commitData(box); });
    return box;
}

void TKX_MemTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor); box && PickColumn(index)) {
        // A text that is not in the list gives -1 and clears the selection. Setting the index from
        // code does not emit activated, so filling the editor commits nothing.
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TKX_MemTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor); box && PickColumn(index)) {
        // With nothing selected the record keeps its value. A picked text goes through setData,
        // and so through the column's Parse, like a typed one.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void CommitOpenEditor(QAbstractItemView &view)
{
    const QModelIndex current = view.currentIndex();
    QWidget *editor = current.isValid() ? view.indexWidget(current) : nullptr;
    if (!editor)
        return;
    // Asks for the delegate of this very cell, since a view may have separate ones for rows or
    // columns. The view listens to its signals, so emitting them runs the usual commit and close.
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(current);
    // The commit has to come first, because it reads the value from the editor that closing gives
    // up.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor);
}
