#include "document/bars/calendar_field_list.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <span>

namespace
{

// Where the value of each link kind stands in the lists of one layout of one profile's columns
// (-1: none), as the columns stood at the stamp. One per thread: the plan reader makes values on
// several threads.
struct KindPlaces {
    static constexpr size_t kKinds = 64;
    std::weak_ptr<const TKX_FieldLayout> layout;
    const TKX_ProfilDef *profile = nullptr;
    quint64 stamp = 0;
    int count = -1;
    std::array<int, kKinds> place{};
};
thread_local KindPlaces t_kindPlaces;

// The n of an internal name "Spalte<n>" (compared ignoring case); -1 for any other name.
int ColumnNumber(const QString &intName)
{
    static const QString prefix = QStringLiteral("Spalte");
    if (!intName.startsWith(prefix, Qt::CaseInsensitive) || intName.size() == prefix.size())
        return -1;
    bool ok = false;
    const int n = intName.mid(prefix.size()).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// The index of the first field whose profile column satisfies the test; -1 when none does or
// the list has no profile.
template <typename ColumnTest> int IndexOfColumn(const TKX_CalendarFieldList &list, ColumnTest test)
{
    const TKX_ProfilDef *profile = list.Profile();
    if (!profile)
        return -1;
    for (int i = 0; i < list.Count(); ++i) {
        const TKX_ProfilField *column = profile->FindByIntName(list.At(i)->IntName());
        if (column && test(*column))
            return i;
    }
    return -1;
}

} // namespace

namespace
{

// True when both texts are equal; a text copied from the other (which shares its characters
// while neither changed) is known equal without comparing.
bool SameString(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// True when the layout is still the one the profile gives: the same columns at the same
// indexes with the same names and data types (the order follows from these alone).
bool LayoutMatches(const TKX_FieldLayout &layout, const TKX_ProfilDef &profile)
{
    if (int(layout.size()) != profile.Count())
        return false;
    for (const TKX_FieldSlot &slot : layout) {
        const TKX_ProfilField *column = profile.GetField(slot.fieldIndex);
        if (!column || column->DataType() != slot.dataType || !SameString(column->IntName(), slot.intName) ||
            !SameString(column->Name(), slot.displayName))
            return false;
    }
    return true;
}

// One value per column of the profile: first the columns named "Spalte<n>" by ascending n,
// then any other columns in profile order. Every column gets a value, also a column whose
// number lies above the column count or whose name is not numbered at all, so that no
// column's data is lost.
std::shared_ptr<const TKX_FieldLayout> MakeLayout(const TKX_ProfilDef &profile)
{
    struct Entry {
        int number;
        int index;
    };
    std::vector<Entry> numbered;
    std::vector<int> others;
    for (int i = 0; i < profile.Count(); ++i) {
        const int n = ColumnNumber(profile.GetField(i)->IntName());
        if (n >= 0)
            numbered.push_back({n, i});
        else
            others.push_back(i);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const Entry &a, const Entry &b) { return a.number < b.number; });
    auto layout = std::make_shared<TKX_FieldLayout>();
    layout->reserve(size_t(profile.Count()));
    auto add = [&](int index) {
        const TKX_ProfilField *column = profile.GetField(index);
        layout->push_back({column->IntName(), column->Name(), index, static_cast<quint8>(column->DataType())});
    };
    for (const Entry &entry : numbered)
        add(entry.index);
    for (int index : others)
        add(index);
    QSet<QString> seen;
    seen.reserve(qsizetype(layout->size()));
    for (TKX_FieldSlot &slot : *layout) {
        const qsizetype before = seen.size();
        seen.insert(slot.intName.toCaseFolded());
        slot.firstOfName = seen.size() > before;
    }
    return layout;
}

} // namespace

void TKX_CalendarFieldList::MakeItems(int count)
{
    Clear();
    if (count <= 0)
        return;
    // The values stand after a head that names the list (TKX_CalendarField::List).
    using Head = TKX_CalendarField::ItemsHead;
    static_assert(sizeof(Head) % alignof(TKX_CalendarField) == 0);
    void *block = ::operator new(sizeof(Head) + size_t(count) * sizeof(TKX_CalendarField));
    new (block) Head{this};
    m_items = reinterpret_cast<TKX_CalendarField *>(static_cast<char *>(block) + sizeof(Head));
    for (; m_count < count; ++m_count)
        new (m_items + m_count) TKX_CalendarField(
            quint16(m_count < TKX_CalendarField::kMostColumns ? m_count : TKX_CalendarField::kOutside));
}

void TKX_CalendarFieldList::MarkBar() const
{
    if (Bar)
        Bar->MarkContentChanged();
}

void TKX_CalendarFieldList::Clear()
{
    MarkBar();
    m_madeTexts = 0;
    m_cellHeights.reset();
    if (!m_items)
        return;
    std::destroy_n(m_items, m_count);
    ::operator delete(reinterpret_cast<char *>(m_items) - sizeof(TKX_CalendarField::ItemsHead));
    m_items = nullptr;
    m_count = 0;
}

void TKX_CalendarFieldList::CreateFromProfile(TKX_ProfilDef *profile)
{
    // The bars of a plan are made from one profile: its layout is made once and shared by the
    // document's lists, and made anew only when the profile's columns changed.
    std::shared_ptr<const TKX_FieldLayout> layout;
    if (profile)
        layout = Document ? Document->FieldValueShares().LayoutOf(*profile) : MakeLayout(*profile);
    CreateFromLayout(profile, std::move(layout));
}

void TKX_CalendarFieldList::CreateFromLayout(TKX_ProfilDef *profile, std::shared_ptr<const TKX_FieldLayout> layout)
{
    Clear();
    m_profile = profile;
    m_layout.reset();
    if (!profile || !layout)
        return;
    m_layout = std::move(layout);
    MakeItems(int(m_layout->size()));
    for (int i = 0; i < m_count; ++i)
        m_items[i].m_dataType = (*m_layout)[size_t(i)].dataType;
}

std::shared_ptr<const TKX_FieldLayout> TKX_FieldValueShares::LayoutOf(const TKX_ProfilDef &profile)
{
    std::shared_ptr<const TKX_FieldLayout> layout;
    {
        std::lock_guard lock(m_mutex);
        layout = m_layout;
    }
    if (layout && LayoutMatches(*layout, profile))
        return layout;
    layout = MakeLayout(profile);
    std::lock_guard lock(m_mutex);
    m_layout = layout;
    return layout;
}

std::shared_ptr<const TKX_BarTextTemplate> TKX_FieldValueShares::KeptBarTexts()
{
    std::lock_guard lock(m_mutex);
    return m_barTexts;
}

void TKX_FieldValueShares::KeepBarTexts(std::shared_ptr<const TKX_BarTextTemplate> made)
{
    std::lock_guard lock(m_mutex);
    m_barTexts = std::move(made);
}

TKX_ValueFontRef TKX_FieldValueShares::FontOfText(const QString &text)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_fontRead && m_fontText == text)
            return m_font;
    }
    TKX_Font font;
    TextToFont(font, text);
    TKX_ValueFontRef made = TKX_ValueFontRef::Of(font.Name, font.Size, font.Color, font.Style);
    std::lock_guard lock(m_mutex);
    m_fontRead = true;
    m_fontText = text;
    m_font = made;
    return made;
}

