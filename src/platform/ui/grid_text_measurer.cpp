#include "platform/ui/grid_text_measurer.h"

#include "platform/grid_rich_text_codec.h"
#include "platform/text_run_layout.h"
#include "platform/work_pool.h"

#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace
{

const TKX_GridRichTextCodec &PlainCodec()
{
    static const TKX_GridRichTextCodec codec;
    return codec;
}

// A copy of a font that shares nothing with it: a font keeps the engines it was last drawn with,
// and each thread must look up its own.
QFont UnsharedFont(const QFont &font)
{
    QFont own(font);
    own.setKerning(!font.kerning());
    own.setKerning(font.kerning());
    own.setResolveMask(font.resolveMask());
    return own;
}

} // namespace

struct TKX_GridTextMeasurer::RichBatch {
    const TKX_GridRichTextCodec *codec = nullptr;
    QFont font;
    // The font each thread measures in: the measurer's own for the caller, copies that share
    // nothing with it for the pool's threads.
    std::vector<QFont> fonts;
    std::vector<QString> texts;
    std::vector<RichMeasure> measures;
    std::vector<char> measured;
    // Declared last: it ends first, before the measures its threads write.
    std::unique_ptr<TKX_PoolParts> parts;
};

TKX_GridTextMeasurer::TKX_GridTextMeasurer(std::function<qsizetype()> measuresKept)
    : m_measuresKept(std::move(measuresKept))
{
}

TKX_GridTextMeasurer::~TKX_GridTextMeasurer()
{
    // The measuring threads read the codec, which may go before the grid: texts not begun are
    // left, those being measured waited for.
    m_richBatch.reset();
}

void TKX_GridTextMeasurer::SetFont(const QFont &font)
{
    m_font = font;
    m_richMeasures.clear();
    m_plainWidths.clear();
}

void TKX_GridTextMeasurer::SetCodec(const TKX_GridRichTextCodec *codec)
{
    // A batch measured with the old codec is of no use, and its threads still read that codec.
    TakeRichMeasures();
    if (codec != m_codec)
        m_richMeasures.clear();
    m_codec = codec;
}

const TKX_GridRichTextCodec &TKX_GridTextMeasurer::Codec() const
{
    return m_codec ? *m_codec : PlainCodec();
}

bool TKX_GridTextMeasurer::IsRich(const QString &text) const
{
    return m_codec && m_codec->IsRichText(text);
}

void TKX_GridTextMeasurer::SetPool(TKX_WorkPool &pool)
{
    TakeRichMeasures();
    m_pool = &pool;
}

TKX_WorkPool &TKX_GridTextMeasurer::Pool() const
{
    return m_pool ? *m_pool : TKX_WorkPool::Shared();
}

namespace
{
// What a first word's width is given beyond its advance.
constexpr int kFirstWordMargin = 5;
} // namespace

int TKX_GridTextMeasurer::FirstWordAdvance(const QString &plain, const QFontMetrics &metrics)
{
    // The first word between blanks (leading blanks skipped), taken out without splitting the
    // whole text into words.
    qsizetype start = 0;
    while (start < plain.size() && plain[start] == u' ')
        ++start;
    qsizetype end = plain.indexOf(u' ', start);
    if (end < 0)
        end = plain.size();
    return metrics.horizontalAdvance(start == 0 && end == plain.size() ? plain
                                                                       : plain.mid(start, end - start)) +
           kFirstWordMargin;
}

int TKX_GridTextMeasurer::PlainFirstWordWidth(const QString &plain)
{
    // Fitting a column asks a cell for its width and then for its first word: the dates and
    // numbers of most cells are one word.
    if (plain.contains(u' ') || plain.contains(u'\n') || plain.contains(u'\r'))
        return FirstWordAdvance(plain, QFontMetrics(m_font));
    return KeptPlainWidth(plain) + kFirstWordMargin;
}

int TKX_GridTextMeasurer::PlainWidth(const QString &text, const QFontMetrics &metrics)
{
    // Most cells hold one line: measured as it stands, without splitting it into copies.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return metrics.horizontalAdvance(text);
    int width = 0;
    for (const QString &line : text.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(QString(line).remove(u'\r')));
    return width;
}

std::unique_ptr<QTextDocument> TKX_GridTextMeasurer::ReadRich(const QString &text) const
{
    return ReadRich(Codec(), text, m_font);
}

std::unique_ptr<QTextDocument> TKX_GridTextMeasurer::ReadRich(const TKX_GridRichTextCodec &codec, const QString &text,
                                                              const QFont &font)
{
    // A fresh document each time: one that has been laid out lays itself out again at every
    // insertion while the next text is read into it.
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    codec.ToDocument(text, *document);
    return document;
}

