#pragma once

#include "document/timespace/time_space_item.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_TSCalendarHeader;

// TKX_BarDocument::GetPlanType of a time-space plan (profile type PT_TIMESPACE).
inline constexpr int kTimeSpacePlanType = 6;

// The time-space item of a bar of a document (null for none).
TKX_TimeSpaceItem *TimeSpaceItemOf(const TKX_BarNode &bar);

// The quantity a way column of the link kind shows (way start, way end, way length, otherwise
// the performance) as the item holds it. The item holds the way; the bar's value of the column
// keeps what the plan file kept of it, which is nothing in a plan whose items hold the way.
double WayQuantityOf(const TKX_TimeSpaceItem &item, int linkKind);

// The route (way range and unit) a plan file keeps as item 0 of its [TimeSpaceItems] section;
// false, with the route unchanged, when the file cannot be read or keeps none.
bool ReadPlanFileRoute(const QString &fileName, TKX_TimeSpaceItem &route);

// What the list asks of the diagram that shows it (the diagram lives in the views above the
// document): its selected item, and a new layout when items change.
class TKX_TimeSpaceView
{
public:
    virtual ~TKX_TimeSpaceView() = default;
    virtual TKX_TimeSpaceItem *SelectedTimeSpaceItem() const = 0;
    virtual void TimeSpaceItemsChanged() = 0;
    // The list is clearing its items: the selection goes.
    virtual void TimeSpaceItemsCleared() = 0;
    // The list (with its document) is going: the view must not reach it any more.
    virtual void TimeSpaceListGone() = 0;
};

// The document's time-space items in drawing order (item 0 rearmost), owning them, with the
// [TimeSpaceItems] section of the plan file.
class TKX_TimeSpaceList
{
public:
    explicit TKX_TimeSpaceList(TKX_BarDocument *document);
    ~TKX_TimeSpaceList();
    TKX_TimeSpaceList(const TKX_TimeSpaceList &) = delete;
    TKX_TimeSpaceList &operator=(const TKX_TimeSpaceList &) = delete;

    TKX_BarDocument *Document() const { return m_document; }
    TKX_TimeSpaceView *Diagram = nullptr;
    int ChangeCount = 0;
    bool Loading = false;

    int Count() const { return int(m_items.size()); }
    TKX_TimeSpaceItem *GetItem(int index) const;
    int IndexOfItem(const TKX_TimeSpaceItem *item) const;
    int Add(std::unique_ptr<TKX_TimeSpaceItem> item);
    // The first item of a bar (the one drawn and written); null for none.
    TKX_TimeSpaceItem *ItemOfBar(const TKX_BarNode *bar) const;
    TKX_TimeSpaceItem *AddBarItem(TKX_BarNode *bar);
    // A bar copied from another (TKX_BarNode::AssignFrom) takes the source's item: into the
    // target's own item, which keeps its place in the drawing order, or into a new one at the
    // front. The source may be a bar of the snapshot. Nothing when the source has no item.
    void CopyBarItem(const TKX_BarNode &source, TKX_BarNode &target);
    // The item of a bar of the snapshot becomes a shadow item: never drawn, written or found by
    // ItemOfBar; freed by FreeShadowItems (before the snapshot's bars go).
    void MarkShadowItems(const TKX_BarNode &bar);
    bool HasItemToCopy(const TKX_BarNode &bar) const;
    // The items of the bars given take the drawing order of the list given (a bar made anew
    // when the snapshot is put back brings its item at the front); the places of the other
    // items stay as they are.
    void ArrangeBarItems(const std::vector<const TKX_BarNode *> &order);
    // The bar was given another serial (a bar put back from the snapshot takes its old one):
    // its items know it by that serial from now on.
    void RetieBar(const TKX_BarNode &bar);
    void AddMissingBarItems();
    void DeleteBarItems(const TKX_BarNode *bar);
    void FreeShadowItems();
    void Remove(TKX_TimeSpaceItem *item);
    // Drawing order: -1 stands for the diagram's selected item; new index 0 sends it to the
    // back, -99 to the front, anything else is a relative step.
    void MoveItem(int index, int newIndex);
    void Clear();
    // Frees items whose bar is gone and every later item of a bar that has one already.
    void DropOrphans();

    // A bar was split into two pieces (the first may be the bar itself, split again as a piece):
    // the first piece runs from where the bar's work starts to where it is at the end of the
    // first piece, the second from there to the bar's way end. Pieces without an item get one.
    void SplitWay(TKX_BarNode &owner, TKX_BarNode &first, TKX_BarNode &second, bool firstReused);

    // The project's way range (the plan header's project item; 0 when not positive).
    double ProjectWayStart() const;
    double ProjectWayEnd() const;
    TKX_TimeSpaceItem *ProjectItem() const;
    // The diagram's settings and the project item, kept with the plan (the plan header shows a
    // copy of them).
    TKX_TSCalendarHeader &Settings() const { return *m_settings; }
    void Changed();

    // ---- plan file ----
    // Lines of [TimeSpaceItems] without the header line (up to the section's end); the project
    // item (number 0) goes to the plan header. Bars are found by serial.
    void ReadSection(const QStringList &lines);
    // The section with its header and closing empty line; with bars given, only their items
    // and no project item (the clipboard).
    void WriteSection(QStringList &lines, const std::vector<const TKX_BarNode *> *bars = nullptr) const;
    // Key lines met before the first item, kept as they stand.
    QStringList LeadingKeys;

private:
    // Per item: its bar is gone, or an earlier item has the same bar.
    std::vector<bool> OrphanMarks() const;

    // The items were removed or reordered: the lookup by bar is made again.
    void RebuildBarLookup();

    TKX_BarDocument *m_document;
    std::unique_ptr<TKX_TSCalendarHeader> m_settings;
    std::vector<std::unique_ptr<TKX_TimeSpaceItem>> m_items;
    // The first item of each bar, so that the table's way cells find a bar's item without a
    // walk over the list for every bar. Kept up to date by every change of the list, so that
    // reading it changes nothing.
    QHash<const TKX_BarNode *, TKX_TimeSpaceItem *> m_byBar;
    // The same for the snapshot's bars and their shadow items.
    QHash<const TKX_BarNode *, TKX_TimeSpaceItem *> m_shadowByBar;
};
