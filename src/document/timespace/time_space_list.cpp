/*
 * Keeps the time-space items of a plan's bars in one owning vector whose order is the drawing
 * order, and beside it two hashes that lead from a bar to its first normal and its first shadow
 * item. Code that removes or reorders items ends with RebuildBarLookup, because the hashes hold
 * plain pointers into the vector's items. Edits are reported through Changed, which stays silent
 * while Loading is set, so reading and bulk placement raise the flag first. The project's own way
 * range lives apart from the vector, in the settings object; ReadSection moves it there and
 * WriteSection puts it back as number 0.
 */
#include "document/timespace/time_space_list.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_values.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/conversion_helpers.h"
#include "foundation/text_codec.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

TKX_TimeSpaceItem *TimeSpaceItemOf(const TKX_BarNode &bar)
{
    const TKX_BarDocument *document = bar.GetDocument();
    return document ? document->TimeSpaceItems().ItemOfBar(&bar) : nullptr;
}

double WayQuantityOf(const TKX_TimeSpaceItem &item, int linkKind)
{
    switch (linkKind) {
    case blkWayStart:
        return item.WayStart();
    case blkWayEnd:
        return item.WayEnd();
    case blkWayLength:
        return item.Way();
    default:
        return item.Performance();
    }
}

bool ReadPlanFileRoute(const QString &fileName, TKX_TimeSpaceItem &route)
{
    const std::optional<QStringList> lines = ReadTextFileLines(fileName);
    if (!lines)
        return false;
    // Without the header, head ends at the line count, the loop below never runs and the empty
    // section makes the function return false.
    qsizetype head = 0;
    while (head < lines->size() &&
           (*lines)[head].trimmed().compare(QLatin1String("[TimeSpaceItems]"), Qt::CaseInsensitive) != 0)
        ++head;
    QStringList section;
    for (qsizetype i = head + 1; i < lines->size() && !(*lines)[i].isEmpty() && !(*lines)[i].startsWith(u'['); ++i)
        section.append((*lines)[i]);
    if (section.isEmpty())
        return false;
    // Read as the plan reads it, into a list of no plan: item 0 becomes that list's route.
    TKX_TimeSpaceList read(nullptr);
    // With no document no bar can be looked up, so the items read here stay without one. A project
    // item at the front ends up in the settings' header item, which is where the route is taken
    // from.
    read.ReadSection(section);
    TKX_TimeSpaceItem &stored = read.Settings().HeaderItem();
    if (stored.WayStart() == 0 && stored.WayEnd() == 0 && stored.Way() == 0)
        return false;
    route.Assign(stored);
    // The local list is destroyed on return, so the route must not keep it as owner.
    route.SetOwner(nullptr);
    return true;
}

namespace
{

// A bar without an item that keeps a way in its way columns (a plan whose items were not
// written) gives that way to its new item. The performance is left to follow from way and
// duration: taking it would move the bar's end while the plan is read.
void TsTakeStoredWay(TKX_TimeSpaceItem &item, const TKX_BarNode &bar)
{
    const QString unit = item.GetMeasurementText();
    // A missing field or a blank text gives no value, which keeps an empty column apart from one
    // that holds 0.
    const auto stored = [&bar, &unit](int kind) -> std::optional<double> {
        const TKX_CalendarField *value = bar.FieldByLink(kind);
        const QString text = value ? value->GetText().trimmed() : QString();
        if (text.isEmpty())
            return std::nullopt;
        return TKX_BarDocument::ParseQuantityText(text, unit);
    };
    const std::optional<double> start = stored(blkWayStart);
    const std::optional<double> end = stored(blkWayEnd);
    const std::optional<double> length = stored(blkWayLength);
    if (!start && !end && !length)
        return;
    item.FixingMode = wfNone;
    if (start)
        item.SetWayStart(*start);
    // A stored end wins over a stored length: start 100, end 250 and length 200 give end 250, and
    // the length becomes 150 below. With start 100 and length 200 alone the end is 300. The start
    // has to be set first, since the sum uses it.
    if (end)
        item.SetWayEnd(*end);
    else if (length)
        item.SetWayEnd(item.WayStart() + *length);
    item.SetWayLength(item.WayEnd() - item.WayStart());
}

} // namespace

// The settings are made even when the document is null, so ProjectItem has an object to point at
// in a list without a plan.
TKX_TimeSpaceList::TKX_TimeSpaceList(TKX_BarDocument *document)
    : m_document(document), m_settings(std::make_unique<TKX_TSCalendarHeader>())
{
}

