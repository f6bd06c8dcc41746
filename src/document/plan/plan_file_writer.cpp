/*
 * Turns a bar document into the lines of a plan file, in version 3.0 or the older 2.0 layout.
 * WritePlan first sets m_writing20, which DateText and the section writers read, then appends the
 * sections to one list: system, header, the layers with their rows and bars, the plan-wide lists,
 * the links, and last the legend and pictures. Sections refer to bars by row and layer number, so
 * rows must not change during a run. Writing also touches the document: the bars' column texts are
 * refreshed and a bar without a serial gets one.
 */
#include "document/plan/plan_file.h"

#include "calendar/day_list.h"
#include "document/annotations/annotation_sections.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/bars/value_services.h"
#include "document/plan/activity_table.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/chart_host.h"
#include "document/plan/col_book_list.h"
#include "document/plan/plan_file_values.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "document/plan/row_book_list.h"
#include "document/scheduling/link_node.h"
#include "document/styles/legend_list.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/font.h"
#include "foundation/number_format.h"
#include "foundation/password_scrambler.h"
#include "foundation/text_codec.h"
#include "foundation/text_file.h"

#include <QStringBuilder>

#include <cmath>

namespace
{

// One key line, built in one allocation.
QString Line(const char *key, const QString &value)
{
    return QLatin1String(key) % QLatin1Char('=') % value;
}

QString Line(const char *key, int value)
{
    return Line(key, QString::number(value));
}

QString Flag(const char *key, bool value)
{
    return QLatin1String(key) % (value ? QLatin1String("=1") : QLatin1String("=0"));
}

QString Float(const char *key, double value)
{
    return Line(key, FloatToStr(value));
}

// Column values not written: the link text and the two roles after it are computed; version
// 2.0 has no minute and time columns either.
bool IsWrittenLinkKind(int linkKind, bool version20)
{
    if (linkKind == 42 || linkKind == 43 || linkKind == 44)
        return false;
    return !(version20 && (linkKind == blkDurationMinutes || linkKind == blkStartTime || linkKind == blkEndTime));
}

// A side list writes its section into a file in memory; its lines join the plan's.
template <typename Write> void AppendSection(QStringList &lines, Write write)
{
    TKX_TextFile file;
    file.OpenWriteMemory();
    write(file);
    lines << file.TakeLines();
}

// Bar text positions as the version 2.0 bar keys store them: in 0, left 1, right 2; above and
// below, which the old keys had no code for, keep the codes of the bar-text section (4, 5).
int Position20(int position)
{
    // The cases are the bar-text section's codes: 1 (left) stays 1, 2 (in) becomes 0 and 3 (right)
    // becomes 2. Other codes give 3, which none of the five known positions uses.
    switch (position) {
    case 1:
        return 1;
    case 2:
        return 0;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 3;
    }
}

} // namespace

// Keeps a reference to the document, which must outlive this object.
TKX_PlanFile::TKX_PlanFile(TKX_BarDocument &document) : m_document(document) {}

TKX_PlanFile::~TKX_PlanFile() = default;

// Depends on m_writing20, so it is right only while WritePlan has set that for the version being
// written. Zero and negative values count as no date and give an empty text; a key such as
// "ProjektVon=" then stands without a value.
QString TKX_PlanFile::DateText(TDateTime value) const
{
    // Version 2.0 files name no date format: their readers take "dd.mm.yyyy".
    if (value <= 0)
        return QString();
    return FormatDateTime(m_writing20 ? QStringLiteral("dd.mm.yyyy") : m_document.SaveShortDateFormat, value);
}

// Has no rule for a missing value as DateText has: 0 goes to the conversion like any other time.
QString TKX_PlanFile::TimeText(TDateTime value) const
{
    return TimeToShortText(value);
}

bool TKX_PlanFile::SaveToFile(const QString &fileName, QString *error)
{
    // The lines are complete before the file is written, and the document's SaveAs20 decides their
    // version.
    return WriteTextFileLines(fileName, WritePlan(), error);
}

