#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QTextDocument;
class TKX_GridRichTextCodec;
class TKX_WorkPool;

// Measures the texts of a string grid's cells in the grid's font: plain texts by their widest
// line, formatted texts read and laid out once for their width, first word and wrapped height,
// their measures kept by text until the font or the codec changes. Long runs of texts are
// measured on the threads of a work pool, each thread with a font of its own, the caller taking
// parts too; on a pool without helpers everything is measured on the caller, with the same
// measures.
class TKX_GridTextMeasurer
{
public:
    // What a formatted text measures, laid out without wrapping and without margin; the height
    // at the last wrapping width asked for; the first word's width; whether its runs are laid
    // out without a document.
    struct RichMeasure {
        qreal IdealWidth = 0;
        qreal Height = 0;
        int WrapWidth = -1;
        int WrapHeight = 0;
        int FirstWord = -1;
        bool LaidOutAlone = false;
    };

    // measuresKept: how many measures of texts to keep before dropping them all (asked when one
    // is added, as it grows with the grid).
    explicit TKX_GridTextMeasurer(std::function<qsizetype()> measuresKept);
    // Waits for the texts being measured ahead; those not begun are left.
    ~TKX_GridTextMeasurer();
    TKX_GridTextMeasurer(const TKX_GridTextMeasurer &) = delete;
    TKX_GridTextMeasurer &operator=(const TKX_GridTextMeasurer &) = delete;

    // The font texts are measured in; a new one drops the measures kept.
    void SetFont(const QFont &font);
    // The codec of formatted texts (none: no text is formatted). A batch measured ahead with the
    // old codec is taken first: its threads read that codec.
    void SetCodec(const TKX_GridRichTextCodec *codec);
    // The codec given, or the plain one that finds no text formatted.
    const TKX_GridRichTextCodec &Codec() const;
    bool IsRich(const QString &text) const;
    // The pool whose threads measure (the program's by default).
    void SetPool(TKX_WorkPool &pool);
    TKX_WorkPool &Pool() const;

    // The measures of a formatted text. A text measured in a document hands that document to
    // read when given, for laying it out again at a width.
    RichMeasure &MeasureRich(const QString &text, std::unique_ptr<QTextDocument> *read = nullptr);
    // The height a formatted text needs with its lines wrapped at textWidth, rounded up.
    int RichTextHeight(const QString &text, int textWidth);
    // The widest line of a plain text in the font, kept by text.
    int KeptPlainWidth(const QString &text);
    // The width of a formatted text's first word + 5 in these metrics (of the font), kept.
    int RichFirstWordWidth(const QString &text, const QFontMetrics &metrics);
    // FirstWordAdvance of a plain text in the font; a text of one word on one line is its own
    // first word, whose width is kept by text as KeptPlainWidth keeps it.
    int PlainFirstWordWidth(const QString &plain);

    // Measures ahead the formatted texts among these that are not measured yet: they are laid
    // out on the pool's threads while the caller goes on, texts of plain runs without a document,
    // others in a document of the thread's own. TakeRichMeasures waits for them and keeps their
    // measures in the texts' order, so the measures are those made on the spot. A few texts alone
    // are left to be measured when asked for. One batch at a time: a batch begun while another is
    // out takes that one first.
    // TakeRichMeasures answers how many measures it kept.
    void BeginRichMeasures(std::vector<QString> texts);
    int TakeRichMeasures();

    // The widest plain text of rows 0 … rows-1 in that font, measured on the pool's threads when
    // there are many; the rows whose text is formatted are added to formattedRows, in order, for
    // the caller to measure. textOf answers null for a row without text, on any thread.
    int WidestPlainText(int rows, const std::function<const QString *(int row)> &textOf, const QFont &font,
                        std::vector<int> &formattedRows) const;

    // The widest line of a plain text.
    static int PlainWidth(const QString &text, const QFontMetrics &metrics);
    // The first word between blanks (leading blanks skipped) + 5.
    static int FirstWordAdvance(const QString &plain, const QFontMetrics &metrics);

private:
    // The measures of a text whose runs are laid out without a document, in a font; false for
    // any other text. Safe on any
    // thread with a font of the thread's own.
    static bool MeasureRun(const TKX_GridRichTextCodec &codec, const QString &text, const QFont &font,
                           RichMeasure &measure);
    // Keeps a text's measures, dropping all now and then.
    RichMeasure &KeepRichMeasure(const QString &text, const RichMeasure &measure);
    // A formatted text read into a document in the font, without margin or wrapping.
    std::unique_ptr<QTextDocument> ReadRich(const QString &text) const;
    static std::unique_ptr<QTextDocument> ReadRich(const TKX_GridRichTextCodec &codec, const QString &text,
                                                   const QFont &font);
    // The measures MeasureRich makes of a formatted text, made on any thread with a font of the
    // thread's own; false for a text that is not formatted.
    static bool MeasureAhead(const TKX_GridRichTextCodec &codec, const QString &text, const QFont &font,
                             RichMeasure &measure);

    std::function<qsizetype()> m_measuresKept;
    QFont m_font;
    const TKX_GridRichTextCodec *m_codec = nullptr;
    TKX_WorkPool *m_pool = nullptr;
    QHash<QString, RichMeasure> m_richMeasures;
    // The widths plain cells need, by text: a table repeats its dates and numbers.
    QHash<QString, int> m_plainWidths;
    // The batch being measured ahead.
    struct RichBatch;
    std::unique_ptr<RichBatch> m_richBatch;
};
