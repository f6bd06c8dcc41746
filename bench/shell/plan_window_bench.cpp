// Opening a plan in the real main window until the window shows it: the header check, the load
// with its progress in the status bar, the table and the first paint of the window. The shipped
// 10,000-activity example and a generated plan of 100,000 activities; rich plans and plans shaped
// unlike our own of 1,000 to 100,000 bars.

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_writer.h"
#include "../common/resident_memory.h"
#include "example_plans.h"
#include "foundation/date_helpers.h"
#include "foundation/path_macros.h"
#include "foundation/text_codec.h"
#include "platform/release_later.h"
#include "platform/work_pool.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/tool_windows.h"
#include "views/chart_command.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace
{

const QString kSource = QStringLiteral(KORVINA_SOURCE_DIR);

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "shell_bench";
    static char *argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

// A program installed in a temporary folder with the shipped system data, its main window
// shown, and the plans to open.
struct Program {
    QTemporaryDir dir;
    std::unique_ptr<TKX_ProgramState> state;
    std::unique_ptr<TfrmHaupt> window;
    std::map<int, QString> plans;

    Program()
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/Korvina/SysData"));
        QDir().mkpath(root + QStringLiteral("/Projekte"));
        SetProgramFilePath(root + QStringLiteral("/Korvina/korvina3"));
        const QDir data(kSource + QStringLiteral("/data/SysData"));
        for (const QString &name : data.entryList(QDir::Files))
            QFile::copy(data.filePath(name), root + QStringLiteral("/Korvina/SysData/") + name);
        WriteTextFileLines(root + QStringLiteral("/Korvina/korvina3.set"),
                           {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                            QStringLiteral("Temp=") + root + QStringLiteral("/tmp"),
                            QStringLiteral("StdProject=") + root + QStringLiteral("/Projekte")});
        QDir().mkpath(root + QStringLiteral("/tmp"));
        qputenv("KORVINA_REGISTRY_FILE", (root + QStringLiteral("/registry.ini")).toLocal8Bit());
        state = std::make_unique<TKX_ProgramState>();
        window = std::make_unique<TfrmHaupt>(*state, QStringList{});
        window->resize(1600, 900);
        window->show();
        window->FormShow();
        window->SetStartActionsEnabled(true);
    }

    QString PlanOf(int activities)
    {
        QString &file = plans[activities];
        if (!file.isEmpty())
            return file;
        file = dir.path() + QStringLiteral("/Projekte/generiert-%1.kvd").arg(activities);
        if (activities == 10000) {
            QFile::copy(kSource + QStringLiteral("/examples/generiert-10000.kvd"), file);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            return file;
        }
        Build(file, [activities](TKX_BarDocument &document) { ExamplePlans::BuildGeneratedPlan(document, activities); });
        return file;
    }

    // A plan as planners write them (formatted cells, a note and a bar text on every bar, four
    // layers), of the given number of bars.
    QString RichPlanOf(int bars) { return BuiltPlanOf("reich", bars, ExamplePlans::BuildRichPlan); }
    // A plan shaped unlike our own (texts that rarely repeat, short chains in groups, four
    // layers), of the given number of bars.
    QString ForeignPlanOf(int bars) { return BuiltPlanOf("fremd", bars, ExamplePlans::BuildForeignPlan); }

    // The file of the builder's plan of the given number of bars, built on first use.
    QString BuiltPlanOf(const char *name, int bars, ExamplePlans::Census (*build)(TKX_BarDocument &, int))
    {
        QString &file = builtPlans[{QString::fromLatin1(name), bars}];
        if (!file.isEmpty())
            return file;
        file = dir.path() + QStringLiteral("/Projekte/%1-%2.kvd").arg(QString::fromLatin1(name)).arg(bars);
        Build(file, [bars, build](TKX_BarDocument &document) { build(document, bars); });
        return file;
    }
    std::map<std::pair<QString, int>, QString> builtPlans;

    // Writes the plan the builder makes into the file, as the sample-plan builder does.
    void Build(const QString &file, const std::function<void(TKX_BarDocument &)> &build)
    {
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope scope(&clock);
        TKX_BarDocument document;
        ExamplePlans::Prepare(document, kSource + QStringLiteral("/data/SysData"), 2025, 36);
        build(document);
        WriteFileAtomic(file, TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false));
    }

    void CloseAll()
    {
        window->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closes the plans changed by a benchmark without saving them (a changed plan would ask, and
    // stay open).
    void CloseAllUnsaved()
    {
        for (QMdiSubWindow *sub : window->MdiArea()->subWindowList())
            if (auto *plan = qobject_cast<TfrmPlan *>(sub->widget()))
                plan->BarDocument().ResetChangeCount();
        CloseAll();
    }
    // What a closed plan left to free on a pool thread is freed.
    static void Freed() { TKX_ReleaseLater::Wait(); }
};


Program &TheProgram()
{
    EnsureApplication();
    // The shared pool is made first so that it goes after the program: closing the program's
    // plans at exit hands their bars to the pool to be freed.
    TKX_WorkPool::Shared();
    static Program program;
    return program;
}

void BM_OpenPlanUntilShown(benchmark::State &state)
{
    Program &program = TheProgram();
    const QString file = program.PlanOf(int(state.range(0)));
    for (auto _ : state) {
        program.window->OpenDocumentFile(file);
        TfrmPlan *plan = program.window->CurrentPlanForm();
        if (!plan) {
            state.SkipWithError("the plan did not open");
            break;
        }
        benchmark::DoNotOptimize(program.window->grab());
        state.PauseTiming();
        program.CloseAll();
        Program::Freed();
        state.ResumeTiming();
    }
}

// The plan opened until the window shows it, and closed (the window and the plan gone), in a
// program that has opened it before. The first opening in the process, which also reads the
// profile, the calendar and the fonts for the first time and starts the pool's threads, is
// counted apart.
void OpenUntilShown(benchmark::State &state, const QString &file)
{
    Program &program = TheProgram();
    static bool opened = false;
    QElapsedTimer untimed;
    untimed.start();
    program.window->OpenDocumentFile(file);
    program.window->grab();
    if (!opened)
        state.counters["first_open_in_process_ms"] = double(untimed.nsecsElapsed()) / 1e6;
    opened = true;
    program.CloseAll();
    Program::Freed();
    for (auto _ : state) {
        program.window->OpenDocumentFile(file);
        if (!program.window->CurrentPlanForm()) {
            state.SkipWithError("the plan did not open");
            break;
        }
        benchmark::DoNotOptimize(program.window->grab());
        state.PauseTiming();
        program.CloseAll();
        Program::Freed();
        state.ResumeTiming();
    }
}

void BM_OpenRichPlanUntilShown(benchmark::State &state)
{
    OpenUntilShown(state, TheProgram().RichPlanOf(int(state.range(0))));
}

void BM_OpenForeignPlanUntilShown(benchmark::State &state)
{
    OpenUntilShown(state, TheProgram().ForeignPlanOf(int(state.range(0))));
}

void BM_CloseRichPlanWindow(benchmark::State &state)
{
    Program &program = TheProgram();
    const QString file = program.RichPlanOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Program::Freed();
        program.window->OpenDocumentFile(file);
        if (!program.window->CurrentPlanForm()) {
            state.SkipWithError("the plan did not open");
            break;
        }
        program.window->grab();
        state.ResumeTiming();
        program.CloseAll();
    }
    // The next benchmark does not run beside the freeing of the last plan closed here.
    Program::Freed();
}