QStringList TKX_PlanFile::WritePlan(const QString &type)
{
    return WritePlan(type, m_document.SaveAs20);
}

QStringList TKX_PlanFile::WritePlan(const QString &type, bool version20)
{
    // Has to come before the first section, since the section writers and DateText look at it. It
    // keeps its value after the return.
    m_writing20 = version20;
    QStringList lines;
    WriteSystemSection(lines, type);
    WriteHeaderSection(lines);
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    // Room for every line at once: a bar with its side sections takes about 60 lines.
    qsizetype barCount = 0;
    for (const auto &layerItem : m_document.Layers())
        barCount += layerItem->Bars().Count();
    lines.reserve(lines.size() + barCount * 64 + 256);
    for (const auto &layerItem : m_document.Layers()) {
        TKX_CalendarLayer &layer = *layerItem;
        // Version 2.0 holds a single layer: the active one, or the first when none is active.
        // WriteLinkTable makes the same choice, so that its links name rows of the layer written
        // here; change both together.
        if (m_writing20 && &layer != (active ? active : m_document.Layers().GetItem(0)))
            continue;
        const int layerIndex = layer.Index();
        if (!m_writing20)
            WriteLayerSection(lines, layer);
        // The bars of each row in collection order, gathered once.
        const int rowCount = layer.GetRowCount();
        // One more than the row count, so that a row's number is its index; entry 0 stays empty.
        std::vector<std::vector<TKX_BarNode *>> rows(size_t(rowCount) + 1);
        for (int i = 0; i < layer.Bars().Count(); ++i) {
            TKX_BarNode *bar = layer.Bars().GetItem(i);
            // A bar whose row lies outside 1 to rowCount gets into no list, and so no section is
            // written for it.
            if (bar->Row >= 1 && bar->Row <= rowCount)
                rows[size_t(bar->Row)].push_back(bar);
        }
        // The last row worth writing, searched from the end; 0 when there is none, which skips the
        // loop below. With the last bar in row 12 and own settings in row 20, version 3.0 goes on
        // to row 20 and version 2.0 stops at 12.
        int lastUsed = 0;
        for (int row = rowCount; row >= 1 && lastUsed == 0; --row)
            if (!rows[size_t(row)].empty() || (!m_writing20 && layer.GetRow(row)->OwnSettings()))
                lastUsed = row;
        for (int row = 1; row <= lastUsed; ++row) {
            const TKX_CalendarRow *rowObject = layer.GetRow(row);
            if (!m_writing20 && rowObject->OwnSettings())
                WriteRowSection(lines, *rowObject, layerIndex);
            // The bars of a latSollIstLayer layer get no sections, though in version 3.0 its layer
            // and row sections are written above.
            if (layer.Category == latSollIstLayer || rows[size_t(row)].empty())
                continue;
            // Version 3.0 writes one bar per row, except rows of a time-space bar, which hold
            // one per segment; version 2.0 every bar of the row, each under its own header.
            TKX_BarNode *main = rowObject->GetMainBar();
            // A row may have no main bar, hence the test before its kind is read.
            const bool allBars = m_writing20 || (main && main->Kind == bkTimeSpace);
            const auto write = [&](TKX_BarNode &bar) {
                WriteItemSection(lines, bar, row, layerIndex);
                WriteBarSideSections(lines, bar, row, layerIndex);
            };
            // The main bar (multi or time-space bar) first.
            if (main)
                write(*main);
            for (TKX_BarNode *bar : rows[size_t(row)]) {
                // The main bar is out already, and beside it the others are written only when the
                // row writes all its bars.
                if (main && (bar == main || !allBars))
                    continue;
                write(*bar);
                // Without a main bar, the first bar in collection order stands for the row in
                // version 3.0. Three such bars give one item section there and three in version
                // 2.0.
                if (!allBars)
                    break;
            }
        }
    }
    if (!m_writing20)
        WritePlanSideSections(lines);
    WriteLinkTable(lines);
    WriteClosingSideSections(lines);
    return lines;
}

