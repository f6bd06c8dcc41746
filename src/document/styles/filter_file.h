#pragma once

#include "document/styles/filter_field.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarField;
class TKX_FilterFileList;

// A named bar filter of a column profile: conditions on the bars' column values, chained from
// left to right. Applied, it hides the rows of the active layer's bars that fail it (their
// groups stay visible when a member passes); switched off, it shows them again. The filter
// owns its conditions.
class TKX_FilterFile
{
public:
    explicit TKX_FilterFile(TKX_FilterFileList *list = nullptr);
    ~TKX_FilterFile();
    TKX_FilterFile(const TKX_FilterFile &) = delete;
    TKX_FilterFile &operator=(const TKX_FilterFile &) = delete;

    TKX_FilterFileList *List() const { return m_list; }
    // The document of the filter's list; null without one.
    TKX_BarDocument *Document() const;

    QString Name;
    QString ProfileFile; // file name of the column profile the filter belongs to

    int Count() const { return int(m_items.size()); }
    // Null out of range.
    TKX_FilterField *GetField(int index) const;
    // The first condition at that position; null when none.
    TKX_FilterField *GetFieldAtPosition(int position) const;
    // The condition added last; null when none.
    TKX_FilterField *LastField() const { return m_lastField; }
    TKX_FilterField *AddField(const QString &column, int position, bool varField, int connector,
                              const QString &value, quint8 op);
    // Frees the condition at the index; the conditions behind its position move up one place.
    void DeleteField(int index);
    // Number of conditions whose value is asked when the filter is applied.
    int GetVarFieldCount() const;
    // Copies name and profile file and appends copies of the other filter's conditions.
    void Assign(const TKX_FilterFile &other);
    void Clear();

    // True when a bar's column value passes the operator with the filter value. The bar's
    // text is the value's plain text (its raw text when that is empty); "contains" and "does
    // not contain" compare texts in any column, the other operators compare by the column's
    // data type (texts in upper case, whole and decimal numbers, dates, times; an empty number
    // counts as 0, a text that is no date or time as 0). A null value is an empty text.
    static bool Matches(const TKX_CalendarField *value, const QString &text, quint8 op);

    bool Active() const { return m_active; }
    // Stores the flag and applies the filter or switches it off.
    void SetActive(bool active);
    // Switches every other filter off, then hides the rows of the bars of the active layer
    // that fail the conditions; rows of bars that hold a passing bar stay shown.
    void Apply();
    // Shows the rows the filter hid, as they were.
    void Deactivate();

    // The result of the conditions for one bar's column values (true without conditions).
    bool Evaluate(const TKX_BarNode &bar) const;

private:
    TKX_FilterFileList *m_list;
    TKX_FilterField *m_lastField = nullptr;
    bool m_active = false;
    std::vector<std::unique_ptr<TKX_FilterField>> m_items;
};
