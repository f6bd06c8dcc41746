#pragma once

#include "foundation/types.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_ChangesRecorderList;

// One recorded bar: its start, end and value before a change (the baseline) beside the ones it
// has now.
class TKX_ChangesRecorderItem
{
public:
    explicit TKX_ChangesRecorderItem(TKX_ChangesRecorderList *list) : List(list) {}

    // 4 when start and baseline start differ, plus 2 for the ends, plus 1 for the values.
    int ChangeFlags() const;

    TKX_ChangesRecorderList *List;
    TDateTime BaselineStart = 0;
    TDateTime BaselineEnd = 0;
    int BaselineValue = 0;
    TDateTime Start = 0;
    TDateTime End = 0;
    int Value = 0;
    double BarSerial = 0;
    QString BarText; // the bar's number text as shown
    QString Caption; // line breaks replaced by ", "
    int Layer = 0;
    int Tag1 = 0; // copied from the recorder when the item is made
    int Tag2 = 0;
    int Sentinel = -1;
};

// The changes recorder of a document: for the bars a mouse edit or a move with successors
// changes, it keeps what they were before beside what they are now, so that a view can list
// what a change did to linked bars. It acts only while enabled and records only while a
// recording runs; the document creates it with both switches off and nothing switches them on,
// so every entry point returns at once unless a caller enables it.
class TKX_ChangesRecorderList
{
public:
    explicit TKX_ChangesRecorderList(TKX_BarDocument *document);
    ~TKX_ChangesRecorderList();
    TKX_ChangesRecorderList(const TKX_ChangesRecorderList &) = delete;
    TKX_ChangesRecorderList &operator=(const TKX_ChangesRecorderList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }

    // Called before a bar is changed: takes its baseline.
    void BeginChange(TKX_BarNode *bar);
    // With the baseline flag set stores the bar's serial, start, end and value as the baseline
    // of the running change; without it forgets the running change.
    void TakeBaseline(TKX_BarNode *bar);
    // Records a changed bar; answers its item's index, -1 when nothing was recorded.
    int RecordBar(TKX_BarNode *bar);
    // Records the bar of the running change, ends the recording and reports its end.
    void EndChange();
    // After a save: ends the change, layer 0, no items.
    void Reset();
    // Frees all items (list callback with code 3).
    void Clear();
    // The item of that layer and bar serial; -1 when none.
    int IndexOfBar(int layer, double serial) const;
    TKX_ChangesRecorderItem *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }

    bool Enabled = false;
    bool Running = false;
    int Layer = 0;
    int Tag1 = 0;
    int Tag2 = 0;
    int BaselineSwitch = 0; // below 0 no baseline is stored
    std::function<void(int code, int index)> OnListChange;
    std::function<void(int kind, int index, TKX_ChangesRecorderItem *item)> OnItemChange;
    std::function<void(TKX_ChangesRecorderList *list)> OnEndRecording;

private:
    // The value the recorder keeps of a bar (its duration).
    static int ValueOf(const TKX_BarNode &bar);

    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_ChangesRecorderItem>> m_items;
    // Index of the items by (layer, bar serial): a move of a long chain records every bar.
    std::map<std::pair<int, double>, int> m_indexOf;
    double m_changeSerial = 0;
    TDateTime m_changeStart = 0;
    TDateTime m_changeEnd = 0;
    int m_changeValue = 0;
    TKX_BarNode *m_changeBar = nullptr;
    double m_changeBarSerial = 0; // to tell whether the bar of the change still exists
    bool m_takingBaseline = false;
};
