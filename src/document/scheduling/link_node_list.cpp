/*
 * Keeps a document's links in creation order and finds them by place or by serial. Each link
 * stores its place, so taking one out empties that place and later closing moves the rest
 * together. Serials are indexed twice over: a link goes to the ascending run when it can be
 * appended there, otherwise to sorted blocks of bounded size, and the lookups ask both. Serial
 * changes must pass through MakeSerial or SerialChanged, because an index entry is found again
 * only under the serial it was stored with. The factory methods build links between bars, and
 * Clear undoes the ties to bars and scheduler before freeing each link.
 */
#include "document/scheduling/link_node_list.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/bars/bar_node.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

TKX_LinkNodeList::TKX_LinkNodeList(TKX_BarDocument *document) : m_document(document) {}

TKX_LinkNodeList::~TKX_LinkNodeList()
{
    // Clear reaches into the bars of each link and, if set, the scheduler, so both must still
    // exist here. A scheduler that dies first has to unset itself, as the destructor of
    // TKX_LinkScheduler does.
    Clear();
}

TKX_LinkNode *TKX_LinkNodeList::Add(std::unique_ptr<TKX_LinkNode> link)
{
    if (!link)
        return nullptr;
    TKX_LinkNode *raw = link.get();
    raw->Owner = this;
    // The place counts empty places too: with 5 places of which 2 are empty, the new link gets
    // place 5 while Count() goes from 3 to 4.
    raw->ListIndex = quint32(m_items.size());
    m_items.push_back(std::move(link));
    IndexSerial(*raw);
    m_current = raw;
    return raw;
}

// Hands ownership back to the caller but leaves the link in its bars' link lists; only Clear takes
// it out of those. Gaps close once they exceed 64 and fill more than half the places: 101 gaps in
// 200 places close, 65 in 200 stay.
std::unique_ptr<TKX_LinkNode> TKX_LinkNodeList::Remove(TKX_LinkNode *link)
{
    if (!link)
        return nullptr;
    if (m_current == link)
        m_current = nullptr;
    // ListIndex may be stale or belong to another list, so the place must really hold this link
    // before anything is taken.
    const size_t index = link->ListIndex;
    if (index >= m_items.size() || m_items[index].get() != link)
        return nullptr;
    std::unique_ptr<TKX_LinkNode> taken = std::move(m_items[index]);
    if (index + 1 == m_items.size())
        m_items.pop_back();
    else
        ++m_gaps;
    // The serial given up may lie before the point where the remembered search ended, and resuming
    // there would skip it.
    m_search.valid = false;
    UnindexSerial(*link, link->Serial);
    // Many gaps are closed at once, so that a list emptied link by link stays linear.
    if (m_gaps > 64 && m_gaps * 2 > m_items.size())
        CloseGaps();
    return taken;
}

// Places A, empty, C, empty, E become A, C, E with places 0, 1, 2. It is const because reading by
// position triggers it, so a const call can move the stored pointers and invalidate iterators.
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
    // The places cut off here are already empty, so no link is freed.
    m_items.resize(to);
    m_gaps = 0;
}

// ---- serial blocks ---------------------------------------------------------------------------

std::pair<std::size_t, std::size_t> TKX_LinkNodeList::SerialBlocks::LowerBound(double serial, quint64 entry) const
{
    // Links of one serial stand in the order of their entries, which do not change while listed.
    const auto before = [](const Entry &e, const std::pair<double, quint64> &key) {
        return e.serial < key.first || (e.serial == key.first && e.link->SerialEntry < key.second);
    };
    const std::pair key{serial, entry};
    // Reading back() relies on no block ever being empty; Remove drops a block with its last entry
    // to keep that so.
    const auto block = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                            [&](const Block &b) { return before(b.back(), key); });
    if (block == m_blocks.end())
        return {m_blocks.size(), 0};
    const auto place = std::partition_point(block->begin(), block->end(), [&](const Entry &e) { return before(e, key); });
    return {std::size_t(block - m_blocks.begin()), std::size_t(place - block->begin())};
}