void TKX_PlanFile::WriteSystemSection(QStringList &lines, const QString &type) const
{
    lines << QStringLiteral("[System]") << Line("Type", type)
          << Line("Version", m_writing20 ? QStringLiteral("2.0") : QStringLiteral("3.0"))
          << Line("Computer", OneLineText(m_document.ComputerName));
    if (!m_document.PasswordText.isEmpty())
        lines << Line("Passwort", ScramblePassword(m_document.PasswordText));
    lines << QString();
}

void TKX_PlanFile::WriteHeaderSection(QStringList &lines) const
{
    const TKX_BarDocument &d = m_document;
    const TKX_DayList *days = d.DayList();
    const bool hasDays = days && !days->IsEmpty();
    // A project date of 0 counts as not set: the day list's range stands in, and with an empty
    // list 0 remains, whose date text is empty.
    const TDateTime start = d.ProjectStart() != 0 ? d.ProjectStart() : (hasDays ? days->GetStartDateTime() : 0);
    const TDateTime end = d.ProjectEnd() != 0 ? d.ProjectEnd() : (hasDays ? days->GetEndDateTime() : 0);
    TDateTime barStart = 0;
    TDateTime barEnd = 0;
    if (!m_writing20) {
        // Without a range both values are 0, so the keys are still written, with empty date texts.
        const auto barRange = d.GetBarDateRange();
        barStart = barRange ? barRange->Start : 0;
        barEnd = barRange ? barRange->End : 0;
    } else if (const TKX_CalendarLayer *active = d.GetActiveLayer()) {
        // Version 2.0 holds the active layer only, and so does its bar range.
        for (const auto &bar : active->Bars()) {
            // The 0 in barStart means that no bar has been met yet. A bar without a start must not
            // get into the minimum, or it would pull the range's start back to 0.
            if (bar->Kind == bkUndated || bar->StartDate <= 0)
                continue;
            barStart = barStart == 0 ? bar->StartDate : std::min(barStart, bar->StartDate);
            barEnd = std::max(barEnd, bar->EndDate);
        }
    }

    // Free texts such as the title go through EncodeLineText, because a line break in one would
    // split its key line in two.
    lines << QStringLiteral("[Projektkopf]") << Flag("ProjektAktiv", d.ProjectActive)
          << Line("Projekt", EncodeLineText(d.Title));
    // Names the format that DateText uses for the dates that follow in version 3.0.
    if (!m_writing20)
        lines << Line("SHORTDATEFORMAT", d.SaveShortDateFormat);
    // Dates go out twice, as a day number under the "DT" key and as readable text. The day width
    // keeps its fraction in version 3.0 only; for 2.0 it is rounded to a whole number, 12.6 to 13.
    lines << Float("DTDatumVon", start) << Line("DatumVon", DateText(start)) << Float("DTDatumBis", end)
          << Line("DatumBis", DateText(end)) << Line("Kalender", StoredFileName(d.CalendarFile()))
          << (m_writing20 ? Line("TagesBreite", int(std::nearbyint(d.DayWidth))) : Float("TagesBreite", d.DayWidth))
          << Line("ProfilName", EncodeLineText(d.ProfileName))
          << Line("ProfilDatei", StoredFileName(d.ProfileFile).toUpper()) << Flag("ShowPuffer", d.ShowBuffer)
          << Flag("ShowIst", d.ShowActual) << Flag("ShowMBText", d.ShowMultiBarTexts)
          << Float("DTProjektVon", barStart) << Line("ProjektVon", DateText(barStart))
          << Float("DTProjektBis", barEnd) << Line("ProjektBis", DateText(barEnd));
    WriteColumnKeys(lines);
    if (!m_writing20)
        lines << Line("SETTINGFILE", StoredFileName(d.SettingFile))
              << Line("PROJLEADER", EncodeLineText(d.ProjectLeader)) << Line("COMMENT", EncodeLineText(d.Comment))
              << Line("ZEILENZEHLER", d.RowCount());
    lines << Line("SplitterPos", d.SplitterPos);
    if (!m_writing20) {
        const TKX_CalendarLayer *active = d.GetActiveLayer();
        // Index 0 stands in when no layer is active.
        lines << Line("ACTIVELAYER", active ? active->Index() : 0);
    }
    lines << QString();
}

