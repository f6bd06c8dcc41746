/*
 * Owns a list's columns and keeps their names, side positions and bar-text registrations
 * consistent as they come and go. AddField completes a column before it joins the list, and
 * removals run through RemoveAt, where the dying column is untied from the list. List index and
 * position number are separate: lookups by index follow the vector, while positions change only in
 * AddField and RenumberPositions here. RemoveAt and SwapFields renew the stamp but count no
 * change, so their callers decide whether to call Changed.
 */
#include "document/profiles/field_list.h"

#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<quint64> g_columnsStamps{0};
} // namespace

TKX_FieldList::TKX_FieldList()
{
    NewColumnsStamp();
}

void TKX_FieldList::NewColumnsStamp()
{
    // fetch_add returns the old value, so the first stamp is 1 and 0 is never handed out. Relaxed
    // order is enough because only uniqueness counts.
    m_columnsStamp = g_columnsStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

TKX_FieldList::~TKX_FieldList()
{
    // Clearing here keeps both lists alive while the columns die. Virtual calls from here reach
    // only this class's ForgetField, not an override.
    ClearFields();
}

TKX_ProfilField *TKX_FieldList::GetField(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_fields[index].get();
}

int TKX_FieldList::IndexOf(const TKX_ProfilField *column) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_fields[i].get() == column)
            return i;
    return -1;
}

TKX_ProfilField *TKX_FieldList::AddField(std::unique_ptr<TKX_ProfilField> column)
{
    if (!column)
        return nullptr;
    TKX_ProfilField *c = column.get();
    // A column coming from another list is first untied there, or that list would keep a pointer
    // to its bar text.
    if (c->m_owner != this) {
        if (c->m_owner)
            c->m_owner->ForgetField(c);
        c->m_owner = this;
    }
    if (c->m_intName.isEmpty()) {
        // The first number from the new index + 1 on that no column uses, whatever gaps the
        // names have.
        int k = Count() + 1;
        // With two columns the search starts at Spalte3; if that is taken in any letter case,
        // Spalte4 is tried.
        while (FindByIntName(QStringLiteral("Spalte") + QString::number(k)))
            ++k;
        c->m_intName = QStringLiteral("Spalte") + QString::number(k);
    }
    if (c->m_name.isEmpty())
        c->m_name = QStringLiteral("<unbenannt>");
    if (c->m_position == -1) {
        // Left columns at 0 and 1, right ones at 2 and 3: a new left column gets 2 and the right
        // ones move to 3 and 4. A new right column would get 4.
        if (c->m_fieldPos == 0) {
            int highestLeft = -1;
            for (const auto &f : m_fields)
                if (f->m_fieldPos == 0)
                    highestLeft = std::max(highestLeft, f->m_position);
            c->m_position = highestLeft + 1;
            for (const auto &f : m_fields)
                if (f->m_fieldPos == 1)
                    ++f->m_position;
        } else {
            int highest = -1;
            for (const auto &f : m_fields)
                highest = std::max(highest, f->m_position);
            c->m_position = highest + 1;
        }
    }
    if (c->BarText().Position() > 0 &&
        std::find(m_barTexts.begin(), m_barTexts.end(), &c->BarText()) == m_barTexts.end())
        m_barTexts.push_back(&c->BarText());
    m_fields.push_back(std::move(column));
    FieldAdded(c);
    Changed();
    return c;
}

void TKX_FieldList::ClearFields()
{
    while (!m_fields.empty())
        RemoveAt(Count() - 1);
}

void TKX_FieldList::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The slot is erased before the column is destroyed, so code run by its destructor already
    // sees the shortened list.
    std::unique_ptr<TKX_ProfilField> gone = std::move(m_fields[index]);
    m_fields.erase(m_fields.begin() + index);
    NewColumnsStamp();
    gone.reset(); // its destructor unties it from the caption and bar-text lists
}

void TKX_FieldList::SwapFields(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    std::swap(m_fields[a], m_fields[b]);
    NewColumnsStamp();
}

void TKX_FieldList::ForgetField(TKX_ProfilField *column)
{
    std::erase(m_barTexts, &column->BarText());
}

bool TKX_FieldList::DeleteByName(const QString &name)
{
    for (int i = 0; i < Count(); ++i) {
        if (m_fields[i]->m_name != name)
            continue;
        // The first match decides: if it is fixed, no later column of the same name is tried.
        if (m_fields[i]->m_fixed)
            return false;
        RemoveAt(i);
        Changed();
        return true;
    }
    return false;
}

bool TKX_FieldList::DeleteByIntName(const QString &name)
{
    for (int i = 0; i < Count(); ++i) {
        if (m_fields[i]->m_intName != name)
            continue;
        RemoveAt(i);
        Changed();
        return true;
    }
    return false;
}

TKX_ProfilField *TKX_FieldList::FindByIntName(const QString &name) const
{
    for (const auto &f : m_fields)
        if (SameNameIgnoringCase(f->m_intName, name))
            return f.get();
    return nullptr;
}

TKX_ProfilField *TKX_FieldList::FindByName(const QString &name) const
{
    for (const auto &f : m_fields)
        if (SameNameIgnoringCase(f->m_name, name))
            return f.get();
    return nullptr;
}

TKX_ProfilField *TKX_FieldList::FindByLink(int kind) const
{
    return GetField(IndexOfLink(kind));
}

int TKX_FieldList::IndexOfLink(int kind) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_fields[i]->m_link == kind)
            return i;
    return -1;
}

TKX_ProfilField *TKX_FieldList::FindByPosition(int position) const
{
    for (const auto &f : m_fields)
        if (f->m_position == position)
            return f.get();
    return nullptr;
}

void TKX_FieldList::AssignFields(const TKX_FieldList &other)
{
    // Appending to the vector being iterated would invalidate the loop.
    if (&other == this)
        return;
    for (const auto &f : other.m_fields) {
        auto copy = std::make_unique<TKX_ProfilField>(this);
        copy->Assign(*f);
        AddField(std::move(copy));
    }
}

bool TKX_FieldList::HasAllLinks(std::initializer_list<int> kinds) const
{
    for (int kind : kinds)
        if (IndexOfLink(kind) < 0)
            return false;
    return true;
}

void TKX_FieldList::RenumberPositions()
{
    const bool was = m_updating;
    m_updating = true;
    for (int i = 0; i < Count(); ++i)
        m_fields[i]->m_position = i;
    m_updating = was;
    Changed();
}
