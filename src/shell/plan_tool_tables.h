#pragma once

#include "foundation/types.h"
#include "platform/mem_table.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;

// The four in-memory tables that a document window keeps for the tool windows and the bar
// dialogs: its document's layers, bookmarks, background shapes and dated bars. The tool windows
// show the tables; edits of the tables are written back into the document field by field. Each
// table has a guard that is set while it is filled, so that the values being filled are not
// written back.
class TKX_PlanToolTables
{
public:
    // Bookmark record types.
    enum BookmarkType { btDate = 3, btRowByNumber = 4, btGroup = 5, btRowByTitle = 6 };

    explicit TKX_PlanToolTables(TKX_BarDocument &document);
    ~TKX_PlanToolTables();
    TKX_PlanToolTables(const TKX_PlanToolTables &) = delete;
    TKX_PlanToolTables &operator=(const TKX_PlanToolTables &) = delete;

    TKX_MemTable &LayerTable() { return m_layers; }
    TKX_MemTable &BookmarkTable() { return m_bookmarks; }
    TKX_MemTable &ShapeTable() { return m_shapes; }
    TKX_MemTable &BarNodeTable() { return m_barNodes; }
    // The pictures of the bar node table's "ImageIndex".
    const std::vector<QImage> &BarNodeImages() const { return m_barImages; }

    // ---- layers ---------------------------------------------------------------------------------
    void FillLayerTable();
    // Sets "Active" of a layer's record; false when the layer has none.
    bool SetLayerActive(int layerIndex, bool active);
    // The active mark moves: the old layer's record is cleared first, the new one's set only when
    // that worked (or there was no old layer).
    void MoveActiveMark(int oldLayerIndex, int newLayerIndex);

    // ---- bookmarks ------------------------------------------------------------------------------
    void FillBookmarkTable();
    // Appends one bookmark record and answers its "ID"; -1 while the table is closed.
    int AddBookmarkRow(int parentId, int type, int row, TDateTime date, const QString &caption, int index);

    // ---- shapes ---------------------------------------------------------------------------------
    // Rebuilds the table, staying on the current shape when the count did not change.
    void FillShapeTable();
    // Reads rows and dates of every shape again (the document may have clamped or moved them).
    void RefreshShapeRows();

    // ---- bars -----------------------------------------------------------------------------------
    // Rebuilds the bar node table when the document changed since the last fill (or it was
    // invalidated): from the bars given, else from every layer but the target/actual layer.
    // Answers the record count.
    int FillBarNodeTable(const std::vector<TKX_BarNode *> *bars = nullptr);
    // Appends a record for a dated bar to a table of the bar node fields.
    void AppendBarNodeRow(TKX_MemTable &table, const TKX_BarNode &bar);
    // The same with the bar's outline number taken already.
    void AppendBarNodeRow(TKX_MemTable &table, const TKX_BarNode &bar, const QString &outline);
    // Gives the bar's record a new picture.
    void UpdateBarNodeImage(const TKX_BarNode &bar);
    // Draws the picture of the bar's kind in its colour, adds it and answers its index.
    int AddBarNodeImage(const TKX_BarNode &bar);
    // "<outline number>. <caption>", the caption's line breaks shown as ", ".
    QString GetBarNodeCaption(const TKX_BarNode &bar) const;
    void InvalidateBarNodeTable() { m_barNodeStampValid = false; }
    // Rebuilt fills of the bar node table so far.
    int BarNodeFillCount() const { return m_barNodeFills; }

    // ---- pausing ----------------------------------------------------------------------------------
    // Between BeginUpdate and EndUpdate (nested) the fills of the layer, bookmark and shape tables
    // are held back, and with them the refreshes of the tool windows showing them; the last
    // EndUpdate makes each held fill once. A long change (an undo that reads the plan back, a bulk
    // command that changes many rows) so refreshes every tool window once, at its end.
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    bool Updating() const { return m_updating > 0; }

    // The tool window showing a table refreshes itself after a fill.
    std::function<void()> OnLayerTableFilled;
    std::function<void()> OnBookmarkTableFilled;
    std::function<void()> OnShapeTableFilled;

private:
    void LayerFieldChanged(int field);
    void BookmarkFieldChanged(int field);
    void BookmarkBeforePost();
    void ShapeFieldChanged(int field);
    void ShapeAfterPost();

    TKX_BarDocument &m_document;
    TKX_MemTable m_layers;
    TKX_MemTable m_bookmarks;
    TKX_MemTable m_shapes;
    TKX_MemTable m_barNodes;
    std::vector<QImage> m_barImages;

    bool m_fillingLayers = false;
    bool m_fillingBookmarks = false;
    bool m_writingBookmark = false;
    bool m_fillingShapes = false;
    bool m_fillingBarNodes = false;
    int m_updating = 0;
    bool m_heldLayers = false;
    bool m_heldBookmarks = false;
    bool m_heldShapes = false;

    // What the bar node table was filled from: the document's change count and file date (a
    // save resets the count, so the count alone could meet an old fill again).
    bool m_barNodeStampValid = false;
    int m_barNodeChangeCount = 0;
    TDateTime m_barNodeFileDate = 0;
    int m_barNodeFills = 0;
};

// Holds back the fills of a document window's tool tables for its lifetime (see BeginUpdate).
class TKX_ToolTablesPause
{
public:
    explicit TKX_ToolTablesPause(TKX_PlanToolTables *tables) : m_tables(tables)
    {
        if (m_tables)
            m_tables->BeginUpdate();
    }
    ~TKX_ToolTablesPause()
    {
        if (m_tables)
            m_tables->EndUpdate();
    }
    TKX_ToolTablesPause(const TKX_ToolTablesPause &) = delete;
    TKX_ToolTablesPause &operator=(const TKX_ToolTablesPause &) = delete;

private:
    TKX_PlanToolTables *m_tables;
};
