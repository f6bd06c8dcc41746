#include "example_plans.h"

#include "calendar/day_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape_list.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/col_book_list.h"
#include "document/planfile/plan_file_writer.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "document/scheduling/link_node.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/brush_style.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/prompt.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <memory>

namespace
{

// The working start of the first working day on or after the day.
TDateTime WorkingStart(const TKX_BarDocument &document, TDateTime day)
{
    const TKX_DayList &days = *document.DayList();
    TDateTime date = DateOf(day);
    for (int guard = 0; guard < 30 && !days.IsWorkingDay(date); ++guard)
        date += 1;
    return date + days.WorkStartMinute(date) / 1440.0;
}

// A working-day activity in a row of the layer, made as the chart makes one: placed on its row,
// given its start and then its duration, which sets its end.
TKX_BarNode *Activity(TKX_CalendarLayer &layer, int row, TDateTime start, int duration, const QString &name)
{
    // The plan's rows reach as far as its bars do, as they grow when the user adds rows below.
    TKX_BarDocument &document = *layer.GetDocument();
    if (document.RowCount() < row)
        document.SetRowCount(row);
    TKX_BarNode *bar = layer.Bars().AddBar();
    bar->SetRow(row);
    bar->SetStartDate(WorkingStart(document, start));
    bar->SetDuration(duration);
    bar->SetActivityText(name);
    return bar;
}

// Makes the bar a group of the members (which follow it in the rows below), as grouping rows
// does: the members take it as their parent, and it spans them.
void MakeGroup(TKX_BarNode *group, const std::vector<TKX_BarNode *> &members)
{
    for (TKX_BarNode *member : members)
        member->SetParentBar(group);
    group->SetBarStyle(bkGroup);
}

void SetColumn(TKX_BarNode &bar, const char *column, const QString &value)
{
    if (TKX_CalendarField *field = bar.FieldValues().FindByName(QString::fromLatin1(column)))
        field->SetValue(value);
}

// A bar text right of the bar showing a fixed value.
void RightText(TKX_BarNode &bar, const QString &value)
{
    if (TKX_BarText *text = bar.BarTexts().FindByPosition(3)) {
        text->SetValue(value);
        text->SetVisible(true);
    }
}

void AddNote(TKX_BarNode &bar, TDateTime date, const QString &text, const QString &who, TDateTime due)
{
    auto note = std::make_unique<TKX_Note>();
    note->SetDate(date);
    note->SetText(text);
    note->SetTargetName(who);
    note->SetTargetDate(due);
    bar.NoteList().AddNote(std::move(note));
}

// A link as a user draws it: it is applied at once, moving the successor (and its own
// successors) until the link holds, and then takes its waiting time, which moves them again.
// In the layer's link colour, as the chart gives a new link.
TKX_LinkNode *Link(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type, int wait)
{
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, type, from->GetLayer()->ColVerknuepfung, false);
    if (link && wait != 0)
        link->SetWaitTime(wait);
    return link;
}

// Records what the operations of a build tell the user (a refused link, a conflict), so that
// a build that would have shown a message says so.
class BuildMessages
{
public:
    BuildMessages() : m_scope(&m_prompt) {}
    QStringList Texts() const
    {
        QStringList texts;
        for (const TKX_ScriptedPrompt::Entry &entry : m_prompt.Log())
            texts << entry.text;
        return texts;
    }

private:
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_scope;
};

// The plan's first layer and three more working layers of the names given, their colours a
// step apart.
std::array<TKX_CalendarLayer *, 4> FourLayers(TKX_BarDocument &document, const std::array<const char *, 3> &names,
                                              int color, int step)
{
    std::array<TKX_CalendarLayer *, 4> layers{};
    layers[0] = document.Layers().GetItem(0);
    for (size_t l = 1; l < layers.size(); ++l) {
        const int index = document.Layers().AddLayer({.Caption = QString::fromUtf8(names[l - 1]),
                                                       .Color = TColor(color - step * int(l)),
                                                       .Category = latWorkingLayer});
        layers[l] = document.Layers().GetItem(index);
    }
    return layers;
}

ExamplePlans::Census CountPlan(const TKX_BarDocument &document, const BuildMessages &messages)
{
    ExamplePlans::Census census;
    for (const auto &layer : document.Layers()) {
        if (layer->Category == latSollIstLayer)
            continue;
        for (const auto &bar : layer->Bars()) {
            ++census.Bars;
            census.Links += int(bar->OutLinks.size());
            census.Groups += bar->Kind == bkGroup ? 1 : 0;
            census.Milestones += bar->Kind == bkMilestone ? 1 : 0;
            census.Notes += bar->NoteList().Count();
        }
    }
    census.Messages = messages.Texts();
    return census;
}

} // namespace

