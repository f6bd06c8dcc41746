#pragma once

#include "calendar/day_node.h"
#include "document/plan/book_mark.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_ColBookList;
class TKX_TextFile;

// A bookmark on a day of the plan (a "column" of the chart). A bound bookmark is registered at
// the day of its DateFrom in the document's day list (the day points to it); it takes only its
// own registration away.
class TKX_ColBookMark : public TKX_BookMark, public TKX_DayMark
{
public:
    TKX_ColBookMark(TKX_ColBookList &list, const QString &name, TColor color, TDateTime dateFrom,
                    TDateTime dateTo);
    ~TKX_ColBookMark() override;

    TKX_ColBookList &List() const { return *m_list; }
    TKX_BarDocument *Document() const override;
    TDateTime DateFrom() const { return m_dateFrom; }
    TDateTime DateTo() const { return m_dateTo; }
    // Moves the bookmark to another day; refused (OnColRowBookError) when that day holds
    // another bookmark. Nothing for 0 or an unchanged date.
    void SetDateFrom(TDateTime date);
    // Nothing for an unchanged date.
    void SetDateTo(TDateTime date);
    // Stores both dates without any check (the whole plan moved by days); registration is the
    // caller's.
    void SetDatesValue(TDateTime dateFrom, TDateTime dateTo)
    {
        m_dateFrom = dateFrom;
        m_dateTo = dateTo;
    }

    // Registers the bookmark at its day when the day is free; takes its registration away.
    void Register();
    void Unregister();

    QString MarkName() const override { return Name(); }
    TColor MarkColor() const override { return Color(); }

    // The section "[ColBook<index>]": both dates as number and text, then the common keys.
    int WriteSection(TKX_TextFile &file, int index) const;
    // Applies a date (the text form read with the date format) or a common key (key in upper
    // case).
    void ReadKey(const QString &key, const QString &value, const QString &dateFormat);

private:
    TKX_DayNode *Day() const;

    TKX_ColBookList *m_list;
    TDateTime m_dateFrom;
    TDateTime m_dateTo;
};

// The date bookmarks of a document; owns them.
class TKX_ColBookList
{
public:
    explicit TKX_ColBookList(TKX_BarDocument *document);
    ~TKX_ColBookList();
    TKX_ColBookList(const TKX_ColBookList &) = delete;
    TKX_ColBookList &operator=(const TKX_ColBookList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    TColor DefaultColor = 255;
    QString NamePrefix;
    // Suppresses the list events and OnColRowBookError while the list is filled in bulk.
    bool Quiet = false;

    // Adds a bookmark; true when it was added bound. An unbound one is added without
    // registration; a bound one is refused when its day is taken (unless loading) or the plan
    // has no days. An empty name becomes the prefix and the index, colour -1 the default.
    bool AddBookmark(const QString &name, TColor color, TDateTime dateFrom, TDateTime dateTo, bool unbound);
    // Deletes the bookmark whose DateFrom is exactly the date; nothing (and no change) when
    // none is.
    void DeleteAt(TDateTime date);
    int IndexOfDate(TDateTime date) const;
    TKX_ColBookMark *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    void Clear();
    // Deletes the bookmarks whose start or end day lies outside the project frame.
    void RemoveInvalid();
    // Deletes the bookmarks whose DateFrom lies outside the days from start to end; answers how
    // many went.
    int RemoveOutside(TDateTime start, TDateTime end);
    // Registers every bound bookmark at its day again (after the day list was rebuilt); a day
    // keeps the first bookmark that claims it.
    void RegisterAll();
    // Moves every bookmark by whole days (registrations follow).
    void ShiftByDays(int days);

    // ---- the plan-file section "[ColBook<n>]" -----------------------------------------------
    int WriteSection(TKX_TextFile &file, int index) const;
    // Applies one key line (key in upper case) of section number n; a number beyond the list
    // appends a placeholder bookmark that the keys then move (a refused one ignores them).
    // Text dates are read with the date format given.
    void ReadKey(int n, const QString &key, const QString &value, const QString &dateFormat);

private:
    bool IsLoading() const;
    void Changed() const;

    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_ColBookMark>> m_items;
    // The bookmark the keys of section m_readSection go to (null: refused).
    int m_readSection = -1;
    TKX_ColBookMark *m_readTarget = nullptr;
};