bool TKX_GridTextMeasurer::MeasureAhead(const TKX_GridRichTextCodec &codec, const QString &text, const QFont &font,
                                        RichMeasure &measure)
{
    if (MeasureRun(codec, text, font, measure))
        return true;
    if (!codec.IsRichText(text))
        return false;
    // Tabs, empty or aligned paragraphs and the like: laid out in a document of the thread's own, as
    // MeasureRich lays it out.
    const std::unique_ptr<QTextDocument> document = ReadRich(codec, text, font);
    measure.IdealWidth = document->idealWidth();
    measure.Height = document->size().height();
    return true;
}

bool TKX_GridTextMeasurer::MeasureRun(const TKX_GridRichTextCodec &codec, const QString &text,
                                      const QFont &font, RichMeasure &measure)
{
    // Most cell texts are runs of plain words in left-aligned paragraphs: laid out as the
    // document would lay them out, without reading them into one.
    TKX_GridTextRun run;
    if (!codec.Runs(text, font, run) || !CanLayOutRunAlone(run))
        return false;
    const TKX_TextRunMeasure laid = LayOutRun(run, -1);
    measure.IdealWidth = laid.IdealWidth;
    measure.Height = laid.Height;
    measure.LaidOutAlone = true;
    measure.FirstWord = FirstWordAdvance(run.Plain, QFontMetrics(font));
    return true;
}

TKX_GridTextMeasurer::RichMeasure &TKX_GridTextMeasurer::KeepRichMeasure(const QString &text,
                                                                         const RichMeasure &measure)
{
    // Texts edited away stay behind; the measures are dropped now and then rather than kept
    // in step with every cell.
    if (m_richMeasures.size() >= m_measuresKept())
        m_richMeasures.clear();
    return m_richMeasures.insert(text, measure).value();
}

TKX_GridTextMeasurer::RichMeasure &TKX_GridTextMeasurer::MeasureRich(const QString &text,
                                                                     std::unique_ptr<QTextDocument> *read)
{
    auto found = m_richMeasures.find(text);
    if (found != m_richMeasures.end())
        return found.value();
    RichMeasure measure;
    if (!MeasureRun(Codec(), text, m_font, measure)) {
        std::unique_ptr<QTextDocument> document = ReadRich(text);
        measure.IdealWidth = document->idealWidth();
        measure.Height = document->size().height();
        if (read)
            *read = std::move(document);
    }
    return KeepRichMeasure(text, measure);
}

int TKX_GridTextMeasurer::RichTextHeight(const QString &text, int textWidth)
{
    std::unique_ptr<QTextDocument> document;
    RichMeasure &measure = MeasureRich(text, &document);
    // A text whose widest line fits, with a pixel to spare, wraps nowhere: its unwrapped height
    // is its height at that width.
    if (measure.IdealWidth + 1 <= textWidth)
        return int(std::ceil(measure.Height));
    if (measure.WrapWidth != textWidth) {
        int height = -1;
        TKX_GridTextRun run;
        if (measure.LaidOutAlone && Codec().Runs(text, m_font, run)) {
            const TKX_TextRunMeasure laid = LayOutRun(run, textWidth);
            if (!laid.Overflows)
                height = int(std::ceil(laid.Height));
        }
        if (height < 0) {
            if (!document)
                document = ReadRich(text);
            document->setTextWidth(textWidth);
            height = int(std::ceil(document->size().height()));
        }
        measure.WrapHeight = height;
        measure.WrapWidth = textWidth;
    }
    return measure.WrapHeight;
}

int TKX_GridTextMeasurer::KeptPlainWidth(const QString &text)
{
    auto found = m_plainWidths.constFind(text);
    if (found == m_plainWidths.constEnd()) {
        if (m_plainWidths.size() >= m_measuresKept())
            m_plainWidths.clear();
        found = m_plainWidths.insert(text, PlainWidth(text, QFontMetrics(m_font)));
    }
    return found.value();
}

int TKX_GridTextMeasurer::RichFirstWordWidth(const QString &text, const QFontMetrics &metrics)
{
    RichMeasure &measure = MeasureRich(text);
    if (measure.FirstWord < 0)
        measure.FirstWord = FirstWordAdvance(Codec().PlainText(text), metrics);
    return measure.FirstWord;
}

