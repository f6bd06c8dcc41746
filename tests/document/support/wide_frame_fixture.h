#pragma once

#include "document/support/link_test_fixture.h"

#include <QDate>

#include <vector>

// The link fixture's plan with a frame of four years from Monday 1 January 2024, so that no chain
// reaches its end, and its working days counted from there (day 0 is 1 January 2024).
class WideFrameFixture : public LinkFixture
{
protected:
    WideFrameFixture()
    {
        m_document.BuildDayList(EncodeDate(2024, 1, 1), EncodeDate(2027, 12, 31));
        QDate day(2024, 1, 1);
        while (m_workingDays.size() < 1200) {
            if (day.dayOfWeek() <= 5)
                m_workingDays.push_back(EncodeDate(day.year(), day.month(), day.day()));
            day = day.addDays(1);
        }
    }

    TDateTime WorkingDay(int index) const { return m_workingDays[size_t(index)]; }

private:
    std::vector<TDateTime> m_workingDays;
};