void TKX_PlanFile::WriteColumnKeys(QStringList &lines) const
{
    // The width of every column as the table shows it (or as the column stores it), then the
    // expanded flag of every column by its number.
    TKX_BarDocument &d = m_document;
    TKX_ProfilDef &profile = d.Profile();
    const TKX_ActivityTable &table = d.Chart().Table();
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField &column = *profile.GetField(i);
        // Below zero means that the table has no width to give, and the stored width is taken. A
        // shown width of 0 is a real value and is kept.
        const int shown = table.HasTable() ? table.TableColumnWidth(column) : -1;
        const int width = shown >= 0 ? shown : TKX_ValueServices::GetColumnWidth(d, column);
        lines << (QLatin1String("Breite") % column.IntName() % QLatin1Char('=') % QString::number(width));
    }
    // Goes by column number and not by position, so a number without a column leaves a gap instead
    // of shifting the later flags. Column "Spalte3" gets "BreiteSpalte3=..." above and
    // "ExpandSpalte3=..." here.
    const int next = profile.GetNextColumnNumber();
    for (int n = 1; n < next; ++n)
        if (const TKX_ProfilField *column = profile.FindByIntName(QLatin1String("Spalte") % QString::number(n)))
            lines << (QLatin1String("ExpandSpalte") % QString::number(n) %
                      (column->Expanded() ? QLatin1String("=1") : QLatin1String("=0")));
}

void TKX_PlanFile::WriteLayerSection(QStringList &lines, const TKX_CalendarLayer &layer) const
{
    // The index in the section's name is the one that the row and item sections carry after "_",
    // which ties them to this layer. Enumerations such as Category are stored as their bare
    // numbers, so their values must stay as they are for existing files.
    lines << QStringLiteral("[Layer%1]").arg(layer.Index()) << Line("OrderOfPaint", int(layer.OrderOfPaint()))
          << Line("Name", EncodeLineText(layer.Name)) << Line("ImageIndex", layer.ImageIndex)
          << Flag("ShowMBText", layer.ShowMultiText()) << Flag("ShowBuffer", layer.ShowBuffer())
          << Flag("CollectMove", layer.CollectMove) << Line("StdBarColor", layer.ColStandardbalken)
          << Line("ColBarColor", layer.ColSammelbalken) << Line("MulBarColor", layer.ColMultibalken)
          << Line("MilBarColor", layer.ColMeilenstein) << Line("VerknColor", layer.ColVerknuepfung)
          << Line("StdTextResPos", layer.StdTextResPos) << Line("BarPaintMode", layer.BarPaintMode)
          << Line("Parent", layer.ParentID) << Line("Category", int(layer.Category))
          << Flag("Visible", layer.Visible()) << Line("Color", layer.Color()) << Line("LayerNum", layer.LayerNum())
          << Line("ActBarHeight", layer.ActBarHeight()) << Line("ActRowHeight", layer.ActRowHeight())
          << Line("PasBarHeight", layer.PasBarHeight()) << Line("PasRowHeight", layer.PasRowHeight())
          << Flag("Enabled", layer.Enabled) << Line("Caption", EncodeLineText(layer.Caption))
          << Flag("ISShade", layer.ISShade) << Float("LastEditDate", layer.LastEditDate);
    // These lines go out as they stand, ahead of the empty line, so that they still belong to this
    // layer's section.
    lines << layer.ForeignKeys << QString();
}

// WritePlan calls this only for rows with own settings, so that flag reads 1. Unlike a layer or
// item section this one has no empty line at its end; the next section's header follows directly.
void TKX_PlanFile::WriteRowSection(QStringList &lines, const TKX_CalendarRow &row, int layerIndex) const
{
    lines << QStringLiteral("[CalRow%1_%2]").arg(row.RowNum()).arg(layerIndex)
          << Line("OrderOfPaint", int(row.OrderOfPaint())) << Flag("OwnSettings", row.OwnSettings())
          << Flag("Visible", row.Visible()) << Line("Color", row.Color()) << Line("Height", row.Height());
    lines << row.ForeignKeys;
}

