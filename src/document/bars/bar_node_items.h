#pragma once

#include "calendar/day_node.h"
#include "document/bars/bar_search_list.h"
#include "document/core/schedule_result.h"
#include "foundation/address_table.h"
#include "foundation/serial_run.h"
#include "foundation/slot_pool.h"
#include "foundation/types.h"

#include <QString>

#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_BarServices;
class TKX_CalendarLayer;
class TKX_DayList;
class TKX_LinkServices;
class TKX_ProfilDef;
struct TKX_BarTextTemplate;
struct TKX_FieldSlot;

// What a new bar of a collection takes from its layer, document and profile, gathered on the
// document's thread: a bar made from it reads nothing of them, so it may be made on any thread.
struct TKX_NewBarDefaults {
    // A collection of no layer gives a bar's own defaults.
    int RowHeight = 0;
    TColor Color = 0;
    bool ShowBuffer = true;
    bool ShowMultiBarText = false;
    QString Currency;
    // Kept by the bar's values as their owners, not read while the bar is made; null for a bar
    // of no document.
    TKX_BarDocument *Document = nullptr;
    TKX_ProfilDef *Profile = nullptr;
    // The layout of the profile's columns and the template of its bar texts, shared and never
    // changed; null without a document, the template also when the profile has no bar texts.
    std::shared_ptr<const std::vector<TKX_FieldSlot>> Columns;
    std::shared_ptr<const TKX_BarTextTemplate> BarTexts;
};

// The bars of one layer. The collection owns its bars; everything else holds plain pointers
// that the bar unties when it goes.
class TKX_BarNodeItems
{
public:
    // layer may be null for a free-standing collection (tests, snapshots).
    explicit TKX_BarNodeItems(TKX_CalendarLayer *layer);
    ~TKX_BarNodeItems();
    TKX_BarNodeItems(const TKX_BarNodeItems &) = delete;
    TKX_BarNodeItems &operator=(const TKX_BarNodeItems &) = delete;

    TKX_CalendarLayer *Layer() const { return m_layer; }

    // Services of the links and of the bars' counterparts, set by the document; without them a
    // bar behaves as one that has no links, labels or counterparts.
    void SetLinkServices(TKX_LinkServices *services) { m_linkServices = services; }
    TKX_LinkServices &LinkServices() const;
    void SetBarServices(TKX_BarServices *services) { m_barServices = services; }
    TKX_BarServices &BarServices() const;

    // The working-day list the bars schedule on: the one set here (a plan's snapshot, a test),
    // else the document's.
    TKX_DayList *DayList() const;
    void SetDayList(TKX_DayList *days) { m_dayList = days; }

    // ---- items ------------------------------------------------------------------------------
    TKX_BarNode *AddBar();
    // AddBar in two steps: a bar made for this collection but not in it yet, with what it takes
    // from the layer, document and profile, and that bar added at the end, with its serial: the
    // clock's, or the given one where it is free (as if set right after; 0: none given).
    std::unique_ptr<TKX_BarNode> MakeBarApart();
    // What a bar made now takes (on the document's thread), and a bar made from it: that reads
    // nothing of the collection, layer, document or profile, and is safe on any thread.
    TKX_NewBarDefaults NewBarDefaults() const;
    std::unique_ptr<TKX_BarNode> MakeBarApart(const TKX_NewBarDefaults &defaults);
    TKX_BarNode *AddBarMadeApart(std::unique_ptr<TKX_BarNode> bar, double serial = 0);
    int Count() const { return static_cast<int>(m_items.size()); }
    TKX_BarNode *GetItem(int index) const;
    int IndexOfBar(const TKX_BarNode *bar) const;
    bool Contains(const TKX_BarNode *bar) const { return IndexOfBar(bar) >= 0; }
    // Frees one bar (its destructor unties it from everything).
    void DeleteBar(TKX_BarNode *bar);
    // Frees every bar. A plan that closes hands its bars, once untied, to a pool thread to free
    // (TKX_ReleaseLater): nobody reaches them any more.
    void ClearBars(bool releaseLater = false);
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    TKX_BarNode *FindByRow(int row) const;
    TKX_BarNode *FindBySerial(double serial) const;
    bool IsSerialUsed(double serial) const
    {
        return m_serialRun.Contains(serial) ||
               (!m_serials.empty() && serial <= m_hashedGreatest && m_serials.count(serial) > 0);
    }
    // The first free serial from start: each pass that meets a taken serial moves the candidate
    // on by the number of the pass times 0.000005 days (about 0.43 s).
    double NextFreeSerial(double start);
    TKX_BarNode *GetEarliestBar() const;
    int GetCoordinationRow() const;

