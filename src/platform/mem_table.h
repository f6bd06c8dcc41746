#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// Field types of an in-memory table.
enum class TKX_FieldType { Integer, AutoInc, Boolean, Float, Date, String };

struct TKX_FieldDef {
    QString Name;
    TKX_FieldType Type = TKX_FieldType::Integer;
    int Size = 0; // characters of a string field; longer texts are cut
};

// A small in-memory data set with a cursor, as the document window keeps for its tool windows:
// typed fields, records appended, edited and posted one at a time, an optional sort index, and
// events for write-back (field change, before and after post) and for bound views (data
// changed, unless the controls are disabled). Field names are found without regard to case.
//
// The cursor walks the records in index order (insertion order without an index). Setting a
// value in browse state starts editing the current record; Post ends it, Cancel undoes it.
class TKX_MemTable
{
public:
    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };

    explicit TKX_MemTable(std::vector<TKX_FieldDef> fields);

    // ---- structure ----------------------------------------------------------------------------
    int FieldCount() const { return int(m_fields.size()); }
    const TKX_FieldDef &Field(int index) const { return m_fields[size_t(index)]; }
    // -1 when the table has no such field.
    int FieldIndex(const QString &name) const;

    // ---- state ----------------------------------------------------------------------------------
    // Opening starts empty with the auto-increment counter at 1; closing drops every record.
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    State GetState() const { return m_state; }
    // Drops every record and keeps the table open.
    void EmptyTable();

    // ---- cursor -------------------------------------------------------------------------------
    int RecordCount() const { return int(m_order.size()); }
    // Position of the current record in index order; -1 when there is none.
    int RecNo() const { return m_current; }
    bool IsEmpty() const { return m_order.empty(); }
    void First();
    void Last();
    // False (and the cursor stays) at the end or the start.
    bool Next();
    bool Prior();
    // Moves to a position in index order (clamped); posts a pending edit first.
    void MoveTo(int recNo);
    // Moves to the first record (in index order) whose field equals the value; false and the
    // cursor stays when there is none.
    bool Locate(const QString &field, const QVariant &value);

    // ---- values of the current record ---------------------------------------------------------
    QVariant Value(int field) const;
    QVariant Value(const QString &field) const { return Value(FieldIndex(field)); }
    int AsInteger(const QString &field) const { return Value(field).toInt(); }
    bool AsBoolean(const QString &field) const { return Value(field).toBool(); }
    double AsFloat(const QString &field) const { return Value(field).toDouble(); }
    QString AsString(const QString &field) const { return Value(field).toString(); }
    // Sets a value (converted to the field's type, strings cut to size) of the current record,
    // starting an edit in browse state; OnFieldChange fires when the value changed. Nothing
    // without a current record or for an auto-increment field.
    void SetValue(int field, const QVariant &value);
    void SetValue(const QString &field, const QVariant &value) { SetValue(FieldIndex(field), value); }
    // A value of any record, by position in index order, without moving the cursor.
    QVariant ValueAt(int recNo, int field) const;

    // ---- editing ------------------------------------------------------------------------------
    // Appends an empty record (auto-increment fields numbered) and makes it current, in insert
    // state.
    void Append();
    void Edit();
    // BeforePost, then the record keeps its values (and its place in the index), AfterPost.
    void Post();
    // Undoes the edit, or drops the appended record.
    void Cancel();
    // Deletes the current record; the next one becomes current.
    void Delete();

    // ---- index --------------------------------------------------------------------------------
    // Orders the records by the fields (ascending, records of equal keys in insertion order); an
    // empty list goes back to insertion order. Unknown names are ignored.
    void SetIndexFields(const QStringList &fields);
    QStringList IndexFields() const { return m_indexNames; }

    // ---- bound views --------------------------------------------------------------------------
    // Nested; while disabled OnDataChange does not fire; the last EnableControls fires it once.
    void DisableControls() { ++m_disabled; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    // The field's value changed (field index).
    std::function<void(TKX_MemTable &table, int field)> OnFieldChange;
    std::function<void(TKX_MemTable &table)> BeforePost;
    std::function<void(TKX_MemTable &table)> AfterPost;
    // The records or the current record changed (field index, or -1 for more than one field).
    std::function<void(TKX_MemTable &table, int field)> OnDataChange;

private:
    using Record = std::vector<QVariant>;

    QVariant Converted(int field, const QVariant &value) const;
    bool Less(const Record &a, const Record &b) const;
    void Sort();
    // Takes the current record out of the order and puts it back at its index place.
    void Reposition();
    void CheckBrowse();
    void DataChanged(int field);

    std::vector<TKX_FieldDef> m_fields;
    std::vector<Record> m_records; // in insertion order; deleted ones are erased
    std::vector<int> m_order;      // record positions in index order
    std::vector<int> m_index;      // field indexes of the sort index
    QStringList m_indexNames;
    Record m_saved; // the record before Edit, for Cancel
    int m_current = -1;
    int m_nextAutoInc = 1;
    int m_disabled = 0;
    State m_state = dsInactive;
};