void TKX_CalendarFieldList::SetCellHeightOf(const TKX_CalendarField &value, qint16 height)
{
    const ptrdiff_t place = &value - m_items;
    if (place < 0 || place >= m_count || (!m_cellHeights && height == 0))
        return;
    if (!m_cellHeights)
        m_cellHeights = std::make_unique<qint16[]>(size_t(m_count));
    m_cellHeights[size_t(place)] = height;
}

void TKX_CalendarFieldList::FollowColumnIndexes(MovedColumns &moved)
{
    if (!m_layout)
        return;
    for (const auto &[before, after] : moved.layouts)
        if (before == m_layout) {
            MarkBar();
            m_layout = after;
            return;
        }
    MarkBar();
    auto layout = std::make_shared<TKX_FieldLayout>(*m_layout);
    for (TKX_FieldSlot &slot : *layout)
        slot.fieldIndex = moved.indexOf.value(slot.intName, slot.fieldIndex);
    moved.layouts.emplace_back(m_layout, layout);
    m_layout = std::move(layout);
}

const TKX_FieldSlot *TKX_CalendarFieldList::SlotOf(const TKX_CalendarField &value) const
{
    if (!m_layout || !m_items)
        return nullptr;
    const ptrdiff_t index = &value - m_items;
    return index >= 0 && size_t(index) < m_layout->size() && index < m_count ? &(*m_layout)[size_t(index)]
                                                                              : nullptr;
}

TKX_ProfilField *TKX_CalendarFieldList::ColumnOf(const TKX_CalendarField &value) const
{
    const TKX_FieldSlot *slot = SlotOf(value);
    if (!slot || slot->fieldIndex < 0 || !m_profile || slot->fieldIndex >= m_profile->Count())
        return nullptr;
    return m_profile->GetField(slot->fieldIndex);
}

void TKX_CalendarFieldList::Assign(const TKX_CalendarFieldList &source)
{
    if (&source == this)
        return;
    MakeItems(source.m_count);
    m_profile = source.m_profile;
    m_layout = source.m_layout;
    // The stored form, with its own font tag: a text that itself holds "{FONT" stays text.
    for (int i = 0; i < m_count; ++i)
        m_items[i] = source.m_items[i];
    // The copies' cells are not measured yet.
    m_cellHeights.reset();
}

