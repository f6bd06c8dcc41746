/*
 * Keeps a before-and-after record of the bars touched by a running change. BeginChange stores the
 * baseline of one bar and starts the recording, RecordBar creates or refreshes one item per layer
 * number and bar serial, and EndChange records the starting bar last and then reports the end.
 * Items are only appended or cleared together, so the positions held in the lookup map stay valid
 * between clears.
 */
#include "document/scheduling/changes_recorder.h"

#include "document/plan/bar_document.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/scheduling/recording_bar_list.h"

#include <cmath>

// Compares exactly, without tolerance. A bar shifted by a day with its duration kept gives 4 + 2 =
// 6.
int TKX_ChangesRecorderItem::ChangeFlags() const
{
    int flags = 0;
    if (Start != BaselineStart)
        flags += 4;
    if (End != BaselineEnd)
        flags += 2;
    if (Value != BaselineValue)
        flags += 1;
    return flags;
}

TKX_ChangesRecorderList::TKX_ChangesRecorderList(TKX_BarDocument *document) : m_document(document) {}

TKX_ChangesRecorderList::~TKX_ChangesRecorderList() = default;

int TKX_ChangesRecorderList::ValueOf(const TKX_BarNode &bar)
{
    return bar.Duration;
}

void TKX_ChangesRecorderList::BeginChange(TKX_BarNode *bar)
{
    if (!Enabled)
        return;
    m_takingBaseline = true;
    TakeBaseline(bar);
    m_takingBaseline = false;
    m_changeBar = bar;
    // The serial is copied now because the bar may be gone by EndChange, when it could no longer
    // be read through the pointer.
    m_changeBarSerial = bar ? bar->Serial() : 0;
    Running = true;
}

void TKX_ChangesRecorderList::TakeBaseline(TKX_BarNode *bar)
{
    if (!Enabled)
        return;
    if (!m_takingBaseline || !bar) {
        m_changeSerial = 0;
        return;
    }
    m_changeSerial = bar->Serial();
    // A date whose whole-day part is zero or negative is stored as 0, so 0.75 becomes 0 while
    // 45000.5 keeps its time of day.
    m_changeStart = std::trunc(bar->StartDate) > 0 ? bar->StartDate : 0;
    m_changeEnd = std::trunc(bar->EndDate) > 0 ? bar->EndDate : 0;
    m_changeValue = ValueOf(*bar);
}

int TKX_ChangesRecorderList::RecordBar(TKX_BarNode *bar)
{
    if (!Enabled || !m_document || !Running || !bar)
        return -1;
    TKX_CalendarLayer *layer = bar->GetLayer();
    const bool isChangeBar = bar == m_changeBar;
    // While the layer's recording is empty, only the bar of the change gets past this test.
    if (layer && layer->Recording().IsEmpty() && !isChangeBar)
        return -1;
    if (bar->InLinks.empty() && bar->OutLinks.empty())
        return -1;
    // The key uses the recorder's own Layer number, not one read from the bar's layer.
    int index = IndexOfBar(Layer, bar->Serial());
    int kind = 2;
    TKX_ChangesRecorderItem *item = nullptr;
    if (index < 0) {
        kind = 1;
        auto made = std::make_unique<TKX_ChangesRecorderItem>(this);
        made->BarSerial = bar->Serial();
        bar->GetOutlineNumber(made->BarText);
        made->Caption = bar->GetCaption();
        made->Caption.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
        made->Layer = Layer;
        made->Tag1 = Tag1;
        made->Tag2 = Tag2;
        item = made.get();
        m_items.push_back(std::move(made));
        index = Count() - 1;
        m_indexOf.emplace(std::make_pair(item->Layer, item->BarSerial), index);
        // With a negative switch the baseline stays at zero, so any nonzero date or value counts
        // as changed.
        if (BaselineSwitch >= 0) {
            // The baseline is the bar's own: its snapshot when the move recorded it, the
            // baseline of the running change for the bar of that change, and otherwise (no
            // earlier value known) the values it has now. Another bar's snapshot never serves.
            const TKX_RecordingBar *own = layer ? layer->Recording().Find(*bar) : nullptr;
            if (own) {
                item->BaselineStart = own->StartDate;
                item->BaselineEnd = own->EndDate;
                item->BaselineValue = own->Duration;
            } else if (isChangeBar) {
                item->BaselineStart = m_changeStart;
                item->BaselineEnd = m_changeEnd;
                item->BaselineValue = m_changeValue;
            } else {
                item->BaselineStart = bar->StartDate;
                item->BaselineEnd = bar->EndDate;
                item->BaselineValue = ValueOf(*bar);
            }
        }
    } else {
        // A known item keeps its first baseline: a start going from 10 to 12 and then 15 is listed
        // as 10 against 15.
        item = m_items[size_t(index)].get();
    }
    item->Start = bar->StartDate;
    item->End = bar->EndDate;
    item->Value = ValueOf(*bar);
    // The bar of the change is reported as an item even when nothing differs; other unchanged bars
    // only raise the list callback.
    if (item->ChangeFlags() > 0 || isChangeBar) {
        if (OnItemChange)
            OnItemChange(kind, index, item);
    } else if (OnListChange) {
        OnListChange(1, index);
    }
    return index;
}

void TKX_ChangesRecorderList::EndChange()
{
    if (!Enabled || !Running)
        return;
    // The bar of the change may have been deleted meanwhile: it is recorded only while one of
    // the document's layers still holds it.
    if (m_changeBar && m_document) {
        const double serial = m_changeBarSerial;
        TKX_CalendarLayerItems &layers = m_document->Layers();
        for (int i = 0; i < layers.Count(); ++i)
            if (TKX_CalendarLayer *layer = layers.GetItem(i);
                layer && layer->Bars().FindBySerial(serial) == m_changeBar) {
                // Must run while Running is still set, or RecordBar would return -1.
                RecordBar(m_changeBar);
                break;
            }
    }
    Running = false;
    m_changeBar = nullptr;
    if (OnEndRecording)
        OnEndRecording(this);
}

void TKX_ChangesRecorderList::Reset()
{
    if (!Enabled)
        return;
    // Comes before the clearing so that the end callback still finds the items and the old layer
    // number.
    EndChange();
    Layer = 0;
    Clear();
}

void TKX_ChangesRecorderList::Clear()
{
    if (!Enabled)
        return;
    while (!m_items.empty())
        m_items.pop_back();
    // Must be emptied along with the items, or RecordBar would follow an old position into the
    // emptied vector.
    m_indexOf.clear();
    if (OnListChange)
        OnListChange(3, -1);
}

int TKX_ChangesRecorderList::IndexOfBar(int layer, double serial) const
{
    auto it = m_indexOf.find(std::make_pair(layer, serial));
    return it != m_indexOf.end() ? it->second : -1;
}

TKX_ChangesRecorderItem *TKX_ChangesRecorderList::GetItem(int index) const
{
    // Accepts the -1 of RecordBar and IndexOfBar, answering null; the list keeps ownership of what
    // it returns.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}
