#pragma once

#include "foundation/types.h"
#include "platform/page_writer.h"
#include "printing/print_definition.h"

#include <QString>
#include <QStringList>

#include <QSizeF>

#include <functional>
#include <optional>

class QWidget;
class QObject;
class TKX_BarCalendar;
class TKX_BarDocument;
class TInfoDialog;
class TfrmPrintout;

// What one print run puts out. The print dialog fills it; without one, a plan prints with its
// defaults (DefaultPrintRequest).
struct TKX_PrintRequest {
    int View = 3;           // print view (0 quarter-hour ... 6 quarter)
    int MonateProSeite = 1; // months per date slice in the views day to quarter
    int HourProSeite = 0;   // hours per slice in the hour views (0: one slice)
    TDateTime From = 0;     // first and last date printed
    TDateTime To = 0;
    // The chainage a time-space form prints; a range of 0 prints the plan's route.
    double WayStart = 0;
    double WayEnd = 0;
    double Scaling = 1;
    bool FitToPage = false;
    bool ShowLines = false;
    bool PrintActiveLayer = false;
    bool FooterAfterLastRow = false;
    // The chart's visible stretch instead of the dates; used only when the chart's days are given.
    bool ActView = false;
    TDateTime ChartFirstDay = 0;
    TDateTime ChartLastDay = 0;
    QString PrinterName; // empty: the default printer
    // The sheet stored with the printer settings as a Windows paper code; the printer's
    // default sheet for a code that names none (-1).
    int PaperCode = -1;
    int FirstPage = 1;
    int LastPage = 0; // 0: to the last page
    int Copies = 1;
    QString PdfFile; // set: the pages go into this PDF file instead of a printer
    // The user's print mode option ([Grundeinstellungen] PrintMode): 0 chooses by the sheet.
    int PrintMode = 0;
    // Pixels the chart indents the node column per outline level.
    int LevelIndent = 0;
    // The width in pixels of the table's row-number column; -1 when there is no table.
    int RowNumberPixels = -1;
    // The chart shows health-and-safety plans as a tree (hidden values print as the table shows).
    bool TreeMode = false;
    // The main window's standard font as font text, for row numbers and the legend.
    QString DefaultFontText;
};

// The print flow of the main window: lays out the plan's pages once through the printing object
// with a cancellable progress, checks the sheet against the print form's margins and sends the
// pages to the printer (or a PDF file). With no printer installed it says so and offers to save
// the plan as a PDF file. Failures are told to the user, never passed over.
class TKX_PrintFlow
{
public:
    // The plan's defaults, those of the print dialog.
    static TKX_PrintRequest DefaultPrintRequest(const TKX_BarDocument &document);
    // True while a run is going on; a second one then does nothing.
    static bool IsPrinting();
    // True while the plan's pages are being laid out (the layout walks its bars and rows).
    static bool IsLayingOut(const TKX_BarDocument &document);
    // Asks the running run to stop at its next page (a close came while it runs).
    static void CancelRun();
    // Runs the job once the running run has ended and unwound (at once when none runs); not
    // when the context has gone meanwhile.
    static void AfterRun(QObject *context, std::function<void()> job);
    // The print run the print dialog's settings ask for.
    static TKX_PrintRequest RequestFromDefinition(const TKX_PrintDefinition &definition);
    // The days the chart shows: the day at its horizontal scroll position and the day at the
    // last pixel of its visible width. False when it shows no days.
    static bool VisibleDays(const TKX_BarCalendar &chart, TDateTime &first, TDateTime &last);
    // The print command: shows the print dialog for the plan (the output the command names
    // ticked) and prints what an accepted dialog asks for. Cancelled when the dialog is.
    // A preview goes away with planLife (the plan's window). "aktuelle Ansicht" prints the days
    // the chart shows.
    static TKX_OutputOutcome PrintWithDialog(TKX_BarDocument &document, QWidget *parent, TKX_OutputTarget command,
                                             QObject *planLife = nullptr, const TKX_BarCalendar *chart = nullptr,
                                             int userPrintMode = 0, const QString &defaultFontText = QString());
    // The print mode of a run: the user's option when it is not 0; else 2 for a printer sheet
    // wider than A4 in its orientation (above 210 mm upright, above 297 mm lying), 1 for others
    // and without a printer. The plan's brush mode is the print mode less 1.
    static int PrintMode(int userPrintMode, const std::optional<QSizeF> &printerSheet);
    // Lays the plan out and opens the print preview on its pages (an earlier preview closes);
    // null when nothing was laid out. The preview closes when planLife goes.
    static TfrmPrintout *ShowPreview(TKX_BarDocument &document, QWidget *parent, const TKX_PrintRequest &request,
                                     QObject *planLife);
    // Prints the plan; the outcome says what happened (Done also when nothing was asked for).
    static TKX_OutputOutcome PrintDocument(TKX_BarDocument &document, QWidget *parent, const TKX_PrintRequest &request);

    // The printer check at start: every installed printer is selected and its settings read,
    // the start dialog (when given and shown) telling so with a progress bar and kept open
    // meanwhile. A printer that fails is named as having a broken driver (the last one when
    // several fail); with no printer at all the user is told that printing is not possible.
    static void CheckPrinters(TInfoDialog *startDialog);
    static void CheckPrinters(TInfoDialog *startDialog, const QStringList &printers, const QString &defaultPrinter,
                              const std::function<bool(const QString &)> &readSettings);

    // Asks for the name of the PDF file when there is no printer; empty cancels. Replaceable
    // for scripted runs.
    static std::function<QString(QWidget *parent, const QString &suggested)> AskPdfFileName;
};

// The texts the flow tells.
extern const char *const kNoPrinterPdfQuestion;
extern const char *const kPageFormatRefused;
extern const char *const kBrokenPrinterDriver; // %1: the printer's name
extern const char *const kNoDefaultPrinter;