// The body runs before the members are destroyed, so the items still exist while the diagram lets
// go of the list.
TKX_TimeSpaceList::~TKX_TimeSpaceList()
{
    if (Diagram)
        Diagram->TimeSpaceListGone();
}

TKX_TimeSpaceItem *TKX_TimeSpaceList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// A null or unknown item gives -1, which GetItem answers with null and MoveItem takes as nothing
// to move.
int TKX_TimeSpaceList::IndexOfItem(const TKX_TimeSpaceItem *item) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].get() == item)
            return i;
    return -1;
}

// Appends, so the new item is drawn frontmost. Needs a non-null item whose bar and Shadow flag are
// already set, because they decide here which lookup it enters. A second item of the same bar
// joins the vector, but the lookup keeps the first.
int TKX_TimeSpaceList::Add(std::unique_ptr<TKX_TimeSpaceItem> item)
{
    item->SetOwner(this);
    TKX_TimeSpaceItem *added = m_items.emplace_back(std::move(item)).get();
    if (added->Bar()) {
        auto &lookup = added->Shadow ? m_shadowByBar : m_byBar;
        if (!lookup.contains(added->Bar()))
            lookup.insert(added->Bar(), added);
    }
    return Count() - 1;
}

TKX_TimeSpaceItem *TKX_TimeSpaceList::ItemOfBar(const TKX_BarNode *bar) const
{
    if (!bar)
        return nullptr;
    TKX_TimeSpaceItem *found = m_byBar.value(bar, nullptr);
    if (!found || !found->Shadow)
        return found;
    // Marked a shadow from outside since the lookup was made: the list itself answers.
    for (const auto &item : m_items)
        if (item->Bar() == bar && !item->Shadow)
            return item.get();
    return nullptr;
}

// Walks in drawing order and keeps the first item met, so after a reorder the rearmost item of a
// bar is the one found. Items without a bar get no entry; null is therefore never a key.
void TKX_TimeSpaceList::RebuildBarLookup()
{
    m_byBar.clear();
    m_shadowByBar.clear();
    for (const auto &item : m_items) {
        if (!item->Bar())
            continue;
        auto &lookup = item->Shadow ? m_shadowByBar : m_byBar;
        if (!lookup.contains(item->Bar()))
            lookup.insert(item->Bar(), item.get());
    }
}

bool TKX_TimeSpaceList::HasItemToCopy(const TKX_BarNode &bar) const
{
    return ItemOfBar(&bar) || m_shadowByBar.contains(&bar);
}

// Works across documents: the source item comes from the source bar's own list, or from this list
// when that bar has no document. A normal item is preferred and a shadow item is the fallback, the
// same two places HasItemToCopy checks.
void TKX_TimeSpaceList::CopyBarItem(const TKX_BarNode &source, TKX_BarNode &target)
{
    if (&source == &target)
        return;
    const TKX_BarDocument *from = source.GetDocument();
    const TKX_TimeSpaceList &sourceList = from ? from->TimeSpaceItems() : *this;
    TKX_TimeSpaceItem *original = sourceList.ItemOfBar(&source);
    if (!original)
        original = sourceList.m_shadowByBar.value(&source, nullptr);
    if (!original)
        return;
    TKX_TimeSpaceItem *copy = ItemOfBar(&target);
    // Adding may reallocate the vector, but the items themselves stay where they are on the heap,
    // so original remains valid even when it is in this same list.
    if (!copy)
        copy = GetItem(Add(std::make_unique<TKX_TimeSpaceItem>(&target, this)));
    copy->CopyFrom(*original);
    // The source item may belong to another list, so this list is named as owner after the copy.
    copy->SetOwner(this);
}

// The item stays at its place in the vector and changes only its flag and lookup. Taking it out of
// m_byBar is what stops ItemOfBar from finding it directly.
void TKX_TimeSpaceList::MarkShadowItems(const TKX_BarNode &bar)
{
    // A copy of the snapshot has the one item its copying gave it (found without a walk over
    // the list, so that a snapshot of a large plan stays linear).
    TKX_TimeSpaceItem *item = m_byBar.take(&bar);
    if (!item)
        return;
    item->Shadow = true;
    if (!m_shadowByBar.contains(&bar))
        m_shadowByBar.insert(&bar, item);
}