namespace ExamplePlans
{

bool Prepare(TKX_BarDocument &document, const QString &dataFolder, int year, int months)
{
    // The document looks a calendar path with folders up from its data folder: a folder given
    // relative to the working folder would be looked for twice over and the calendar not found.
    const QString folder = QDir(dataFolder).absolutePath();
    const QString profile = FindInFolder(folder, QStringLiteral("ZIVIZAV.KVF"));
    const QString calendar = FindInFolder(folder, QStringLiteral("D_BW.cal"));
    if (profile.isEmpty() || calendar.isEmpty())
        return false;
    document.SetDataFolder(folder);
    document.LoadProfile(profile);
    document.ProfileFile = QStringLiteral("ZIVIZAV.KVF");
    document.SetCalendarFile(calendar);
    if (document.CalendarFile() != calendar)
        return false;
    document.SetCalendarFileValue(QStringLiteral("D_BW.cal"));
    document.SettingFile = QStringLiteral("BRENT.SET");
    document.ComputerName = QStringLiteral("KORVINA");
    document.ProjectActive = true;
    const TDateTime start = EncodeDateTime(year, 1, 1, 0, 0, 0);
    const TDateTime end = EncodeDateTime(year + (months - 1) / 12, (months - 1) % 12 + 1, 28, 0, 0, 0);
    document.SetProjectStart(start);
    document.SetProjectEnd(end);
    document.BuildDayList(start, end);
    return true;
}

Census BuildShellSchedule(TKX_BarDocument &document)
{
    const BuildMessages messages;
    document.Title = QString::fromUtf8("Wohn- und Geschäftshaus Lindenstraße 12 – Rohbau");
    document.ProjectLeader = QString::fromUtf8("Jürgen Maier");
    document.Comment = QString::fromUtf8("Rohbauterminplan\r\nStand nach Baubesprechung Nr. 4");
    TKX_CalendarLayer &target = *document.Layers().GetItem(0);
    target.Name = QStringLiteral("Soll");

    struct Group {
        const char *name;
        std::array<const char *, 6> activities;
    };
    static const std::array<Group, 9> groups = {{
        {"Baustelleneinrichtung",
         {"Bauzaun stellen", "Baustrom und Bauwasser", "Kran aufstellen", "Container stellen",
          "Lagerflächen befestigen", "Baustelleneinrichtung abgenommen"}},
        {"Erdarbeiten",
         {"Oberboden abtragen", "Baugrube ausheben", "Verbau einbringen", "Wasserhaltung",
          "Planum herstellen", "Sauberkeitsschicht"}},
        {"Gründung",
         {"Erdung einlegen", "Bewehrung Bodenplatte", "Schalung Bodenplatte", "Bodenplatte betonieren",
          "Abdichtung Bodenplatte", "Nachbehandlung"}},
        {"Untergeschoss",
         {"Wände UG schalen", "Wände UG bewehren", "Wände UG betonieren", "Decke UG schalen",
          "Decke UG bewehren", "Decke UG betonieren"}},
        {"Erdgeschoss",
         {"Mauerwerk EG", "Stützen EG", "Unterzüge EG", "Decke EG schalen", "Decke EG bewehren",
          "Decke EG betonieren"}},
        {"1. Obergeschoss",
         {"Mauerwerk 1. OG", "Stützen 1. OG", "Treppenhaus 1. OG", "Decke 1. OG schalen",
          "Decke 1. OG bewehren", "Decke 1. OG betonieren"}},
        {"2. Obergeschoss",
         {"Mauerwerk 2. OG", "Stützen 2. OG", "Treppenhaus 2. OG", "Decke 2. OG schalen",
          "Decke 2. OG bewehren", "Decke 2. OG betonieren"}},
        {"Dach",
         {"Attika mauern", "Dachabdichtung", "Dachentwässerung", "Blitzschutz", "Lichtkuppeln",
          "Dach dicht"}},
        {"Abschluss",
         {"Gerüst abbauen", "Kran abbauen", "Baustelle räumen", "Rohbauabnahme", "Mängel beseitigen",
          "Rohbau fertig"}},
    }};
    static const std::array<const char *, 5> companies = {"Bau Schäfer GmbH", "Erdbau Kühn", "Betonwerk Süd",
                                                          "Dachtechnik Weiß", "Gerüstbau Öztürk"};

    TDateTime day = EncodeDateTime(2025, 3, 3, 0, 0, 0);
    int row = 0;
    TKX_BarNode *previousLast = nullptr;
    TKX_BarNode *previousFirst = nullptr;
    std::vector<TKX_BarNode *> all;
    std::vector<std::pair<TKX_BarNode *, std::vector<TKX_BarNode *>>> grouped;
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group &group = groups[g];
        TKX_BarNode *groupBar = Activity(target, ++row, day, 5, QString::fromUtf8(group.name));
        std::vector<TKX_BarNode *> members;
        TDateTime start = day;
        for (size_t a = 0; a < group.activities.size(); ++a) {
            const bool last = a + 1 == group.activities.size();
            const int duration = last ? 1 : int(2 + (g + a) % 4);
            TKX_BarNode *bar =
                Activity(target, ++row, start, duration, QString::fromUtf8(group.activities[a]));
            SetColumn(*bar, "Spalte1", QStringLiteral("%1.%2").arg(g + 1).arg(a + 1));
            SetColumn(*bar, "Spalte9", QString::fromUtf8(companies[(g + a) % companies.size()]));
            if (last)
                bar->SetBarStyle(bkMilestone);
            bar->SetTotalAmount(1500.0 * double(duration) + 250.0 * double(a));
            members.push_back(bar);
            all.push_back(bar);
            start = bar->EndDate + 1;
        }
        grouped.emplace_back(groupBar, members);
        SetColumn(*groupBar, "Spalte1", QString::number(g + 1));
        // One after the other within a group, the first two starting together. Each activity
        // follows one link alone: a link holds its successor exactly its waiting time after the
        // predecessor, so two links into one activity would pull it two ways. The next group
        // starts two days after this one; its last work ends a day after this one's, or, in
        // every third group, three days after this one started.
        if (previousFirst)
            Link(previousFirst, members.front(), ltStartStart, 2);
        for (size_t a = 1; a < members.size(); ++a) {
            if (a == 4 && previousFirst && g % 3 == 0)
                Link(previousFirst, members[a], ltStartEnd, 3);
            else if (a == 4 && previousFirst)
                Link(previousLast, members[a], ltEndEnd, 1);
            else
                Link(members[a - 1], members[a], a == 1 ? ltStartStart : ltEndStart, a == 3 ? 1 : 0);
        }
        previousFirst = members.front();
        previousLast = members[4];
        day = members[2]->StartDate + 2;
    }
    for (const auto &[groupBar, members] : grouped)
        MakeGroup(groupBar, members);

