#include "document/scheduling/link_node_list.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/bars/bar_node.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"

#include <algorithm>
#include <cmath>
#include <iterator>

TKX_LinkNodeList::TKX_LinkNodeList(TKX_BarDocument *document) : m_document(document) {}

TKX_LinkNodeList::~TKX_LinkNodeList()
{
    Clear();
}

TKX_LinkNode *TKX_LinkNodeList::Add(std::unique_ptr<TKX_LinkNode> link)
{
    if (!link)
        return nullptr;
    TKX_LinkNode *raw = link.get();
    raw->Owner = this;
    raw->ListIndex = quint32(m_items.size());
    m_items.push_back(std::move(link));
    IndexSerial(*raw);
    m_current = raw;
    return raw;
}

std::unique_ptr<TKX_LinkNode> TKX_LinkNodeList::Remove(TKX_LinkNode *link)
{
    if (!link)
        return nullptr;
    if (m_current == link)
        m_current = nullptr;
    const size_t index = link->ListIndex;
    if (index >= m_items.size() || m_items[index].get() != link)
        return nullptr;
    std::unique_ptr<TKX_LinkNode> taken = std::move(m_items[index]);
    if (index + 1 == m_items.size())
        m_items.pop_back();
    else
        ++m_gaps;
    m_search.valid = false;
    UnindexSerial(*link, link->Serial);
    // Many gaps are closed at once, so that a list emptied link by link stays linear.
    if (m_gaps > 64 && m_gaps * 2 > m_items.size())
        CloseGaps();
    return taken;
}

void TKX_LinkNodeList::CloseGaps() const
{
    if (m_gaps == 0)
        return;
    size_t to = 0;
    for (size_t from = 0; from < m_items.size(); ++from) {
        if (!m_items[from])
            continue;
        if (to != from)
            m_items[to] = std::move(m_items[from]);
        m_items[to]->ListIndex = quint32(to);
        ++to;
    }
    m_items.resize(to);
    m_gaps = 0;
}

TKX_LinkNode *TKX_LinkNodeList::FindBySerial(double serial) const
{
    // The one that took the serial first.
    TKX_LinkNode *found = nullptr;
    m_serialRun.Visit(serial, [&found](TKX_LinkNode *link) {
        found = link;
        return true;
    });
    auto it = m_serials.lower_bound({serial, 0});
    if (it != m_serials.end() && it->first.first == serial &&
        (!found || it->first.second < found->SerialEntry))
        found = it->second;
    return found;
}

void TKX_LinkNodeList::IndexSerial(TKX_LinkNode &link)
{
    link.SerialEntry = m_nextSerialEntry++;
    // Entries ascend: a link appended to the run stands there in the order of its entry too.
    if (m_serialRun.Append(link.Serial, &link))
        return;
    const std::pair key{link.Serial, link.SerialEntry};
    // Links made one after the other take ascending serials: they go behind the last one
    // without a search from the root.
    if (m_serials.empty() || std::prev(m_serials.end())->first < key)
        m_serials.emplace_hint(m_serials.end(), key, &link);
    else
        m_serials.emplace(key, &link);
}

void TKX_LinkNodeList::UnindexSerial(const TKX_LinkNode &link, double serial)
{
    if (m_serialRun.Remove(serial, &link))
        return;
    auto it = m_serials.find({serial, link.SerialEntry});
    if (it != m_serials.end() && it->second == &link)
        m_serials.erase(it);
}

double TKX_LinkNodeList::FreeSerial(const TKX_LinkNode &link, double value)
{
    auto takenByOther = [&](double candidate) {
        if (m_serialRun.Visit(candidate, [&link](const TKX_LinkNode *other) { return other != &link; }))
            return true;
        // Beyond the greatest serial nothing is taken (links made one after the other).
        if (m_serials.empty() || std::prev(m_serials.end())->first.first < candidate)
            return false;
        for (auto it = m_serials.lower_bound({candidate, 0}); it != m_serials.end() && it->first.first == candidate;
             ++it)
            if (it->second != &link)
                return true;
        return false;
    };
    // Links made in one instant walk the same run of taken serials: the walk goes on from where
    // the last one for that instant ended, as long as no serial was given up since.
    double candidate = value;
    int pass = 1;
    if (m_search.valid && m_search.start == value) {
        candidate = m_search.candidate;
        pass = m_search.pass;
    }
    while (takenByOther(candidate)) {
        candidate += pass * 0.000005;
        ++pass;
    }
    m_search = {true, value, candidate, pass};
    return candidate;
}

void TKX_LinkNodeList::MakeSerial(TKX_LinkNode &link, double value)
{
    const double oldSerial = link.Serial;
    link.Serial = FreeSerial(link, value);
    if (link.Owner == this)
        SerialChanged(link, oldSerial);
}

TKX_LinkNode *TKX_LinkNodeList::AddWithSerial(std::unique_ptr<TKX_LinkNode> link, double value)
{
    if (!link)
        return nullptr;
    // The serial is found before the link is listed, so that it is indexed once.
    link->Serial = FreeSerial(*link, value);
    return Add(std::move(link));
}

void TKX_LinkNodeList::SerialChanged(TKX_LinkNode &link, double oldSerial)
{
    if (oldSerial != link.Serial)
        m_search.valid = m_search.valid && oldSerial == 0;
    UnindexSerial(link, oldSerial);
    IndexSerial(link);
}

TKX_LinkNode *TKX_LinkNodeList::CreateLink(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type,
                                           TColor color)
{
    return TKX_LinkNode::Create(from, to, type, color, false);
}