// Saving the open plan as the program does (File > Save), its texts made by the window.
void SaveInWindow(benchmark::State &state, const QString &file)
{
    Program &program = TheProgram();
    program.window->OpenDocumentFile(file);
    TfrmPlan *plan = program.window->CurrentPlanForm();
    if (!plan) {
        state.SkipWithError("the plan did not open");
        return;
    }
    for (auto _ : state)
        if (!plan->Save(plan->FileName()))
            state.SkipWithError("the plan was not saved");
    program.CloseAll();
}

void BM_SaveRichPlanWindow(benchmark::State &state)
{
    SaveInWindow(state, TheProgram().RichPlanOf(int(state.range(0))));
}

void BM_SaveForeignPlanWindow(benchmark::State &state)
{
    SaveInWindow(state, TheProgram().ForeignPlanOf(int(state.range(0))));
}

// The head of the largest tree of successors in the open plan, selected, moved by the chart's
// date command as a user moves it.
struct TreeHeadMove {
    explicit TreeHeadMove(TfrmPlan &plan) : chart(plan.Chart())
    {
        TKX_BarDocument &document = plan.BarDocument();
        for (const auto &bar : document.Layers().GetItem(0)->Bars())
            if (!head && !bar->OutLinks.empty())
                head = bar.get();
        if (!head)
            return;
        document.Layers().GetItem(0)->SetActive(true);
        head->SetSelected(true);
        home = head->StartDate;
        next = document.DayList()->NextWorkingDayOrLast(true, 1, home);
        chart.OnTerminChange = [this](TDateTime, TDateTime &start, bool &) { start = wanted; };
    }
    void Move(TDateTime to)
    {
        wanted = to;
        chart.Commands().Run(TKX_ChartCommand::MoveDates);
        QCoreApplication::sendPostedEvents();
        chart.PaintBox()->PaintToImage();
    }
    TKX_BarCalendar &chart;
    TKX_BarNode *head = nullptr;
    TDateTime home = 0;
    TDateTime next = 0;
    TDateTime wanted = 0;
};