    // Notes, bar texts and an address.
    AddNote(*all[1], all[1]->StartDate,
            QString::fromUtf8("Netzbetreiber informiert.\r\nZählerschrank am Tor."),
            QStringLiteral("Bauleitung"), all[1]->EndDate);
    AddNote(*all[8], all[8]->StartDate,
            QString::fromUtf8("Grundwasser höher als im Gutachten | Pumpen ^° prüfen"),
            QStringLiteral("Erdbau"), all[8]->StartDate + 3);
    AddNote(*all[20], 0, QString::fromUtf8("Betonsorte C30/37 nach Statik"), QString(), 0);
    for (size_t i = 0; i < all.size(); i += 7)
        RightText(*all[i], all[i]->FieldValues().FindByName(QStringLiteral("Spalte9"))->PlainText());
    TAS_EnterpriseAddress company;
    company.Name = QString::fromUtf8("Bau Schäfer GmbH");
    company.Street = QString::fromUtf8("Industriestraße 4");
    company.PostalCode = QStringLiteral("70565");
    company.City = QStringLiteral("Stuttgart");
    company.Phone = QStringLiteral("0711 123456");
    document.AddressList().AddEnterpriseAddress(&company, all[0]->Serial());

    // A shape over the earthworks and a label at the crane.
    const TDateTime shapeFrom = DateOf(all[6]->StartDate);
    document.Annotations().Shapes().AddShape(QStringLiteral("Grundwasser"), 9, 14, shapeFrom, shapeFrom + 14,
                                             true, bsBDiagonal, 0xFFCC99);
    document.Annotations().Labels().AddLabelWithValues(
        QString::fromUtf8("Kranstandort\r\nmit Statiker klären"), 4, 4, DateOf(all[2]->EndDate) + 2,
        DateOf(all[2]->EndDate) + 2, true, bsSolid, 0xCCFFFF);
    document.ColBookMarks().AddBookmark(QStringLiteral("Baubesprechung 4"), 0xFF0000,
                                        DateOf(all[10]->StartDate), DateOf(all[10]->StartDate), false);

    // The actual layer: the first activities as they ran, tied to their targets.
    TKX_CalendarLayer &actual = *document.Layers().AddItem();
    actual.Name = QStringLiteral("Ist");
    actual.Caption = actual.Name;
    for (size_t i = 0; i < 12; ++i) {
        const TKX_BarNode *planned = all[i];
        TKX_BarNode *done = Activity(actual, planned->Row, planned->StartDate + double(i % 3),
                                     planned->Duration + 1, planned->GetActivityPlainText());
        document.LinkCounterparts(done);
    }
    document.Recalculate(true);
    return CountPlan(document, messages);
}

