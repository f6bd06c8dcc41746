/*
 * Keeps each problem in its own allocation, so a pointer handed out by index survives later
 * additions until the list is cleared.
 */
#include "document/plan/loading_error.h"

void TKX_LoadingErrorList::AddError(const QString &text, quint8 code)
{
    m_items.push_back(std::make_unique<TKX_LoadingError>(text, code));
}

const TKX_LoadingError *TKX_LoadingErrorList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}
