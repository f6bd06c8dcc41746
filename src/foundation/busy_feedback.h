#pragma once

// What a model asks of its host while a long operation runs: busy feedback (a wait cursor), so
// that the model itself never touches the application's cursor. Nestable; the default shows
// nothing, which is also the answer of a model without a host. Hosts inherit it virtually: one
// chart serves the feedback of all the models it hosts.
class TKX_BusyFeedback
{
public:
    virtual ~TKX_BusyFeedback() = default;
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
};

// Shows the busy feedback of a host for the lifetime of the guard.
class TKX_BusyScope
{
public:
    explicit TKX_BusyScope(TKX_BusyFeedback &feedback) : m_feedback(feedback) { m_feedback.BeginBusy(); }
    ~TKX_BusyScope() { m_feedback.EndBusy(); }
    TKX_BusyScope(const TKX_BusyScope &) = delete;
    TKX_BusyScope &operator=(const TKX_BusyScope &) = delete;

private:
    TKX_BusyFeedback &m_feedback;
};