Census BuildSafetyPlan(TKX_BarDocument &document)
{
    const BuildMessages messages;
    document.Title = QString::fromUtf8("SiGe-Plan Kita Am Mühlbach");
    document.ProjectLeader = QString::fromUtf8("Dr. Anna Öttinger (SiGeKo)");
    document.Comment = QStringLiteral("Sicherheits- und Gesundheitsschutzplan");
    TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
    layer.Name = QStringLiteral("SiGe");
    struct Measure {
        const char *name;
        int offset;
        int duration;
    };
    static const std::array<Measure, 12> measures = {{
        {"Baustelle absichern", 0, 3},
        {"Erste-Hilfe-Einrichtung", 0, 1},
        {"Baugrubensicherung", 5, 10},
        {"Absturzsicherung Baugrube", 5, 12},
        {"Gerüst prüfen und freigeben", 20, 2},
        {"Seitenschutz Decken", 24, 20},
        {"Kranbetrieb: Einweisung", 3, 1},
        {"Gefahrstoffe: Betriebsanweisungen", 10, 1},
        {"Sicherheitsbegehung 1", 15, 1},
        {"Sicherheitsbegehung 2", 35, 1},
        {"Sicherheitsbegehung 3", 55, 1},
        {"Unterlage für spätere Arbeiten", 60, 5},
    }};
    const TDateTime base = EncodeDateTime(2025, 4, 7, 0, 0, 0);
    TKX_BarNode *group = Activity(layer, 1, base, 5, QString::fromUtf8("Maßnahmen"));
    std::vector<TKX_BarNode *> bars;
    int row = 1;
    for (const Measure &measure : measures) {
        TKX_BarNode *bar =
            Activity(layer, ++row, base + measure.offset, measure.duration, QString::fromUtf8(measure.name));
        bar->SiGeRelevant = true;
        if (measure.duration == 1)
            bar->SetBarStyle(bkMilestone);
        bars.push_back(bar);
    }
    MakeGroup(group, bars);
    Link(bars[2], bars[3], ltStartStart, 0);
    Link(bars[4], bars[5], ltEndStart, 1);
    // The inspections are milestones: each follows the one before by twenty working days from
    // start to start, which reads the same whichever side of a milestone a link is taken at.
    Link(bars[8], bars[9], ltStartStart, 20);
    Link(bars[9], bars[10], ltStartStart, 20);
    AddNote(*bars[4], bars[4]->StartDate, QString::fromUtf8("Prüfprotokoll des Gerüstbauers anfordern."),
            QString::fromUtf8("Gerüstbau Öztürk"), bars[4]->EndDate);
    AddNote(*bars[8], bars[8]->StartDate,
            QString::fromUtf8("Mängel:\r\n- Leiter ohne Sicherung\r\n- Helme fehlen"),
            QStringLiteral("Bauleitung"), bars[8]->StartDate + 2);
    document.RowBookMarks().AddBookmark(QStringLiteral("Begehungen"), 10, 12, 0x00A000, false);
    document.Recalculate(true);
    return CountPlan(document, messages);
}

Census BuildGeneratedPlan(TKX_BarDocument &document, int activities)
{
    const BuildMessages messages;
    document.Title = QStringLiteral("Generierter Plan mit %1 Vorgängen").arg(activities);
    TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
    if (document.RowCount() < activities)
        document.SetRowCount(activities);
    static const std::array<const char *, 6> trades = {"Erdbau", "Rohbau",  "Zimmerei",
                                                       "Dach",   "Fassade", "Ausbau"};
    const TDateTime base = DateOf(document.ProjectStart()) + 7;
    int row = 0;
    for (int g = 0; row < activities; ++g) {
        // Groups run side by side in waves, so that the plan spans months, not decades.
        const TDateTime groupStart = base + double((g % 60) * 4);
        TKX_BarNode *group = Activity(layer, ++row, groupStart, 5, QStringLiteral("Abschnitt %1").arg(g + 1));
        std::vector<TKX_BarNode *> members;
        for (int j = 0; j < 19 && row < activities; ++j) {
            const int n = row + 1;
            TKX_BarNode *bar =
                Activity(layer, ++row, groupStart + double(j * 4), 1 + j % 3,
                         QStringLiteral("Vorgang %1 %2").arg(n).arg(QLatin1String(trades[size_t(j % 6)])));
            SetColumn(*bar, "Spalte1", QString::number(n));
            SetColumn(*bar, "Spalte6", QString::number(1000 + n % 977));
            SetColumn(*bar, "Spalte9", QString::fromUtf8("Firma Müller %1").arg(n % 50));
            SetColumn(*bar, "Spalte10", QStringLiteral("Bemerkung %1").arg(n));
            bar->SetTotalAmount(1000 + n % 977);
            if (n % 10 == 0)
                AddNote(*bar, bar->StartDate, QStringLiteral("Hinweis zu Vorgang %1\r\nzweite Zeile").arg(n),
                        QStringLiteral("Bauleitung"), bar->EndDate);
            if (n % 5 == 0)
                RightText(*bar, QStringLiteral("Text %1").arg(n));
            members.push_back(bar);
        }
        MakeGroup(group, members);
        // One link into every activity but the first of a group (a link holds its successor
        // exactly its waiting time after the predecessor, so a second one would pull it two
        // ways): end-start from the one before, start-start a day after the one two before,
        // end-end with the one three before on every sixth, start-end on the fourth of six.
        // Made front to back, each moves only its successor, which has no links on yet.
        for (size_t j = 1; j < members.size(); ++j) {
            if (j % 6 == 0)
                Link(members[j - 3], members[j], ltEndEnd, 0);
            else if (j % 6 == 4)
                Link(members[j - 1], members[j], ltStartEnd, 2);
            else if (j % 2 == 0)
                Link(members[j - 2], members[j], ltStartStart, 1);
            else
                Link(members[j - 1], members[j], ltEndStart, 0);
        }
    }
    document.Recalculate(true);
    return CountPlan(document, messages);
}
} // namespace ExamplePlans