void TKX_LinkNodeList::SerialBlocks::Insert(double serial, TKX_LinkNode *link)
{
    // Not-a-number compares false with everything and would break the sorted order the binary
    // searches depend on.
    if (std::isnan(serial)) {
        m_apart.push_back(link);
        return;
    }
    // The first block with a greater serial, else the last: the link goes behind every link
    // of its serial.
    auto block = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                      [serial](const Block &b) { return b.back().serial <= serial; });
    if (block == m_blocks.end()) {
        // Behind a full last block a new one is opened instead of splitting, so serials arriving
        // in ascending order fill blocks completely.
        if (m_blocks.empty() || m_blocks.back().size() == kBlockEntries) {
            m_blocks.emplace_back().reserve(kBlockEntries);
            m_blocks.back().push_back({serial, link});
            return;
        }
        block = std::prev(m_blocks.end());
    }
    // With 64 entries, 32 stay and 32 move to the new block.
    if (block->size() == kBlockEntries) {
        // A full block gives its second half to a new block behind it.
        Block half;
        half.reserve(kBlockEntries);
        half.assign(block->begin() + kBlockEntries / 2, block->end());
        block->resize(kBlockEntries / 2);
        // Decided before the insert, which invalidates the iterator. A serial equal to the last of
        // the first half goes to the new block, keeping it behind all links of its serial.
        const bool behind = block->back().serial <= serial;
        block = m_blocks.insert(std::next(block), std::move(half));
        if (!behind)
            --block;
    }
    const auto place = std::partition_point(block->begin(), block->end(),
                                            [serial](const Entry &e) { return e.serial <= serial; });
    block->insert(place, {serial, link});
}

bool TKX_LinkNodeList::SerialBlocks::Remove(double serial, const TKX_LinkNode *link)
{
    if (std::isnan(serial)) {
        const auto it = std::find(m_apart.begin(), m_apart.end(), link);
        if (it == m_apart.end())
            return false;
        m_apart.erase(it);
        return true;
    }
    // The entry number picks this link out of many sharing one serial without walking them, so
    // SerialEntry must still be the one it was inserted with.
    const auto [b, place] = LowerBound(serial, link->SerialEntry);
    if (b == m_blocks.size() || m_blocks[b][place].link != link || m_blocks[b][place].serial != serial)
        return false;
    Block &block = m_blocks[b];
    block.erase(block.begin() + std::ptrdiff_t(place));
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(b));
        return true;
    }
    // A block left less than a quarter full joins the smaller of its neighbours where both fit
    // in one, so that the room blocks keep stays bounded as links are taken out.
    if (block.size() < kBlockEntries / 4 && m_blocks.size() > 1) {
        // The pair to join starts at first. A block of 15 between neighbours of 60 and 40 pairs
        // with the 40, and 55 entries fit in one block; the last block can only pair with the one
        // before it.
        std::size_t first = b + 1 < m_blocks.size() ? b : b - 1;
        if (b > 0 && b + 1 < m_blocks.size() && m_blocks[b - 1].size() < m_blocks[b + 1].size())
            first = b - 1;
        if (m_blocks[first].size() + m_blocks[first + 1].size() <= kBlockEntries) {
            m_blocks[first].insert(m_blocks[first].end(), m_blocks[first + 1].begin(), m_blocks[first + 1].end());
            m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(first + 1));
        }
    }
    return true;
}

double TKX_LinkNodeList::SerialBlocks::Greatest() const
{
    return m_blocks.empty() ? std::numeric_limits<double>::lowest() : m_blocks.back().back().serial;
}

std::size_t TKX_LinkNodeList::SerialBlocks::size() const
{
    std::size_t count = m_apart.size();
    for (const Block &block : m_blocks)
        count += block.size();
    return count;
}

void TKX_LinkNodeList::SerialBlocks::Clear()
{
    // Swapping with an empty vector also releases the memory, which clear() would keep.
    std::vector<Block>().swap(m_blocks);
    std::vector<TKX_LinkNode *>().swap(m_apart);
}

// ---- links ------------------------------------------------------------------------------------

TKX_LinkNode *TKX_LinkNodeList::FindBySerial(double serial) const
{
    // The one that took the serial first.
    TKX_LinkNode *found = nullptr;
    m_serialRun.Visit(serial, [&found](TKX_LinkNode *link) {
        found = link;
        return true;
    });
    // Links of one serial can stand in both the run and the blocks, so the lower SerialEntry
    // decides between the first of each.
    m_serials.Visit(serial, [&found](TKX_LinkNode *link) {
        if (!found || link->SerialEntry < found->SerialEntry)
            found = link;
        return true;
    });
    return found;
}

void TKX_LinkNodeList::IndexSerial(TKX_LinkNode &link)
{
    // Set before the link is stored, since the order within a serial depends on it. A link indexed
    // anew gets a new number and so moves behind the others of its serial.
    link.SerialEntry = m_nextSerialEntry++;
    // Entries ascend: a link appended to the run stands there in the order of its entry too.
    if (!m_serialRun.Append(link.Serial, &link))
        m_serials.Insert(link.Serial, &link);
}

// The serial is passed separately because link.Serial may already hold the new value.
void TKX_LinkNodeList::UnindexSerial(const TKX_LinkNode &link, double serial)
{
    if (m_serialRun.Remove(serial, &link))
        return;
    m_serials.Remove(serial, &link);
}

