#pragma once

#include "document/core/schedule_result.h"
#include "foundation/types.h"

#include <QString>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarField;
class TKX_ProfilField;

// Document operations on the bars' values, links and tree state: writing a bar's core values
// into its column values, column widths, the link-text column, the automatic-buffer and
// link-validation switches, serial and visit-count services and small conversions.
class TKX_ValueServices
{
public:
    // Writes the bar's dates, durations, costs, coordination text and actual values into the
    // column values of their link kinds; formatted-text values are never overwritten.
    // The texts are made when first read (TKX_CalendarField::MarkCoreText).
    // Nothing is marked when the bar's values were brought up to date from the same core
    // values and formats and no value changed since (the list's made-texts key).
    static void UpdateBarFieldTexts(TKX_BarNode &bar);
    // The same with the formats stamp given (a pass over many bars takes it once).
    static void UpdateBarFieldTexts(TKX_BarNode &bar, quint64 formats);
    // UpdateBarFieldTexts for a bar read apart from its document (on a worker thread of a plan
    // load), so that the recalculation at the end of the read finds its values up to date and
    // leaves them. formats is the stamp (FormatsStamp) of the thread that recalculates the
    // document; with 0, and for a bar with a value that would take the document's default font,
    // nothing is done.
    static void UpdateBarFieldTextsApart(TKX_BarNode &bar, quint64 formats);
    // The key of what the texts of the bar's core values are made from: its core values and
    // coordination text and the locale's formats (an even number); 0 when the texts depend on
    // more than that.
    static quint64 CoreTextsKey(const TKX_BarNode &bar);
    static quint64 CoreTextsKey(const TKX_BarNode &bar, quint64 formats);
    // The stamp of the locale's present date and time formats that the key is made with; 0 when
    // texts depend on more than the numbers (names of days or months, a 12-hour marker).
    static quint64 FormatsStamp();
    // Makes every text of the bar's values that is still to be made (when first read), so that
    // reading the values afterwards changes nothing.
    static void MakePendingTexts(const TKX_BarNode &bar);
    // Makes the text of one value from the bar's core value of its column: as the bar's
    // setters write it (setter) or as UpdateBarFieldTexts brings it up to date.
    static void MakeCoreText(const TKX_BarNode &bar, TKX_CalendarField &value, bool setter);
    // The texts the values hold of core values: a date (empty for 0), a whole number, a time of
    // day and a number. A text asked for shortly before is not made again, and shares its
    // characters with the values that hold it.
    static QString DateText(TDateTime date);
    static QString WholeText(int number);
    static QString TimeText(TDateTime date);
    static QString FloatText(double number);

    // Stores a table column width as the column's length (width / zoom scale, rounded); a
    // coordination column narrower than 80 pixels is not stored. Answers width.
    static int StoreColumnWidth(TKX_BarDocument &document, TKX_ProfilField &column, int width, bool &stored);
    // The width of a column in pixels from its length, decimals and width factors.
    static int GetColumnWidth(TKX_BarDocument &document, TKX_ProfilField &column);

    // Fills the link-text column of every bar ("von 3, 5 nach 7"); answers whether some bar
    // got a text.
    static bool UpdateLinkTexts(TKX_BarDocument &document);
    // The link text of one bar.
    static QString LinkTextOf(const TKX_BarNode &bar);

    // Stores the switch and hands it to every link of every bar.
    static void SetBufferAuto(TKX_BarDocument &document, bool on);
    // Re-checks the links of the main bar of every row of the active layer, from the last row up
    // (after links were made while the checks were held). While the scheduler stands refused the
    // refusal is the answer and nothing is checked; while an operation holds the checks nothing
    // is checked either (that operation's end answers for its bars).
    static TKX_ScheduleResult CheckAllLinks(TKX_BarDocument &document);

    // Rebuilds the bar's column values for the document's (reloaded) profile, keeping the
    // values of the columns that are still there (by internal name).
    static void RebuildFieldValues(TKX_BarDocument &document, TKX_BarNode &bar);

    static TKX_BarNode *FindBarBySerialInLayers(const TKX_BarDocument &document, double serial);
    // True when a plan header is attached and the date lies within its period (both included).
    static bool IsDateInHeaderFrame(const TKX_BarDocument &document, TDateTime date);
    // The text as an integer, non-zero meaning true; the default when the text is no number.
    static bool ParseBoolSafe(const QString &text, bool defaultValue);
    // Warns "Fehler beim Speichern der Datei …" with the system's text for a code other than 0.
    static void ShowSaveError(int code, const QString &fileName);
    static TDateTime NoDate() { return 0; }
};
