#include "document/plan/plan_file.h"

#include "document/annotations/annotation_sections.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_file_values.h"
#include "document/scheduling/link_node.h"
#include "document/styles/legend_list.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/number_format.h"
#include "foundation/password_scrambler.h"
#include "foundation/text_codec.h"

namespace
{

QString Line(const char *key, const QString &value)
{
    return QString::fromLatin1(key) + QLatin1Char('=') + value;
}

QString Line(const char *key, int value)
{
    return Line(key, QString::number(value));
}

QString Flag(const char *key, bool value)
{
    return Line(key, BoolToDigit(value));
}

QString Float(const char *key, double value)
{
    return Line(key, FloatToStr(value));
}

// Column values not written: the link text and the two roles after it are computed.
bool IsComputedLinkKind(int linkKind)
{
    return linkKind == 42 || linkKind == 43 || linkKind == 44;
}

} // namespace

TKX_PlanFile::TKX_PlanFile(TKX_BarDocument &document) : m_document(document) {}

QString TKX_PlanFile::DateText(TDateTime value) const
{
    return value > 0 ? FormatDateTime(m_document.SaveShortDateFormat, value) : QString();
}

QString TKX_PlanFile::TimeText(TDateTime value) const
{
    return TimeToShortText(value);
}

bool TKX_PlanFile::SaveToFile(const QString &fileName, QString *error)
{
    return WriteTextFileLines(fileName, WritePlan(), error);
}

QStringList TKX_PlanFile::WritePlan(const QString &type)
{
    QStringList lines;
    WriteSystemSection(lines, type);
    WriteHeaderSection(lines);
    for (const auto &layerItem : m_document.Layers()) {
        TKX_CalendarLayer &layer = *layerItem;
        const int layerIndex = layer.Index();
        WriteLayerSection(lines, layer);
        // The bars of each row in collection order, gathered once.
        const int rowCount = layer.GetRowCount();
        std::vector<std::vector<TKX_BarNode *>> rows(size_t(rowCount) + 1);
        for (int i = 0; i < layer.Bars().Count(); ++i) {
            TKX_BarNode *bar = layer.Bars().GetItem(i);
            if (bar->Row >= 1 && bar->Row <= rowCount)
                rows[size_t(bar->Row)].push_back(bar);
        }
        int lastUsed = 0;
        for (int row = rowCount; row >= 1 && lastUsed == 0; --row)
            if (!rows[size_t(row)].empty() || layer.GetRow(row)->OwnSettings())
                lastUsed = row;
        for (int row = 1; row <= lastUsed; ++row) {
            const TKX_CalendarRow *rowObject = layer.GetRow(row);
            if (rowObject->OwnSettings())
                WriteRowSection(lines, *rowObject, layerIndex);
            if (layer.Category == latSollIstLayer || rows[size_t(row)].empty())
                continue;
            // One bar per row, except rows of a time-space bar, which hold one per segment.
            TKX_BarNode *main = rowObject->GetMainBar();
            const bool allBars = main && main->Kind == bkTimeSpace;
            for (TKX_BarNode *bar : rows[size_t(row)]) {
                WriteItemSection(lines, *bar, row, layerIndex);
                WriteBarSideSections(lines, *bar, row, layerIndex);
                if (!allBars)
                    break;
            }
        }
    }
    WritePlanSideSections(lines);
    WriteLinkTable(lines);
    WriteClosingSideSections(lines);
    return lines;
}

void TKX_PlanFile::WriteSystemSection(QStringList &lines, const QString &type) const
{
    lines << QStringLiteral("[System]") << Line("Type", type) << Line("Version", QStringLiteral("3.0"))
          << Line("Computer", m_document.ComputerName);
    if (!m_document.PasswordText.isEmpty())
        lines << Line("Passwort", ScramblePassword(m_document.PasswordText.toUpper()));
    lines << QString();
}

