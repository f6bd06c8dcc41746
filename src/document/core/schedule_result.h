#pragma once

#include <QString>
#include <QtGlobal>

// Why a scheduling operation was refused. The messages are those the user is shown.
enum class TKX_ScheduleRefusal : quint8 {
    None = 0,
    FrameExceeded = 1, // a bar would leave the project frame (or the propagation ran away)
    RecursiveLink = 2, // a push-back came back to the bar it started from
};

// The message of a refusal; empty for None.
inline QString ScheduleRefusalMessage(TKX_ScheduleRefusal reason)
{
    switch (reason) {
    case TKX_ScheduleRefusal::FrameExceeded:
        return QString::fromUtf8("Der Projektzeitrahmen wird überschritten, die Aktion wird Rückgängig gemacht !!!");
    case TKX_ScheduleRefusal::RecursiveLink:
        return QStringLiteral("Rekursive Verknüpfung nicht möglich !!!");
    case TKX_ScheduleRefusal::None:
        break;
    }
    return {};
}

// What a scheduling operation answers: done, or refused with a reason. A refused operation has
// undone what it could (the interactive move restores its recording); the caller decides what
// else to take back.
class TKX_ScheduleResult
{
public:
    constexpr TKX_ScheduleResult() = default;
    static constexpr TKX_ScheduleResult Done() { return {}; }
    static constexpr TKX_ScheduleResult Refused(TKX_ScheduleRefusal reason) { return TKX_ScheduleResult(reason); }

    constexpr bool IsDone() const { return m_reason == TKX_ScheduleRefusal::None; }
    constexpr bool IsRefused() const { return !IsDone(); }
    constexpr TKX_ScheduleRefusal Reason() const { return m_reason; }
    QString Message() const { return ScheduleRefusalMessage(m_reason); }

    constexpr bool operator==(const TKX_ScheduleResult &) const = default;

private:
    constexpr explicit TKX_ScheduleResult(TKX_ScheduleRefusal reason) : m_reason(reason) {}
    TKX_ScheduleRefusal m_reason = TKX_ScheduleRefusal::None;
};

// What a move with successors answers: its result and the days by which the moved bar missed its
// target (0 when reached).
struct TKX_MoveResult {
    TKX_ScheduleResult Result;
    int Missed = 0;
};
