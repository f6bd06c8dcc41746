// Measuring the formatted cells of a table on one thread: texts of several runs (a bold word,
// a second paragraph in another font, an underlined stretch) as plans from other programs hold
// them, distinct from cell to cell. Arg 1: laid out by their runs, as the table measures them;
// arg 0: read into a text document and laid out there, as the table did before.

#include "bench_application.h"

#include "platform/text_run_layout.h"
#include "views/rtf_cell_codec.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{

std::vector<QString> CellTexts(int count)
{
    static const std::array<const char *, 8> works = {"Aushub",   "Schalung", "Bewehrung", "Betonage",
                                                      "Mauerwerk", "Estrich", "Abdichtung", "Montage"};
    static const std::array<const char *, 8> places = {"Achse A", "Nordflügel", "Kern",  "Tiefgarage",
                                                       "Halle",   "Innenhof",   "Foyer", "Galerie"};
    std::vector<QString> texts;
    for (int n = 0; n < count; ++n) {
        const QString work = QString::fromUtf8(works[size_t(n) % works.size()]);
        const QString place = QString::fromUtf8(places[size_t(n / 8) % places.size()]);
        texts.push_back(n % 2 == 0
                            ? QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}"
                                             "{\\f1\\fnil Courier New;}}\r\n{\\colortbl ;\\red%4\\green64\\blue0;}\r\n"
                                             "\\viewkind4\\uc1\\pard\\f0\\cf1\\fs18\\b %1\\b0  %2\\par\r\n"
                                             "\\f1\\fs14\\i %2, LV-Pos. %3\\i0\\par\r\n}\r\n")
                                  .arg(work, place)
                                  .arg(1000 + n)
                                  .arg(n % 256)
                            : QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}}"
                                             "\r\n{\\colortbl ;\\red0\\green%3\\blue128;}\r\n\\viewkind4\\uc1\\pard\\f0\\cf1"
                                             "\\fs16 %1 \\ul %2 bis KW %3\\ulnone\\par\r\n}\r\n")
                                  .arg(work, place)
                                  .arg(n % 52 + 1));
    }
    return texts;
}

void BM_MeasureFormattedCells(benchmark::State &state)
{
    EnsureApplication();
    const bool byRuns = state.range(0) == 1;
    const std::vector<QString> texts = CellTexts(2000);
    const TKX_RtfCellCodec codec;
    const QFont font = QApplication::font();
    for (auto _ : state) {
        qreal height = 0;
        for (const QString &text : texts) {
            TKX_GridTextRun run;
            if (byRuns && codec.Runs(text, font, run) && CanLayOutRunAlone(run)) {
                height += LayOutRun(run, -1).Height;
                continue;
            }
            QTextDocument document;
            document.setDefaultFont(font);
            document.setDocumentMargin(0);
            codec.ToDocument(text, document);
            benchmark::DoNotOptimize(document.idealWidth());
            height += document.size().height();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_MeasureFormattedCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