// Sorts the named bars' items among the places they already hold. With items A, X, B, C and the
// order C, A, B, the places are 0, 2 and 3, and the result is C, X, A, B.
void TKX_TimeSpaceList::ArrangeBarItems(const std::vector<const TKX_BarNode *> &order)
{
    QHash<const TKX_BarNode *, int> rank;
    rank.reserve(qsizetype(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        rank.insert(order[i], int(i)); // a bar given twice takes its last place
    std::vector<size_t> places;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->Shadow && rank.contains(m_items[i]->Bar()))
            places.push_back(i);
    std::vector<std::unique_ptr<TKX_TimeSpaceItem>> ranked;
    ranked.reserve(places.size());
    // From here until the places are refilled the vector holds null pointers, so nothing that
    // walks the items may be called in between.
    for (size_t place : places)
        ranked.push_back(std::move(m_items[place]));
    // The stable sort keeps several items of one bar in their former order, so its first item is
    // still first when the lookup is rebuilt.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&rank](const auto &a, const auto &b) { return rank.value(a->Bar()) < rank.value(b->Bar()); });
    for (size_t i = 0; i < places.size(); ++i)
        m_items[places[i]] = std::move(ranked[i]);
    RebuildBarLookup();
}

void TKX_TimeSpaceList::RetieBar(const TKX_BarNode &bar)
{
    if (TKX_TimeSpaceItem *item = ItemOfBar(&bar))
        item->TieToBar();
}

// Does not look for an item the bar may already have; the callers here check that first. The
// pointer is taken before the move, which leaves item empty.
TKX_TimeSpaceItem *TKX_TimeSpaceList::AddBarItem(TKX_BarNode *bar)
{
    if (!bar)
        return nullptr;
    auto item = std::make_unique<TKX_TimeSpaceItem>(bar, this);
    item->Type = TKX_TimeSpaceItem::kTypeBar;
    TKX_TimeSpaceItem *added = item.get();
    Add(std::move(item));
    return added;
}

void TKX_TimeSpaceList::AddMissingBarItems()
{
    if (!m_document)
        return;
    // Shadow items count as well, so a bar that has nothing but a shadow item gets no new one.
    QSet<const TKX_BarNode *> withItem;
    for (const auto &item : m_items)
        withItem.insert(item->Bar());
    // The way the bars keep in their way columns is taken quietly: no change, no question.
    const bool loading = Loading;
    // The former value is put back at the end rather than false, so a load already running around
    // this call stays silent.
    Loading = true;
    for (const auto &layer : m_document->Layers())
        for (int i = 0; i < layer->Bars().Count(); ++i) {
            TKX_BarNode *bar = layer->Bars().GetItem(i);
            if (!withItem.contains(bar))
                TsTakeStoredWay(*AddBarItem(bar), *bar);
        }
    Loading = loading;
}

// Removes normal and shadow items of the bar alike. A null bar returns at once, since null is
// never in a lookup, and items without a bar are left in place.
void TKX_TimeSpaceList::DeleteBarItems(const TKX_BarNode *bar)
{
    // Every bar with items is in a lookup: a bar without one costs no walk over the list.
    if (!m_byBar.contains(bar) && !m_shadowByBar.contains(bar))
        return;
    const TKX_TimeSpaceItem *selected = Diagram ? Diagram->SelectedTimeSpaceItem() : nullptr;
    bool selectionGone = false;
    std::erase_if(m_items, [&](const std::unique_ptr<TKX_TimeSpaceItem> &item) {
        const bool gone = item->Bar() == bar;
        // Addresses are compared while the item still exists; the selected pointer itself is never
        // read through.
        selectionGone |= gone && item.get() == selected;
        return gone;
    });
    RebuildBarLookup();
    // The lookup is already rebuilt, so a diagram that asks the list during this call gets valid
    // answers. Its selected item is freed by then and must be dropped unread.
    if (selectionGone && Diagram)
        Diagram->TimeSpaceItemsCleared();
}

void TKX_TimeSpaceList::FreeShadowItems()
{
    // An item whose flag was set from outside is missing from m_shadowByBar, so an empty hash
    // alone does not prove that there are no shadow items.
    if (m_shadowByBar.isEmpty() &&
        std::none_of(m_items.begin(), m_items.end(), [](const auto &item) { return item->Shadow; }))
        return;
    std::erase_if(m_items, [](const std::unique_ptr<TKX_TimeSpaceItem> &item) { return item->Shadow; });
    RebuildBarLookup();
}

// Frees the item, so the caller's pointer is dead afterwards. A pointer that is not in the list
// removes nothing.
void TKX_TimeSpaceList::Remove(TKX_TimeSpaceItem *item)
{
    std::erase_if(m_items, [item](const std::unique_ptr<TKX_TimeSpaceItem> &own) { return own.get() == item; });
    RebuildBarLookup();
}

void TKX_TimeSpaceList::MoveItem(int index, int newIndex)
{
    // With nothing selected IndexOfItem gives -1 again, and the range check below ends the call.
    if (index == -1)
        index = IndexOfItem(Diagram ? Diagram->SelectedTimeSpaceItem() : nullptr);
    if (index < 0 || index >= Count())
        return;
    int target = -1;
    // With five items and index 3, new index 0 gives target 0, -99 gives 4 and -1 gives 2. A step
    // past either end moves nothing.
    if (newIndex == 0)
        target = 0;
    else if (newIndex == -99)
        target = Count() - 1;
    else
        target = index + newIndex;
    // A step may reach the first and the last place too.
    if (target >= 0 && target < Count() && target != index) {
        // The target is the final position, in both directions: moving index 1 to 3 in A, B, C, D
        // leaves A, C, D after the erase, and inserting at 3 gives A, C, D, B.
        auto item = std::move(m_items[size_t(index)]);
        m_items.erase(m_items.begin() + index);
        m_items.insert(m_items.begin() + target, std::move(item));
        RebuildBarLookup();
    }
    Changed();
    // Changed says nothing while Loading is set; this call reaches the diagram then too.
    if (Diagram)
        Diagram->TimeSpaceItemsChanged();
}

// The settings with the project item are kept. The diagram is told after the items are freed, so
// it may only forget its selection, not read it.
void TKX_TimeSpaceList::Clear()
{
    m_items.clear();
    RebuildBarLookup();
    LeadingKeys.clear();
    if (Diagram)
        Diagram->TimeSpaceItemsCleared();
}

// Marks by vector position, so the result is valid only until the list changes. Items without a
// bar and shadow items are never marked: DropOrphans keeps both, and WriteSection skips shadows by
// their flag.
std::vector<bool> TKX_TimeSpaceList::OrphanMarks() const
{
    std::vector<bool> orphans(m_items.size(), false);
    QSet<const TKX_BarNode *> seen;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TKX_TimeSpaceItem &item = *m_items[i];
        if (!item.Bar() || item.Shadow)
            continue;
        // A bar is known by its serial: a freed bar is never read through the item.
        orphans[i] = !m_document || m_document->FindBarBySerial(item.BarSerial()) != item.Bar() ||
                     seen.contains(item.Bar());
        seen.insert(item.Bar());
    }
    return orphans;
}

