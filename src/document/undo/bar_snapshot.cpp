#include "document/undo/bar_snapshot.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/note_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_canvas.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/timespace/time_space_list.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace
{
using BarMap = std::unordered_map<const TKX_BarNode *, TKX_BarNode *>;

// The bar the map gives for a reference; null for a bar the map does not know.
TKX_BarNode *Mapped(const BarMap &map, const TKX_BarNode *bar)
{
    if (!bar)
        return nullptr;
    const auto it = map.find(bar);
    return it == map.end() ? nullptr : it->second;
}

// A serial as the text that reads back as the same number.
QString SerialText(double serial)
{
    return QString::number(serial, 'g', 17);
}

// Points the references of a bar copied from another collection at the map's bars.
void MapReferences(TKX_BarNode &bar, const BarMap &map)
{
    bar.ParentBar = Mapped(map, bar.ParentBar);
    bar.CoordinationBar = Mapped(map, bar.CoordinationBar);
    bar.StoreSiGeParent(Mapped(map, bar.SiGeParent()));
    bar.StoreUnterlageParent(Mapped(map, bar.UnterlageParent()));
}
// Gives the target copies of the source's notes with the same serials (a plain copy of a bar
// gives its notes new ones): the serials name the notes in the plan file, and a restored plan
// is to be the plan as it was.
void CopyNotesExactly(const TKX_BarNode &source, TKX_BarNode &target)
{
    TKX_NoteList &notes = target.NoteList();
    notes.Clear();
    for (int i = 0; i < source.NoteList().Count(); ++i) {
        const TKX_Note *original = source.NoteList().GetNote(i);
        auto note = std::make_unique<TKX_Note>();
        note->Assign(*original);
        notes.AddNote(std::move(note));
        notes.GetNote(i)->SetSerialText(SerialText(original->Serial()));
    }
}

} // namespace

void TKX_BarSnapshot::SaveSnapshot(TKX_BarDocument &document)
{
    const bool wasUpdating = document.IsUpdating();
    document.SetUpdating(true);
    m_stamp = document.ChangeCount();

    // The links first: they name their ends by serial only.
    ClearSnapshotLinks(document);
    m_linkEnds.clear();

    // The items of the copies before go with them; the copies take their bars' items as shadow
    // items (TKX_BarNode::AssignFrom copies them in time-space plans).
    TKX_TimeSpaceList &items = document.TimeSpaceItems();
    items.FreeShadowItems();
    BarMap liveToCopy;
    std::vector<TKX_BarNode *> copies;
    for (const auto &layer : document.Layers()) {
        TKX_BarNodeItems &shadow = layer->SnapshotBars();
        shadow.ClearBars();
        for (const auto &bar : layer->Bars()) {
            TKX_BarNode *copy = shadow.AddBar();
            copy->AssignFrom(*bar, false);
            items.MarkShadowItems(*copy);
            copy->SetSerial(bar->Serial());
            copy->StoreSiGeParent(bar->SiGeParent());
            CopyNotesExactly(*bar, *copy);
            liveToCopy.emplace(bar.get(), copy);
            copies.push_back(copy);
        }
    }
    for (TKX_BarNode *copy : copies)
        MapReferences(*copy, liveToCopy);
    m_itemOrder.clear();
    for (int i = 0; i < items.Count(); ++i)
        if (const TKX_TimeSpaceItem *item = items.GetItem(i); !item->Shadow)
            if (const TKX_BarNode *copy = Mapped(liveToCopy, item->Bar()))
                m_itemOrder.push_back(copy);
    for (const auto &layer : document.Layers())
        layer->SnapshotBars().HierarchyChanged();

    TKX_LinkNodeList &shadowLinks = document.LinkScheduler().SnapshotLinks();
    for (const auto &link : document.Links()) {
        if (!link->FromBar || !link->ToBar)
            continue;
        auto copy = std::make_unique<TKX_LinkNode>();
        copy->Assign(*link);
        copy->FromBar = nullptr;
        copy->ToBar = nullptr;
        shadowLinks.Add(std::move(copy));
        m_linkEnds.push_back({link->FromBar->GetLayerIndex(), link->FromBar->Serial(),
                              link->ToBar->GetLayerIndex(), link->ToBar->Serial()});
    }
    document.SetUpdating(wasUpdating);
}

