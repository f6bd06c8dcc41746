// The plan file on several threads: each input is read by the reading thread alone and with
// workers taking a section at a time, then written; both ways must give the same bytes and the
// same loading errors. The plan saved is then read and saved twice more, and the last two saves
// must give the same bytes.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file.h"
#include "document/planfile/plan_file_values.h"
#include "foundation/clock.h"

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
    QByteArray version30;
    QByteArray version20;
    QStringList errors;
};

// threaded: workers read a section at a time.
Result ReadAndWrite(const QByteArray &bytes, bool threaded)
{
    TickingClock clock;
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    {
        TKX_PlanFile reader(document);
        reader.SetReadingThreads(threaded ? 2 : -1, 0, 1);
        reader.ReadPlanBytes(bytes, threaded ? 256 : 0);
    }
    Result result;
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        result.errors << document.LoadingErrors().GetItem(i)->Text;
    const QString type = QString::fromLatin1(TKX_PlanFile::kPlanType);
    TKX_PlanFile writer(document);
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
    if (threads.errors != alone.errors)
        Fail("the loading errors differ between one thread and several");
    if (threads.version30 != alone.version30)
        Fail("the version 3.0 bytes differ between one thread and several");
    if (threads.version20 != alone.version20)
        Fail("the version 2.0 bytes differ between one thread and several");
    // A plan saved, read and saved again gives the same bytes. The first save of a damaged input
    // may still change on its first way back (an address section with no address, a note's
    // serial, the minutes of a duration): the bytes are compared from the second save on, where
    // the plan must have come to rest.
    const QByteArray second = ReadAndWrite(alone.version30, true).version30;
    if (ReadAndWrite(second, false).version30 != second)
        Fail("a saved plan read and saved again gives other bytes");
    return 0;
}