    // Hit test of the chart; list, when given, collects every hit.
    TKX_BarNode *FindBarAt(int row, std::vector<TKX_BarNode *> *list, TDateTime date, TDateTime date2, int x,
                           int y) const;
    // The date hits of FindBarAt's day search without a point (every bar of the row at the date,
    // with the same rules for bars of other layers and folded rows), found through the rows of
    // that number instead of the day's registrations: the cost is the row's bars, whatever the
    // plan's size. Hits are appended to list in layer order, each row's bars in list order.
    void FindRowBarsAt(int row, TDateTime date, std::vector<TKX_BarNode *> &list) const;

    // ---- scheduling switches of the layer ------------------------------------------------------
    // Set normally; cleared while a parent's dates are re-applied from its children, so that
    // setting the parent's dates then does not move the children again.
    bool ChildReapply = true;
    // Set while the document moves a selection of bars as a whole (no fixed-milestone question).
    bool SelectionMove = false;
    // Set while the chart selects bars in bulk (all bars, or all inside a dragged rectangle).
    bool BulkSelecting = false;
    // Set when a "Yes to all" answer switched the document's AutoWorkingStarts on; the chart
    // switches it off again at the end of its mouse action.
    bool AutoWorkingStartsByAnswer = false;

    // ---- hierarchy ------------------------------------------------------------------------------
    // The children of a bar at any depth, as the layer counts them (bars whose parent or
    // coordination bar it is, and below them the bars of child group, multi and coordination
    // bars), from an index of the parents. The index follows SetParentBar and
    // SetCoordinationBar; code that writes ParentBar or CoordinationBar directly calls
    // HierarchyChanged afterwards.
    void ChildBars(const TKX_BarNode *bar, std::vector<TKX_BarNode *> &list) const;
    // Earliest start of the dated children (0 when none) and latest end from the bar's own
    // start (the bar's own end without children), as the layer answers them.
    TDateTime ChildrenStart(const TKX_BarNode *bar) const;
    TDateTime ChildrenEnd(const TKX_BarNode *bar) const;
    // Sets the bar's start to ChildrenStart and then its end to ChildrenEnd, in one walk.
    void TakeChildrenSpan(TKX_BarNode *bar) const;
    void HierarchyChanged()
    {
        m_childIndexValid = false;
        StructureChanged();
    }
    // The bars whose parent or coordination bar the bar is, each once, in no fixed order; the
    // index is rebuilt when an entry no longer holds.
    const std::vector<TKX_BarNode *> &DirectChildren(const TKX_BarNode *bar) const;
    // Moves a bar between members lists of the index (the setters call it after changing
    // ParentBar or CoordinationBar).
    void MemberMoved(TKX_BarNode *bar, const TKX_BarNode *from, const TKX_BarNode *to);
    // Counts up whenever a bar comes or goes, moves in the collection, or changes its row or its
    // parent: what is worked out from the collection's rows and hierarchy and kept for a while
    // (a scheduling operation's outline numbers) holds while the stamp stays.
    quint64 StructureStamp() const { return m_structureStamp; }
    void StructureChanged() { ++m_structureStamp; }

    // ---- day registrations --------------------------------------------------------------------
    // Each bar keeps the days it is registered on and the stamp of that registration (later
    // registrations take greater stamps); nothing in the collection grows per day, so that
    // registering a plan's bars costs no memory per day they cover. A day's list is gathered
    // when asked.
    // The bars registered on a day (by the day's date), in order of registration.
    std::vector<TKX_BarNode *> BarsOnDay(TDateTime day) const;
    // Days that hold at least one registration.
    int RegisteredDayCount() const;

    // Gives back the room the bar list and the serial index keep for more bars, once a plan's
    // bars came in bulk (reading a plan): their doubling left up to half of it unused.
    void ReleaseSpareRoom();

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // ---- selection --------------------------------------------------------------------------
    TKX_BarNode *CurrentBar = nullptr;
    void SelectAll();
    void UnselectCurrent();
    void DeselectAll();
    TKX_BarNode *GetFirstSelected() const;
    int GetSelectedCount() const;
    TKX_BarNode *GetEarliestSelected() const;
    TKX_BarNode *GetLatestSelected() const;
    bool HasSelectedCalendarDayBar() const;
    // Moves the selected bars by rows and days (the move with successors itself belongs to the
    // link services). Answers the first refusal among the moves; no refusal stands afterwards.
    // A caller that has just listed the selected bars in the collection's order hands them in
    // (`selected`): a move of dates alone then walks them instead of the whole collection.
    TKX_ScheduleResult MoveSelectedBars(int rowOffset, int moveMode, double days, int moveFlags,
                                        TKX_DurationType durationType,
                                        const std::vector<TKX_BarNode *> *selected = nullptr);

