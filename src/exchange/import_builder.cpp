/*
 * Turns parsed GAEB or SUVA items, or a loaded CSV table, into the bars of a plan and saves that
 * plan. SetUpPlan comes first: the builds take the day list's frame from the header and Finish
 * saves under the header's file name. GAEB and SUVA share BeginBuild and BuildItems and differ in
 * the mapper that fills each bar, while CSV leaves the making of bars to TKX_IEBarDocument. Once a
 * build has put the document into its updating state, it must leave through Finish, which ends
 * that state and saves unless the user cancelled.
 */
#include "exchange/import_builder.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "exchange/csv_table.h"
#include "exchange/formatted_value_maker.h"
#include "exchange/gaeb90_reader.h"
#include "exchange/ie_bar_document.h"
#include "exchange/suva_reader.h"
#include "foundation/app_settings.h"
#include "foundation/date_helpers.h"

#include <QFileInfo>

#include <vector>

namespace
{

// The layer kinds' sections in a settings profile.
QString ImbSectionOfLayer(TKX_LayerType category)
{
    switch (category) {
    case latWorkingLayer: return QStringLiteral("WorkingLayer");
    case latSollIstLayer: return QStringLiteral("SollIstLayer");
    case latMainLayer: return QStringLiteral("NewMainLayer");
    case latSubLayer: return QStringLiteral("NewSubLayer");
    case latHistoryLayer: return QStringLiteral("NewHistoryLayer");
    }
    return QString();
}

// False for an empty name, a path that is no file or a failed load; the caller then treats that
// profile as absent and goes on with the other one.
bool ImbLoad(TKX_AppSettings &settings, const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    settings.SetFullPath(QFileInfo(file).absoluteFilePath());
    return settings.LoadFromFile();
}

// The comment a plan gets when some records could not be taken.
QString ImbIncompleteComment(const QStringList &problems)
{
    return QStringLiteral("Import unvollständig - folgende Datensätze konnten nicht übernommen werden:\r\n") +
           problems.join(QStringLiteral("\r\n"));
}

} // namespace

TKX_ImportBuilder::TKX_ImportBuilder(TKX_BarDocument &document, TKX_PlanHeader &header)
    : m_document(document), m_header(header)
{
}

// The time of day is dropped: 10 February 2024, 14:00 gives 29 February 2024, 0:00.
TDateTime TKX_ImportBuilder::MonthEnd(TDateTime date)
{
    const QDate day = DateTimeToQDate(date);
    return QDateToDateTime(QDate(day.year(), day.month(), day.daysInMonth()));
}

TDateTime TKX_ImportBuilder::MonthStart(TDateTime date)
{
    const QDate day = DateTimeToQDate(date);
    return QDateToDateTime(QDate(day.year(), day.month(), 1));
}

// Ten years on, less one day, then to the end of that month. A start on 1 January 2024 gives 1
// January 2034, then 31 December 2033, which stays. Without the day taken off, the frame would run
// a month longer, to 31 January 2034. A start on 15 March 2024 ends on 31 March 2034.
TDateTime TKX_ImportBuilder::FrameEnd(TDateTime start)
{
    return MonthEnd(QDateToDateTime(DateTimeToQDate(start).addMonths(120)) - 1);
}

void TKX_ImportBuilder::Progress(int position, int last) const
{
    if (OnProgress)
        OnProgress(position, last);
}

// The end date set here is provisional; SetPeriod replaces it once the bars are known. An empty
// title leaves the header's own title in place.
void TKX_ImportBuilder::SetUpPlan(const TKX_ImportOptions &options)
{
    m_header.SetFileName(options.TargetFile);
    m_header.SetStartDate(options.Start);
    m_header.SetEndDate(FrameEnd(options.Start));
    m_header.SetProfileFile(options.ProfileFile);
    m_header.SetSettingFile(options.SettingFile);
    if (!options.Title.isEmpty())
        m_header.SetTitle(options.Title);
    ApplyLayerSettings(options.SettingFile, options.StandardSettingFile);
}

