#pragma once

#include "document/plan/book_mark.h"
#include "foundation/types.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_RowBookList;
class TKX_TextFile;

// A bookmark on a document row. A bound bookmark is registered at its row in every layer (the
// rows point to it); the bookmark unties those pointers when it goes.
class TKX_RowBookMark : public TKX_BookMark
{
public:
    TKX_RowBookMark(TKX_RowBookList &list, const QString &name, int rowFrom, int rowTo, TColor color);
    ~TKX_RowBookMark() override;

    TKX_RowBookList &List() const { return *m_list; }
    TKX_BarDocument *Document() const override;
    int RowFrom() const { return m_rowFrom; }
    int RowTo() const { return m_rowTo; }
    // Moves the bookmark to another free row; refused (OnColRowBookError) when the row is taken.
    void SetRowFrom(int row);
    // Nothing for an unchanged value or a row above RowCount.
    void SetRowTo(int row);
    // Stores both rows without any check or registration (rows that moved with their bookmark).
    void SetRowsValue(int rowFrom, int rowTo)
    {
        m_rowFrom = rowFrom;
        m_rowTo = rowTo;
    }

    // Registers the bookmark at its row in every layer / clears the rows that point to it.
    void Register();
    void Unregister();

    // The 8 x 8 marker the activity table draws in the row's fixed cell: a silver square with a
    // triangle in the colour the bookmark had when it was added bound to its row.
    const QImage &Marker() const { return m_marker; }
    void DrawMarker();

    // The section "[RowBook<index>]": RowFrom, RowTo and the common keys.
    int WriteSection(TKX_TextFile &file, int index) const;
    // Applies RowFrom, RowTo or a common key (key in upper case).
    void ReadKey(const QString &key, const QString &value);

private:
    TKX_RowBookList *m_list;
    int m_rowFrom;
    int m_rowTo;
    QImage m_marker;
};

// The row bookmarks of a document; owns them.
class TKX_RowBookList
{
public:
    explicit TKX_RowBookList(TKX_BarDocument *document);
    ~TKX_RowBookList();
    TKX_RowBookList(const TKX_RowBookList &) = delete;
    TKX_RowBookList &operator=(const TKX_RowBookList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    TColor DefaultColor = 255;
    QString NamePrefix;
    // Suppresses the list events and OnColRowBookError while the list is filled in bulk.
    bool Quiet = false;

    // Adds a bookmark; true when a bound bookmark was added. An unbound one is added without
    // registration and answers false; a bound one on a taken row is refused (unless loading)
    // and changes nothing. The row is decided by the chart's active layer, without a chart by
    // the document's.
    bool AddBookmark(const QString &name, int rowFrom, int rowTo, TColor color, bool unbound);
    // Deletes the bookmark whose first row is row; nothing (and no change) when none is.
    void DeleteAt(int row);
    int IndexOfRow(int row) const;
    TKX_RowBookMark *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    void Clear();
    // Deletes the bookmarks whose rows lie outside the active layer's rows.
    void RemoveInvalid();
    // Deletes the bookmarks whose last row lies beyond rowCount; answers how many went.
    int RemoveBeyond(int rowCount);

    // ---- the plan-file section "[RowBook<n>]" -----------------------------------------------
    int WriteSection(TKX_TextFile &file, int index) const;
    // Applies one key line (key in upper case) of section number n; a number beyond the list
    // appends a placeholder bookmark at row RowCount - 1 that the keys then move (a refused
    // one ignores them).
    void ReadKey(int n, const QString &key, const QString &value);

private:
    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_RowBookMark>> m_items;
    // The bookmark the keys of section m_readSection go to (null: refused).
    int m_readSection = -1;
    TKX_RowBookMark *m_readTarget = nullptr;
};
