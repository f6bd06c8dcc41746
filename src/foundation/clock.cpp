#include "foundation/clock.h"

#include <QDateTime>

#include <limits>

namespace
{

class SystemClock : public TKX_Clock
{
public:
    TDateTime Now() const override
    {
        // Asking Qt for the local date and time reads the time-zone rules every time (bars take
        // their serial from the clock, so a load asks once per bar). The offset from UTC can only
        // change on a whole minute, so it is asked once per minute and thread.
        constexpr qint64 msPerDay = 86400000;
        constexpr qint64 daysFrom1899To1970 = 25569;
        thread_local qint64 offsetMinute = std::numeric_limits<qint64>::min();
        thread_local qint64 offsetMs = 0;
        const qint64 utc = QDateTime::currentMSecsSinceEpoch();
        const qint64 minute = utc >= 0 ? utc / 60000 : (utc - 59999) / 60000;
        if (minute != offsetMinute) {
            offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()) * 1000;
            offsetMinute = minute;
        }
        const qint64 local = utc + offsetMs;
        const qint64 day = local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay;
        const qint64 inDay = local - day * msPerDay;
        return static_cast<double>(day + daysFrom1899To1970) + static_cast<double>(inDay) / msPerDay;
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
