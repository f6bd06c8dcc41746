#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_reading.h"

// [LinkTabelle]: the dates parked until the links stand, and the link records.

using namespace PlanFileReading;

// ---- [LinkTabelle] -------------------------------------------------------------------------------

TKX_PlanFileReader::PendingDates &TKX_PlanFileReader::PendingOf(TKX_BarNode &bar)
{
    // A bar's keys follow one another: its entry is looked up once, not once per key. Entries
    // are added only here, so the one kept stays where it is until the next bar's is added.
    if (m_pendingBar != &bar) {
        m_pendingOfBar = &PendingSlotOf(bar);
        m_pendingBar = &bar;
    }
    return *m_pendingOfBar;
}

TKX_PlanFileReader::PendingDates &TKX_PlanFileReader::PendingSlotOf(TKX_BarNode &bar)
{
    // The bars of a layer are numbered in the order they are made: a bar's entry stands at its
    // number, without a look-up.
    const int layer = bar.GetLayerIndex();
    const int index = bar.Index();
    if (layer >= 0 && index >= 0) {
        if (size_t(layer) >= m_pending.size())
            m_pending.resize(size_t(layer) + 1);
        std::vector<PendingSlot> &entries = m_pending[size_t(layer)];
        if (size_t(index) >= entries.size()) {
            // A layer holds about a bar per row: room for that many at once, instead of copying
            // the entries each time they outgrow their room.
            if (size_t(index) >= entries.capacity())
                entries.reserve(std::max(size_t(index) * 2, size_t(std::max(0, m_document.RowCount())) + 1));
            entries.resize(size_t(index) + 1);
        }
        PendingSlot &slot = entries[size_t(index)];
        if (!slot.bar || slot.bar == &bar) {
            slot.bar = &bar;
            return slot.dates;
        }
    }
    return m_pendingElsewhere[&bar];
}

void TKX_PlanFileReader::ApplyPendingDates()
{
    // Dates parked by start and end columns of files without date keys; the bars' own keys
    // have consumed the others.
    const auto apply = [this](TKX_BarNode &bar, const PendingDates &pending) {
        if (bar.GetLayer()->Category == latSollIstLayer)
            return;
        if (pending.start != 0) {
            bar.StartDate = pending.start;
            if (bar.Kind == bkUndated)
                bar.Kind = bkStandard;
        }
        if (pending.end != 0)
            bar.EndDate = pending.end;
        if (bar.StartDate > bar.EndDate && bar.EndDate > 0)
            std::swap(bar.StartDate, bar.EndDate);
        CountUncountedMinutes(m_document.DayList(), bar, pending);
    };
    for (const std::vector<PendingSlot> &entries : m_pending)
        for (const PendingSlot &slot : entries)
            if (slot.bar)
                apply(*slot.bar, slot.dates);
    for (auto it = m_pendingElsewhere.begin(); it != m_pendingElsewhere.end(); ++it)
        apply(*it.key(), *it);
    m_pending.clear();
    m_pendingElsewhere.clear();
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    // Every key of the bars is read: a bar left with one of its dates gets the other, before
    // days built for a grown frame place the bars.
    for (const auto &layer : m_document.Layers())
        if (layer->Category != latSollIstLayer)
            for (const auto &bar : layer->Bars())
                CompleteDates(m_document.DayList(), *bar);
    // Dates a bar got from its duration rather than from its keys are dates of its save, whose
    // read takes them into the frame.
    TakeBarDatesIntoFrame();
    // The bars are read: a frame their dates widened gets its days before links are made.
    if (std::exchange(m_frameGrown, false))
        m_document.BuildDayList(m_document.ProjectStart(), m_document.ProjectEnd());
    for (const auto &layer : m_document.Layers())
        if (layer->Category != latSollIstLayer)
            for (const auto &bar : layer->Bars())
                MoveIntoWorkingTimeAsSaved(m_document.DayList(), *bar);
}

namespace
{

enum class LinkKey { None, From, To, Wait, ConTypeFrom, ConTypeTo, ConValueFrom, ConValueTo, DurationType, Layer, Color, Type };

// The name a key of a link record begins with. No name begins another, so the one the key
// begins with, if any, is the greatest name that does not come after the key.
LinkKey LinkKeyOf(const TKX_LineKey &key)
{
    static constexpr std::array<std::pair<std::string_view, LinkKey>, 11> kNames = {{
        {"BARCONTYPEFROM", LinkKey::ConTypeFrom},
        {"BARCONTYPETO", LinkKey::ConTypeTo},
        {"BARCONVALUEFROM", LinkKey::ConValueFrom},
        {"BARCONVALUETO", LinkKey::ConValueTo},
        {"LINKCOLOR", LinkKey::Color},
        {"LINKDAUERTYPE", LinkKey::DurationType},
        {"LINKLAYER", LinkKey::Layer},
        {"LINKNACH", LinkKey::To},
        {"LINKTYP", LinkKey::Type},
        {"LINKVON", LinkKey::From},
        {"LINKWERT", LinkKey::Wait},
    }};
    static_assert(KeyTableSorted(kNames));
    const std::string_view folded = key.Folded();
    auto it = std::upper_bound(kNames.begin(), kNames.end(), folded,
                               [](std::string_view text, const auto &entry) { return text < entry.first; });
    if (it == kNames.begin())
        return LinkKey::None;
    --it;
    return folded.starts_with(it->first) ? it->second : LinkKey::None;
}

} // namespace


namespace
{

// The meaning of a line of a link record, and its value.
LinkKey LinkKeyOfLine(QStringView line, QStringView &value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return LinkKey::None; // no key (also an empty line)
    value = line.sliced(equals + 1);
    return LinkKeyOf(TKX_LineKey(line.first(equals).trimmed()));
}

} // namespace

