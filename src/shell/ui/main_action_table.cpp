/*
 * Holds the fixed data of the program's main actions and judges from it when an action can be used
 * and seen. Each row gives the object name, caption, shortcut and two bit masks, Needs and Show.
 * MakeMainAction turns a row into a disabled QAction; ActionEnabled and ActionVisible weigh the
 * masks against a TKX_ActionFacts supplied by the caller. These judges keep no state, so they have
 * to be called again whenever the facts change. The table is constant and its order is checked at
 * compile time, because a row is found by using its id as index.
 */
#include "shell/ui/main_action_table.h"

#include <QAction>
#include <QString>

#include <array>

// UTF-8 text for the status tip of actions whose row is Pending; it has to be read with
// QString::fromUtf8 because of the umlaut.
const char *const kPendingActionHint = "Diese Funktion steht in dieser Version noch nicht zur Verfügung.";

namespace
{
using I = TKX_MainActionId;
using C = TKX_ActionCheck;
using K = TKX_ChartCommand;

// clang-format off
constexpr std::array<TKX_MainActionRow, size_t(TKX_MainActionId::Count)> kRows = {{
    {I::FileStartAssist, "acFileStartAssist", "&Startassistent ...", {}, {}, anStarted, asAlways, false, C::None, false, nullptr},
    {I::FileNew, "acFileNew", "&Neu", {Qt::CTRL | Qt::Key_N}, {}, anStarted, asNotViewer, false, C::None, false, nullptr},
    {I::FileOpen, "acFileOpen", "Ö&ffnen", {Qt::CTRL | Qt::Key_O}, {}, anStarted, asNotViewer, false, C::None, false, nullptr},
    {I::FileClose, "acFileClose", "Sch&ließen", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::FileSave, "acFileSave", "&Speichern", {Qt::CTRL | Qt::Key_S}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::FileSaveAs, "acFileSaveAs", "Speichern &unter", {}, {}, anWritable, asNotViewer, false, C::None, false, nullptr},
    {I::FileProperties, "acFileProperties", "Ei&genschaften", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::FileImport, "acFileImport", "&Importieren ...", {}, {}, anStarted, asNotViewer, false, C::None, false, nullptr},
    {I::FileExport, "acFileExport", "&Exportieren ...", {}, {}, anWritable, asNotViewer, false, C::None, false, nullptr},
    {I::FilePreview, "acFilePreview", "Seiten&ansicht ...", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::FilePrint, "acFilePrint", "&Drucken ...", {Qt::CTRL | Qt::Key_P}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::Exit, "acExit", "B&eenden", {}, {}, anStarted, asAlways, false, C::None, false, nullptr},
    {I::EditUndo, "acEditUndo", "&Rückgängig", {Qt::CTRL | Qt::Key_Z}, {}, anPlan | anUndoSteps | anUndoFree, asAlways, false, C::None, false, nullptr},
    {I::EditRedo, "acEditRedo", "&Wiederherstellen", {Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, {}, anPlan | anRedoSteps | anUndoFree, asAlways, false, C::None, false, nullptr},
    {I::EditCut, "acEditCut", "&Ausschneiden", {Qt::CTRL | Qt::Key_X}, K::Cut, anWritable, asNotViewer, false, C::None, false, nullptr},
    {I::EditCopy, "acEditCopy", "&Kopieren", {Qt::CTRL | Qt::Key_C}, K::Copy, anWritable, asNotViewer, false, C::None, false, nullptr},
    {I::EditPaste, "acEditPaste", "&Einfügen", {Qt::CTRL | Qt::Key_V}, K::Paste, anWritable, asNotViewer, false, C::None, false, nullptr},
    {I::EditDelete, "acEditDelete", "&Löschen", {Qt::Key_Delete}, K::DeleteBars, anWritable, asNotViewer, false, C::None, false, "Wollen Sie die markierten Balken wirklich löschen?"},
    {I::EditSelectAll, "acEditSelectAll", "Alles &markieren", {Qt::CTRL | Qt::Key_A}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::EditDeleteLines, "acEditDeleteLines", "&Zeile(n) löschen", {Qt::CTRL | Qt::Key_Delete}, K::DeleteRows, anWritable, asNotViewer, false, C::None, false, "Wollen Sie die markierten Zeilen wirklich löschen?"},
    {I::EditNewLine, "acEditNewLine", "&Neue Zeile", {Qt::CTRL | Qt::Key_Insert}, K::InsertRows, anWritable, asNotViewer, false, C::None, false, nullptr},
    {I::EditBarDelete, "acEditBarDelete", "n&ur Balken löschen", {}, K::ClearBars, anWritable, asNotViewer | asWithChart, false, C::None, false, nullptr},
    {I::EditOptColWidth, "acEditOptColWidth", "&Optimale Spaltenbreite einstellen", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::EditOptRowHeight, "acEditOptRowHeight", "Optimale Zeilen&höhe einstellen", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::EditMultiDown, "acEditMultiDown", "In Multivorgang eingliedern", {}, K::JoinMulti, anWritable | anGroupInto, asWithChart | asGroupingView, false, C::None, false, nullptr},
    {I::EditMultiUp, "acEditMultiUp", "Aus Multivorgang ausgliedern", {}, K::LeaveMulti, anWritable | anUngroupMulti, asWithChart | asGroupingView, false, C::None, false, nullptr},
    {I::EditCollectDown, "acEditCollectDown", "In Sammelvorgang eingliedern", {}, K::JoinGroup, anWritable | anGroupInto, asWithChart | asGroupingView, false, C::None, false, nullptr},
    {I::EditCollectUp, "acEditCollectUp", "Aus Sammelvorgang ausgliedern", {}, K::LeaveGroup, anWritable | anUngroupGroup, asWithChart | asGroupingView, false, C::None, false, nullptr},
    {I::EditSigeDown, "acEditSigeDown", "In Struktur eingliedern", {}, K::JoinSiGe, anWritable | anSiGePlan, asSiGePlan, false, C::None, false, nullptr},
    {I::EditSiGeUp, "acEditSiGeUp", "Aus Struktur ausgliedern", {}, K::LeaveSiGe, anWritable | anSiGePlan, asSiGePlan, false, C::None, false, nullptr},
    {I::EditTerminMove, "acEditTerminMove", "Termin &verschieben", {}, K::MoveDates, anWritable | anDateDialog, asWithChart, false, C::None, false, nullptr},
    {I::EditFilter, "acEditFilter", "&Filter ...", {}, {}, anStarted, asAlways, false, C::None, false, nullptr},
    {I::EditLegend, "acEditLegend", "Le&gende ...", {}, {}, anWritable, asWithChart, false, C::None, false, nullptr},
    {I::SiGeGrafics, "acSiGeGrafics", "&Plangrafiken", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::EditMessage, "acEditMessage", "Rüc&kmeldung Soll-Ist Werte ...", {}, {}, anWritable, asWithChart, false, C::None, false, nullptr},
    {I::EditLabelAdd, "acEditLabelAdd", "&Infobox hinzufügen", {}, {}, anWritable, asWithChart, false, C::None, false, nullptr},
    {I::EditNote, "acEditNote", "Vorgangs&notizen", {}, K::Note, anWritable, asAlways, false, C::None, false, nullptr},
    {I::AddBarProperties, "acAddBarProperties", "&Eigenschaften", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::AddColBarnode, "acAddColBarnode", "Balken&farbe einstellen", {}, K::BarColor, anWritable | anColorDialog, asAlways, false, C::None, false, nullptr},
    {I::AddRowBookmark, "acAddRowBookmark", "Zeilen-Lesezeichen erstellen", {}, K::AddRowBookmark, anWritable, asAlways, false, C::None, false, nullptr},
    {I::AddKoordination, "acAddKoordination", "&Koordination (SiGe Planung)", {}, {}, anWritable | anSafetyPlan | anSiGeFolder, asAlways, false, C::None, false, nullptr},
    {I::TSOrderUp, "acTSOrderUp", "Objekt um eine Position nach vorn", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::TSOrderDown, "acTSOrderDown", "Objekt um eine Position nach hinten", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::TSOrderFront, "acTSOrderFront", "Objekt in den Vordergrund", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::TSOrderBack, "acTSOrderBack", "Objekt in den Hintergrund", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::BarText, "bbBarText", "&Balkentext", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::BarNote, "bbNote", "&Notizen", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::BarLinks, "bbLinks", "&Verknüpfungen", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::TSProperties, "bbTSProperties", "&Zeit-Wege Eigenschaften", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::ViewProjects, "acViewProjects", "&Projektverwaltung", {}, {}, anNone, asProjectData, true, C::None, false, nullptr},
    {I::ViewLayers, "acViewLayers", "&Layerverwaltung", {}, {}, anLayersWindow, asAlways, true, C::None, false, nullptr},
    {I::ViewBookmarks, "acViewBookmarks", "Lese&zeichenverwaltung", {}, {}, anBookmarksWindow, asAlways, true, C::None, false, nullptr},
    {I::ViewStyles, "acViewStyles", "Stilverwaltung", {}, {}, anStylesWindow, asAlways, true, C::None, false, nullptr},
    {I::ViewShapes, "acViewShapes", "Hintergrundverwaltung", {}, {}, anShapesWindow, asAlways, true, C::None, false, nullptr},
    {I::ViewZoomIn, "acViewZoomIn", "Zoom +", {Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomOut, "acViewZoomOut", "Zoom -", {Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewShowLinks, "acViewShowLinks", "&Verknüpfungen anzeigen", {}, {}, anPlan, asWithChart, true, C::Links, false, nullptr},
    {I::ViewShowBuffer, "acViewShowBuffer", "Pufferzeiten anzeigen", {}, {}, anPlan, asWithChart, true, C::Buffer, false, nullptr},
    {I::ViewShowBarText, "acViewShowBarText", "Balkentexte anzeigen", {}, {}, anPlan, asWithChart, true, C::BarTexts, false, nullptr},
    {I::ViewShowMultiText, "acViewShowMultiText", "Vorgangstext bei Multivorgang anzeigen", {}, {}, anPlan, asWithChart, true, C::MultiText, false, nullptr},
    {I::ViewShowElapTime, "acViewShowElapTime", "abgelaufene Zeit anzeigen", {}, {}, anPlan, asWithChart, true, C::ElapsedTime, false, nullptr},
    {I::ViewLabelsVisible, "acViewLabelsVisible", "Alle Infoboxen &sichtbar schalten", {}, {}, anWritable, asWithChart, false, C::None, false, nullptr},
    {I::ViewSiGeTreeMode, "acViewSiGeTreeMode", "SiGe-Plan als Baumstruktur anzeigen", {}, {}, anWritable | anSiGePlan | anSiGeFolder, asAlways, true, C::TreeMode, false, nullptr},
    {I::ViewShowSollIst, "acViewShowSollIst", "Soll-Ist Darstellung", {}, {}, anPlan, asWithChart, true, C::SollIst, false, nullptr},
    {I::ViewShowCriticalPath, "acViewShowCriticalPath", "Kritischer &Pfad anzeigen", {}, {}, anPlan, asWithChart, true, C::CriticalPath, false, nullptr},
    {I::ViewZoomAll, "acViewZoomAll", "Zoom alles", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomPrevious, "acViewZoomPrevious", "&vorige Zoomansicht", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomExtents, "acViewZoomExtents", "Zoom &Objekte", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomSelected, "acViewZoomSelected", "Zoom Auswahl", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomRectangle, "acViewZoomRectangle", "Zoom Rechteck", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomDays, "acViewZoomDays", "Zoom Tage", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomToHours, "acViewZoomToHours", "Zoom Stunden", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomToHHours, "acViewZoomToHHours", "Zoom halbe Stunde", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewZoomToQHours, "acViewZoomToQHours", "Zoom viertel Stunde", {}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::ViewFilterAct, "acViewFilterAct", "&Filter aktivieren", {Qt::CTRL | Qt::Key_F}, {}, anPlan, asAlways, true, C::Filter, false, nullptr},
    {I::NavJumpBarNode, "acNavJumpBarNode", "zum Balken springen", {Qt::CTRL | Qt::Key_B}, K::JumpToBar, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavWeekPlus, "acNavWeekPlus", "eine Woche vor", {Qt::CTRL | Qt::Key_W}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavMonthPlus, "acNavMonthPlus", "einen Monat vor", {Qt::CTRL | Qt::Key_M}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavYearPlus, "acNavYearPlus", "ein Jahr vor", {Qt::CTRL | Qt::Key_J}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavYearMinus, "acNavYearMinus", "ein Jahr zurück", {Qt::CTRL | Qt::SHIFT | Qt::Key_J}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavMonthMinus, "acNavMonthMinus", "einen Monat zurück", {Qt::CTRL | Qt::SHIFT | Qt::Key_M}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavWeekMinus, "acNavWeekMinus", "eine Woche zurück", {Qt::CTRL | Qt::SHIFT | Qt::Key_W}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::NavToday, "acNavToday", "Heute", {Qt::CTRL | Qt::Key_T}, {}, anPlan, asWithChart, false, C::None, false, nullptr},
    {I::OptProfiles, "acOptProfiles", "&Profile ...", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::OptCalendar, "acOptCalendar", "&Kalender ...", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::OptPathFavorites, "acOptPathFavorites", "Pfad&favoriten ...", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::OptDocSave, "acOptDocSave", "Dokument &schützen", {}, {}, anWritable, asAlways, false, C::None, false, nullptr},
    {I::OptSettings, "acOptSettings", "&Einstellungen ...", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::OptUserAddress, "acOptUserAddress", "Adresse erfassen", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::SiGeFromZVZ, "acSiGeFromZVZ", "Übergabe in &SiGe-Plan", {}, {}, anWritable | anPlainPlan | anSiGeFolder, asAlways, false, C::None, false, nullptr},
    {I::SiGeStart, "acSiGeStart", "&Salvana Gefährdungskatalog ...", {}, {}, anWritable | anSiGePlan | anSiGeFolder, asAlways, false, C::None, false, nullptr},
    {I::SiGeCoAssist, "acSiGeCoAssist", "&Koordinationsassistent...", {}, {}, anWritable | anSafetyPlan | anSiGeFolder, asAlways, false, C::None, false, nullptr},
    {I::SiGeBuildSum, "acSiGeBuildSum", "gem. genutzte Schutzeinrichtungen", {}, {}, anWritable | anSafetyPlan | anSiGeFolder, asAlways, false, C::None, false, nullptr},
    {I::ExtraProCheck, "acExtraProCheck", "&Verimo Prüfprogramm ...", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::ExtraASLibMenu, "acExtraASLibMenu", "AS &Unternehmer Recherche", {}, {}, anASInterface, asAlways, false, C::None, false, nullptr},
    {I::ExtraASLibPlan, "acExtraASLibPlan", "AS &Unternehmer Import", {}, {}, anWritable | anASInterface, asASInterface, false, C::None, false, nullptr},
    {I::WinOverlapped, "acWinOverlapped", "Über&lappend", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::WinTiledVert, "acWinTiledVert", "&Nebeneinander", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::WinTiledHorz, "acWinTiledHorz", "Übereinander", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::WinMinimizeAll, "acWinMinimizeAll", "&Alle verkleinern", {}, {}, anPlan, asAlways, false, C::None, false, nullptr},
    {I::HelpContents, "acHelpContents", "Inhal&t", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpSeek, "acHelpSeek", "&Suche über Schlüsselwort", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpIndex, "acHelpIndex", "&Hilfeindex", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpTipOfDay, "acHelpTipOfDay", "&Tipp des Tages", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpOrderAssist, "acHelpOrderAssist", "Bestell&assistent", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpVersionCheck, "acHelpVersionCheck", "&Versionsprüfung", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpDiagnose, "acHelpDiagnose", "&Diagnose", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpNetViewer, "acHelpNetViewer", "&Netviewer starten", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::HelpAbout, "acHelpAbout", "&Info über ...", {}, {}, anNone, asAlways, false, C::None, false, nullptr},
    {I::FontBold, "bbFontBold", "Fett", {}, {}, anWritable, asAlways, true, C::None, false, nullptr},
    {I::FontItalic, "bbFontItalic", "Kursiv", {}, {}, anWritable, asAlways, true, C::None, false, nullptr},
    {I::FontUnderline, "bbFontUnderline", "Unterstrichen", {}, {}, anWritable, asAlways, true, C::None, false, nullptr},
    {I::AlignLeft, "bbAlignLeft", "Linksbündig", {}, {}, anWritable, asAlways, true, C::None, false, nullptr},
    {I::AlignCenter, "bbAlignCenter", "Zentriert", {}, {}, anWritable, asAlways, true, C::None, false, nullptr},
    {I::AlignRight, "bbAlignRight", "Rechtsbündig", {}, {}, anWritable, asAlways, true, C::None, false, nullptr},
}};
// clang-format on

constexpr bool RowsInOrder()
{
    // Compares each row's Id with its position. If FileNew and FileOpen changed places, kRows[1]
    // would carry the id 2 and the result would be false. A row missing at the end is caught as
    // well: the array has Count entries however many are listed, and the unlisted last one is
    // filled by default and does not carry the id of its place. One row too many is already
    // refused by the array.
    for (size_t i = 0; i < kRows.size(); ++i)
        if (size_t(kRows[i].Id) != i)
            return false;
    return true;
}
// A wrong order stops the build here instead of giving actions the data of their neighbours at run
// time. A new id therefore needs its row at the same place in the table as in the enum.
static_assert(RowsInOrder(), "the rows stand in the order of TKX_MainActionId");
} // namespace

// Gives a view of the table itself, not a copy; the rows are static constants, so the span and
// pointers to its rows stay valid for the whole run. Position i holds the row of the id with the
// value i.
std::span<const TKX_MainActionRow> MainActionTable()
{
    return kRows;
}

// Takes the row by index without a search, which the checked order makes possible. The id itself
// is not checked: it must be one of the actions, as Count lies one past the last row.
const TKX_MainActionRow &MainActionRow(TKX_MainActionId id)
{
    return kRows[size_t(id)];
}

// Searches the rows for an exact match of the name, upper and lower case included, so "acfilenew"
// does not find "acFileNew" and gives a null pointer. The names are those MakeMainAction sets as
// object names, which makes this the way back from a QAction to its row.
const TKX_MainActionRow *FindMainActionRow(const QString &name)
{
    for (const TKX_MainActionRow &row : kRows)
        if (name == QLatin1String(row.Name))
            return &row;
    return nullptr;
}

// Tests every need whose bit is set in the mask; all of them must hold, and a mask with none of
// these bits is met. EditUndo, for example, has anPlan, anUndoSteps and anUndoFree: with a plan
// open and steps to undo it still fails while UndoSuspended is true.
bool ActionNeedsMet(std::uint32_t needs, const TKX_ActionFacts &facts)
{
    // Stands in when the facts tell nothing about grouping: the three selection needs then count
    // as met, and EditMultiDown with anWritable and anGroupInto depends on anWritable alone. It is
    // a named object because selection is a reference and needs something that lives as long as it
    // does.
    const TKX_ActionFacts::Selection all{true, true, true};
    const TKX_ActionFacts::Selection &selection = facts.Grouping ? *facts.Grouping : all;
    // Pairs each need with its present answer. Facts such as Writable or UndoSteps are joined with
    // facts.Plan, so a leftover value without an open plan does not count, and a row with
    // anWritable need not name anPlan too. anUndoFree and the three selection needs are not joined
    // this way; their rows add anPlan or anWritable themselves. anPlainPlan and anSiGePlan exclude
    // each other, and anSafetyPlan narrows anSiGePlan to plans that are not documentation plans.
    const std::pair<TKX_ActionNeed, bool> judged[] = {
        {anStarted, facts.Started},
        {anPlan, facts.Plan},
        {anWritable, facts.Plan && facts.Writable},
        {anSiGePlan, facts.Plan && facts.SiGePlan},
        {anUndoSteps, facts.Plan && facts.UndoSteps},
        {anRedoSteps, facts.Plan && facts.RedoSteps},
        {anUndoFree, !facts.UndoSuspended},
        {anDateDialog, facts.Plan && facts.DateDialog},
        {anColorDialog, facts.Plan && facts.ColorDialog},
        {anGroupInto, selection.GroupInto},
        {anUngroupMulti, selection.UngroupMulti},
        {anUngroupGroup, selection.UngroupGroup},
        {anLayersWindow, facts.LayersWindow},
        {anBookmarksWindow, facts.BookmarksWindow},
        {anStylesWindow, facts.StylesWindow},
        {anShapesWindow, facts.ShapesWindow},
        {anSiGeFolder, facts.SiGeFolder},
        {anSafetyPlan, facts.Plan && facts.SiGePlan && !facts.DocumentationPlan},
        {anPlainPlan, facts.Plan && !facts.SiGePlan},
        {anASInterface, facts.ASInterface},
    };
    // A need without a line above would be passed over by the loop, and its actions would be
    // enabled as if it held. Comparing the counts turns that into a build error, as long as
    // kActionNeedCount includes the new need.
    static_assert(std::size(judged) == kActionNeedCount);
    for (const auto &[need, holds] : judged)
        if ((needs & need) && !holds)
            return false;
    return true;
}

// Pending outweighs the facts: such a row stays disabled even with all its needs met. Show has no
// say here, so FileOpen, which needs only anStarted, can count as enabled for a viewer although
// ActionVisible gives false; the two results have to be applied separately.
bool ActionEnabled(const TKX_MainActionRow &row, const TKX_ActionFacts &facts)
{
    return !row.Pending && ActionNeedsMet(row.Needs, facts);
}

// Answers in three ways: shown, hidden, or no value when the row has no condition that can be
// judged now. ViewZoomIn, with asWithChart, has no value without a plan, is false for a plan with
// TableOnly and true for other plans. The empty case has to be treated apart, since reading it as
// false would hide rows marked asAlways.
std::optional<bool> ActionVisible(const TKX_MainActionRow &row, const TKX_ActionFacts &facts)
{
    std::optional<bool> visible;
    // Works in one condition. One that the row does not set, or that cannot be judged yet, leaves
    // the result as it is, even empty. Otherwise the first starts from true and each further one
    // is and-ed on, so a false stays false and the order of the calls below does not matter.
    // EditBarDelete sets asNotViewer and asWithChart: outside the viewer a table-only plan gives
    // true, then false, so false; without a plan only the first counts and gives true.
    auto judge = [&visible, &row](TKX_ActionShow condition, bool judgeable, bool holds) {
        if ((row.Show & condition) && judgeable)
            visible = visible.value_or(true) && holds;
    };
    judge(asNotViewer, true, !facts.Viewer);
    // Whether there is a chart is known only with a plan, so without one this condition is left
    // out instead of hiding the row.
    judge(asWithChart, facts.Plan, !facts.TableOnly);
    // Hides the grouping actions in the viewer, except for a documentation plan; it too waits for
    // a plan.
    judge(asGroupingView, facts.Plan, !facts.Viewer || facts.DocumentationPlan);
    // Judged even without a plan, unlike the two above, and false then, so EditSigeDown and
    // EditSiGeUp are hidden until a SiGe plan is open.
    judge(asSiGePlan, true, facts.Plan && facts.SiGePlan);
    judge(asProjectData, true, facts.ProjectData);
    // Cannot hold, so it hides a row whatever its other conditions give.
    judge(asNever, true, false);
    judge(asASInterface, true, facts.ASInterface);
    // Still empty for a row with asAlways alone, as no call above judges that flag.
    return visible;
}

// Builds the action from its row; owner becomes its QObject parent and deletes it, while a null
// owner leaves that to the caller. Nothing is connected here, and neither visibility nor a checked
// state is set. The id must be a real action, as for MainActionRow.
QAction *MakeMainAction(TKX_MainActionId id, QObject *owner)
{
    const TKX_MainActionRow &row = MainActionRow(id);
    auto *action = new QAction(QString::fromUtf8(row.Caption), owner);
    action->setObjectName(QLatin1String(row.Name));
    // A row with {} for the shortcut holds an empty QKeyCombination, whose key is Qt::Key_unknown.
    // It is skipped, as the QKeySequence would otherwise be built from that placeholder key.
    if (row.Shortcut.key() != Qt::Key_unknown)
        action->setShortcut(QKeySequence(row.Shortcut));
    action->setCheckable(row.Checkable);
    // Starts disabled, even when the row needs nothing, so the action cannot be triggered before
    // someone has enabled it, normally from the result of ActionEnabled.
    action->setEnabled(false);
    if (row.Pending)
        action->setStatusTip(QString::fromUtf8(kPendingActionHint));
    return action;
}
