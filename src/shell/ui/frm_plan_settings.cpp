// The document window's settings: the plan's settings profile (grid lines, screen colours, layer
// presets) and the program options of the per-user settings.
#include "shell/ui/frm_plan.h"

#include "calendar/date_ruler_model.h"
#include "calendar/date_section.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/profile_reload.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "foundation/app_settings.h"
#include "foundation/color_table.h"
#include "platform/windows_pen_style.h"
#include "shell/program_state.h"
#include "shell/ui/plan_window_host.h"
#include "shell/user_address.h"
#include "views/grid_line.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"

#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>

namespace {

// Turns a layer's category into the name of its preset section. A value outside the five cases
// falls through the switch to the empty string, which ApplySettingProfile passes on as the section
// name without a check.
QString SectionOfCategory(TKX_LayerType category)
{
    switch (category) {
    case latWorkingLayer:
        return QStringLiteral("WorkingLayer");
    case latSollIstLayer:
        return QStringLiteral("SollIstLayer");
    case latMainLayer:
        return QStringLiteral("NewMainLayer");
    case latSubLayer:
        return QStringLiteral("NewSubLayer");
    case latHistoryLayer:
        return QStringLiteral("NewHistoryLayer");
    }
    return QString();
}

int ImageIndexOfSection(const QString &section)
{
    // The position in this list is the returned image index, so "WorkingLayer" gives 0 and
    // "NewMainLayer" gives 2; reordering the entries changes the layers' images. The comparison is
    // case-sensitive, and an unknown section gives -1.
    static const QString sections[] = {QStringLiteral("WorkingLayer"), QStringLiteral("SollIstLayer"),
                                       QStringLiteral("NewMainLayer"), QStringLiteral("NewSubLayer"),
                                       QStringLiteral("NewHistoryLayer")};
    for (int i = 0; i < 5; ++i)
        if (sections[i] == section)
            return i;
    return -1;
}

// The layer keys every preset section holds; a missing key reads as 0.
void TakeLayerValues(const TKX_AppSettings &settings, TKX_CalendarLayer &layer, const QString &section)
{
    auto item = [&](const char *key) -> const TKX_AppSettingsItem & {
        return settings.FindItem(section, QLatin1String(key));
    };
    layer.Enabled = item("Enabled").AsBoolean();
    layer.SetActBarHeight(item("BarHeight").AsInteger());
    // With the key missing, the height passed here is 0. Both callers raise low row heights
    // afterwards: ApplyLayerSettings itself, ApplySettingProfile through ApplyMainSettings.
    layer.SetActRowHeight(item("RowHeight").AsInteger());
    layer.SetColor(TColor(item("Color").AsInteger()));
    layer.ColSammelbalken = TColor(item("ColSammelbalken").AsInteger());
    layer.ColMultibalken = TColor(item("ColMultibalken").AsInteger());
    layer.ColVerknuepfung = TColor(item("ColVerknuepfung").AsInteger());
    layer.ColMeilenstein = TColor(item("ColMeilenstein").AsInteger());
    layer.ColStandardbalken = TColor(item("ColStandardbalken").AsInteger());
}

} // namespace

// Chooses the profile file and leaves the reading to ApplySettingProfile. An empty name, or one
// that is not an existing file, falls back to brent.set among the system data. A given name is
// stored as an absolute path.
void TfrmPlan::LoadPlanSettingFile(const QString &fileName)
{
    bcalPlan->BeginUpdate();
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        m_settings->SetFullPath(QFileInfo(fileName).absoluteFilePath());
    else
        m_settings->SetFullPath(SysDataFile(QStringLiteral("brent.set")));
    bcalPlan->EndUpdate();
    // The empty name stands for the profile in use, so the file just chosen is read without a
    // comparison of names.
    ApplySettingProfile(QString());
}

