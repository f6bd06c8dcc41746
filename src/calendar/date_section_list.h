#pragma once

#include "calendar/date_section.h"

#include <memory>
#include <vector>

// The rows of a date ruler in display order; owns them.
class TKX_DateSectionList
{
public:
    int Count() const { return static_cast<int>(m_sections.size()); }
    // The row at an index; null out of range.
    TKX_DateSection *GetSection(int index) const
    {
        return index >= 0 && index < Count() ? m_sections[index].get() : nullptr;
    }
    TKX_DateSection *Add(std::unique_ptr<TKX_DateSection> section)
    {
        m_sections.push_back(std::move(section));
        return m_sections.back().get();
    }
    void Clear() { m_sections.clear(); }
    // The first row of a kind; null when none.
    TKX_DateSection *FirstOfStyle(TKX_DateSectionStyle style) const
    {
        for (const auto &section : m_sections)
            if (section->Style() == style)
                return section.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TKX_DateSection>> m_sections;
};