namespace
{
struct TemplateStep {
    const char *Name;
    int Duration; // working days; 0 makes a milestone
};
struct TemplateGroup {
    const char *Name;
    std::vector<TemplateStep> Steps;
};

const std::vector<std::vector<TemplateGroup>> &TemplateGroups()
{
    static const std::vector<std::vector<TemplateGroup>> groups = {
        {
            {"Rohbau",
             {{"Baugrube ausheben", 4}, {"Bodenplatte", 5}, {"Mauerwerk EG", 8}, {"Decke EG", 4},
              {"Mauerwerk OG", 8}, {"Dachstuhl", 5}}},
            {"Ausbau",
             {{"Dacheindeckung", 5}, {"Fenster und Außentüren", 3}, {"Elektro-Rohinstallation", 5},
              {"Sanitär-Rohinstallation", 5}, {"Innenputz", 6}, {"Estrich", 3}}},
            {"Abschluss", {{"Malerarbeiten", 6}, {"Bodenbeläge", 4}, {"Bezugsfertig", 0}}},
        },
        {
            {"Vorbereitung", {{"Gerüst stellen", 2}, {"Alte Eindeckung abtragen", 3}}},
            {"Dach", {{"Dämmung einbauen", 4}, {"Lattung", 2}, {"Neueindeckung", 6}, {"Klempnerarbeiten", 3}}},
            {"Abschluss", {{"Gerüst abbauen", 1}, {"Abnahme", 0}}},
        },
        {
            {"Installation", {{"Elektroinstallation", 5}, {"Sanitärinstallation", 5}, {"Heizungsinstallation", 4}}},
            {"Trockenbau und Böden", {{"Trockenbauwände", 6}, {"Estrich", 3}, {"Fliesenarbeiten", 5}}},
            {"Oberflächen", {{"Malerarbeiten", 5}, {"Bodenbeläge", 3}, {"Übergabe", 0}}},
        },
    };
    return groups;
}
} // namespace