    // ---- SiGe and Unterlage entries ---------------------------------------------------------
    // Where an entry sent by the health-and-safety program belongs. The caller appends the
    // entry's new bar before it searches; the last bar of the collection is therefore never a
    // candidate. Comparisons use the plain texts of the key columns, case-sensitive.
    bool Searching = false;
    TKX_BarSearchList SearchList;
    bool StartSiGeSearch(const QString &trade, const QString &activity, const QString &hazard);
    bool StartUnterlageSearch(const QString &plant, const QString &component, const QString &work,
                              const QString &hazard);
    void EndSiGeSearch();
    void EndUnterlageSearch();
    // gridRow comes in as the table's current row and goes out as the table row to use; here
    // tells whether the entry may be stored in the current row.
    void FindSiGeInsertPosition(const QString &trade, const QString &activity, const QString &hazard,
                                int &gridRow, bool &here, QString &path, TKX_BarNode *&parent);
    void FindUnterlageInsertPosition(const QString &plant, const QString &component, const QString &work,
                                     const QString &hazard, int &gridRow, bool &here, QString &path,
                                     TKX_BarNode *&parent);
    // Defaults for a new entry: the trade (plant) text of the last bar of the nearest row with
    // bars above the row shown at the table row gridRow; empty when there is none.
    void GetPreviousSiGeTrade(int gridRow, QString &text) const;
    void GetPreviousUnterlagePlant(int gridRow, QString &text) const;

    // ---- undo of a refused date change -------------------------------------------------------
    // While a journal is open, every bar whose dates a setter is about to change first records
    // its start, end, durations and duration type (once). A refused change restores all of them,
    // the successors it pushed included. Journals nest; the outermost one owns the records.
    void OpenJournal();
    void CloseJournal();
    bool JournalOpen() const { return m_journalDepth > 0; }
    // True when a bar with links had its dates recorded in the open journal: only then can
    // the operation have made a link conflict.
    bool JournalTouchesLinks() const { return m_journalLinked > 0; }
    // Puts every recorded bar back to its recorded dates (the journal stays open, emptied).
    void RestoreJournal();

    // ---- group spans held while several bars move as one ---------------------------------------
    // A group takes the span of its members after each member's date change: while many of its
    // members move in one action (a move with successors, a move of the selected bars), that is
    // one walk over the whole group for every member moved, and each of those steps sets the
    // group's dates (and checks the layer's links) while its members stand half moved, which
    // can leave it an end its members no longer give it and its successors late. While a hold
    // is open, a group that nothing but its members' dates reach (no links, no coordination
    // bar, not itself moving or selected) is noted instead and takes its span once, when the
    // outermost hold ends, from where all its members stand.
    void HoldGroupSpans() { ++m_groupSpansHeld; }
    void ReleaseGroupSpans();
    // Forgets the groups noted so far (the hold stays open).
    void DropGroupSpans() { m_heldGroups.clear(); }
    // Notes the group for the end of the hold: false when no hold is open or the group must
    // take its span at once.
    bool DeferGroupSpan(TKX_BarNode *group);
    // A bar that goes is no longer noted.
    void ForgetHeldGroup(const TKX_BarNode *bar);

private:
    friend class TKX_BarNode;
    struct DateState {
        TKX_BarNode *bar;
        TDateTime start;
        TDateTime end;
        int duration;
        int minutes;
        TKX_DurationType durationType;
    };
    void RecordDates(TKX_BarNode *bar);
    void ForgetJournalOf(const TKX_BarNode *bar);
    // The stamp of a new registration.
    quint64 RegisterDays() { return m_nextDayStamp++; }
    // Takes every bar of the collection out of the rows' bar lists at once (clearing).
    void LeaveRows();
    void RegisterSerial(TKX_BarNode *bar, double serial);
    void UnregisterSerial(TKX_BarNode *bar, double serial);
    // Moves bar at index one place towards the front.
    void SwapWithPrevious(int index);
    bool StartKeySearch(QString *keys, int keyCount, int firstKind, bool unterlage);
    void FindInsertPosition(const QString *keys, int keyCount, bool unterlage, int &gridRow, bool &here,
                            QString &path, TKX_BarNode *&parent);
    void GetPreviousText(int gridRow, bool unterlage, QString &text) const;

