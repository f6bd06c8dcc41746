/*
 * Keeps records in insertion order in m_records and sorts only m_order, a list of positions into
 * it; the cursor m_current is in turn an index into m_order. Reading a value therefore goes
 * cursor, order, record. Edits change the stored record directly, with a copy kept for Cancel, and
 * Post then moves the record to its sorted place. Moving the cursor, appending and changing the
 * index post a pending edit first, while Open, Close, EmptyTable and Delete drop it without the
 * post events.
 */
#include "platform/mem_table.h"

#include <algorithm>

TKX_MemTable::TKX_MemTable(std::vector<TKX_FieldDef> fields) : m_fields(std::move(fields)) {}

int TKX_MemTable::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// ---- state ---------------------------------------------------------------------------------------

void TKX_MemTable::Open()
{
    m_records.clear();
    m_order.clear();
    m_current = -1;
    // The sort index is left as it was set, so it also applies to the records appended after
    // reopening.
    m_nextAutoInc = 1;
    m_state = dsBrowse;
    DataChanged(-1);
}

void TKX_MemTable::Close()
{
    m_records.clear();
    m_order.clear();
    m_current = -1;
    m_state = dsInactive;
    DataChanged(-1);
}

void TKX_MemTable::EmptyTable()
{
    if (!Active())
        return;
    // The auto-increment counter runs on here, unlike in Open: if the last number was 7, the next
    // record gets 8.
    m_records.clear();
    m_order.clear();
    m_current = -1;
    m_state = dsBrowse;
    DataChanged(-1);
}

// ---- cursor --------------------------------------------------------------------------------------

void TKX_MemTable::First()
{
    MoveTo(0);
}

void TKX_MemTable::Last()
{
    MoveTo(RecordCount() - 1);
}

bool TKX_MemTable::Next()
{
    if (m_current < 0 || m_current + 1 >= RecordCount())
        return false;
    MoveTo(m_current + 1);
    return true;
}

bool TKX_MemTable::Prior()
{
    if (m_current <= 0)
        return false;
    MoveTo(m_current - 1);
    return true;
}

void TKX_MemTable::MoveTo(int recNo)
{
    // Posting comes first because it can move the current record within the order, and the
    // comparison with the target below needs the final cursor.
    CheckBrowse();
    // With five records, 9 becomes 4 and -3 becomes 0. The empty table is handled apart because
    // std::clamp must not get an upper bound below the lower one.
    const int target = m_order.empty() ? -1 : std::clamp(recNo, 0, RecordCount() - 1);
    if (target == m_current)
        return;
    m_current = target;
    DataChanged(-1);
}

bool TKX_MemTable::Locate(const QString &field, const QVariant &value)
{
    const int f = FieldIndex(field);
    if (f < 0)
        return false;
    // The value is converted as a stored one would be, so in a text field of size 4 a search for
    // "ABCDEF" finds "ABCD".
    const QVariant wanted = Converted(f, value);
    for (int i = 0; i < RecordCount(); ++i)
        if (m_records[size_t(m_order[size_t(i)])][size_t(f)] == wanted) {
            MoveTo(i);
            return true;
        }
    return false;
}

// ---- values --------------------------------------------------------------------------------------

QVariant TKX_MemTable::Value(int field) const
{
    return ValueAt(m_current, field);
}

QVariant TKX_MemTable::ValueAt(int recNo, int field) const
{
    // An unknown field name arrives as -1 and gives an invalid QVariant, which the typed getters
    // turn into 0, false or an empty text.
    if (recNo < 0 || recNo >= RecordCount() || field < 0 || field >= FieldCount())
        return QVariant();
    return m_records[size_t(m_order[size_t(recNo)])][size_t(field)];
}

// A null or unreadable value becomes the type's default (0, false, empty text), so new records
// hold defaults, not nulls.
QVariant TKX_MemTable::Converted(int field, const QVariant &value) const
{
    const TKX_FieldDef &def = m_fields[size_t(field)];
    switch (def.Type) {
    case TKX_FieldType::Integer:
    case TKX_FieldType::AutoInc:
        return QVariant(value.toInt());
    case TKX_FieldType::Boolean:
        return QVariant(value.toBool());
    case TKX_FieldType::Float:
    case TKX_FieldType::Date:
        return QVariant(value.toDouble());
    case TKX_FieldType::String: {
        const QString text = value.toString();
        return QVariant(def.Size > 0 ? text.left(def.Size) : text);
    }
    }
    return value;
}

void TKX_MemTable::SetValue(int field, const QVariant &value)
{
    if (m_current < 0 || field < 0 || field >= FieldCount() ||
        m_fields[size_t(field)].Type == TKX_FieldType::AutoInc)
        return;
    // The edit starts before the values are compared, so setting an equal value also leaves the
    // table in edit state, though without a change event.
    if (m_state == dsBrowse)
        Edit();
    QVariant &slot = m_records[size_t(m_order[size_t(m_current)])][size_t(field)];
    const QVariant converted = Converted(field, value);
    if (slot == converted)
        return;
    // Stored before the handler runs, so the handler reads the new value. If it sets the same
    // value again, the comparison above ends the recursion.
    slot = converted;
    if (OnFieldChange)
        OnFieldChange(*this, field);
    DataChanged(field);
}

// ---- editing -------------------------------------------------------------------------------------

