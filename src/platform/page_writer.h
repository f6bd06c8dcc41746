#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;

// The page writer of the printouts. Pages are laid out once, in millimetres, and recorded as a
// display list each; the same recorded pages then go to the preview, the printer, a PDF file or
// an image without being laid out again.
//
// Every page offers a QPainter whose user units are millimetres. The painter draws on a
// recording device of one reference resolution, so that a text measured while laying out
// (TextWidth, or QFontMetricsF on the page painter's device) has the width it will have on every
// output: a text is drawn on the output at the reference size and scaled, never laid out again
// at the output's resolution. Page numbers and the page count are placeholders filled when a page
// is rendered; marks drawn while PreviewOnly is set appear in the preview only.
class TKX_PageWriter
{
public:
    // Resolution of the recording device: painter pixels per inch while laying out.
    static constexpr double ReferenceDpi = 1200;

    TKX_PageWriter();
    ~TKX_PageWriter();
    TKX_PageWriter(const TKX_PageWriter &) = delete;
    TKX_PageWriter &operator=(const TKX_PageWriter &) = delete;

    // Ends the page being recorded (when there is one) and starts a new one of the given size.
    // The painter draws in millimetres from the sheet's top left corner.
    QPainter &NewPage(QSizeF sizeMm);
    // Ends the page being recorded; its painter is then gone.
    void EndPage();
    // The painter of the page being recorded, null between pages.
    QPainter *Painter() const;
    // Forgets every page.
    void Clear();

    // Pages still to come, recorded only when first wanted: the writer counts them at once and,
    // when a page past the recorded ones is rendered (or RecordPendingPage is called), lets the
    // source record the next one on this writer. The source answers false when it could not
    // record a page; the pages still pending are then given up. Pending pages have sizeMm.
    using PageSource = std::function<bool(TKX_PageWriter &writer)>;
    void SetPendingPages(int count, QSizeF sizeMm, PageSource source);
    // Records the next pending page; false when none is pending (any more).
    bool RecordPendingPage() const;
    // Records the pending pages up to the 0-based page index.
    void RecordPagesUpTo(int index) const;
    // Gives up the pages still pending (their source is about to go away); the count shrinks to
    // the pages recorded.
    void DropPendingPages();
    int RecordedPageCount() const;
    int PendingPageCount() const;

    // The pages recorded and those still pending.
    int PageCount() const;
    QSizeF PageSize(int index) const;
    // Bytes the recorded page holds (its drawing commands and their data); 0 while pending.
    qsizetype PageMemory(int index) const;

    // A text filled at render time: "%p" becomes the page's number, "%c" the number of pages.
    // baseline is the left end of the baseline in millimetres; the colour is the painter pen's.
    void PlaceholderText(QPointF baseline, const QString &pattern, const QFont &font);
    // While set, what is drawn appears in the preview only.
    void SetPreviewOnly(bool previewOnly);
    bool PreviewOnly() const;

    // Draws a text with the left end of its baseline at a point in the painter's user units.
    // The font's point size is taken on the device, whatever units the painter works in (a font
    // under the millimetre transform would otherwise be a point size in millimetres).
    static void DrawText(QPainter &painter, QPointF baseline, const QString &text, const QFont &font);

    // Text measures in millimetres at the reference resolution (what the outputs draw).
    static double TextWidth(const QString &text, const QFont &font);
    static double TextHeight(const QFont &font);
    static double TextAscent(const QFont &font);

    // Draws a recorded page on a painter whose device is a sheet: millimetres are mapped to the
    // device's resolution, from the painter's origin. Page numbers are those of the whole
    // printout, also when only a range of it is output.
    void RenderPage(int index, QPainter &painter, bool preview) const;
    // The page as an image of the given resolution, white behind.
    QImage RenderImage(int index, double dpi, bool preview = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What an output run did.
enum class TKX_OutputResult { Done, Cancelled, Failed };
struct TKX_OutputOutcome {
    TKX_OutputResult Result = TKX_OutputResult::Done;
    QString Error; // German, for the user, when failed
};

// Progress of an output run: called before each page with the pages done and the pages in all;
// answering false cancels the run.
using TKX_OutputProgress = std::function<bool(int done, int total)>;

// Writes the pages first to last (0-based, both included) into a PDF file. The file appears only
// when the run is complete: a cancelled or failed run leaves no file (and an older file of that
// name as it was).
TKX_OutputOutcome WritePagesToPdf(const TKX_PageWriter &pages, const QString &fileName, const QString &title,
                                  int first, int last, const TKX_OutputProgress &progress = {});