// The window open and shown, and (when `wait`) left to what it does while it waits for the user.
TfrmPlan *OpenAndWait(Program &program, const QString &file, bool wait = true)
{
    program.window->OpenDocumentFile(file);
    TfrmPlan *plan = program.window->CurrentPlanForm();
    if (!plan)
        return nullptr;
    program.window->grab();
    QElapsedTimer waited;
    waited.start();
    while (wait && !plan->BarDocument().FillUndoSnapshotCache(0) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return plan;
}

// The head of the largest tree of successors of the plan shaped unlike our own (the first bar
// with successors of its first layer), open in the window, moved one working day later (second
// argument 1) or, from there, back one working day earlier (0) by the chart's date command, as
// a user moves it: the move with its successors as one undo step, the table's cells and the
// chart painted anew. The other move of each pair is not timed.
void BM_MoveForeignTreeHeadInWindow(benchmark::State &state)
{
    Program &program = TheProgram();
    TfrmPlan *plan = OpenAndWait(program, program.ForeignPlanOf(int(state.range(0))));
    if (!plan) {
        state.SkipWithError("the plan did not open");
        return;
    }
    TreeHeadMove tree(*plan);
    if (!tree.head) {
        state.SkipWithError("no bar with successors");
        program.CloseAllUnsaved();
        return;
    }
    const bool later = state.range(1) == 1;
    for (auto _ : state) {
        if (later) {
            tree.Move(tree.next);
            state.PauseTiming();
            tree.Move(tree.home);
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            tree.Move(tree.next);
            state.ResumeTiming();
            tree.Move(tree.home);
        }
    }
    if (tree.head->StartDate != tree.home)
        state.SkipWithError("the move did not come back");
    state.counters["tree_bars"] = ExamplePlans::ForeignPlanLargestTree(int(state.range(0)));
    program.CloseAllUnsaved();
    Program::Freed();
}

// The same move later, the first change after the plan was opened: the window shown and left
// waiting for the user until it has nothing left to do (second argument 1), as a user looks at
// the plan before the first change, or moved at once (0).
void BM_FirstMoveForeignTreeHeadAfterOpen(benchmark::State &state)
{
    Program &program = TheProgram();
    const QString file = program.ForeignPlanOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TfrmPlan *plan = OpenAndWait(program, file, state.range(1) == 1);
        if (!plan) {
            state.SkipWithError("the plan did not open");
            break;
        }
        TreeHeadMove tree(*plan);
        if (!tree.head) {
            state.SkipWithError("no bar with successors");
            program.CloseAllUnsaved();
            break;
        }
        state.ResumeTiming();
        tree.Move(tree.next);
        state.PauseTiming();
        program.CloseAllUnsaved();
        Program::Freed();
        state.ResumeTiming();
    }
}

// Ten opens and closes of the rich plan in the window: the resident memory after the tenth
// against after the first.
void BM_RichPlanWindowTenCycles(benchmark::State &state)
{
    Program &program = TheProgram();
    const QString file = program.RichPlanOf(int(state.range(0)));
    double first = 0;
    double tenth = 0;
    for (auto _ : state) {
        for (int cycle = 1; cycle <= 10; ++cycle) {
            program.window->OpenDocumentFile(file);
            program.window->grab();
            program.CloseAll();
            Program::Freed();
            (cycle == 1 ? first : tenth) = ResidentMegabytes();
        }
    }
    state.counters["rss_after_first_MB"] = first;
    state.counters["rss_after_tenth_MB"] = tenth;
    state.counters["rss_growth_pct"] = first > 0 ? (tenth - first) * 100.0 / first : 0;
}

