#include "foundation/clock.h"

#include <QDateTime>

namespace
{

class SystemClock : public TKX_Clock
{
public:
    TDateTime Now() const override
    {
        static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 days = epoch.date().daysTo(now.date());
        const double fraction = now.time().msecsSinceStartOfDay() / 86400000.0;
        return static_cast<double>(days) + fraction;
    }
};

SystemClock g_systemClock;
TKX_Clock *g_clock = nullptr;

} // namespace

TKX_Clock &CurrentClock()
{
    return g_clock ? *g_clock : g_systemClock;
}

TKX_Clock *SetCurrentClock(TKX_Clock *clock)
{
    TKX_Clock *previous = g_clock;
    g_clock = clock;
    return previous;
}

TDateTime ClockNow()
{
    return CurrentClock().Now();
}
