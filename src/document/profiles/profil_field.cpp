/*
 * Implements a column that keeps its own values while its owning list counts the changes and its
 * profile, if it has one, orders the hint columns. A setter compares first, stores the value and
 * then goes through CountChange, so repeating a value costs nothing. Place in the hint and place
 * in the table are shared state: SetCaption and SetIndexInCapt edit the profile's caption list
 * directly, and SetPosition reorders the owner's columns. The owner may be null, in which case
 * changes are stored uncounted, except that SetPosition then does nothing.
 */
#include "document/profiles/profil_field.h"

#include "document/profiles/field_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"

#include <algorithm>
#include <cstdlib>

TKX_ProfilField::TKX_ProfilField(TKX_FieldList *owner)
    : m_owner(owner), m_barText(std::make_unique<TKX_ProfilBarText>(this))
{
}

TKX_ProfilField::~TKX_ProfilField()
{
    // The owner must still be alive here. m_barText is destroyed only after this body, so it still
    // exists while the owner drops its pointers.
    if (m_owner)
        m_owner->ForgetField(this);
}

void TKX_ProfilField::Assign(const TKX_ProfilField &other)
{
    if (&other == this)
        return;
    m_intName = other.m_intName;
    m_name = other.m_name;
    m_position = other.m_position;
    m_dataType = other.m_dataType;
    m_length = other.m_length;
    m_decimals = other.m_decimals;
    m_alignment = other.m_alignment;
    m_link = other.m_link;
    // The direct member copies bypass the setters and count no change; the owner only gets a new
    // columns stamp.
    if (m_owner)
        m_owner->NewColumnsStamp();
    m_fieldPos = other.m_fieldPos;
    m_inForm = other.m_inForm;
    m_visible = other.m_visible;
    m_readOnly = other.m_readOnly;
    m_caption = other.m_caption;
    m_useNameInCapt = other.m_useNameInCapt;
    // Takes the live place, because the other column's stored number can be stale after its
    // caption list changed. This column's own caption list is not touched.
    m_indexInCapt = other.GetIndexInCapt();
    m_autoSize = other.m_autoSize;
    m_mergeCol = other.m_mergeCol;
    m_displayLength = other.m_displayLength;
    m_mspFieldId = other.m_mspFieldId;
    m_fixed = other.m_fixed;
    m_barText->Assign(*other.m_barText);
}

void TKX_ProfilField::CountChange(bool onlyWhenNotUpdating)
{
    if (m_owner && (!onlyWhenNotUpdating || !m_owner->IsUpdating()))
        m_owner->Changed();
}

// The caption list wins over the stored number, which serves only columns outside the list or
// without a profile.
int TKX_ProfilField::GetIndexInCapt() const
{
    if (const TKX_ProfilDef *profil = m_owner ? m_owner->AsProfil() : nullptr) {
        const auto &list = profil->CaptionList();
        const auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end())
            return static_cast<int>(it - list.begin());
    }
    return m_indexInCapt;
}

// The last argument goes to CountChange: true leaves the change uncounted while the owner is
// updating, though the value is still stored.
#define KX_SETTER(Method, Type, member, onlyWhenNotUpdating)                                                 \
    void TKX_ProfilField::Method(Type value)                                                                 \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        CountChange(onlyWhenNotUpdating);                                                                    \
    }

KX_SETTER(SetDataType, int, m_dataType, false)
KX_SETTER(SetLength, int, m_length, false)
KX_SETTER(SetDecimals, int, m_decimals, false)
KX_SETTER(SetAlignment, int, m_alignment, false)
KX_SETTER(SetVisible, bool, m_visible, false)
KX_SETTER(SetAutoSize, bool, m_autoSize, false)
KX_SETTER(SetMergeCol, bool, m_mergeCol, false)
KX_SETTER(SetReadOnly, bool, m_readOnly, false)
KX_SETTER(SetUseNameInCapt, bool, m_useNameInCapt, false)
KX_SETTER(SetFieldPos, int, m_fieldPos, true)
KX_SETTER(SetExpanded, bool, m_expanded, true)
KX_SETTER(SetDisplayLength, int, m_displayLength, true)
KX_SETTER(SetInForm, bool, m_inForm, true)
KX_SETTER(SetNotModify, bool, m_notModify, true)