// The bar is not const because writing changes it: its column texts are brought up to date and a
// missing serial is made. Row 12 on layer 1 is headed "[Item12_1]" in version 3.0 and "[Item12]"
// in 2.0, where several bars of one row repeat the same header.
void TKX_PlanFile::WriteItemSection(QStringList &lines, TKX_BarNode &bar, int row, int layerIndex) const
{
    const bool v3 = !m_writing20;
    if (v3)
        lines << (QLatin1String("[Item") % QString::number(row) % QLatin1Char('_') % QString::number(layerIndex) %
                  QLatin1Char(']'));
    else
        lines << (QLatin1String("[Item") % QString::number(row) % QLatin1Char(']'));
    lines << QStringLiteral("Init=1");

    // The core values go into their columns first, so that every column shows what is stored.
    TKX_ValueServices::UpdateBarFieldTexts(bar);
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField &value = *values.At(i);
        // A value without an internal name has no key to stand under and is left out.
        if (value.IntName.isEmpty() || !IsWrittenLinkKind(value.GetFieldType(), m_writing20))
            continue;
        // Version 2.0 holds no formatted text: its plain text stands in.
        const QString &text = !v3 && BeginsWithRtfHeader(value.Value) ? value.PlainText : value.Value;
        lines << (value.IntName % QLatin1Char('=') % EncodeLineText(text));
    }

    // An undated bar gets no colour, pattern, date or duration keys; parent, type, costs and the
    // keys after them are written for it too.
    const bool dated = bar.Kind != bkUndated;
    if (dated) {
        lines << Line("BalkenFarbe", bar.Color) << Line("BalkenMuster", PatternToInt(bar.BrushStyle));
        // The day number carries the time of day as well. Version 2.0 gets just the date text
        // here, so its bars keep whole days.
        if (v3)
            lines << Float("DTBalkenVom", bar.StartDate);
        lines << Line("BalkenVom", DateText(bar.StartDate));
        if (v3)
            lines << Float("DTBalkenBis", bar.EndDate);
        lines << Line("BalkenBis", DateText(bar.EndDate));
        if (v3)
            lines << Float("DTBalkenTimeVom", bar.StartDate) << Line("BalkenTimeVom", TimeText(bar.StartDate))
                  << Float("DTBalkenTimeBis", bar.EndDate) << Line("BalkenTimeBis", TimeText(bar.EndDate));
        lines << Line("BalkenDauer", bar.Duration);
        if (v3)
            lines << Line("BalkenDauerMin", bar.DurationMinutes);
        lines << Line("BalkenDauerTyp", int(bar.DurationType));
        // A missing date leaves out its keys altogether, whereas "BalkenVom" and "BalkenBis" are
        // written for a dated bar even when their text is empty.
        const auto date = [&](const char *dtKey, const char *key, TDateTime value) {
            if (value <= 0)
                return;
            if (v3)
                lines << Float(dtKey, value);
            lines << Line(key, DateText(value));
        };
        date("DTBalkenIstStart", "BalkenIstStart", bar.ActualStart);
        date("DTBalkenIstEnde", "BalkenIstEnde", bar.ForecastEnd);
        date("DTBalkenIstRueck", "BalkenIstRueck", bar.ReportDate);
        lines << Float("BalkenIstErledigt", bar.DonePercent);
    }
    // The parent of an undated bar is written too, so that it stays in its group.
    if (bar.ParentBar && bar.WriteParent)
        lines << Line("SammelBalken", bar.ParentBar->Row);
    // Kind and level are stored as the bare numbers of their types, as the duration type is above:
    // renumbering them would change the meaning of existing files.
    lines << Line("BalkenTyp", int(bar.Kind)) << Flag("BalkenAusg", bar.Expand) << Flag("BalkenOldAusg", bar.OldExpand)
          << Flag("BalkenSicht", bar.Visible) << Flag("BalkenVerst", bar.Hide) << Line("BalkenEbene", int(bar.Level))
          << Float("BalkenKosten", bar.Costs) << Float("BalkenAbgerechnet", bar.SettledAmount);
    if (!v3)
        WriteBarTextKeys20(lines, bar);
    if (bar.Row != 0)
        lines << Line("ZeileHoch", bar.GetLayer()->GetRowHeight(bar.Row));
    // A serial of 0 means that the bar has none yet. It is made from the current time before the
    // key is written, and it is set on the bar itself, not just in the file.
    if (bar.Serial() == 0)
        bar.MakeSerial(ClockNow());
    lines << Float("Serial", bar.Serial()) << Line("BalkenCurrency", EncodeLineText(bar.Currency))
          << Line("BalkenKoordination", EncodeLineText(bar.CoordinationText))
          << Flag("BalkenSIGERelevant", bar.SiGeRelevant) << Line("BalkenHightRTF", bar.RtfHeight);
    if (v3) {
        // The two keys repeat under the same names for each counterpart, so only their order shows
        // which layer belongs to which row: the row comes first, its layer right after it.
        for (const TKX_BarNode *counterpart : bar.Counterparts)
            lines << Line("BalkenKinderRow", counterpart->Row)
                  << Line("BalkenKinderLayer", counterpart->GetLayerIndex());
        lines << Line("VisPLayForHe", bar.RowHeight);
        if (bar.SiGeParent)
            lines << Line("BalkenSIGEParent", bar.SiGeParent->Row);
        if (bar.UnterlageParent)
            lines << Line("BalkenULParent", bar.UnterlageParent->Row);
        // Only a bar with an activity column has this key. It holds the plain text beside the
        // column's own value, which may be RTF.
        if (bar.FieldByLink(blkActivity))
            lines << Line("BalkenNotRTFValue", EncodeLineText(bar.GetActivityPlainText()));
        lines << Flag("BalkenFixedMileStone", bar.FixedMilestone);
        // Still ahead of the empty line, so that these lines stay in the bar's section.
        lines << bar.ForeignKeys;
    }
    lines << QString();
}