bool PlanFileReading::ReadLinkLine(QStringView line, LinkRecord &record)
{
    QStringView valueText;
    const LinkKey name = LinkKeyOfLine(line, valueText);
    if (name == LinkKey::None)
        return false;
    const int value = Int(valueText, 0);
    switch (name) {
    case LinkKey::From:
        record.fromRow = value;
        break;
    case LinkKey::To:
        record.toRow = value;
        break;
    case LinkKey::Wait:
        record.wait = value;
        break;
    case LinkKey::ConTypeFrom:
        record.conTypeFrom = quint8(Code(valueText, 2));
        break;
    case LinkKey::ConTypeTo:
        record.conTypeTo = quint8(Code(valueText, 2));
        break;
    case LinkKey::ConValueFrom:
        record.conValueFrom = value;
        break;
    case LinkKey::ConValueTo:
        record.conValueTo = value;
        break;
    case LinkKey::DurationType:
        record.durationType = DurationTypeCode(valueText);
        break;
    case LinkKey::Layer:
        record.layer = value;
        break;
    case LinkKey::Color:
        record.color = value;
        break;
    case LinkKey::Type:
        record.type = LinkTypeOf(FileCodeToLinkType(value));
        return true;
    case LinkKey::None:
        break;
    }
    return false;
}

bool PlanFileReading::EndsLinkRecord(QStringView line)
{
    QStringView value;
    return LinkKeyOfLine(line, value) == LinkKey::Type;
}

void TKX_PlanFileReader::ReadLinkRecord(const Lines &lines, int &next)
{
    LinkRecord record;
    // The record runs up to its LinkTyp key, the next section header or the end of the file.
    while (next < std::numeric_limits<int>::max() && lines.Has(size_t(next))) {
        const QStringView line = lines[size_t(next)];
        if (line.startsWith(QLatin1Char('[')))
            break;
        ++next;
        m_bytes += line.size() + 2;
        if (ReadLinkLine(line, record))
            break;
    }
    MakeLink(record);
}

void PlanFileReading::ReadLinkRecords(LineSpans lines, std::vector<LinkRecord> &records, qint64 &bytes)
{
    // The lines end with a record's last line, or at the end of the link table, where a record
    // without its LinkTyp key makes no link: it is passed on all the same, so that the link it
    // names is reported as on one thread.
    LinkRecord record;
    bool open = false;
    for (const std::span<const QStringView> span : lines) {
        for (const QStringView line : span) {
            bytes += line.size() + 2;
            open = open || !line.trimmed().isEmpty();
            if (!ReadLinkLine(line, record))
                continue;
            records.push_back(record);
            record = LinkRecord();
            open = false;
        }
    }
    if (open)
        records.push_back(record);
}

namespace
{

const char *const kLinkWithoutBarsText =
    "Verknüpfung von Pos. %d nach %d (Ebene %d) nicht möglich, "
    "da ein Vorgang oder der Verknüpfungstyp fehlt !!!";
const char *const kLinkOfUndatedText =
    "Verknüpfung von Pos. %d nach %d (Ebene %d) nicht möglich, da ein Vorgang ohne Termin ist !!!";

} // namespace

void TKX_PlanFileReader::MakeLink(const LinkRecord &record)
{
    const int layerIndex = record.layer;
    const TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    TKX_BarNode *from = layer && layerIndex >= 0 ? MainBarOf(layerIndex, record.fromRow) : nullptr;
    TKX_BarNode *to = layer && layerIndex >= 0 ? MainBarOf(layerIndex, record.toRow) : nullptr;
    // A record that makes no link is named, so that a plan never loses a link unsaid.
    const char *lost = nullptr;
    if (!layer || layerIndex < 0 || record.type == ltNone || !from || !to)
        lost = kLinkWithoutBarsText;
    else if (from->Kind == bkUndated || to->Kind == bkUndated || from->StartDate == 0 || from->EndDate == 0)
        lost = kLinkOfUndatedText;
    if (lost) {
        m_document.LoadingErrors().AddError(
            QStringLiteral("LINK;") + QString::asprintf(lost, record.fromRow, record.toRow, layerIndex),
            lecLinkLost);
        return;
    }
    // A successor held by a negative link refuses further links that would have to move it. The
    // links of a stored plan stand together, whatever their order in the file (a save writes
    // them by their bars): those that hold come last.
    if (record.wait < 0) {
        m_heldLinks.push_back([this, record, from, to] { MakeLinkOf(record, from, to); });
        return;
    }
    MakeLinkOf(record, from, to);
}

void TKX_PlanFileReader::MakeLinkOf(const LinkRecord &record, TKX_BarNode *from, TKX_BarNode *to)
{
    // A colour of -1 follows the layer's link colour, also after the layer's changes: it is kept.
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, record.type, record.color, true);
    if (!link || !link->FromBar || !link->ToBar)
        return;
    link->BarConTypeFrom = record.conTypeFrom;
    link->BarConTypeTo = record.conTypeTo;
    link->SetBarConValueFrom(record.conValueFrom);
    link->SetBarConValueTo(record.conValueTo);
    link->SetWaitTimeType(record.durationType);
    // The bars keep the dates they were saved with: the waiting time is stored as read and the
    // float is what lies between the bars beyond it, instead of pulling the successor to the
    // waiting time. A negative waiting time holds the successor without float.
    const int wait = record.wait;
    link->WaitTime = wait;
    link->Buffer = wait < 0 ? 0 : std::max(0, link->GetFreeGap() - wait);
}