// The fallback works key by key, not file by file: a chosen profile that holds only "Color" still
// gets its "BarHeight" from the standard one. A key found in neither leaves the layer's value as
// it is.
void TKX_ImportBuilder::ApplyLayerSettings(const QString &settingFile, const QString &standardFile)
{
    TKX_AppSettings chosen;
    TKX_AppSettings standard;
    const bool haveChosen = ImbLoad(chosen, settingFile);
    const bool haveStandard = ImbLoad(standard, standardFile);
    for (int i = 0; i < m_document.Layers().Count(); ++i) {
        TKX_CalendarLayer &layer = *m_document.Layers().GetItem(i);
        const QString section = ImbSectionOfLayer(layer.Category);
        // The value of a key: from the chosen profile, else the standard one, else none.
        auto item = [&](const char *key) -> const TKX_AppSettingsItem * {
            // The result points into chosen or standard, so it may be used only while those two
            // live.
            const QString name = QLatin1String(key);
            if (haveChosen && chosen.HasValue(section, name))
                return &chosen.FindItem(section, name);
            if (haveStandard && standard.HasValue(section, name))
                return &standard.FindItem(section, name);
            return nullptr;
        };
        if (const TKX_AppSettingsItem *value = item("Enabled"))
            layer.Enabled = value->AsBoolean();
        // A height of 0 or less is ignored and the layer keeps its own. The standard profile is
        // not asked in that case, because the key does exist in the chosen one.
        if (const TKX_AppSettingsItem *value = item("BarHeight"); value && value->AsInteger() > 0)
            layer.SetActBarHeight(value->AsInteger());
        if (const TKX_AppSettingsItem *value = item("RowHeight"); value && value->AsInteger() > 0)
            layer.SetActRowHeight(value->AsInteger());
        if (const TKX_AppSettingsItem *value = item("Color"))
            layer.SetColor(TColor(value->AsInteger()));
        struct Colour {
            const char *key;
            TColor TKX_CalendarLayer::*member;
        };
        // Pairs each key with the layer member it fills, so a further colour needs just one more
        // entry here.
        static const Colour colours[] = {{"ColSammelbalken", &TKX_CalendarLayer::ColSammelbalken},
                                         {"ColMultibalken", &TKX_CalendarLayer::ColMultibalken},
                                         {"ColVerknuepfung", &TKX_CalendarLayer::ColVerknuepfung},
                                         {"ColMeilenstein", &TKX_CalendarLayer::ColMeilenstein},
                                         {"ColStandardbalken", &TKX_CalendarLayer::ColStandardbalken}};
        for (const Colour &colour : colours)
            if (const TKX_AppSettingsItem *value = item(colour.key))
                layer.*colour.member = TColor(value->AsInteger());
    }
}

// Starts from the period in the options and only ever widens it to hold the bars. With options
// from 1 March to 31 December 2024 and bars from 12 February 2024 to 10 January 2025, the plan
// runs from 12 February, or from 1 February with earliestFirstOfMonth, to 31 January 2025.
void TKX_ImportBuilder::SetPeriod(const TKX_ImportOptions &options, bool earliestFirstOfMonth)
{
    TDateTime start = options.Start;
    TDateTime end = options.End;
    if (const std::optional<TKX_BarDocument::DateRange> range = m_document.GetBarDateRange()) {
        // A start of 0 must not count: it is smaller than any ordinary date and would drag the
        // plan's start back with it.
        if (range->Start > 0 && range->Start < start)
            start = earliestFirstOfMonth ? MonthStart(range->Start) : DateOf(range->Start);
        if (range->End > end)
            end = MonthEnd(range->End);
    }
    m_header.SetStartDate(start);
    m_header.SetEndDate(end);
}

// Ends the updating state before anything else, so that a cancelled build does not leave the
// document stuck in it. A cancelled result returns unsaved, with the bars built so far still in
// the document.
TKX_ImportResult TKX_ImportBuilder::Finish(TKX_ImportResult result)
{
    m_document.SetUpdating(false);
    if (result.Cancelled)
        return result;
    // Has to happen before SaveToFile, or the comment would be missing from the saved plan.
    if (!result.Problems.isEmpty())
        m_header.SetComment(ImbIncompleteComment(result.Problems));
    result.Start = m_header.StartDate();
    result.End = m_header.EndDate();
    const TKX_SaveResult saved = m_document.SaveToFile(m_header.FileName());
    // The lock file goes whether or not the saving worked.
    m_document.DeleteLockFile();
    result.Saved = saved == TKX_SaveResult::Saved;
    if (!result.Saved)
        result.Error = QStringLiteral("Die Datei <%1> konnte nicht geschrieben werden.").arg(m_header.FileName());
    return result;
}