void TKX_PlanFile::WriteBarTextKeys20(QStringList &lines, const TKX_BarNode &bar) const
{
    // One triple per bar text that has a value: the value of its column when the bar has that
    // column, else the text's own value.
    const TKX_BarTextList &texts = bar.BarTexts();
    for (int i = 0; i < texts.Count(); ++i) {
        const TKX_BarText &text = *texts.GetBarText(i);
        QString value = text.Value();
        // The column's text wins even when it is empty: a bar text with its own value "A" whose
        // column holds nothing is skipped below. Its own value counts only when it names no column
        // or the bar has no such column.
        if (!text.FieldName().isEmpty())
            if (const TKX_CalendarField *field = bar.FieldValues().FindByName(text.FieldName()))
                value = field->PlainText;
        if (value.isEmpty())
            continue;
        // The three keys carry no number and repeat for each text, so they must stay together and
        // in this order.
        lines << Line("BalkenText", EncodeLineText(value)) << Line("BalkenSchrift", FontToText(text.Font()))
              << Line("BalkenSchriftPos", Position20(text.Position()));
    }
}

void TKX_PlanFile::WriteBarSideSections(QStringList &lines, TKX_BarNode &bar, int, int) const
{
    // The bar's notes ([NOTIZ<row>_<layer>], both versions), then its bar texts
    // ([BARTEXT<row>_<layer>], version 3.0; 2.0 keeps them in the bar's section).
    if (bar.NoteList().Count() > 0)
        AppendSection(lines, [&bar](TKX_TextFile &file) { bar.NoteList().WriteSection(file); });
    if (!m_writing20 && bar.BarTexts().Count() > 0)
        AppendSection(lines, [&bar](TKX_TextFile &file) { bar.BarTexts().WriteSection(file); });
}