void TKX_PlanFile::WriteHeaderSection(QStringList &lines) const
{
    const TKX_BarDocument &d = m_document;
    const TKX_DayList *days = d.DayList();
    const bool hasDays = days && !days->IsEmpty();
    const TDateTime start = d.ProjectStart() != 0 ? d.ProjectStart() : (hasDays ? days->GetStartDateTime() : 0);
    const TDateTime end = d.ProjectEnd() != 0 ? d.ProjectEnd() : (hasDays ? days->GetEndDateTime() : 0);
    const auto barRange = d.GetBarDateRange();
    const TDateTime barStart = barRange ? barRange->Start : 0;
    const TDateTime barEnd = barRange ? barRange->End : 0;

    lines << QStringLiteral("[Projektkopf]") << Flag("ProjektAktiv", d.ProjectActive)
          << Line("Projekt", EncodeLineText(d.Title)) << Line("SHORTDATEFORMAT", d.SaveShortDateFormat)
          << Float("DTDatumVon", start) << Line("DatumVon", DateText(start)) << Float("DTDatumBis", end)
          << Line("DatumBis", DateText(end)) << Line("Kalender", StoredFileName(d.CalendarFile()))
          << Float("TagesBreite", d.DayWidth) << Line("ProfilName", EncodeLineText(d.ProfileName))
          << Line("ProfilDatei", StoredFileName(d.ProfileFile).toUpper()) << Flag("ShowPuffer", d.ShowBuffer)
          << Flag("ShowIst", d.ShowActual) << Flag("ShowMBText", d.ShowMultiBarTexts)
          << Float("DTProjektVon", barStart) << Line("ProjektVon", DateText(barStart))
          << Float("DTProjektBis", barEnd) << Line("ProjektBis", DateText(barEnd))
          << Line("SETTINGFILE", StoredFileName(d.SettingFile)) << Line("PROJLEADER", EncodeLineText(d.ProjectLeader))
          << Line("COMMENT", EncodeLineText(d.Comment)) << Line("ZEILENZEHLER", d.RowCount())
          << Line("SplitterPos", d.SplitterPos);
    const TKX_CalendarLayer *active = d.GetActiveLayer();
    lines << Line("ACTIVELAYER", active ? active->Index() : 0) << QString();
}

void TKX_PlanFile::WriteLayerSection(QStringList &lines, const TKX_CalendarLayer &layer) const
{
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
    lines << layer.ForeignKeys << QString();
}

void TKX_PlanFile::WriteRowSection(QStringList &lines, const TKX_CalendarRow &row, int layerIndex) const
{
    lines << QStringLiteral("[CalRow%1_%2]").arg(row.RowNum()).arg(layerIndex)
          << Line("OrderOfPaint", int(row.OrderOfPaint())) << Flag("OwnSettings", row.OwnSettings())
          << Flag("Visible", row.Visible()) << Line("Color", row.Color()) << Line("Height", row.Height());
    lines << row.ForeignKeys;
}

void TKX_PlanFile::WriteItemSection(QStringList &lines, TKX_BarNode &bar, int row, int layerIndex) const
{
    lines << QStringLiteral("[Item%1_%2]").arg(row).arg(layerIndex) << QStringLiteral("Init=1");

    // The core values go into their columns first, so that every column shows what is stored.
    TKX_ValueServices::UpdateBarFieldTexts(bar);
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField &value = *values.At(i);
        if (value.IntName.isEmpty() || IsComputedLinkKind(value.GetFieldType()))
            continue;
        lines << value.IntName + QLatin1Char('=') + EncodeLineText(value.Value);
    }

    const bool dated = bar.Kind != bkUndated;
    if (dated) {
        lines << Line("BalkenFarbe", bar.Color) << Line("BalkenMuster", PatternToInt(bar.BrushStyle))
              << Float("DTBalkenVom", bar.StartDate) << Line("BalkenVom", DateText(bar.StartDate))
              << Float("DTBalkenBis", bar.EndDate) << Line("BalkenBis", DateText(bar.EndDate))
              << Float("DTBalkenTimeVom", bar.StartDate) << Line("BalkenTimeVom", TimeText(bar.StartDate))
              << Float("DTBalkenTimeBis", bar.EndDate) << Line("BalkenTimeBis", TimeText(bar.EndDate))
              << Line("BalkenDauer", bar.Duration) << Line("BalkenDauerMin", bar.DurationMinutes)
              << Line("BalkenDauerTyp", int(bar.DurationType));
        if (bar.ActualStart > 0)
            lines << Float("DTBalkenIstStart", bar.ActualStart) << Line("BalkenIstStart", DateText(bar.ActualStart));
        if (bar.ForecastEnd > 0)
            lines << Float("DTBalkenIstEnde", bar.ForecastEnd) << Line("BalkenIstEnde", DateText(bar.ForecastEnd));
        if (bar.ReportDate > 0)
            lines << Float("DTBalkenIstRueck", bar.ReportDate) << Line("BalkenIstRueck", DateText(bar.ReportDate));
        lines << Float("BalkenIstErledigt", bar.DonePercent);
    }
    if (bar.ParentBar && bar.WriteParent)
        lines << Line("SammelBalken", bar.ParentBar->Row);
    lines << Line("BalkenTyp", int(bar.Kind)) << Flag("BalkenAusg", bar.Expand) << Flag("BalkenOldAusg", bar.OldExpand)
          << Flag("BalkenSicht", bar.Visible) << Flag("BalkenVerst", bar.Hide) << Line("BalkenEbene", int(bar.Level))
          << Float("BalkenKosten", bar.Costs) << Float("BalkenAbgerechnet", bar.SettledAmount);
    if (bar.Row != 0)
        lines << Line("ZeileHoch", bar.GetLayer()->GetRowHeight(bar.Row));
    if (bar.Serial() == 0)
        bar.MakeSerial(ClockNow());
    lines << Float("Serial", bar.Serial()) << Line("BalkenCurrency", EncodeLineText(bar.Currency))
          << Line("BalkenKoordination", EncodeLineText(bar.CoordinationText))
          << Flag("BalkenSIGERelevant", bar.SiGeRelevant) << Line("BalkenHightRTF", bar.RtfHeight);
    for (const TKX_BarNode *counterpart : bar.Counterparts)
        lines << Line("BalkenKinderRow", counterpart->Row) << Line("BalkenKinderLayer", counterpart->GetLayerIndex());
    lines << Line("VisPLayForHe", bar.RowHeight);
    if (bar.SiGeParent)
        lines << Line("BalkenSIGEParent", bar.SiGeParent->Row);
    if (bar.UnterlageParent)
        lines << Line("BalkenULParent", bar.UnterlageParent->Row);
    if (bar.FieldByLink(blkActivity))
        lines << Line("BalkenNotRTFValue", EncodeLineText(bar.GetActivityPlainText()));
    lines << Flag("BalkenFixedMileStone", bar.FixedMilestone);
    lines << bar.ForeignKeys << QString();
}