namespace ExamplePlans
{

const std::vector<TemplatePlan> &TemplatePlans()
{
    static const std::vector<TemplatePlan> plans = {
        {"VORLAGE_EFH.kvd", "EINFAM1.kvt", "Einfamilienhaus", 12},
        {"VORLAGE_DACH.kvd", "DACHSA1.kvt", "Dachsanierung", 3},
        {"VORLAGE_AUSBAU.kvd", "INNENA1.kvt", "Innenausbau", 6},
    };
    return plans;
}

Census BuildTemplatePlan(TKX_BarDocument &document, int index)
{
    const BuildMessages messages;
    const TemplatePlan &plan = TemplatePlans().at(size_t(index));
    document.Title = QString::fromUtf8(plan.Title);
    TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
    TDateTime day = EncodeDateTime(2025, 1, 6, 0, 0, 0);
    int row = 0;
    TKX_BarNode *previous = nullptr;
    int number = 0;
    for (const TemplateGroup &group : TemplateGroups().at(size_t(index))) {
        TKX_BarNode *groupBar = Activity(layer, ++row, day, 1, QString::fromUtf8(group.Name));
        SetColumn(*groupBar, "Spalte1", QString::number(++number));
        std::vector<TKX_BarNode *> members;
        int step = 0;
        for (const TemplateStep &s : group.Steps) {
            TKX_BarNode *bar = Activity(layer, ++row, day, std::max(s.Duration, 1), QString::fromUtf8(s.Name));
            SetColumn(*bar, "Spalte1", QStringLiteral("%1.%2").arg(number).arg(++step));
            if (s.Duration == 0)
                bar->SetBarStyle(bkMilestone);
            // Each activity follows the one before it, which moves it behind its predecessor.
            if (previous)
                Link(previous, bar, ltEndStart, 0);
            previous = bar;
            members.push_back(bar);
            day = bar->EndDate + 1;
        }
        MakeGroup(groupBar, members);
    }
    document.Recalculate(true);
    return CountPlan(document, messages);
}

Census BuildRoadPlan(TKX_BarDocument &document)
{
    const BuildMessages messages;
    // A time-space plan: the profile of that type from the data folder.
    const QString profile = FindInFolder(document.DataFolder(), QStringLiteral("ZEITWEGE.KVF"));
    if (profile.isEmpty()) {
        Census failed;
        failed.Messages << QStringLiteral("ZEITWEGE.KVF fehlt");
        return failed;
    }
    document.LoadProfile(profile);
    document.ProfileFile = QStringLiteral("ZEITWEGE.KVF");
    document.Title = QString::fromUtf8("Ortsumgehung Kleinhausen B 27 – Strecke km 0,000 bis 6,400");
    document.ProjectLeader = QString::fromUtf8("Petra Schäfer");
    document.Comment = QString::fromUtf8("Erdbau, Entwässerung und Oberbau im Zeit-Wege-Diagramm");
    TKX_TimeSpaceList &items = document.TimeSpaceItems();
    TKX_TSCalendarHeader &settings = items.Settings();
    TKX_TimeSpaceItem &route = settings.HeaderItem();
    route.SetWayStart(0);
    route.SetWayEnd(6.4);
    route.SetWayLength(6.4);
    route.SetMeasurement(wuKilometre);
    settings.Title = QString::fromUtf8("B 27 Ortsumgehung Kleinhausen – Bau-km");
    settings.SetScaling(0.2);
    settings.SetLabelSteps(5);
    settings.Present = true;
    TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
    struct Work {
        const char *name;
        int offset;   // working days after the first
        int duration; // working days
        double from, to;
        int shape;
        TColor color;
        int penStyle;
    };
    static const std::array<Work, 11> works = {{
        {"Baustelleneinrichtung", 0, 5, 0, 6.4, tssRectangle, 0xC0C0C0, 0},
        {"Oberboden abtragen", 5, 12, 0, 6.4, tssLine, 0x004080, 0},
        {"Erdbau Los 1 (km 0,0 - 3,2)", 12, 25, 0, 3.2, tssClosedLowerLeft, 0x3070A0, 0},
        {"Erdbau Los 2 (km 3,2 - 6,4)", 30, 25, 3.2, 6.4, tssClosedLowerLeft, 0x3070A0, 0},
        {"Durchlass DN 1200 bei km 1,850", 20, 15, 1.8, 1.9, tssRectangle, 0x808000, 0},
        {"Entwässerung Mulden und Rohre", 40, 30, 6.4, 0, tssLine, 0xA06020, 1},
        {"Frostschutzschicht", 60, 20, 0, 6.4, tssLine, 0x606060, 0},
        {"Asphalttragschicht", 75, 14, 0, 6.4, tssLine, 0x202020, 0},
        {"Bankette und Böschungen", 80, 20, 6.4, 0, tssLine, 0x00A000, 2},
        {"Asphaltdeckschicht", 92, 10, 6.4, 0, tssLine, 0x000000, 0},
        {"Markierung und Ausstattung", 102, 8, 0, 6.4, tssLine, 0x0000C0, 3},
    }};
    const TDateTime base = EncodeDateTime(2025, 3, 3, 0, 0, 0);
    std::vector<TKX_BarNode *> bars;
    int row = 0;
    for (const Work &work : works) {
        TKX_BarNode *bar = Activity(layer, ++row, document.DayList()->IncDays(work.offset + 1, 0, base),
                                    work.duration, QString::fromUtf8(work.name));
        bar->SetColor(work.color);
        bars.push_back(bar);
        TKX_TimeSpaceItem *item = items.AddBarItem(bar);
        item->SetWayStart(work.from);
        item->SetWayEnd(work.to);
        item->SetWayLength(work.to - work.from);
        item->SetShape(work.shape);
        item->PenStyle = work.penStyle;
        item->PenWidth = work.shape == tssLine ? 3 : 1;
    }
    Link(bars[1], bars[2], ltEndStart, 0);
    Link(bars[2], bars[3], ltStartStart, 18);
    Link(bars[6], bars[7], ltStartStart, 15);
    Link(bars[7], bars[9], ltEndStart, 3);
    Link(bars[9], bars[10], ltEndStart, 0);
    document.Recalculate(true);
    for (int i = 0; i < items.Count(); ++i)
        items.GetItem(i)->SyncWithBar();
    return CountPlan(document, messages);
}

Census BuildRichPlan(TKX_BarDocument &document, int bars)
{
    const BuildMessages messages;
    document.Title = QStringLiteral("Ausführungsplan mit %1 Balken").arg(bars);
    // Four layers hold the bars: the plan's first and three more, each bar of a row on its own
    // layer, as plans that keep trades or phases apart in layers are written.
    const std::array<TKX_CalendarLayer *, 4> layers =
        FourLayers(document, {"Ausbau", "Technik", "Außenanlagen"}, 0xE0E0FF, 0x202000);
    static const std::array<const char *, 6> trades = {"Erdbau", "Rohbau",  "Zimmerei",
                                                       "Dach",   "Fassade", "Ausbau"};
    const int rows = (bars + int(layers.size()) - 1) / int(layers.size());
    document.SetRowCount(rows);
    const TDateTime base = DateOf(document.ProjectStart()) + 7;
    // Two of every three bars of a layer form one chain through the layer, each starting with
    // the one before (a start-start link, a day's wait often enough that the chain spans about
    // five hundred working days); the third bars stand alone. Moving a chain's first bar moves
    // the whole chain.
    const int chainOfLayer = std::max(1, rows * 2 / 3);
    const int waitEvery = std::max(1, (chainOfLayer + 499) / 500);
    std::array<TKX_BarNode *, 4> chainEnd{};
    std::array<int, 4> chainLinks{};
    for (int n = 1; n <= bars; ++n) {
        const size_t l = size_t(n - 1) % layers.size();
        const int row = (n - 1) / int(layers.size()) + 1;
        const int k = row - 1;
        const bool alone = k % 3 == 2;
        const TDateTime start = alone ? base + double(k) * 700.0 / rows : base;
        const QString trade = QLatin1String(trades[size_t(n % 6)]);
        TKX_BarNode *bar = Activity(*layers[l], row, start, 2 + n % 4, QStringLiteral("Vorgang %1 %2").arg(n).arg(trade));
        // Formatted cells as a rich text editor writes them: two fonts, colours, bold and italic
        // runs and a second line.
        bar->FieldValues().FindByName(QStringLiteral("Spalte2"))->SetStoredValue(
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil "
                           "Times New Roman;}}|{\\colortbl ;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}|"
                           "\\viewkind4\\uc1\\pard\\f0\\cf1\\fs16\\b Vorgang %1\\b0  \\cf2\\i %2\\i0\\cf1\\par|"
                           "\\f1\\fs14 Abschnitt %3, Los %4\\par|}|")
                .arg(n)
                .arg(trade)
                .arg(row / 30 + 1)
                .arg(n % 7 + 1));
        bar->FieldValues().FindByName(QStringLiteral("Spalte10"))->SetStoredValue(
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}}|"
                           "{\\colortbl ;\\red0\\green0\\blue128;}|\\viewkind4\\uc1\\pard\\f0\\cf1\\fs16 "
                           "Bemerkung \\ul %1\\ulnone : Abnahme mit Bauleitung\\par|}|")
                .arg(n));
        SetColumn(*bar, "Spalte1", QString::number(n));
        SetColumn(*bar, "Spalte6", QString::number(1000 + n % 977));
        SetColumn(*bar, "Spalte9", QString::fromUtf8("Firma Müller %1").arg(n % 50));
        bar->SetTotalAmount(1000 + n % 977);
        AddNote(*bar, bar->StartDate,
                QString::fromUtf8("Hinweis zu Vorgang %1\r\nMaterial bis Zeile %2 abrufen, Gerüst prüfen").arg(n).arg(row),
                QStringLiteral("Bauleitung"), bar->EndDate);
        RightText(*bar, QStringLiteral("Text %1").arg(n));
        if (alone)
            continue;
        if (chainEnd[l])
            Link(chainEnd[l], bar, ltStartStart, ++chainLinks[l] % waitEvery == 0 ? 1 : 0);
        chainEnd[l] = bar;
    }
    document.Recalculate(true);
    return CountPlan(document, messages);
}

