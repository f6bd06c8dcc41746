/*
 * Keeps command codes with their handlers in the order added; a caller finds an entry by code and
 * executes it.
 */
#include "views/popup_caption_list.h"

void TKX_PopupCaptionObject::Execute(const TKX_ChartCommandParameters &parameters) const
{
    if (m_handler)
        m_handler(parameters);
}

void TKX_PopupCaptionList::AddCommand(TKX_ChartCommand code, TKX_PopupCaptionObject::Handler handler)
{
    m_items.push_back(std::make_unique<TKX_PopupCaptionObject>(this, code, std::move(handler)));
}

TKX_PopupCaptionObject *TKX_PopupCaptionList::FindByCode(TKX_ChartCommand code) const
{
    TKX_PopupCaptionObject *found = nullptr;
    for (const auto &item : m_items) {
        // The search goes on after a hit, so an entry added later replaces an earlier one with its
        // code.
        if (item->Code() == code)
            found = item.get();
    }
    return found;
}

void TKX_PopupCaptionList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}