// The plan shaped unlike our own opened in the window, saved and closed, twice: the resident
// memory after the close against before the first open, once what building the plan's file
// freed has gone back to the system (the first open's fonts and caches of Qt are counted: they
// come with the first plan a user opens).
void BM_ForeignPlanWindowMemoryAfterSaveAndClose(benchmark::State &state)
{
    Program &program = TheProgram();
    const QString file = program.ForeignPlanOf(int(state.range(0)));
    Program::Freed();
    malloc_trim(0);
    const double before = ResidentMegabytes();
    double open = 0;
    double after = 0;
    for (auto _ : state) {
        program.window->OpenDocumentFile(file);
        TfrmPlan *plan = program.window->CurrentPlanForm();
        if (!plan || !plan->Save(plan->FileName())) {
            state.SkipWithError("the plan was not opened and saved");
            break;
        }
        benchmark::DoNotOptimize(program.window->grab());
        open = std::max(open, ResidentMegabytes());
        program.CloseAll();
        Program::Freed();
        after = ResidentMegabytes();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_open_MB"] = open;
    state.counters["rss_after_MB"] = after;
    state.counters["rss_kept_MB"] = after - before;
}

// The layer and bookmark tool windows opened on a plan that is open, until they are painted.
void BM_OpenLayerAndBookmarkWindows(benchmark::State &state)
{
    Program &program = TheProgram();
    TfrmHaupt &window = *program.window;
    InstallToolWindows(window);
    window.OpenDocumentFile(program.PlanOf(int(state.range(0))));
    if (!window.CurrentPlanForm()) {
        state.SkipWithError("the plan did not open");
        return;
    }
    QAction *layers = window.ToolWindowAction(TKX_ToolWindowKind::Layers);
    QAction *bookmarks = window.ToolWindowAction(TKX_ToolWindowKind::Bookmarks);
    for (auto _ : state) {
        layers->setChecked(true);
        bookmarks->setChecked(true);
        benchmark::DoNotOptimize(window.ToolWindow(TKX_ToolWindowKind::Layers)->grab());
        benchmark::DoNotOptimize(window.ToolWindow(TKX_ToolWindowKind::Bookmarks)->grab());
        state.PauseTiming();
        layers->setChecked(false);
        bookmarks->setChecked(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    window.MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// After an edit the document window fills its layer and bookmark tables again and the open tool
// windows show them anew.
void BM_ToolWindowsRefreshAfterAnEdit(benchmark::State &state)
{
    Program &program = TheProgram();
    TfrmHaupt &window = *program.window;
    InstallToolWindows(window);
    window.OpenDocumentFile(program.PlanOf(int(state.range(0))));
    TfrmPlan *plan = window.CurrentPlanForm();
    if (!plan) {
        state.SkipWithError("the plan did not open");
        return;
    }
    window.ToolWindowAction(TKX_ToolWindowKind::Layers)->setChecked(true);
    window.ToolWindowAction(TKX_ToolWindowKind::Bookmarks)->setChecked(true);
    for (auto _ : state) {
        plan->ToolTables().FillLayerTable();
        plan->ToolTables().FillBookmarkTable();
        benchmark::DoNotOptimize(window.ToolWindow(TKX_ToolWindowKind::Layers)->grab());
        benchmark::DoNotOptimize(window.ToolWindow(TKX_ToolWindowKind::Bookmarks)->grab());
    }
    window.ToolWindowAction(TKX_ToolWindowKind::Layers)->setChecked(false);
    window.ToolWindowAction(TKX_ToolWindowKind::Bookmarks)->setChecked(false);
    window.MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

BENCHMARK(BM_OpenLayerAndBookmarkWindows)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ToolWindowsRefreshAfterAnEdit)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenRichPlanUntilShown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloseRichPlanWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveRichPlanWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenForeignPlanUntilShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveForeignPlanWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MoveForeignTreeHeadInWindow)->ArgsProduct({{10000, 100000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMoveForeignTreeHeadAfterOpen)->ArgsProduct({{10000, 100000}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RichPlanWindowTenCycles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ForeignPlanWindowMemoryAfterSaveAndClose)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_OpenPlanUntilShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