namespace
{

// Connection position: the hit in percent of the bar's length, rounded to 0, 25, 50 or 75 (the
// sign kept).
int ConnectionPosition(const TKX_BarNode &bar, TDateTime hit)
{
    const double length = bar.EndDate - bar.StartDate;
    if (hit == bar.StartDate || length <= 0)
        return 0;
    const double percent = (hit - bar.StartDate) / length * 100.0;
    const double magnitude = std::fabs(percent);
    int value = 0;
    if (magnitude > 12.5 && magnitude <= 37.5)
        value = 25;
    else if (magnitude > 37.5 && magnitude <= 62.5)
        value = 50;
    else if (magnitude > 62.5 && magnitude <= 87.5)
        value = 75;
    return percent < 0 ? -value : value;
}

bool CountedLengthDiffers(const TKX_BarNode &bar)
{
    if (bar.Kind == bkGroup || bar.Kind == bkMulti)
        return false;
    TKX_DayList *days = bar.GetDayList();
    if (!days || days->IsEmpty())
        return false;
    return days->CountDays(bar.DurationType, bar.StartDate, bar.EndDate) != bar.Duration;
}

} // namespace

TKX_LinkNode *TKX_LinkNodeList::CreateLinkAtPoints(TKX_BarNode *from, TKX_BarNode *to, TColor color,
                                                   TDateTime toDate, TDateTime fromDate)
{
    if (!from || !to)
        return nullptr;
    const bool fromLeft = fromDate < (from->StartDate + from->EndDate) / 2;
    const bool toLeft = toDate < (to->StartDate + to->EndDate) / 2;
    TKX_LinkType type = ltEndStart;
    if (fromLeft && toLeft)
        type = ltStartStart;
    else if (!fromLeft && !toLeft)
        type = ltEndEnd;
    else if (fromLeft && !toLeft)
        type = ltStartEnd;

    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, color, true);
    if (!link)
        return nullptr;
    link->BarConTypeFrom = 2;
    link->BarConTypeTo = to->FixedMilestone ? 0 : 2;
    link->BarConValueFrom = ConnectionPosition(*from, fromDate);
    link->BarConValueTo = to->FixedMilestone ? 0 : ConnectionPosition(*to, toDate);
    link->AutoBuffer = true;
    link->SetWaitTime(0);
    if (TKX_BarDocument *document = from->GetDocument())
        link->AutoBuffer = document->BufferAuto;
    from->InGroupMove = false;
    to->InGroupMove = false;
    if (CountedLengthDiffers(*from) || CountedLengthDiffers(*to))
        link->Invalid = true;
    return link;
}

TKX_LinkNode *TKX_LinkNodeList::CreateCopy(const TKX_LinkNode &source, TKX_BarNode *from, TKX_BarNode *to)
{
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, source.LinkType, source.Color, false);
    if (!link)
        return nullptr;
    link->SetWaitTime(source.WaitTime);
    link->MinuteFlag = source.MinuteFlag;
    link->Buffer = source.Buffer;
    link->Visible = source.Visible;
    link->AutoBuffer = source.AutoBuffer;
    link->BarConTypeFrom = source.BarConTypeFrom;
    link->BarConTypeTo = source.BarConTypeTo;
    link->BarConValueFrom = source.BarConValueFrom;
    link->BarConValueTo = source.BarConValueTo;
    link->CriticalMark = source.CriticalMark;
    link->SetWaitTimeType(source.DurationType);
    return link;
}

void TKX_LinkNodeList::Clear()
{
    TKX_LinkScheduler *scheduler = m_scheduler;
    CloseGaps();
    // The links stand in the list by creation, their bars scattered over the plan: the bars of
    // links a few places ahead are fetched while these are taken out, so that a large plan's
    // clearing does not wait for memory at every link.
    constexpr size_t kAhead = 8;
    const auto fetchBarsOf = [this](size_t index) {
        const TKX_LinkNode *ahead = m_items[index].get();
        if (ahead->FromBar)
            __builtin_prefetch(&ahead->FromBar->OutLinks, 1);
        if (ahead->ToBar)
            __builtin_prefetch(&ahead->ToBar->InLinks, 1);
    };
    while (!m_items.empty()) {
        const size_t count = m_items.size();
        if (count > 2 * kAhead) {
            __builtin_prefetch(m_items[count - 1 - 2 * kAhead].get());
            fetchBarsOf(count - 1 - kAhead);
        }
        std::unique_ptr<TKX_LinkNode> link = std::move(m_items.back());
        m_items.pop_back();
        if (link->FromBar) {
            auto &links = link->FromBar->OutLinks;
            links.erase(std::remove(links.begin(), links.end(), link.get()), links.end());
        }
        if (link->ToBar) {
            auto &links = link->ToBar->InLinks;
            links.erase(std::remove(links.begin(), links.end(), link.get()), links.end());
        }
        if (scheduler)
            scheduler->ForgetLink(link.get());
    }
    m_serials.clear();
    m_serialRun.Clear();
    m_search.valid = false;
    m_current = nullptr;
}

TKX_LinkNode *TKX_LinkNodeList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    CloseGaps();
    return m_items[size_t(index)].get();
}

int TKX_LinkNodeList::IndexOf(const TKX_LinkNode *link) const
{
    if (!link || link->Owner != this)
        return -1;
    CloseGaps();
    return link->ListIndex < m_items.size() && m_items[link->ListIndex].get() == link ? int(link->ListIndex) : -1;
}