// Null means that result carries either Cancelled or an Error and that the document is still
// unchanged, so callers return directly without Finish.
TKX_CalendarLayer *TKX_ImportBuilder::BeginBuild(TKX_ImportResult &result, int items, const TKX_ImportOptions &options)
{
    if (IsCancelled()) {
        result.Cancelled = true;
        return nullptr;
    }
    TKX_CalendarLayer *layer = m_document.GetActiveLayer();
    if (!layer) {
        result.Error = QStringLiteral("Der Plan hat keinen aktiven Layer.");
        return nullptr;
    }
    m_document.SetUpdating(true);
    // Room for the items and for the planner's own rows after them.
    m_document.SetRowCount(items + 50);
    m_header.SetCalendarFile(options.CalendarFile);
    // The span comes from the header, so the dates of SetUpPlan must already stand there.
    m_document.BuildDayList(m_header.StartDate(), m_header.EndDate());
    return layer;
}

// Adds one bar per item to rows 1 to count and lets mapper fill it; the bar already has its layer
// and row by then. False means cancelled, and the bars added before that stay and are counted in
// result.Bars.
bool TKX_ImportBuilder::BuildItems(TKX_CalendarLayer &layer, int count, int progressLast, TKX_ImportResult &result,
                                   const std::function<void(int, TKX_BarNode &)> &mapper)
{
    for (int v = 0; v < count; ++v) {
        // The caller's cancel question is where its user interface gets its turn.
        if (IsCancelled()) {
            result.Cancelled = true;
            return false;
        }
        TKX_BarNode *bar = layer.Bars().AddBar();
        bar->SetRow(v + 1);
        mapper(v, *bar);
        ++result.Bars;
        Progress(v, progressLast);
    }
    return true;
}

TKX_ImportResult TKX_ImportBuilder::BuildFromGAEB(const TGAEB_ImportItemList &items, const TKX_ImportOptions &options)
{
    TKX_ImportResult result;
    const int count = items.Count();
    TKX_CalendarLayer *layer = BeginBuild(result, count, options);
    if (!layer)
        return result;
    // Records the reader could not take; Finish writes them into the plan's comment.
    result.Problems = items.Problems();
    const bool activityColumn = m_document.Profile().FindByLink(blkActivity) != nullptr;
    TKX_FormattedValueMaker formatted;
    std::vector<TKX_BarNode *> bars;
    bars.reserve(size_t(count));
    // Which entries have children, in one pass (the list only answers entry by entry).
    std::vector<bool> hasChildren(size_t(count), false);
    // Parents outside 0 to count - 1 mark nothing. For the parents -1, 0, 0, 2 the entries 0 and 2
    // are marked.
    for (int v = 0; v < count; ++v)
        if (const int parent = items.GetItem(v)->Parent; parent >= 0 && parent < count)
            hasChildren[size_t(parent)] = true;
    Progress(0, count);
    const bool built = BuildItems(*layer, count, count, result, [&](int v, TKX_BarNode &bar) {
        const TGAEB_ImportItem &item = *items.GetItem(v);
        // Must happen for each item in order, so that bars[i] is the bar of item i; the parent
        // lookup below and the linking afterwards index by it.
        bars.push_back(&bar);
        bar.SetStartDate(options.Start);
        bar.SetDuration(item.WholeDays());
        bar.SetColor(layer->ColStandardbalken);
        bar.SetTotalAmount(item.Price);
        bar.Visible = true;
        if (activityColumn) {
            const QString text = options.OrdinalNumbers ? QStringLiteral("%1 %2").arg(item.Ordinal, item.Caption)
                                                        : item.Caption;
            if (TKX_CalendarField *value = bar.FieldByLink(blkActivity))
                formatted.SetText(*value, text);
        }
        if (hasChildren[size_t(v)]) {
            // Comes after the standard colour was set, so that a group ends up with the layer's
            // ColSammelbalken.
            bar.SetBarStyle(bkGroup);
            bar.SetColor(layer->ColSammelbalken);
        }
        // A parent always comes before its entries (it is looked up among those read before).
        if (item.Parent >= 0 && item.Parent < v)
            bar.SetParentBar(bars[size_t(item.Parent)]);
    });
    if (!built)
        return Finish(result);
    Progress(0, count);
    if (options.CreateLinks) {
        // Chains each standard bar to the one in the next row, end to start. Other kinds get no
        // link of their own but can be the target of one: for standard, group, standard, standard
        // the links are 0 to 1 and 2 to 3. The last bar has no successor, and an empty list runs
        // no pass.
        for (int v = 0; v + 1 < int(bars.size()); ++v) {
            if (IsCancelled()) {
                result.Cancelled = true;
                return Finish(result);
            }
            if (bars[size_t(v)]->Kind == bkStandard)
                TKX_LinkNode::Create(bars[size_t(v)], bars[size_t(v) + 1], ltEndStart, TColor(0), false);
            Progress(v, count);
        }
    }
    SetPeriod(options, false);
    return Finish(result);
}

