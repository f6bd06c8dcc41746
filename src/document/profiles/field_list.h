#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <memory>
#include <vector>

class TKX_ProfilBarText;
class TKX_ProfilDef;
class TKX_ProfilField;

// An ordered list of columns that owns them: a column profile, or the printed columns of a
// print form. It counts its changes (modified while the counter is above 0) and keeps the
// list of the columns' bar texts that have a position (the texts belong to their columns).
class TKX_FieldList
{
public:
    TKX_FieldList();
    virtual ~TKX_FieldList();
    TKX_FieldList(const TKX_FieldList &) = delete;
    TKX_FieldList &operator=(const TKX_FieldList &) = delete;

    // The profile when this list is one, else null.
    virtual TKX_ProfilDef *AsProfil() { return nullptr; }
    virtual const TKX_ProfilDef *AsProfil() const { return nullptr; }

    int Count() const { return static_cast<int>(m_fields.size()); }
    // The column at a list index; null for a bad index.
    TKX_ProfilField *GetField(int index) const;
    int IndexOf(const TKX_ProfilField *column) const;

    // Appends the column and completes it: an empty internal name becomes "Spalte" plus the
    // first free number from the new list index + 1 on, an empty display name "<unbenannt>",
    // and a position of -1 a place at the end of its side (left columns push the right ones
    // one place up). A column whose bar text has a position joins the bar-text list. Counts
    // one change. Returns the column (null for a null argument).
    TKX_ProfilField *AddField(std::unique_ptr<TKX_ProfilField> column);
    // Frees all columns, the last first.
    void ClearFields();

    // Removes the first column whose display name equals the name exactly, unless it is fixed.
    // True when a column was removed; a refused or failed delete changes nothing.
    virtual bool DeleteByName(const QString &name);
    // Removes the first column whose internal name equals the name exactly, fixed or not.
    // True when a column was removed; otherwise nothing changes.
    virtual bool DeleteByIntName(const QString &name);

    // First column whose internal or display name matches, compared ignoring case (a-z only).
    TKX_ProfilField *FindByIntName(const QString &name) const;
    TKX_ProfilField *FindByName(const QString &name) const;
    // First column with that link kind; null or -1 when none.
    TKX_ProfilField *FindByLink(int kind) const;
    int IndexOfLink(int kind) const;
    // First column with that position number; null when none.
    TKX_ProfilField *FindByPosition(int position) const;

    void Changed()
    {
        ++m_changeCount;
        NewColumnsStamp();
    }
    virtual bool IsModified() const { return m_changeCount > 0; }
    void ClearChanged() { m_changeCount = 0; }
    int ChangeCount() const { return m_changeCount; }
    // Differs from every earlier stamp of any list: taken anew whenever a column comes, goes,
    // moves or changes (the change count is cleared on saving, so it cannot tell that).
    quint64 ColumnsStamp() const { return m_columnsStamp; }
    void NewColumnsStamp();

    void SetUpdating(bool updating) { m_updating = updating; }
    bool IsUpdating() const { return m_updating; }

    // Appends a copy of every column of the other list (the list is not emptied first).
    void AssignFields(const TKX_FieldList &other);
    // True when every kind of the set is the link kind of some column (an empty set: true).
    bool HasAllLinks(std::initializer_list<int> kinds) const;
    // Sets each column's position to its list index (while updating); counts one change.
    void RenumberPositions();

    // The bar texts with a position, in column order of their adding (not owned).
    const std::vector<TKX_ProfilBarText *> &BarTexts() const { return m_barTexts; }

protected:
    // Takes a column out of the list and frees it.
    void RemoveAt(int index);
    // Exchanges the columns at two list indexes.
    void SwapFields(int a, int b);
    // A column is going away: untie every reference to it.
    virtual void ForgetField(TKX_ProfilField *column);
    // A column has just been appended.
    virtual void FieldAdded(TKX_ProfilField *) {}

    std::vector<std::unique_ptr<TKX_ProfilField>> m_fields;
    std::vector<TKX_ProfilBarText *> m_barTexts;

private:
    friend class TKX_ProfilField;
    bool m_updating = false;
    int m_changeCount = 0;
    quint64 m_columnsStamp = 0;
};