int ForeignPlanLargestTree(int bars)
{
    // 75 of 1,000, 225 of 10,000, and no larger beyond.
    return std::min({230, std::max(75, bars * 9 / 400), bars / 4});
}

Census BuildForeignPlan(TKX_BarDocument &document, int bars)
{
    const BuildMessages messages;
    document.Title = QStringLiteral("Fremder Plan mit %1 Balken").arg(bars);
    const std::array<TKX_CalendarLayer *, 4> layers =
        FourLayers(document, {"Gewerk B", "Gewerk C", "Gewerk D"}, 0xD0F0E0, 0x102010);
    // Words put together by a hash of the bar's number: texts that rarely repeat, unlike the
    // rich plan's, whose texts differ only in their numbers.
    static const std::array<const char *, 16> works = {
        "Aushub", "Verfüllung", "Schalung", "Bewehrung", "Betonage", "Mauerwerk", "Putz", "Estrich",
        "Abdichtung", "Dämmung", "Montage", "Verkabelung", "Leitungsbau", "Pflaster", "Anstrich", "Prüfung"};
    static const std::array<const char *, 16> parts = {
        "Fundament", "Stütze", "Wand", "Decke", "Treppe", "Schacht", "Dach", "Fassade",
        "Kanal", "Rampe", "Brüstung", "Sockel", "Attika", "Unterzug", "Trasse", "Fuge"};
    static const std::array<const char *, 16> places = {
        "Achse A", "Achse B", "Achse C", "Nordflügel", "Südflügel", "Kern", "Tiefgarage", "Halle",
        "Anbau", "Innenhof", "Zufahrt", "Werkstatt", "Lager", "Technikzentrale", "Foyer", "Galerie"};
    static const std::array<const char *, 12> firms = {
        "Hoch- und Tiefbau", "Elektrotechnik", "Haustechnik", "Stahlbau", "Holzbau", "Gerüstbau",
        "Fliesen", "Malerbetrieb", "Dachdeckerei", "Metallbau", "Garten- und Landschaftsbau", "Trockenbau"};
    static const std::array<const char *, 12> towns = {
        "Aalen", "Biberach", "Calw", "Donaueschingen", "Esslingen", "Freudenstadt",
        "Göppingen", "Heilbronn", "Ilshofen", "Jagsthausen", "Kehl", "Lörrach"};
    const auto hash = [](quint64 x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    };
    const auto pick = [](const auto &words, quint64 h) { return QString::fromUtf8(words[size_t(h % words.size())]); };

    const int rows = (bars + int(layers.size()) - 1) / int(layers.size());
    document.SetRowCount(rows);
    // Start-end links place their successors earlier than their predecessors: room before.
    const TDateTime base = DateOf(document.ProjectStart()) + 90;
    // Each layer's bars, row by row, fall into trees: a head and the bars that follow it, each
    // from one predecessor, the tree branching in two (bar j of a tree follows bar (j - 1) / 2).
    // Tree sizes 1, 1, 2, 3, 4, 5 and 4 in a hashed order give 0.65 links per bar; a tree of
    // three or more is a group's, whose bar stands in the row above it.
    static const std::array<int, 7> treeSizes = {1, 1, 2, 3, 4, 5, 4};
    struct Tree {
        std::vector<TKX_BarNode *> members;
        int size = 0;
        bool grouped = false;
    };
    std::array<Tree, 4> trees{};
    std::vector<std::pair<TKX_BarNode *, std::vector<TKX_BarNode *>>> groups;
    std::array<size_t, 4> groupOf{};
    for (int n = 1; n <= bars; ++n) {
        const size_t l = size_t(n - 1) % layers.size();
        const int row = (n - 1) / int(layers.size()) + 1;
        const int k = row - 1;
        Tree &tree = trees[l];
        bool groupBar = false;
        if (tree.members.size() == size_t(tree.size)) {
            tree.members.clear();
            tree.size = n == 1 ? ForeignPlanLargestTree(bars)
                               : treeSizes[size_t(hash(quint64(n) * 7 + l) % treeSizes.size())];
            tree.grouped = groupBar = tree.size >= 3;
        }
        const quint64 h = hash(quint64(n));
        const TDateTime start =
            tree.members.empty() ? base + double(k) * 700.0 / rows : tree.members.front()->StartDate;
        const QString work = pick(works, h);
        const QString part = pick(parts, h >> 8);
        const QString place = pick(places, h >> 16);
        TKX_BarNode *bar =
            Activity(*layers[l], row, start, 1 + int((h >> 24) % 9),
                     groupBar ? QStringLiteral("Abschnitt %1 %2, %3").arg(place, part).arg(n)
                              : QStringLiteral("%1 %2 %3, Pos. %4").arg(work, part, place).arg(n));
        const QString firm =
            QStringLiteral("%1 %2 %3").arg(pick(firms, h >> 32), pick(towns, h >> 40)).arg((h >> 44) % 900 + 100);
        bar->FieldValues().FindByName(QStringLiteral("Spalte2"))->SetStoredValue(
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil "
                           "Courier New;}}|{\\colortbl ;\\red%5\\green64\\blue0;}|"
                           "\\viewkind4\\uc1\\pard\\f0\\cf1\\fs18\\b %1\\b0  %2\\par|"
                           "\\f1\\fs14\\i %3, LV-Pos. %4\\i0\\par|}|")
                .arg(work, part, place)
                .arg((h >> 12) % 99000 + 1000)
                .arg((h >> 20) % 256));
        bar->FieldValues().FindByName(QStringLiteral("Spalte10"))->SetStoredValue(
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}}|"
                           "{\\colortbl ;\\red0\\green%3\\blue128;}|\\viewkind4\\uc1\\pard\\f0\\cf1\\fs16 "
                           "%1 \\ul %2\\ulnone\\par|}|")
                .arg(firm, pick(places, h >> 52) + QStringLiteral(" bis KW %1").arg((h >> 56) % 52 + 1))
                .arg((h >> 28) % 256));
        SetColumn(*bar, "Spalte1", QStringLiteral("%1.%2.%3").arg(l + 1).arg(row).arg((h >> 36) % 97));
        SetColumn(*bar, "Spalte6", QString::number((h >> 4) % 250000));
        SetColumn(*bar, "Spalte9", firm);
        bar->SetTotalAmount(double((h >> 6) % 1000000) / 10.0);
        if (n % 20 == 7)
            AddNote(*bar, bar->StartDate,
                    QStringLiteral("%1 an %2 mit %3 abstimmen\r\nvor Beginn %4 prüfen")
                        .arg(work, part, firm, pick(places, h >> 48)),
                    pick(firms, h >> 60), bar->EndDate);
        RightText(*bar, QStringLiteral("%1 %2").arg(part).arg((h >> 14) % 10000));
        if (groupBar) {
            groupOf[l] = groups.size();
            groups.emplace_back(bar, std::vector<TKX_BarNode *>());
            continue;
        }
        if (tree.grouped)
            groups[groupOf[l]].second.push_back(bar);
        const int j = int(tree.members.size());
        tree.members.push_back(bar);
        if (j == 0)
            continue;
        // Mostly end-start; start-start, end-end and start-end links among them, some with a wait.
        static const std::array<TKX_LinkType, 10> types = {ltEndStart,   ltEndStart,   ltEndStart, ltEndStart,
                                                           ltEndStart,   ltEndStart,   ltStartStart,
                                                           ltStartStart, ltEndEnd,     ltStartEnd};
        const TKX_LinkType type = types[size_t((h >> 18) % types.size())];
        const int wait = (h >> 22) % 4 == 0 ? int((h >> 26) % 3) + 1 : 0;
        Link(tree.members[size_t((j - 1) / 2)], bar, type, wait);
    }
    for (const auto &[group, members] : groups)
        if (!members.empty())
            MakeGroup(group, members);
    document.Recalculate(true);
    return CountPlan(document, messages);
}

bool Save(TKX_BarDocument &document, const QString &path, QString *error)
{
    // The plan header carries what every plan the program saves has beside its bars: the
    // working times of the week (taken from the calendar when it is attached).
    TKX_PlanHeader header;
    document.SetPlanHeader(&header);
    const bool saved = TKX_PlanFileWriter(document).SaveToFile(path, error);
    document.SetPlanHeader(nullptr);
    return saved;
}

} // namespace ExamplePlans
