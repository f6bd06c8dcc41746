// The document's links and the switches of their scheduling.

#include "document/plan/bar_document.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/recording_link_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/date_format.h"
#include "foundation/prompt.h"

void TKX_BarDocument::LinkSchedulerDeleter::operator()(TKX_LinkScheduler *scheduler) const
{
    delete scheduler;
}

std::unique_ptr<TKX_LinkScheduler, TKX_BarDocument::LinkSchedulerDeleter>
TKX_BarDocument::CreateLinkScheduler(TKX_BarDocument &document)
{
    return std::unique_ptr<TKX_LinkScheduler, LinkSchedulerDeleter>(new TKX_LinkScheduler(document));
}

TKX_LinkNodeList &TKX_BarDocument::Links() const
{
    return m_linkScheduler->Links();
}

TKX_RecordingLinkList &TKX_BarDocument::RecordingLinks() const
{
    return m_linkScheduler->RecordingLinks();
}

TKX_ChangesRecorderList &TKX_BarDocument::ChangesRecorder() const
{
    return m_linkScheduler->ChangesRecorder();
}

bool TKX_BarDocument::HasLinks() const
{
    TKX_CalendarLayer *layer = GetActiveLayer();
    if (!layer)
        return false;
    for (const TKX_BarNode *bar : ScheduleDays::BarsOf(layer->Bars()))
        if (bar->HasInLinks())
            return true;
    return false;
}

void TKX_BarDocument::ChainBars(const std::vector<TKX_BarNode *> &bars, TKX_LinkType type, bool forward)
{
    LinkValidation = false;
    for (size_t i = 0; i + 1 < bars.size(); ++i) {
        TKX_BarNode *from = forward ? bars[i] : bars[i + 1];
        TKX_BarNode *to = forward ? bars[i + 1] : bars[i];
        if (TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, 0, false))
            link->WaitTime = 0;
    }
    TKX_ValueServices::SetLinkValidation(*this, true);
}

TKX_PromptResult TKX_BarDocument::ConfirmLimitedDate(const QString &message, TKX_PathStop reason,
                                                     TDateTime date)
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
        from = at + int(arg.size());
    }
    return CurrentPrompt().Ask(pkConfirmation, text, pbYes | pbNo, prYes);
}