void TKX_TimeSpaceList::DropOrphans()
{
    const std::vector<bool> orphans = OrphanMarks();
    const TKX_TimeSpaceItem *selected = Diagram ? Diagram->SelectedTimeSpaceItem() : nullptr;
    bool selectionGone = false;
    std::vector<std::unique_ptr<TKX_TimeSpaceItem>> kept;
    kept.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!orphans[i])
            kept.push_back(std::move(m_items[i]));
        else
            selectionGone |= m_items[i].get() == selected;
    }
    // The orphans were left behind in the old vector and are freed by this assignment, after their
    // addresses were compared with the selection.
    m_items = std::move(kept);
    RebuildBarLookup();
    if (selectionGone && Diagram)
        Diagram->TimeSpaceItemsCleared();
}

// Divides the owner's way at the position reached on the first piece's end date. A way from 0 to
// 100 that stands at 40 on that date becomes 0 to 40 and 40 to 100. An owner without an item
// leaves both pieces as they are.
void TKX_TimeSpaceList::SplitWay(TKX_BarNode &owner, TKX_BarNode &first, TKX_BarNode &second, bool firstReused)
{
    TKX_TimeSpaceItem *whole = ItemOfBar(&owner);
    if (!whole)
        return;
    // The values before the split: the reused piece is the owner itself.
    const double wayStart = whole->WayStart();
    const double wayEnd = whole->WayEnd();
    // All positions are read before anything is placed: with a reused first piece, one and whole
    // are the same item, and placing it would change what WayAtDate works from.
    const double reached = whole->WayAtDate(true, first.EndDate);
    const double firstStart = firstReused ? wayStart : whole->WayAtDate(false, first.StartDate);
    TKX_TimeSpaceItem *one = ItemOfBar(&first);
    if (!one)
        one = AddBarItem(&first);
    TKX_TimeSpaceItem *two = ItemOfBar(&second);
    if (!two)
        two = AddBarItem(&second);
    // The pieces take the owner's way as it was, quietly: nothing is clamped or asked.
    const bool loading = Loading;
    Loading = true;
    // The length keeps its sign, so a way that runs backwards from 100 to 40 gets -60.
    const auto place = [](TKX_TimeSpaceItem &item, double start, double end) {
        item.FixingMode = wfNone;
        item.SetWayStart(start);
        item.SetWayEnd(end);
        item.SetWayLength(end - start);
    };
    place(*one, firstStart, reached);
    // The second piece ends where the bar's work ends: the day taken out by the split moves
    // its end one working day past the bar's, where the bar has no way position of its own.
    place(*two, reached, wayEnd);
    one->SyncWithBar();
    two->SyncWithBar();
    Loading = loading;
    // Loading has its former value again, so the split is reported once as a whole, or not at all
    // inside a running load.
    Changed();
    if (Diagram)
        Diagram->TimeSpaceItemsChanged();
}