#undef KX_SETTER

void TKX_ProfilField::SetName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    CountChange(false);
}

void TKX_ProfilField::SetLink(int kind)
{
    if (m_link == kind)
        return;
    m_link = kind;
    // Derived anew on each change, so switching to a kind that is not fixed also clears the flag.
    m_fixed = IsFixedLinkKind(kind);
    CountChange(false);
}

void TKX_ProfilField::SetCaption(bool caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    // Stays -1 when the caption is switched off or the owner is not a profile; otherwise the list
    // place replaces it below.
    m_indexInCapt = -1;
    CountChange(false);
    TKX_ProfilDef *profil = m_owner ? m_owner->AsProfil() : nullptr;
    if (!profil)
        return;
    auto &list = profil->m_captionList;
    const auto it = std::find(list.begin(), list.end(), this);
    if (caption) {
        if (it == list.end()) {
            list.push_back(this);
            m_indexInCapt = static_cast<int>(list.size()) - 1;
        } else {
            m_indexInCapt = static_cast<int>(it - list.begin());
        }
    } else if (it != list.end()) {
        // Later columns move up without their stored numbers changing: after A leaves A, B, C, B
        // still stores 1 but GetIndexInCapt gives 0.
        list.erase(it);
    }
}

// The column takes the place `index` in the hint order: when that place is in use it changes
// places with the column there; a place beyond the list is only remembered.
void TKX_ProfilField::SetIndexInCapt(int index)
{
    if (!m_caption || index == GetIndexInCapt())
        return;
    if (TKX_ProfilDef *profil = m_owner ? m_owner->AsProfil() : nullptr) {
        auto &list = profil->m_captionList;
        const auto it = std::find(list.begin(), list.end(), this);
        if (index >= 0 && index < static_cast<int>(list.size()) && it != list.end()) {
            // A swap, not a shift: moving C to 0 in A, B, C gives C, B, A. With a negative stored
            // number the column stays put and only takes over its real place.
            if (m_indexInCapt >= 0)
                std::iter_swap(it, list.begin() + index);
            // Searched again because after the swap the iterator points at the other column.
            m_indexInCapt = static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
            CountChange(false);
            return;
        }
    }
    m_indexInCapt = index;
    CountChange(false);
}

// Moving a column: while the owner is updating, or when no column holds the new position,
// only the number is stored. Otherwise the column walks through the list one neighbour at a
// time towards the new place and all columns are renumbered to their list index.
void TKX_ProfilField::SetPosition(int position)
{
    if (position == m_position || !m_owner)
        return;
    TKX_FieldList &owner = *m_owner;
    int index = owner.IndexOf(this);
    if (owner.IsUpdating() || index < 0 || !owner.FindByPosition(position)) {
        m_position = position;
        CountChange(false);
        return;
    }
    if (owner.FindByPosition(m_position)) {
        // Neighbour swaps keep the order of the other columns: moving D from 3 to 1 in A, B, C, D
        // takes two steps and gives A, D, B, C.
        const int steps = std::abs(position - m_position);
        for (int i = 0; i < steps; ++i) {
            const int next = position < m_position ? index - 1 : index + 1;
            // Positions may have gaps, so the distance can exceed the list. With positions 0, 5,
            // 9, moving the first column to 9 stops after two swaps, and renumbering then gives it
            // 2.
            if (next < 0 || next >= owner.Count())
                break;
            owner.SwapFields(index, next);
            index = next;
        }
    }
    m_position = position;
    owner.RenumberPositions();
    CountChange(false);
}