void TKX_MemTable::Append()
{
    if (!Active())
        return;
    CheckBrowse();
    Record record(m_fields.size());
    // A number is used up even if the record is cancelled: after 1 and 2, cancelling 2 makes the
    // next one 3.
    for (size_t i = 0; i < m_fields.size(); ++i)
        record[i] = m_fields[i].Type == TKX_FieldType::AutoInc ? QVariant(m_nextAutoInc++)
                                                               : Converted(int(i), QVariant());
    m_records.push_back(std::move(record));
    // The new record stays last, whatever the index says, until Post places it.
    m_order.push_back(int(m_records.size()) - 1);
    m_current = RecordCount() - 1;
    m_state = dsInsert;
    DataChanged(-1);
}

void TKX_MemTable::Edit()
{
    if (m_state != dsBrowse || m_current < 0)
        return;
    m_saved = m_records[size_t(m_order[size_t(m_current)])];
    m_state = dsEdit;
}

void TKX_MemTable::Post()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // The state is still edit or insert here, so the handler can set further values as part of the
    // same edit.
    if (BeforePost)
        BeforePost(*this);
    // The handler may have cancelled or posted already.
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    m_state = dsBrowse;
    m_saved.clear();
    // Done before AfterPost, so that handler finds the cursor at the record's final place.
    Reposition();
    if (AfterPost)
        AfterPost(*this);
}

void TKX_MemTable::Cancel()
{
    if (m_state == dsEdit) {
        m_records[size_t(m_order[size_t(m_current)])] = m_saved;
        m_saved.clear();
        m_state = dsBrowse;
        DataChanged(-1);
    } else if (m_state == dsInsert) {
        // The appended record is still last in the order, so Delete leaves the cursor on the new
        // last record, not on the one that was current before Append.
        m_state = dsBrowse;
        Delete();
    }
}

void TKX_MemTable::Delete()
{
    if (m_current < 0 || !Active())
        return;
    if (m_state == dsEdit)
        m_state = dsBrowse;
    const int position = m_order[size_t(m_current)];
    m_records.erase(m_records.begin() + position);
    m_order.erase(m_order.begin() + m_current);
    // Erasing shifts the later records down by one, so their positions must follow: deleting
    // record 0 from the order 2, 0, 1 leaves 2, 1, which becomes 1, 0.
    for (int &p : m_order)
        if (p > position)
            --p;
    m_state = dsBrowse;
    // After the last record is deleted the cursor steps back one, reaching -1 when the table is
    // empty.
    if (m_current >= RecordCount())
        m_current = RecordCount() - 1;
    DataChanged(-1);
}

void TKX_MemTable::CheckBrowse()
{
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
}

// ---- index ---------------------------------------------------------------------------------------

void TKX_MemTable::SetIndexFields(const QStringList &fields)
{
    // A pending record must be placed by the old index, as the order is still sorted by it.
    CheckBrowse();
    m_index.clear();
    m_indexNames.clear();
    for (const QString &name : fields) {
        const int f = FieldIndex(name);
        if (f >= 0) {
            m_index.push_back(f);
            m_indexNames << m_fields[size_t(f)].Name;
        }
    }
    // Sorting changes the order but not the record positions, so the position identifies the
    // current record afterwards.
    const int record = m_current >= 0 ? m_order[size_t(m_current)] : -1;
    Sort();
    if (record >= 0)
        m_current = int(std::find(m_order.begin(), m_order.end(), record) - m_order.begin());
    DataChanged(-1);
}

bool TKX_MemTable::Less(const Record &a, const Record &b) const
{
    // The first field that differs decides: with two index fields, (1, 5) comes before (1, 7)
    // through the second.
    for (int f : m_index) {
        const QVariant &x = a[size_t(f)];
        const QVariant &y = b[size_t(f)];
        const QPartialOrdering order = QVariant::compare(x, y);
        if (order == QPartialOrdering::Less)
            return true;
        if (order == QPartialOrdering::Greater)
            return false;
    }
    return false;
}

void TKX_MemTable::Sort()
{
    // Starting from insertion order lets the stable sort keep equal keys in that order, and is
    // already the result when there is no index.
    m_order.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        m_order[i] = int(i);
    if (m_index.empty())
        return;
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](int a, int b) { return Less(m_records[size_t(a)], m_records[size_t(b)]); });
}

void TKX_MemTable::Reposition()
{
    if (m_index.empty() || m_current < 0)
        return;
    const int record = m_order[size_t(m_current)];
    // Only this record can be out of place; without it the rest is sorted, which the binary search
    // below requires.
    m_order.erase(m_order.begin() + m_current);
    // After the records of equal keys that were inserted before it, before those inserted later.
    const auto place = std::partition_point(m_order.begin(), m_order.end(), [&](int other) {
        const Record &mine = m_records[size_t(record)];
        const Record &theirs = m_records[size_t(other)];
        return Less(theirs, mine) || (!Less(mine, theirs) && other < record);
    });
    // Taken before the insert, which may invalidate the iterator. With equal keys in records 0, 1
    // and 2 and record 1 current, the search passes 0 and stops at 2, so the cursor becomes 1.
    m_current = int(place - m_order.begin());
    m_order.insert(place, record);
    DataChanged(-1);
}

// ---- views ---------------------------------------------------------------------------------------

void TKX_MemTable::EnableControls()
{
    if (m_disabled == 0)
        return;
    // Changes made meanwhile are not queued; one event with -1 stands for them. After two
    // disables, the first enable only lowers the count to 1.
    if (--m_disabled == 0)
        DataChanged(-1);
}

void TKX_MemTable::DataChanged(int field)
{
    if (m_disabled == 0 && OnDataChange)
        OnDataChange(*this, field);
}