// This item is not in the vector, so Count, GetItem and IndexOfItem do not know it.
TKX_TimeSpaceItem *TKX_TimeSpaceList::ProjectItem() const
{
    return &m_settings->HeaderItem();
}

namespace
{
// NaN fails the first comparison and infinity the second, so both give 0, as do zero and negative
// values.
double TsPositiveOrZero(double value)
{
    return value >= std::numeric_limits<double>::denorm_min() && value <= 1.7e308 ? value : 0;
}
} // namespace

double TKX_TimeSpaceList::ProjectWayStart() const
{
    const TKX_TimeSpaceItem *project = ProjectItem();
    return project ? TsPositiveOrZero(project->WayStart()) : 0;
}

double TKX_TimeSpaceList::ProjectWayEnd() const
{
    const TKX_TimeSpaceItem *project = ProjectItem();
    return project ? TsPositiveOrZero(project->WayEnd()) : 0;
}

// The diagram is told before the document, and neither hears anything nor does the counter move
// while Loading is set.
void TKX_TimeSpaceList::Changed()
{
    if (Loading)
        return;
    ++ChangeCount;
    // The diagram draws the items where they are now (a way typed into the table included).
    if (Diagram)
        Diagram->TimeSpaceItemsChanged();
    if (m_document)
        m_document->DocumentChanged();
}

// ---- plan file -----------------------------------------------------------------------------------

