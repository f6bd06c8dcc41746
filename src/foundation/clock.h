#pragma once

#include "foundation/types.h"

// Where "now" comes from. Model code never asks the system clock itself, so that serial
// numbers and dated texts are reproducible in tests.
class TKX_Clock
{
public:
    virtual ~TKX_Clock() = default;
    virtual TDateTime Now() const = 0;
};

// The clock in force for the whole program (the system clock unless a test installed another).
TKX_Clock &CurrentClock();

// Installs a clock; nullptr goes back to the system clock. The caller keeps ownership and must
// reset it before the clock goes. Answers the clock installed before (nullptr: the system clock).
TKX_Clock *SetCurrentClock(TKX_Clock *clock);

// Shorthand for CurrentClock().Now().
TDateTime ClockNow();

// A clock that stands still until it is set or advanced; for tests and replays.
class TKX_FixedClock : public TKX_Clock
{
public:
    explicit TKX_FixedClock(TDateTime now = 0) : m_now(now) {}
    TDateTime Now() const override { return m_now; }
    void Set(TDateTime now) { m_now = now; }
    void Advance(TDateTime days) { m_now += days; }

private:
    TDateTime m_now;
};

// Installs a clock for the lifetime of this guard and puts back the one it replaced, so that
// scopes nest.
class TKX_ClockScope
{
public:
    explicit TKX_ClockScope(TKX_Clock *clock) : m_previous(SetCurrentClock(clock)) {}
    ~TKX_ClockScope() { SetCurrentClock(m_previous); }
    TKX_ClockScope(const TKX_ClockScope &) = delete;
    TKX_ClockScope &operator=(const TKX_ClockScope &) = delete;

private:
    TKX_Clock *m_previous;
};