void TfrmPlan::ApplySettingProfile(const QString &fileName)
{
    // A named profile is read only when it is the one in use. The names are compared as text,
    // ignoring case, so a relative path does not match the absolute one that LoadPlanSettingFile
    // stored. On a mismatch the lines, colours and layers stay as they are.
    const bool applies =
        fileName.isEmpty() || fileName.compare(m_settings->FullFileName(), Qt::CaseInsensitive) == 0;
    if (applies) {
        TKX_AppSettings &settings = *m_settings;
        settings.LoadFromFile();

        struct LineSection {
            const char *section;
            TKX_GridLine &line;
        };
        // Each entry pairs a section with a reference to the chart's own line object, so writing
        // through it changes the display directly.
        const LineSection lines[] = {
            {"DayLine", bcalPlan->Display().DayLine()},
            {"WeekLine", bcalPlan->Display().WeekLine()},
            {"MonthLine", bcalPlan->Display().MonthLine()},
            {"HoursLine", bcalPlan->Display().HourLine()},
            {"HHoursLine", bcalPlan->Display().HalfHourLine()},
            {"QHoursLine", bcalPlan->Display().QuotHourLine()},
            {"LayerLine", bcalPlan->Display().RowLine()},
            {"BoldLayerLine", bcalPlan->Display().BoldLayerLine()},
        };
        for (const LineSection &l : lines) {
            const QString section = QLatin1String(l.section);
            // The key "Visible" decides whether the section counts as present. Without it the line
            // keeps its visibility, colour and style, instead of taking zeros from missing keys.
            if (!settings.HasValue(section, QStringLiteral("Visible")))
                continue;
            l.line.SetVisible(settings.FindItem(section, QStringLiteral("Visible")).AsBoolean());
            l.line.Pen.setColor(TColorToQColor(TColor(settings.FindItem(section, QStringLiteral("Color")).AsInteger())));
            l.line.Pen.setStyle(WindowsPenStyle(settings.FindItem(section, QStringLiteral("Typ")).AsInteger()));
        }

        const QString colors = QStringLiteral("PlnScrColors");
        // Applies a colour only when its key exists. A missing key would otherwise read as 0,
        // which is black as a TColor, and wipe out the present colour. The setter comes as a
        // lambda because the colours go partly to the display and partly to the ruler.
        auto color = [&](const char *key, auto apply) {
            if (settings.HasValue(colors, QLatin1String(key)))
                apply(TColor(settings.FindItem(colors, QLatin1String(key)).AsInteger()));
        };
        TKX_DateRulerModel &ruler = bcalPlan->Ruler();
        color("Background", [&](TColor c) { bcalPlan->Display().SetChartColor(c); });
        color("BankHoliday", [&](TColor c) { bcalPlan->Display().SetColorBankHoliday(c); });
        color("Holiday", [&](TColor c) { bcalPlan->Display().SetColorHoliday(c); });
        color("InfoDay", [&](TColor c) { bcalPlan->Display().SetColorInfoDay(c); });
        color("Weekend", [&](TColor c) { bcalPlan->Display().SetColorWeekend(c); });
        color("Today", [&](TColor c) { ruler.SetColorToday(c); });
        color("ElapTime", [&](TColor c) { ruler.SetColorAbgelaufeneZeit(c); });
        color("NotWorkingH", [&](TColor c) { ruler.SetColorNotWorkingH(c); });
        color("QouHour", [&](TColor c) { ruler.SetRowColor(dssQHour, c); });
        color("HalfHour", [&](TColor c) { ruler.SetRowColor(dssHalfHour, c); });
        color("Hour", [&](TColor c) { ruler.SetRowColor(dssHour, c); });
        color("Day", [&](TColor c) { ruler.SetRowColor(dssDay, c); });
        color("Week", [&](TColor c) { ruler.SetRowColor(dssWeek, c); });
        color("Month", [&](TColor c) { ruler.SetRowColor(dssMonth, c); });
        color("Year", [&](TColor c) { ruler.SetRowColor(dssYear, c); });

        bool rowHeightChanged = false;
        for (const auto &layer : m_document->Layers()) {
            // Must be read before TakeLayerValues overwrites it. Going from 20 to 24 on one layer
            // sets the flag, and later unchanged layers do not clear it.
            const int before = layer->ActRowHeight();
            TakeLayerValues(settings, *layer, SectionOfCategory(layer->Category));
            rowHeightChanged = rowHeightChanged || layer->ActRowHeight() != before;
        }
        if (settings.HasValue(QStringLiteral("BalkenText"), QStringLiteral("MaxLen")))
            m_document->BarTextMaxLength =
                settings.FindItem(QStringLiteral("BalkenText"), QStringLiteral("MaxLen")).AsInteger();
        // One rebuild after the loop serves all layers, and it is skipped when no row height
        // differs.
        if (rowHeightChanged)
            m_document->RebuildGrid();
        bcalPlan->Invalidate();
        agrPlan->viewport()->update();
    }
    // Runs even when the profile did not apply. It has to follow the layer values, because it
    // raises row heights that the profile set too low for the font.
    ApplyMainSettings();
}