void TKX_CalendarFieldList::AssignValues(const TKX_CalendarFieldList &source)
{
    MarkBar();
    m_madeTexts = 0;
    for (const TKX_CalendarField &from : std::span(source.m_items, size_t(source.m_count))) {
        TKX_CalendarField *value = FindByName(from.IntName());
        if (!value)
            continue;
        // The stored form, with its own font tag: a text that itself holds "{FONT" stays text;
        // the plain text one line.
        QString plain = from.PlainText();
        if (plain.contains(u'\r'))
            plain.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        value->m_font = from.m_font;
        value->StoreTexts(from.Value(), plain.trimmed(), from.RichText());
        value->SetShown(from.Shown());
    }
}

TKX_CalendarField *TKX_CalendarFieldList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    TKX_CalendarField *value = At(index);
    if (!value->GetProfileField())
        value->SetShown(false);
    return value;
}

namespace
{

// True when the name is the column's internal name (compared ignoring case).
bool NameIs(const QString &name, QStringView intName)
{
    if (name.size() != intName.size() || name.isEmpty())
        return false;
    // Names differing in their last character (compared in ASCII, where folding is plain) need
    // no full comparison: a plan's columns are "Spalte1" to "Spalte<n>".
    const char16_t a = name.back().unicode();
    const char16_t b = intName.back().unicode();
    if (a != b && a < 0x80 && b < 0x80 && AsciiLower(a) != AsciiLower(b))
        return false;
    return name.compare(intName, Qt::CaseInsensitive) == 0;
}

} // namespace

TKX_CalendarField *TKX_CalendarFieldList::FindByName(QStringView intName) const
{
    if (!m_layout)
        return nullptr;
    const size_t count = std::min(m_layout->size(), size_t(m_count));
    // A file names a bar's values in the order of its columns: the column after the one found
    // last in this list is tried first.
    const size_t next = size_t(m_nextFind.load(std::memory_order_relaxed));
    if (next < count && (*m_layout)[next].firstOfName && NameIs((*m_layout)[next].intName, intName)) {
        m_nextFind.store(int(next + 1), std::memory_order_relaxed);
        return m_items + next;
    }
    for (size_t i = 0; i < count; ++i)
        if (NameIs((*m_layout)[i].intName, intName)) {
            m_nextFind.store(int(i + 1), std::memory_order_relaxed);
            return m_items + i;
        }
    return nullptr;
}

TKX_CalendarField *TKX_CalendarFieldList::FindByDisplayName(const QString &name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? At(index) : nullptr;
}

int TKX_CalendarFieldList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (At(i)->DisplayName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TKX_CalendarField *TKX_CalendarFieldList::FindByType(int linkKind) const
{
    const int index = IndexOfLinkKind(linkKind);
    return index >= 0 ? At(index) : nullptr;
}

int TKX_CalendarFieldList::IndexOfType(int linkKind) const
{
    return IndexOfColumn(*this,
                         [linkKind](const TKX_ProfilField &column) { return column.Link() == linkKind; });
}

int TKX_CalendarFieldList::IndexOfLinkKind(int linkKind) const
{
    // A chain's move asks this for several kinds of every bar it moves: the place of every kind
    // is found once for the lists of one layout of one profile's columns, as they stand.
    if (linkKind < 0 || linkKind >= int(KindPlaces::kKinds) || !m_layout || !m_profile)
        return SearchLinkKind(linkKind);
    KindPlaces &places = t_kindPlaces;
    const std::weak_ptr<const TKX_FieldLayout> &layout = places.layout;
    if (places.profile != m_profile || places.stamp != m_profile->ColumnsStamp() || places.count != m_count ||
        layout.owner_before(m_layout) || m_layout.owner_before(layout)) {
        places.layout = m_layout;
        places.profile = m_profile;
        places.stamp = m_profile->ColumnsStamp();
        places.count = m_count;
        places.place.fill(-1);
        for (int i = m_count - 1; i >= 0; --i) {
            const int kind = KindAt(i);
            if (kind >= 0 && kind < int(KindPlaces::kKinds))
                places.place[size_t(kind)] = i;
        }
    }
    return places.place[size_t(linkKind)];
}

int TKX_CalendarFieldList::SearchLinkKind(int linkKind) const
{
    // The kind each value's GetFieldType() gives, read from the columns the values stand for
    // (shared by every bar of the profile) instead of from the values: the values of a large
    // plan's bars are seldom in the cache.
    for (int i = 0; i < m_count; ++i)
        if (KindAt(i) == linkKind)
            return i;
    return -1;
}

int TKX_CalendarFieldList::KindAt(int index) const
{
    const TKX_ProfilField *column = index < TKX_CalendarField::kMostColumns ? ColumnOf(*At(index)) : nullptr;
    return column ? column->Link() : 0;
}

int TKX_CalendarFieldList::IndexOfFieldType(int dataType) const
{
    return IndexOfColumn(*this,
                         [dataType](const TKX_ProfilField &column) { return column.DataType() == dataType; });
}