TKX_ImportResult TKX_ImportBuilder::BuildFromSUVA(const TKX_SUVAImportItemList &items, const TKX_ImportOptions &options)
{
    TKX_ImportResult result;
    const int count = items.Count();
    TKX_CalendarLayer *layer = BeginBuild(result, count, options);
    if (!layer)
        return result;
    // The profile's columns for the fields 1 to 7 of a measure.
    static const char16_t *const columns[] = {u"Spalte1", u"Spalte2", u"Spalte3", u"Spalte4",
                                              u"Spalte5", u"Spalte9", u"Spalte10"};
    TKX_FormattedValueMaker formatted;
    // The last position is count - 1 here, so with four items the final report is 3 of 3.
    Progress(0, count - 1);
    const bool built = BuildItems(*layer, count, count - 1, result, [&](int v, TKX_BarNode &bar) {
        const TKX_SUVAImportItem &item = *items.GetItem(v);
        // A measure has no dates until the user gives it some: an undated bar, as a CSV row
        // without dates becomes (a standard bar would be put on the plan's start when read).
        bar.SetBarStyle(bkUndated);
        // Texts and columns run in parallel, so Texts must not hold more entries than columns. A
        // column the profile lacks is skipped without a problem being noted.
        for (size_t f = 0; f < item.Texts.size(); ++f)
            if (TKX_CalendarField *value = bar.FieldValues().FindByName(QStringView(columns[f])))
                formatted.SetText(*value, item.Texts[f]);
    });
    if (!built)
        return Finish(result);
    SetPeriod(options, false);
    return Finish(result);
}

// Needs a CSVTable that is already loaded. The bars are made inside ImportFromFile, so the cancel
// question is asked only before and after it, not per row.
TKX_ImportResult TKX_ImportBuilder::BuildFromCSV(TKX_IEBarDocument &exchange, const QString &sourceFile,
                                                 const TKX_ImportOptions &options)
{
    TKX_ImportResult result;
    if (IsCancelled()) {
        result.Cancelled = true;
        return result;
    }
    if (!exchange.CSVTable) {
        result.Error = QStringLiteral("Die CSV-Datei ist nicht geladen.");
        return result;
    }
    m_document.SetUpdating(true);
    // No bar read is cut off by the plan's frame while the rows come in.
    m_header.SetStartDate(options.Start - 3650);
    m_header.SetCalendarFile(options.CalendarFile);
    m_document.BuildDayList(m_header.StartDate(), m_header.EndDate());
    const int records = exchange.CSVTable->RowCount();
    m_document.SetRowCount(records + 50);
    exchange.BarDocument = &m_document;
    exchange.IEType = ieCSV;
    // The handler holds this builder's address, so it is taken off again right after the import;
    // exchange belongs to the caller and may outlive the builder.
    exchange.onProgress = [this](int position, int last) { Progress(position, last); };
    exchange.ImportFromFile(sourceFile);
    exchange.onProgress = nullptr;
    // ImportFromFile tells only whether all values were taken, so the number of bars is read from
    // the layer.
    if (TKX_CalendarLayer *layer = m_document.GetActiveLayer())
        result.Bars = layer->Bars().Count();
    // The values that were not taken, by their line in the file (the names' line counted).
    const int firstLine = exchange.FirstRowFields ? 2 : 1;
    for (const TKX_ImportProblem &problem : exchange.ImportProblems())
        result.Problems << QStringLiteral("Zeile %1, Spalte %2: \"%3\"")
                               .arg(problem.Row - 1 + firstLine)
                               .arg(problem.Column, problem.Value);
    // A cancel noticed only now still keeps the plan from being saved, though all rows have been
    // read in.
    if (IsCancelled()) {
        result.Cancelled = true;
        return Finish(result);
    }
    SetPeriod(options, true);
    return Finish(result);
}
