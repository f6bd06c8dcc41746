/*
 * Measures how many days lie between a bar and what limits it, and asks the user about a date that
 * was limited. The frame is the start and end of the bar's day list, and days are counted by the
 * bar's DurationType. GetStartFloat reports through reason what it measured against, and
 * ConfirmLimitedDate turns a reason of that type into text.
 */
#include "document/scheduling/bar_float.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/scheduling/bar_links.h"
#include "foundation/date_format.h"

int DaysToFrameEnd(const TKX_BarNode &bar)
{
    const TKX_DayList *days = bar.GetDayList();
    if (!days || days->IsEmpty())
        return 0;
    return days->CountDaysBetween(bar.DurationType, rbFirstLeftOut, bar.EndDate, days->GetEndDateTime(),
                                  rbLastCounted);
}

int GetStartFloat(const TKX_BarNode &bar, TKX_PathStop &reason)
{
    // Incoming links take precedence over the frame: with them the result is the buffer from
    // GetInBuffer, even when the day list is empty.
    if (bar.HasInLinks()) {
        reason = TKX_PathStop::IncomingLink;
        return GetInBuffer(bar);
    }
    reason = TKX_PathStop::Frame;
    const TKX_DayList *days = bar.GetDayList();
    if (!days || days->IsEmpty())
        return 0;
    return days->CountDaysBetween(bar.DurationType, rbFirstCounted, days->GetStartDateTime(), bar.StartDate,
                                  rbLastLeftOut);
}

TKX_PromptResult ConfirmLimitedDate(const QString &message, TKX_PathStop reason, TDateTime date)
{
    QString reasonText;
    if (reason == TKX_PathStop::FixedMilestone)
        reasonText =
            QString::fromUtf8("weil ein fixierter Meilenstein in der Verknüpfungskette dies verhindert!\r\n");
    else if (reason == TKX_PathStop::NegativeLink)
        reasonText =
            QString::fromUtf8("weil eine negative Verknüpfung in der Verknüpfungskette dies verhindert!\r\n");
    else if (reason == TKX_PathStop::Frame)
        reasonText = QString::fromUtf8("weil dadurch der Projektzeitrahmen überschritten würde!\r\n");
    // The message carries two "%s": the reason text and the date.
    QString text = message;
    const QString args[2] = {reasonText, DateToStr(date)};
    int from = 0;
    for (const QString &arg : args) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        // The search goes on behind the inserted text, so a "%s" inside the reason would not be
        // filled with the date.
        from = at + int(arg.size());
    }
    return CurrentPrompt().Ask(pkConfirmation, text, pbYes | pbNo, prYes);
}