void TKX_GridTextMeasurer::BeginRichMeasures(std::vector<QString> texts)
{
    TakeRichMeasures();
    // Starting threads pays for a good number of texts only; the caller goes on on a core of
    // its own, and takes the texts left when it wants the measures.
    constexpr size_t kFewTexts = 64;
    constexpr size_t kTextsPerPart = 32;
    if (!m_codec)
        return;
    // Texts measured already are left out here: the threads cannot read the kept measures, and
    // laying out a text of several runs again costs a document. Texts that are not formatted
    // are told apart by the threads.
    std::erase_if(texts, [this](const QString &text) { return m_richMeasures.contains(text); });
    const size_t parts = TKX_PoolParts::PartsOf(texts.size(), kTextsPerPart);
    const int threads = TKX_PoolParts::ThreadsFor(Pool(), parts);
    if (threads < 1 || texts.size() < kFewTexts)
        return;
    auto batch = std::make_unique<RichBatch>();
    batch->codec = m_codec;
    batch->font = m_font;
    batch->texts = std::move(texts);
    const size_t count = batch->texts.size();
    batch->measures.resize(count);
    batch->measured.assign(count, 0);
    batch->fonts.push_back(batch->font);
    for (int t = 0; t < threads; ++t)
        batch->fonts.push_back(UnsharedFont(batch->font));
    RichBatch *shared = batch.get();
    // The caller, which may read the kept measures, passes over the texts measured since the batch
    // began: their measures are kept as they are anyway.
    const QHash<QString, RichMeasure> &kept = m_richMeasures;
    batch->parts =
        std::make_unique<TKX_PoolParts>(Pool(), parts, [shared, count, &kept](size_t part, int runner) {
            const QFont &font = shared->fonts[size_t(runner)];
            for (size_t i = part * kTextsPerPart; i < std::min(count, (part + 1) * kTextsPerPart); ++i)
                if (runner != 0 || !kept.contains(shared->texts[i]))
                    shared->measured[i] =
                        MeasureAhead(*shared->codec, shared->texts[i], font, shared->measures[i]);
        });
    m_richBatch = std::move(batch);
}

int TKX_GridTextMeasurer::TakeRichMeasures()
{
    if (!m_richBatch)
        return 0;
    m_richBatch->parts->Finish();
    const std::unique_ptr<RichBatch> batch = std::move(m_richBatch);
    // Measured in another font or by another codec than the grid's now: of no use.
    if (batch->codec != m_codec || batch->font != m_font)
        return 0;
    // A text measured meanwhile keeps its measures (and the height at its last width).
    int kept = 0;
    for (size_t i = 0; i < batch->texts.size(); ++i) {
        if (!batch->measured[i])
            continue;
        if (m_richMeasures.size() >= m_measuresKept())
            m_richMeasures.clear();
        const qsizetype before = m_richMeasures.size();
        RichMeasure &measure = m_richMeasures[batch->texts[i]];
        if (m_richMeasures.size() > before) {
            measure = batch->measures[i];
            ++kept;
        }
    }
    return kept;
}

int TKX_GridTextMeasurer::WidestPlainText(int rows, const std::function<const QString *(int row)> &textOf,
                                          const QFont &font, std::vector<int> &formattedRows) const
{
    // A fixed column's texts (the row numbers of a table) seldom repeat, so no width is kept for
    // them: a long column's plain texts are measured on the pool's threads, each with a font of
    // its own, the caller taking parts too. The widest is the widest whoever measured it.
    constexpr int kRowsPerPart = 1024;
    const size_t parts = TKX_PoolParts::PartsOf(size_t(std::max(rows, 0)), kRowsPerPart);
    const int threads = rows < 4 * kRowsPerPart ? 0 : TKX_PoolParts::ThreadsFor(Pool(), parts);
    std::vector<QFont> fonts{font};
    for (int t = 0; t < threads; ++t)
        fonts.push_back(UnsharedFont(font));
    std::vector<int> widths(parts, 0);
    std::vector<std::vector<int>> richRows(parts);
    auto measure = [&](size_t part, int runner) {
        const QFontMetrics metrics(fonts[size_t(runner)]);
        const int from = int(part) * kRowsPerPart;
        const int to = std::min(rows - 1, from + kRowsPerPart - 1);
        int width = 0;
        for (int row = from; row <= to; ++row) {
            const QString *text = textOf(row);
            if (!text)
                continue;
            if (IsRich(*text))
                richRows[part].push_back(row);
            else
                width = std::max(width, PlainWidth(*text, metrics));
        }
        widths[part] = width;
    };
    TKX_PoolParts::Run(Pool(), parts, measure, threads);
    int width = 0;
    for (size_t part = 0; part < parts; ++part) {
        formattedRows.insert(formattedRows.end(), richRows[part].begin(), richRows[part].end());
        width = std::max(width, widths[part]);
    }
    return width;
}