void TKX_BarSnapshot::RestoreSnapshot(TKX_BarDocument &document)
{
    if (document.ChangeCount() == m_stamp)
        return;
    const bool wasUpdating = document.IsUpdating();
    document.SetUpdating(true);
    TKX_ChartCanvas &canvas = document.Chart().Canvas();
    canvas.BeginUpdate();
    document.Chart().Interaction().SetPopupBar(nullptr);

    TKX_TimeSpaceList &items = document.TimeSpaceItems();
    BarMap copyToLive;
    std::vector<TKX_BarNode *> recreated;
    for (const auto &layer : document.Layers()) {
        TKX_BarNodeItems &bars = layer->Bars();
        std::unordered_set<const TKX_BarNode *> kept;
        for (const auto &copy : layer->SnapshotBars()) {
            TKX_BarNode *target = bars.FindBySerial(copy->Serial());
            if (!target) {
                target = bars.AddBar();
                recreated.push_back(target);
            }
            target->NoteList().Clear();
            // Taken out of its row and put back, a bar leaves the row's height as it is (an
            // emptied row would fall back to the layer's standard height).
            const bool moving = target->Moving;
            target->Moving = true;
            target->RemoveFromRow();
            target->Moving = moving;
            target->RemoveFromDays();
            // The bar's item takes the copy's values where it stands in the drawing order; a
            // bar that had no item loses the one it was given since.
            if (!items.HasItemToCopy(*copy))
                items.DeleteBarItems(target);
            target->AssignFrom(*copy, false);
            target->SetSerial(copy->Serial());
            items.RetieBar(*target);
            target->StoreSiGeParent(copy->SiGeParent());
            CopyNotesExactly(*copy, *target);
            // Back into the row (and into the collection's row order) it had.
            const int row = target->Row;
            target->Row = 0;
            target->SetRow(row);
            kept.insert(target);
            copyToLive.emplace(copy.get(), target);
        }
        // Bars that were added since go (from the last, so that positions stay cheap).
        std::vector<TKX_BarNode *> added;
        for (const auto &bar : bars) {
            if (!kept.count(bar.get()))
                added.push_back(bar.get());
        }
        for (auto it = added.rbegin(); it != added.rend(); ++it) {
            items.DeleteBarItems(*it);
            bars.DeleteBar(*it);
        }
    }
    for (const auto &[copy, bar] : copyToLive) {
        MapReferences(*bar, copyToLive);
        // A group takes its dates from its children while they come back one by one: the dates
        // every bar had are written again once all are back.
        bar->StartDate = copy->StartDate;
        bar->EndDate = copy->EndDate;
        bar->Duration = copy->Duration;
        bar->DurationMinutes = copy->DurationMinutes;
        bar->BufferDate = copy->BufferDate;
        bar->ForecastEnd = copy->ForecastEnd;
        bar->AddToDays(bar->StartDate, bar->EndDate);
    }
    for (const auto &layer : document.Layers())
        layer->Bars().HierarchyChanged();
    // The items stand in the drawing order they had (the item of a bar made anew came last).
    if (!m_itemOrder.empty()) {
        std::vector<const TKX_BarNode *> order;
        order.reserve(m_itemOrder.size());
        for (const TKX_BarNode *copy : m_itemOrder)
            if (const TKX_BarNode *bar = Mapped(copyToLive, copy))
                order.push_back(bar);
        items.ArrangeBarItems(order);
    }
    // A bar made anew (a target/actual bar the dialog removed) is tied to the bars of its row
    // on the other layers again.
    for (TKX_BarNode *bar : recreated)
        document.LinkCounterparts(bar);

    // The links: every link of the plan goes, the copies come back between the bars with the
    // serials of their ends.
    TKX_LinkNodeList &links = document.Links();
    links.Clear();
    TKX_LinkNodeList &shadowLinks = document.LinkScheduler().SnapshotLinks();
    auto liveBar = [&document](int layerIndex, double serial) -> TKX_BarNode * {
        TKX_CalendarLayer *layer = document.Layers().GetItem(layerIndex);
        return layer ? layer->Bars().FindBySerial(serial) : nullptr;
    };
    for (int i = 0; i < shadowLinks.Count() && i < int(m_linkEnds.size()); ++i) {
        const LinkEnds &ends = m_linkEnds[size_t(i)];
        TKX_BarNode *from = liveBar(ends.FromLayer, ends.FromSerial);
        TKX_BarNode *to = liveBar(ends.ToLayer, ends.ToSerial);
        if (!from || !to)
            continue;
        auto link = std::make_unique<TKX_LinkNode>();
        link->Assign(*shadowLinks.GetItem(i));
        link->FromBar = from;
        link->ToBar = to;
        from->OutLinks.push_back(link.get());
        to->InLinks.push_back(link.get());
        links.Add(std::move(link))->UpdateAnchors();
    }

    // The target/actual layer's bars came back with the others, as they were: their actual
    // values are not transferred again.
    for (const auto &layer : document.Layers()) {
        for (const auto &bar : layer->Bars())
            TKX_ValueServices::UpdateBarFieldTexts(*bar);
    }
    canvas.EndUpdate();
    document.SetUpdating(wasUpdating);
    m_stamp = document.ChangeCount();
    // The diagram lays out the items put back before it draws or is hit again.
    if (items.Diagram)
        items.Diagram->TimeSpaceItemsChanged();
}

void TKX_BarSnapshot::MarkSnapshotStale(const TKX_BarDocument *document)
{
    m_stamp = document ? document->ChangeCount() + 1 : -1;
}

void TKX_BarSnapshot::ClearSnapshotLinks(TKX_BarDocument &document)
{
    document.LinkScheduler().SnapshotLinks().Clear();
}