// Gives a single layer the preset of a section named by the caller, not derived from its category.
// The values come from the settings already in memory; the file is not read again.
void TfrmPlan::ApplyLayerSettings(TKX_CalendarLayer &layer, const QString &section)
{
    TakeLayerValues(*m_settings, layer, section);
    // The lowest row height is the font's height plus 10: a font 16 high gives 26, so a preset of
    // 20 becomes 26 while 30 stays.
    const int lowest = std::abs(QFontMetrics(m_host.State().StandardFont.ToQFont()).height()) + 10;
    if (layer.ActRowHeight() < lowest)
        layer.SetActRowHeight(lowest);
    layer.ImageIndex = ImageIndexOfSection(section);
}

// Brings the user's program options into the plan, its chart and its table. It ends every
// ApplySettingProfile call, so it must bear being repeated on an open plan.
void TfrmPlan::ApplyMainSettings()
{
    TKX_ProgramState &state = m_host.State();
    const TKX_BasicSettings basic = state.UserSettings.Basic();
    TKX_BarDocument &document = *m_document;

    const QFont font = state.StandardFont.ToQFont();
    bcalPlan->setFont(font);
    agrPlan->setFont(font);
    // Row 0 holds the column titles, so the current cell goes to the first row below them, if
    // there is one.
    if (agrPlan->RowCount() > 1)
        agrPlan->SetRow(1);

    // The highest row that holds a bar, over all layers: one pass over the bars.
    int highestRow = 0;
    // A plan without bars leaves the result at 0. With AnzahlZeilen at 50, a plan of 30 rows whose
    // bars all lie above row 50 grows to 50, while a plan of 80 rows keeps its 80.
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars())
            highestRow = std::max(highestRow, bar->Row);
    // Only ever more rows: a plan keeps rows of its own beyond its last bar (their settings,
    // bookmarks and shapes), which fewer rows would drop on the next save.
    if (highestRow < basic.AnzahlZeilen && document.RowCount() < basic.AnzahlZeilen)
        document.SetRowCount(basic.AnzahlZeilen);

    // The same floor as in ApplyLayerSettings, here for every layer, since the standard font may
    // have grown since the heights were set.
    const int lowest = std::abs(QFontMetrics(font).height()) + 10;
    for (const auto &layer : document.Layers())
        if (layer->ActRowHeight() < lowest)
            layer->SetActRowHeight(lowest);
    bcalPlan->Display().SetBuffBarColor(true);

    document.BufferAuto = basic.BufferAuto;
    for (const auto &layer : document.Layers())
        layer->SetShowBuffer(true);
    document.ACMNotActiveLayer = basic.ACMNotActiveLayer;
    bcalPlan->Display().SetShowNonWorkingDays(basic.ArbeitsfreieZeigen);
    bcalPlan->NewBarStartsAfterAbove = basic.DateAuto;
    // Values below 1 are passed as 0, so a negative interval never reaches the commands; 10 is
    // passed as 10.
    m_commands->SetAutoSaveInterval(basic.Autospeichern < 1 ? 0 : basic.Autospeichern);
    bcalPlan->HierarchicalNumberingOn = basic.HNumbering;
    // Comes after the numbering option is set, so that the row numbers are written by the new
    // choice. While the document is in an update, this step is left out.
    if (!document.IsUpdating())
        document.Chart().Table().UpdateRowNumbers();
}

// Writes the user's own address into the address fields of the profile's forms. Unless
// keepDocument is set, the profile is reloaded first, so that the values go into the reloaded
// forms and are not lost to the reload.
void TfrmPlan::FillUserAddressFields(bool keepDocument)
{
    if (!keepDocument)
        ReloadProfile(*m_document);
    const TKX_FormularList &forms = m_document->Profile().Formulars();
    for (int f = 0; f < forms.Count(); ++f) {
        const TKX_FormularDef *form = forms.GetFormular(f);
        // A form with this flag set keeps the address values it has.
        if (form->IndAdress())
            continue;
        for (int area = 0; area < 4; ++area) {
            const TKX_PrintedFieldList &items = form->Area(area);
            for (int i = 0; i < items.Count(); ++i) {
                TKX_PrintedField *item = items.GetPrintedField(i);
                // The kinds from pkName to pkEMail must stay consecutive and in the order of
                // Parts, because the distance from pkName is the index: pkName takes part 0, the
                // next kind part 1. Fields of other kinds are left alone.
                if (item->Kind() >= pkName && item->Kind() <= pkEMail)
                    item->SetValue(m_host.OwnAddress().Parts[size_t(item->Kind() - pkName)]);
            }
        }
    }
}