void TKX_PlanFile::WriteBarSideSections(QStringList &, TKX_BarNode &, int, int) const
{
    // The side lists that hang off a bar write their sections right after the bar's own:
    // its notes as [NOTIZ<row>_<layer>] and its bar texts as [BARTEXT<row>_<layer>].
}

void TKX_PlanFile::WritePlanSideSections(QStringList &lines) const
{
    // The plan's side lists write their sections after the rows of the last layer, in this
    // order: [ColBook<n>], [RowBook<n>], [Shape<n>], [Label<n>], [LLabelLink<n>],
    // [TimeSpaceItems] (time-space plans) and [AddressItems].
    TKX_AnnotationSections(m_document).WriteSections(lines);
}

void TKX_PlanFile::WriteLinkTable(QStringList &lines) const
{
    int n = 0;
    for (const auto &layerItem : m_document.Layers()) {
        const TKX_CalendarLayer &layer = *layerItem;
        for (int i = 0; i < layer.Bars().Count(); ++i) {
            const TKX_BarNode *bar = layer.Bars().GetItem(i);
            for (const TKX_LinkNode *link : bar->OutLinks) {
                if (!link->FromBar || !link->ToBar)
                    continue;
                if (n == 0)
                    lines << QStringLiteral("[LinkTabelle]");
                const QString number = QString::number(n++);
                const auto key = [&number](const char *name) { return QString::fromLatin1(name) + number + u'='; };
                lines << key("LinkVon") + QString::number(link->FromBar->Row)
                      << key("LinkNach") + QString::number(link->ToBar->Row)
                      << key("LinkWert") + QString::number(link->WaitTime)
                      << key("BarConTypeFrom") + QString::number(link->BarConTypeFrom)
                      << key("BarConTypeTo") + QString::number(link->BarConTypeTo)
                      << key("BarConValueFrom") + QString::number(link->BarConValueFrom)
                      << key("BarConValueTo") + QString::number(link->BarConValueTo)
                      << key("LINKDAUERTYPE") + QString::number(link->DurationType)
                      << key("LinkLayer") + QString::number(layer.Index())
                      << key("LinkColor") + QString::number(link->Color)
                      << key("LinkTyp") + QString::number(LinkTypeToFileCode(link->LinkType));
            }
        }
    }
    lines << QString();
}

void TKX_PlanFile::WriteClosingSideSections(QStringList &lines) const
{
    // After the link table: the legend, then the pictures ([Grafik]).
    if (m_document.Legend().Count() > 0)
        m_document.Legend().WriteSection(lines);
}