void TKX_TimeSpaceList::ReadSection(const QStringList &lines)
{
    Loading = true;
    TKX_TimeSpaceItem *current = nullptr;
    std::unique_ptr<TKX_TimeSpaceItem> first; // item 0 of the section, the project's
    const auto intValue = [](const QString &value) { return StrToIntSafe(value, -1); };
    for (const QString &line : lines) {
        if (line.isEmpty())
            break;
        // Splits at the first equals sign, so a value may contain more of them. A line without one
        // is a name with an empty value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? line : line.left(equals)).toUpper();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        // Names are matched by their beginning, so TSPARENT3 matches as well. That number is not
        // used: a parent line opens a new item, and the lines after it belong to that item until
        // the next parent line.
        if (name.startsWith(QLatin1String("TSPARENT"))) {
            const double serial = StrToFloatSafe(value);
            TKX_BarNode *bar = nullptr;
            if (serial > 0 && m_document) {
                // Serials of pasted bars go first, so a pasted item reaches its new bar and not
                // another bar of the document that carries the same serial. A serial of 0 or less
                // leaves the item without a bar.
                bar = m_document->PastedSerials().value(value.trimmed(), nullptr);
                if (!bar)
                    bar = m_document->FindBarBySerial(serial);
            }
            auto item = std::make_unique<TKX_TimeSpaceItem>(bar, this);
            current = item.get();
            Add(std::move(item));
            continue;
        }
        if (!current) {
            LeadingKeys.append(line);
            continue;
        }
        // -1 is the fallback for unreadable numbers, so such a value leaves the item's setting as
        // it was.
        const auto withInt = [&](auto &&set) {
            const int number = intValue(value);
            if (number != -1)
                set(number);
        };
        // The order of the tests matters: TSTEXTTYPE and TSTEXTVISIBLE must come before TSTEXT,
        // and TSWAYSTART and TSWAYEND before TSWAY, or the shorter name would catch them. A line
        // that no test matches is kept whole in ForeignKeys.
        if (name.startsWith(QLatin1String("TSTYPE")))
            withInt([&](int n) { current->Type = n; });
        else if (name.startsWith(QLatin1String("TSTEXTTYPE")))
            withInt([&](int n) { current->SetTextType(n); });
        else if (name.startsWith(QLatin1String("TSTEXTVISIBLE")))
            current->SetTextVisible(DigitToBool(value));
        else if (name.startsWith(QLatin1String("TSTEXT")))
            current->SetText(DecodeLineText(value));
        else if (name.startsWith(QLatin1String("TSWAYSTART")))
            current->SetWayStart(StrToFloatSafe(value));
        else if (name.startsWith(QLatin1String("TSWAYEND")))
            current->SetWayEnd(StrToFloatSafe(value));
        else if (name.startsWith(QLatin1String("TSWAY")))
            current->SetWayLength(StrToFloatSafe(value));
        else if (name.startsWith(QLatin1String("TSMEASUREMENT")))
            withInt([&](int n) { current->SetMeasurement(n); });
        else if (name.startsWith(QLatin1String("TSSTARTDATE")))
            current->SetStartDate(StrToFloatSafe(value));
        else if (name.startsWith(QLatin1String("TSENDDATE")))
            current->SetEndDate(StrToFloatSafe(value));
        else if (name.startsWith(QLatin1String("TSSHAPE")))
            withInt([&](int n) { current->SetShape(n); });
        else if (name.startsWith(QLatin1String("TSPENSTYLE")))
            withInt([&](int n) { current->PenStyle = n; });
        else if (name.startsWith(QLatin1String("TSPENWIDTH")))
            current->PenWidth = StrToIntSafe(value, 1);
        else if (name.startsWith(QLatin1String("TSFONT"))) {
            if (!value.isEmpty())
                current->SetFontText(value);
        } else
            current->ForeignKeys.append(line);
    }
    // Waits until all lines are read, since an item's start and end come on separate lines.
    for (const auto &item : m_items)
        item->DirectionFromEnds();
    // Item 0 of type 1 is the project's way range and unit: the plan header takes it, also when
    // the section holds no other item.
    if (!m_items.empty() && m_items.front()->Type == TKX_TimeSpaceItem::kTypeProject &&
        !m_items.front()->Bar()) {
        if (TKX_TimeSpaceItem *project = ProjectItem()) {
            // The project item is copied and the read one erased, so pointers to the header item
            // stay valid. The erase must come last, because the copies read from the front item.
            project->Assign(*m_items.front());
            project->SetOwner(nullptr);
            project->SetFontText(m_items.front()->FontText());
            project->SetTextVisible(m_items.front()->TextVisible());
            project->SetTextType(m_items.front()->TextType());
            m_items.erase(m_items.begin());
            RebuildBarLookup();
        }
    }
    Loading = false;
}

void TKX_TimeSpaceList::WriteSection(QStringList &lines, const std::vector<const TKX_BarNode *> *bars) const
{
    // Items of gone bars and second items of a bar are not written (the list itself drops
    // them at its next layout; writing changes nothing).
    const std::vector<bool> orphans = OrphanMarks();
    lines.append(QStringLiteral("[TimeSpaceItems]"));
    lines.append(LeadingKeys);
    // The project item takes number 0 and the others count from 1. Skipped items use up no number,
    // so the written numbers have no gaps.
    if (!bars)
        if (const TKX_TimeSpaceItem *project = ProjectItem())
            project->WriteKeys(lines, 0);
    // Holds the bars asked for, not those already written; it stays empty and unused when no bars
    // are given.
    QSet<const TKX_BarNode *> written;
    if (bars)
        written = QSet<const TKX_BarNode *>(bars->begin(), bars->end());
    int number = 1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TKX_TimeSpaceItem &item = *m_items[i];
        if (item.Shadow || orphans[i])
            continue;
        if (bars && !written.contains(item.Bar()))
            continue;
        item.WriteKeys(lines, number++);
    }
    // ReadSection stops at an empty line, so this one closes the section.
    lines.append(QString());
}
