// What a plan leaves on the heap once it is saved and closed: opening, saving and closing the same
// plan again and again must not keep more each time (buffers kept for the next save, caches that
// only grow). The figures are printed for the record.

#include "example_plans.h"

#include "../../bench/common/resident_memory.h"
#include "common/test_support.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/bars/bar_node_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_bytes.h"
#include "document/planfile/plan_file_format.h"
#include "foundation/date_helpers.h"
#include "platform/release_later.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator answers for the heap (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

// The bytes the program holds on the heap now, once what closed plans left to a pool thread to
// free is freed.
long long HeapInUse()
{
    TKX_ReleaseLater::Wait();
#if defined(__SANITIZE_ADDRESS__)
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    return (long long)mallinfo2().uordblks;
#endif
}

QString DataFolder()
{
    return QDir(testsupport::programDataDir() + QStringLiteral("/SysData")).absolutePath();
}

// Opens the plan file, saves it under another name and closes it, as a user does.
void OpenSaveClose(const QByteArray &bytes, const QString &savePath)
{
    TKX_BarDocument document;
    document.SetDataFolder(DataFolder());
    TKX_PlanFileReader(document).ReadPlanBytes(bytes);
    ASSERT_TRUE(ExamplePlans::Save(document, savePath));
}

} // namespace

TEST(PlanMemory, SavingAndClosingAPlanAgainKeepsNothingMore)
{
    constexpr int kActivities = 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Erzeugt.kvd"));
    {
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope scope(&clock);
        TKX_BarDocument document;
        ASSERT_TRUE(ExamplePlans::Prepare(document, DataFolder(), 2025, 36));
        ExamplePlans::BuildGeneratedPlan(document, kActivities);
        ASSERT_TRUE(ExamplePlans::Save(document, path));
    }
    const QByteArray bytes = testsupport::readFileBytes(path);
    ASSERT_GT(bytes.size(), 100000);

    ExamplePlans::TickingClock clock(EncodeDateTime(2025, 3, 3, 9, 0, 0));
    TKX_ClockScope scope(&clock);
    // The first round fills what lives as long as the program (shared fonts, the pool's threads,
    // Qt's caches); the rounds after it must find it all there.
    const long long start = HeapInUse();
    OpenSaveClose(bytes, dir.filePath(QStringLiteral("Runde0.kvd")));
    const long long afterFirst = HeapInUse();
    long long kept = 0;
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        const long long before = HeapInUse();
        OpenSaveClose(bytes, dir.filePath(QStringLiteral("Runde%1.kvd").arg(round)));
        kept = std::max(kept, HeapInUse() - before);
    }
    std::printf("plan of %d activities (%lld bytes): first open, save and close keeps %lld bytes; "
                "each one after it at most %lld bytes\n",
                kActivities, (long long)bytes.size(), afterFirst - start, kept);
    // A round keeps no more than a few file names and log lines: far below the plan's own size.
    EXPECT_LT(kept, 64 * 1024);
    EXPECT_LT(afterFirst - start, bytes.size());
}

// A plan as planners write them (formatted cells, a note and a bar text on every bar, four
// layers), of 10,000 bars, opened, saved and closed ten times: after each close the heap is back
// at its level after the first, and that holds no more than the buffers the writer keeps for its
// next save (which stay within their bound whatever the plan's size) and little else. The
// program's resident memory after the last close is at most 64 MB above its level before the
// first open: the heap gives back the pages of what the plans freed (the sanitizer's allocator,
// which keeps freed blocks aside on purpose, is not asked).
TEST(PlanMemory, OpeningAndClosingARichPlanTenTimesGivesTheHeapBack)
{
    constexpr int kBars = 10000;
    QByteArray bytes;
    {
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope scope(&clock);
        TKX_BarDocument document;
        ASSERT_TRUE(ExamplePlans::Prepare(document, DataFolder(), 2025, 36));
        const ExamplePlans::Census made = ExamplePlans::BuildRichPlan(document, kBars);
        ASSERT_EQ(made.Bars, kBars);
        ASSERT_EQ(made.Notes, kBars);
        ASSERT_TRUE(made.Messages.isEmpty()) << made.Messages.join(u'\n').toStdString();
        // Written on a thread of its own, so that this thread keeps no buffer of a save yet.
        std::thread([&] {
            bytes = TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        }).join();
    }
    QTemporaryDir dir;
    ExamplePlans::TickingClock clock(EncodeDateTime(2025, 3, 3, 9, 0, 0));
    TKX_ClockScope scope(&clock);
    const auto openSaveAndClose = [&bytes, &dir](int round) {
        TKX_BarDocument document;
        document.SetDataFolder(DataFolder());
        TKX_PlanFileReader(document).ReadPlanBytes(bytes);
        ASSERT_EQ(document.Layers().GetItem(0)->Bars().Count(), kBars / 4);
        ASSERT_TRUE(ExamplePlans::Save(document, dir.filePath(QStringLiteral("Runde%1.kvd").arg(round))));
    };
    const long long keptBefore = TKX_PlanBytes::KeptBytes();
    const long long beforeFirst = HeapInUse();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // What building the plan freed goes back to the system first: the program before the first
    // round holds what a program that has opened no plan holds.
    malloc_trim(0);
    const double residentBefore = ResidentMegabytes();
#endif
    openSaveAndClose(1);
    const long long afterFirst = HeapInUse();
    const long long kept = TKX_PlanBytes::KeptBytes();
    long long most = afterFirst;
    for (int round = 2; round <= 10; ++round) {
        openSaveAndClose(round);
        most = std::max(most, HeapInUse());
    }
    std::printf("rich plan of %d bars (%lld bytes): the first open, save and close keeps %lld bytes, %lld of "
                "them the writer's buffers; heap after it %lld bytes, at most %lld bytes after the nine "
                "rounds after it\n",
                kBars, (long long)bytes.size(), afterFirst - beforeFirst, kept - keptBefore, afterFirst, most);
    EXPECT_LT(most - afterFirst, 64 * 1024);
    // Once the last plan is closed the program holds at most 64 MB more than before it opened one.
    EXPECT_LE(most - beforeFirst, 64LL * 1024 * 1024);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const double residentAfter = ResidentMegabytes();
    std::printf("resident memory before the first round %.1f MB, after the tenth %.1f MB\n", residentBefore,
                residentAfter);
    EXPECT_LE(residentAfter - residentBefore, 64.0);
#endif
    EXPECT_LE(kept, 32LL * 1024 * 1024);
    // Beside the writer's buffers, what the first round keeps lives as long as the program
    // (fonts, the pool's threads, the shared texts' tables): far below the plan's own size.
    EXPECT_LT(afterFirst - beforeFirst - (kept - keptBefore), bytes.size() / 10);
}
