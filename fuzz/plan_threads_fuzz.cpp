// The plan file on several threads: each input is read by the reading thread alone and with
// workers taking a section at a time, then written. Both reads must give the same model (layers,
// rows, bars with their dates, values and links) and the same loading errors, find the plan cut
// short or not alike, and both first saves the same bytes. The plan saved is then read and saved
// again, and must give the bytes of the first save.

#include "fuzz_support.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_file_values.h"
#include "document/scheduling/link_node.h"
#include "foundation/clock.h"
#include "../tests/document/planfile/plan_reading_seam.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Serials and note dates taken from the clock depend on the order in which they are asked for:
// every read starts the same clock afresh. It moves on by a second at every reading, to whole
// milliseconds as a real clock's times are (the file keeps times to the millisecond).
class TickingClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return RoundToMillisecond(45700.5 + double(++m_ticks) / 86400.0); }

private:
    mutable int m_ticks = 0;
};

struct Result {
    QStringList model;
    QByteArray version30;
    QByteArray version20;
    QStringList errors;
    bool cutShort = false;
};

QString Number(double value)
{
    return QString::number(value, 'g', 17);
}

// The model as read, a line per layer, bar and link: what the workers of a threaded read make.
QStringList ModelOf(const TKX_BarDocument &document)
{
    QStringList model;
    model << QStringLiteral("rows %1").arg(document.RowCount());
    const TKX_CalendarLayerItems &layers = document.Layers();
    for (int l = 0; l < layers.Count(); ++l) {
        const TKX_CalendarLayer *layer = layers.GetItem(l);
        const TKX_BarNodeItems &bars = layer->Bars();
        model << QStringLiteral("layer %1: %2 rows, %3 bars")
                     .arg(l)
                     .arg(layer->GetRowCount())
                     .arg(bars.Count());
        for (int b = 0; b < bars.Count(); ++b) {
            const TKX_BarNode &bar = *bars.GetItem(b);
            QStringList line{Number(bar.Serial()),
                             QString::number(int(bar.Kind)),
                             QString::number(bar.Row),
                             Number(bar.StartDate),
                             Number(bar.EndDate),
                             QString::number(bar.Duration),
                             QString::number(bar.DurationMinutes),
                             Number(bar.ActualStart),
                             Number(bar.ReportDate),
                             Number(bar.ForecastEnd),
                             Number(bar.DonePercent),
                             Number(bar.Costs),
                             QString::number(bar.Color),
                             bar.Currency,
                             bar.CoordinationText()};
            const TKX_CalendarFieldList &values = bar.FieldValues();
            for (int v = 0; v < values.Count(); ++v)
                line << values.GetItem(v)->Value();
            model << line.join(u'|');
            for (const TKX_LinkNode *link : bar.OutLinks)
                model << QStringLiteral("  link %1 -> %2 type %3 wait %4 buffer %5")
                             .arg(Number(link->Serial))
                             .arg(link->ToBar ? Number(link->ToBar->Serial()) : QStringLiteral("-"))
                             .arg(int(link->LinkType))
                             .arg(link->WaitTime)
                             .arg(link->Buffer);
        }
    }
    return model;
}

// threaded: workers read a section at a time.
Result ReadAndWrite(const QByteArray &bytes, bool threaded)
{
    TickingClock clock;
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    Result result;
    {
        TKX_PlanFileReader reader(document);
        TKX_PlanReadingSeam::SetReadingThreads(reader, threaded ? 2 : -1, 0, 1);
        reader.ReadPlanBytes(bytes, threaded ? 256 : 0);
        result.cutShort = reader.CutShort();
    }
    result.model = ModelOf(document);
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        result.errors << document.LoadingErrors().GetItem(i)->Text;
    const QString type = QString::fromLatin1(kPlanType);
    TKX_PlanFileWriter writer(document);
    result.version30 = writer.WritePlanBytes(type, false);
    result.version20 = writer.WritePlanBytes(type, true);
    return result;
}

void Fail(const char *what)
{
    std::fprintf(stderr, "plan_threads: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const Result alone = ReadAndWrite(bytes, false);
    const Result threads = ReadAndWrite(bytes, true);
    if (threads.model != alone.model)
        Fail("the models read differ between one thread and several");
    if (threads.errors != alone.errors)
        Fail("the loading errors differ between one thread and several");
    if (threads.cutShort != alone.cutShort)
        Fail("one thread and several differ in whether the plan was cut short");
    if (threads.version30 != alone.version30)
        Fail("the version 3.0 bytes differ between one thread and several");
    if (threads.version20 != alone.version20)
        Fail("the version 2.0 bytes differ between one thread and several");
    // Apart from the threads: a plan read and saved gives its final bytes at the first save, also
    // when the input was damaged: the first save read and saved again gives the same bytes.
    if (ReadAndWrite(alone.version30, true).version30 != alone.version30)
        Fail("the first save of the plan read and saved again gives other bytes");
    return 0;
}
