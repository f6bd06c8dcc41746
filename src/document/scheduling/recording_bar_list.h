#pragma once

#include "foundation/types.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TKX_BarNode;
class TKX_CalendarLayer;

// One bar's dates as they were when an interactive move started.
class TKX_RecordingBar
{
public:
    double Serial = 0;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    int Duration = 0;
    int DurationMinutes = 0; // kept too, so that a restore gives back every value a move touched
};

// The recorded bars of a layer: a failed move puts them back. At most one snapshot per serial.
class TKX_RecordingBarList
{
public:
    explicit TKX_RecordingBarList(TKX_CalendarLayer *layer = nullptr) : m_layer(layer) {}
    TKX_RecordingBarList(const TKX_RecordingBarList &) = delete;
    TKX_RecordingBarList &operator=(const TKX_RecordingBarList &) = delete;

    TKX_CalendarLayer *GetLayer() const { return m_layer; }

    // The bar's snapshot, made from its serial, start, end and duration when there is none.
    TKX_RecordingBar *Add(const TKX_BarNode &bar);
    // The snapshot with the bar's serial; null when none.
    TKX_RecordingBar *Find(const TKX_BarNode &bar) const;
    // A snapshot exists and the bar's start, end or duration differs from it.
    bool HasChanged(const TKX_BarNode &bar) const;
    // Puts the recorded dates back into the bars that still exist, without setters (the groups
    // above them take their children's span again), and sets the visit counters of the links of
    // the layer's bars back to 0.
    void Restore();
    // Frees all snapshots, last first.
    void Clear();

    int Count() const { return int(m_items.size()); }
    const TKX_RecordingBar *GetItem(int index) const;
    bool IsEmpty() const { return m_items.empty(); }

private:
    TKX_CalendarLayer *m_layer;
    std::vector<std::unique_ptr<TKX_RecordingBar>> m_items;
    std::unordered_map<double, TKX_RecordingBar *> m_bySerial;
};
