#include "foundation/clock.h"

#include <QDateTime>

#include <atomic>

namespace
{

class SystemClock : public TKX_Clock
{
public:
    TDateTime Now() const override
    {
        constexpr qint64 msPerDay = 86400000;
        constexpr qint64 daysFrom1899To1970 = 25569;
        const qint64 utc = QDateTime::currentMSecsSinceEpoch();
        const qint64 minute = utc >= 0 ? utc / 60000 : (utc - 59999) / 60000;
        const qint64 local = utc + OffsetMs(utc, minute);
        const qint64 day = local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay;
        const qint64 inDay = local - day * msPerDay;
        return static_cast<double>(day + daysFrom1899To1970) + static_cast<double>(inDay) / msPerDay;
    }

private:
    // Asking Qt for the local date and time reads the time-zone rules every time (bars take
    // their serial from the clock, so a load asks once per bar). The offset from UTC can only
    // change on a whole minute, so it is asked once per minute: the clock keeps the minute and
    // its offset in one word, so that every thread reads a pair that belongs together.
    static constexpr int kOffsetBits = 20;
    static constexpr qint64 kOffsetBias = qint64(1) << (kOffsetBits - 1); // offsets are within ±14 h
    static constexpr quint64 kNothingKept = ~quint64(0); // its minute is beyond any kept one

    qint64 OffsetMs(qint64 utc, qint64 minute) const
    {
        const quint64 kept = m_kept.load(std::memory_order_relaxed);
        if (kept != kNothingKept && qint64(kept >> kOffsetBits) == minute)
            return (qint64(kept & ((quint64(1) << kOffsetBits) - 1)) - kOffsetBias) * 1000;
        const qint64 seconds = QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc();
        if (minute >= 0 && minute < (qint64(1) << (63 - kOffsetBits)) && seconds > -kOffsetBias &&
            seconds < kOffsetBias)
            m_kept.store((quint64(minute) << kOffsetBits) | quint64(seconds + kOffsetBias), std::memory_order_relaxed);
        return seconds * 1000;
    }

    mutable std::atomic<quint64> m_kept{kNothingKept};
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