double TKX_LinkNodeList::FreeSerial(const TKX_LinkNode &link, double value)
{
    // The link's own entry does not count, so it may keep the serial it already has.
    auto takenByOther = [&](double candidate) {
        if (m_serialRun.Visit(candidate, [&link](const TKX_LinkNode *other) { return other != &link; }))
            return true;
        return m_serials.Visit(candidate, [&link](const TKX_LinkNode *other) { return other != &link; });
    };
    // Links made in one instant walk the same run of taken serials: the walk goes on from where
    // the last one for that instant ended, as long as no serial was given up since.
    double candidate = value;
    int pass = 1;
    if (m_search.valid && m_search.start == value) {
        candidate = m_search.candidate;
        pass = m_search.pass;
    }
    // The step grows with each collision: from 100 the candidates are 100, 100.000005, 100.000015
    // and 100.00003. A remembered candidate is tested again too, as the link that received it
    // usually carries it by now.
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
    // A link not yet in this list only has its serial written; Add indexes it later.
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
    // A link coming from 0 frees no serial such a walk passed, so the remembered search stays
    // usable. One going from 100 to 200 frees 100, and the next search for 100 must start over.
    if (oldSerial != link.Serial)
        m_search.valid = m_search.valid && oldSerial == 0;
    // The old entry must go first, because IndexSerial overwrites the SerialEntry needed to find
    // it.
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
    // A bar without length would divide by zero below.
    if (hit == bar.StartDate || length <= 0)
        return 0;
    const double percent = (hit - bar.StartDate) / length * 100.0;
    const double magnitude = std::fabs(percent);
    int value = 0;
    // Upper bounds belong to the lower step: on an 8-day bar a hit after 3 days is 37.5 percent
    // and gives 25, and one 2 days before the start gives -25.
    if (magnitude > 12.5 && magnitude <= 37.5)
        value = 25;
    else if (magnitude > 37.5 && magnitude <= 62.5)
        value = 50;
    else if (magnitude > 62.5 && magnitude <= 87.5)
        value = 75;
    return percent < 0 ? -value : value;
}

// Compares the stored Duration with the days the bar's calendar counts between its dates. Groups,
// multi bars and bars without a filled day list never count as differing.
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

// The successor's date comes before the predecessor's, the reverse of the bars' order; both have
// the same type, so swapped arguments still compile.
TKX_LinkNode *TKX_LinkNodeList::CreateLinkAtPoints(TKX_BarNode *from, TKX_BarNode *to, TColor color,
                                                   TDateTime toDate, TDateTime fromDate)
{
    if (!from || !to)
        return nullptr;
    // A hit exactly on the middle counts as the end half: on a bar from 10 to 20, 14.9 is the
    // start side and 15 the end side.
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
    // Automatic buffering is on while the waiting time is applied, then the document's setting
    // replaces it. Without a document it stays on.
    link->AutoBuffer = true;
    link->SetWaitTime(0);
    if (TKX_BarDocument *document = from->GetDocument())
        link->AutoBuffer = document->BufferAuto;
    from->InGroupMove = false;
    to->InGroupMove = false;
    // Asked only after the waiting time was applied, since applying a link may move its bars.
    if (CountedLengthDiffers(*from) || CountedLengthDiffers(*to))
        link->Invalid = true;
    return link;
}

TKX_LinkNode *TKX_LinkNodeList::CreateCopy(const TKX_LinkNode &source, TKX_BarNode *from, TKX_BarNode *to)
{
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, source.LinkType, source.Color, false);
    if (!link)
        return nullptr;
    // The fields below are written after this call, so the source's Buffer replaces whatever the
    // call left there. The serial is not copied.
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
    // The loop and the prefetch dereference every place, so none may be empty.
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
        // Links are fetched 16 places ahead and their bars 8 ahead, because reaching the bars
        // means reading the link first. With 17 links left the first fetch is place 0.
        if (count > 2 * kAhead) {
            __builtin_prefetch(m_items[count - 1 - 2 * kAhead].get());
            fetchBarsOf(count - 1 - kAhead);
        }
        // Held locally so that the link lives until the end of the turn, after the bars and the
        // scheduler have dropped it.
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
    // Until here the indexes still point to freed links, so nothing called in the loop may look up
    // a serial.
    m_serials.Clear();
    m_serialRun.Clear();
    m_search.valid = false;
    m_current = nullptr;
}

TKX_LinkNode *TKX_LinkNodeList::GetItem(int index) const
{
    // Checked against the listed links, not the places, which may include gaps.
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
    // Remove leaves Owner and ListIndex as they were, so a link taken out passes the owner check
    // and only comparing the place shows it is gone.
    return link->ListIndex < m_items.size() && m_items[link->ListIndex].get() == link ? int(link->ListIndex) : -1;
}
