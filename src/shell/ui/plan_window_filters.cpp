// The document window's filter menu: the filters of the plan's profile, one of them applied at
// a time, switched on and off from the window's filter field.
#include "shell/ui/plan_window_commands.h"

#include "document/plan/bar_document.h"
#include "document/styles/filter_file.h"
#include "document/styles/filter_file_list.h"

#include <QAction>
#include <QMenu>

void TKX_PlanWindowCommands::FillFilterMenu()
{
    // The filters are read again: the applied one is switched off first, so that no row stays
    // hidden by a filter that no longer exists.
    DeactivateFilter();
    m_appliedFilter = nullptr;
    m_filterEntry = -1;
    TKX_FilterFileList &filters = m_document.Filters();
    filters.Clear();
    filters.LoadFromFile();
    m_filterMenu->clear();
    const int count = filters.CountForProfile();
    for (int n = 0; n < count; ++n) {
        QAction *entry = m_filterMenu->addAction(filters.GetForProfile(n)->Name);
        connect(entry, &QAction::triggered, this, [this, n] { ChooseFilter(n); });
    }
    FilterStateChanged();
}

bool TKX_PlanWindowCommands::ChooseFilter(int entry)
{
    DeactivateFilter();
    TKX_FilterFile *filter = m_document.Filters().GetForProfile(entry);
    if (!filter)
        return false;
    m_filterEntry = entry;
    if (filter->GetVarFieldCount() > 0 && !(AskFilterValues && AskFilterValues(*filter)))
        return false;
    filter->Apply();
    m_appliedFilter = filter;
    m_filterActive = true;
    FilterStateChanged();
    return true;
}

void TKX_PlanWindowCommands::DeactivateFilter()
{
    if (m_filterEntry < 0 || !m_appliedFilter)
        return;
    if (m_appliedFilter->Active())
        m_appliedFilter->Deactivate();
    m_appliedFilter = nullptr;
    m_filterActive = false;
    FilterStateChanged();
}

void TKX_PlanWindowCommands::ToggleAppliedFilter()
{
    if (!m_appliedFilter)
        return;
    m_appliedFilter->SetActive(!m_appliedFilter->Active());
    m_filterActive = m_appliedFilter->Active();
    FilterStateChanged();
}

QString TKX_PlanWindowCommands::FilterStatusText() const
{
    if (!m_appliedFilter)
        return {};
    if (m_appliedFilter->Active())
        return m_appliedFilter->Name;
    return QLatin1Char('(') + m_appliedFilter->Name + QLatin1Char(')');
}

void TKX_PlanWindowCommands::FilterStateChanged()
{
    if (OnFilterStateChanged)
        OnFilterStateChanged();
}