void TKX_PlanFile::WritePlanSideSections(QStringList &lines) const
{
    // After the rows of the last layer: [ColBook<n>], [RowBook<n>], [Shape<n>], [Label<n>],
    // [LLabelLink<n>] and [AddressItems].
    const TKX_BarDocument &d = m_document;
    // Both kinds of bookmarks share one file in memory, the column bookmarks first; without
    // bookmarks it adds no lines.
    AppendSection(lines, [&d](TKX_TextFile &file) {
        for (int i = 0; i < d.ColBookMarks().Count(); ++i)
            d.ColBookMarks().WriteSection(file, i);
        for (int i = 0; i < d.RowBookMarks().Count(); ++i)
            d.RowBookMarks().WriteSection(file, i);
    });
    // Takes the plan's lines directly and needs no file in memory.
    TKX_AnnotationSections(m_document).WriteSections(lines);
    if (d.AddressList().Count() > 0)
        AppendSection(lines, [&d](TKX_TextFile &file) { d.AddressList().WriteSection(file); });
}

void TKX_PlanFile::WriteLinkTable(QStringList &lines) const
{
    // Counts the links written over all layers and serves two ends: 0 tells that the section
    // header is still due, and the value becomes the number in the key names. A plan without links
    // gets no header, just the empty line at the end.
    int n = 0;
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    for (const auto &layerItem : m_document.Layers()) {
        const TKX_CalendarLayer &layer = *layerItem;
        // Version 2.0 holds the links of the active layer only.
        if (m_writing20 && &layer != (active ? active : m_document.Layers().GetItem(0)))
            continue;
        for (int i = 0; i < layer.Bars().Count(); ++i) {
            const TKX_BarNode *bar = layer.Bars().GetItem(i);
            // Only outgoing links are walked, so a link is met at the bar it starts from and not
            // again at its target.
            for (const TKX_LinkNode *link : bar->OutLinks) {
                // Skipped before the number is taken, so a link without one of its bars leaves no
                // gap in the numbering.
                if (!link->FromBar || !link->ToBar)
                    continue;
                if (n == 0)
                    lines << QStringLiteral("[LinkTabelle]");
                // Numbers start at 0: a third link from row 4 to row 9 is written as "LinkVon2=4"
                // and "LinkNach2=9".
                const QString number = QString::number(n++);
                // The return type must be spelled out: with % the lambda would otherwise return a
                // string builder expression, which can refer to temporaries that are gone once it
                // returns.
                const auto key = [&number](const char *name, int value) -> QString {
                    return QLatin1String(name) % number % QLatin1Char('=') % QString::number(value);
                };
                lines << key("LinkVon", link->FromBar->Row) << key("LinkNach", link->ToBar->Row)
                      << key("LinkWert", link->WaitTime);
                // Rows alone name the bars in version 2.0, which has one layer; here the layer
                // that holds the starting bar is added.
                if (!m_writing20)
                    lines << key("BarConTypeFrom", link->BarConTypeFrom) << key("BarConTypeTo", link->BarConTypeTo)
                          << key("BarConValueFrom", link->BarConValueFrom)
                          << key("BarConValueTo", link->BarConValueTo) << key("LINKDAUERTYPE", int(link->DurationType))
                          << key("LinkLayer", layer.Index());
                // The link type is translated into the file's own code, while "LINKDAUERTYPE"
                // above is the enumeration's bare number and depends on its values staying as they
                // are.
                lines << key("LinkColor", link->Color) << key("LinkTyp", LinkTypeToFileCode(int(link->LinkType)));
            }
        }
    }
    lines << QString();
}

// Runs for both versions, unlike WritePlanSideSections. An empty legend or picture list leaves no
// section behind.
void TKX_PlanFile::WriteClosingSideSections(QStringList &lines) const
{
    // After the link table: the legend, then the pictures.
    if (m_document.Legend().Count() > 0)
        m_document.Legend().WriteSection(lines);
    if (m_document.Annotations().Pictures().Count() > 0)
        m_document.Annotations().Pictures().WriteSection(lines);
}