    TKX_CalendarLayer *m_layer;
    std::vector<std::unique_ptr<TKX_BarNode>> m_items;
    // The bars by serial: those that came in ascending order of serials (a plan's bars as they
    // are made or read) in a sorted run, the others hashed (a node is a third smaller than a
    // tree's, and nothing walks them in order). No hashed serial is greater than
    // m_hashedGreatest, so that a serial beyond it and the run's needs no lookup at all.
    TKX_SerialRun<TKX_BarNode> m_serialRun;
    double m_hashedGreatest = 0;
    std::unordered_multimap<double, TKX_BarNode *, std::hash<double>, std::equal_to<double>,
                            TKX_PoolAllocator<std::pair<const double, TKX_BarNode *>>>
        m_serials;
    quint64 m_nextDayStamp = 1;
    quint64 m_structureStamp = 0;
    // Direct members of each parent or coordination bar, in collection order: by the parent's
    // place in the collection (found without hashing), and by address for a parent that
    // belongs to another collection. A place holds 0 or 1 + the number of its list, so that a
    // bar without members costs four bytes (none while no bar of the collection has a parent)
    // instead of an empty list; a swap of two places swaps their numbers. The lists keep their
    // room from one build of the index to the next, and stay where they are while others are
    // added.
    mutable std::vector<quint32> m_childSlots;
    mutable std::vector<std::unique_ptr<std::vector<TKX_BarNode *>>> m_memberLists;
    mutable std::size_t m_memberListsUsed = 0;
    mutable std::unordered_map<const TKX_BarNode *, std::vector<TKX_BarNode *>> m_foreignChildren;
    mutable bool m_childIndexValid = false;
    void BuildChildIndex() const;
    // The members list of a parent; null when it has none listed and create is false.
    std::vector<TKX_BarNode *> *MembersOf(const TKX_BarNode *parent, bool create) const;
    // Where the last search for a free serial ended, so that bars made in one instant do not
    // walk the whole run of taken serials again. Valid while no serial was given up since.
    struct SerialSearch {
        bool valid = false;
        double start = 0;
        int pass = 0;
        double candidate = 0;
    } m_serialSearch;
    TKX_LinkServices *m_linkServices = nullptr;
    TKX_BarServices *m_barServices = nullptr;
    TKX_DayList *m_dayList = nullptr;
    int m_updateCount = 0;
    bool m_clearing = false;
    int m_journalDepth = 0;
    int m_journalLinked = 0;
    std::vector<DateState> m_journal;
    TKX_AddressTable<bool> m_journaled; // the bars in m_journal
    int m_groupSpansHeld = 0;
    std::vector<TKX_BarNode *> m_heldGroups; // in the order they were first noted
};

// Holds the group spans of a collection for the time of a scope (see HoldGroupSpans).
class TKX_GroupSpansHeld
{
public:
    explicit TKX_GroupSpansHeld(TKX_BarNodeItems &items) : m_items(items), m_exceptions(std::uncaught_exceptions())
    {
        m_items.HoldGroupSpans();
    }
    // A hold that ends by an exception drops what it noted: the action failed.
    ~TKX_GroupSpansHeld()
    {
        if (std::uncaught_exceptions() > m_exceptions && !m_released)
            m_items.DropGroupSpans();
        Release();
    }
    TKX_GroupSpansHeld(const TKX_GroupSpansHeld &) = delete;
    TKX_GroupSpansHeld &operator=(const TKX_GroupSpansHeld &) = delete;
    // Ends the hold before the scope does (once).
    void Release()
    {
        if (!m_released)
            m_items.ReleaseGroupSpans();
        m_released = true;
    }

private:
    TKX_BarNodeItems &m_items;
    int m_exceptions;
    bool m_released = false;
};

// Opens the collection's journal of date changes for the time of one setter call (journals
// nest; the outermost call owns the records).
class TKX_JournalScope
{
public:
    explicit TKX_JournalScope(TKX_BarNodeItems &items) : m_items(items) { m_items.OpenJournal(); }
    ~TKX_JournalScope() { m_items.CloseJournal(); }
    TKX_JournalScope(const TKX_JournalScope &) = delete;
    TKX_JournalScope &operator=(const TKX_JournalScope &) = delete;

private:
    TKX_BarNodeItems &m_items;
};
