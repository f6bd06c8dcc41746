#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringList>

#include <functional>

class TGAEB_ImportItemList;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_IEBarDocument;
class TKX_PlanHeader;
class TKX_SUVAImportItemList;

// What the import wizard chose for the new plan. Files are full paths.
struct TKX_ImportOptions {
    QString TargetFile;
    TDateTime Start = 0;
    TDateTime End = 0; // the chosen project end ("Projekt Endedatum")
    QString CalendarFile;
    QString ProfileFile;
    QString SettingFile;
    // The shipped standard settings, taken where the chosen ones are missing or lack a value.
    QString StandardSettingFile;
    QString Title;
    bool OrdinalNumbers = true; // "Ordnungsziffern ausgeben"
    bool CreateLinks = false;   // "Verknüpfungen erzeugen"
};

// How a build ended.
struct TKX_ImportResult {
    bool Saved = false;
    bool Cancelled = false;
    int Bars = 0;
    TDateTime Start = 0;
    TDateTime End = 0;
    // Records that could not be taken as they stood, "Zeile <n>: ..."; the plan is saved
    // marked incomplete (its comment lists them) when there are any.
    QStringList Problems;
    // Why nothing was saved; empty when the plan was saved or the build was cancelled.
    QString Error;
};

// Builds a new plan from imported items on a plan document of its own (no window) and saves
// it. The document gets the header, the layer presets of the settings profile, one bar per
// item and the period from the chosen dates and the bars' dates; a cancelled or failed build
// writes no file.
class TKX_ImportBuilder
{
public:
    TKX_ImportBuilder(TKX_BarDocument &document, TKX_PlanHeader &header);

    // Header values of a new plan: file name, start, end of the frame (120 months on),
    // profile and settings file (stored by name: the plan finds them in the system data folder).
    void SetUpPlan(const TKX_ImportOptions &options);
    // The layer presets of the settings profile on every layer. A profile that is missing or
    // lacks a section or key gives way to the standard settings, and where those lack it too the
    // layer keeps what it has: no layer is built disabled, without height or colour by accident.
    void ApplyLayerSettings(const QString &settingFile, const QString &standardFile);

    TKX_ImportResult BuildFromGAEB(const TGAEB_ImportItemList &items, const TKX_ImportOptions &options);
    TKX_ImportResult BuildFromSUVA(const TKX_SUVAImportItemList &items, const TKX_ImportOptions &options);
    // The CSV table and mapping are those bound to the exchange component.
    TKX_ImportResult BuildFromCSV(TKX_IEBarDocument &exchange, const QString &sourceFile,
                                  const TKX_ImportOptions &options);

    // Progress (position, last position) and the cancel question, asked once per bar. The build
    // runs no event loop: a caller with a user interface lets it work in these callbacks.
    std::function<void(int position, int last)> OnProgress;
    std::function<bool()> Cancelled;

    // The end of the plan's frame for a start: 120 months on, less a day, at its month's end.
    static TDateTime FrameEnd(TDateTime start);
    // The last day of the month of a date, and the first.
    static TDateTime MonthEnd(TDateTime date);
    static TDateTime MonthStart(TDateTime date);

private:
    bool IsCancelled() const { return Cancelled && Cancelled(); }
    void Progress(int position, int last) const;
    // The start every build shares: the active layer, the rows, the calendar and the days; null
    // (with the result saying why) when the build cannot start.
    TKX_CalendarLayer *BeginBuild(TKX_ImportResult &result, int items, const TKX_ImportOptions &options);
    // The period from the dated bars; earliestFirstOfMonth: a start before the chosen one goes
    // to the first of its month (CSV) rather than to the bar's day.
    void SetPeriod(const TKX_ImportOptions &options, bool earliestFirstOfMonth);
    TKX_ImportResult Finish(TKX_ImportResult result);
    // One bar per item, in rows 1 to count, filled by the source's mapper; the cancel question
    // before each item, progress after it. False when cancelled (the result says so).
    bool BuildItems(TKX_CalendarLayer &layer, int count, int progressLast, TKX_ImportResult &result,
                    const std::function<void(int item, TKX_BarNode &bar)> &mapper);

    TKX_BarDocument &m_document;
    TKX_PlanHeader &m_header;
};
