#pragma once

#include "document/annotations/plan_annotations.h"
#include "document/planfile/plan_file_reader.h"

#include "../support/link_test_fixture.h"
#include "common/test_support.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/profil_def.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// What the plan file tests share: a document with the test profile's columns and a plan of
// two layers that uses every kind of bar and link.
namespace planfiletest
{

// A column of the link kind added at the end of the profile.
inline void AddColumn(TKX_BarDocument &document, const char *name, int link)
{
    TKX_NewColumn column;
    column.Name = QString::fromUtf8(name);
    column.Position = -1;
    column.Length = 10;
    column.Link = link;
    column.Caption = false;
    column.AutoSize = true;
    document.Profile().AddField(column);
}

// The columns of the test profile: activity, start, end, duration and a free text.
inline void AddColumns(TKX_BarDocument &document)
{
    const auto add = [&document](const char *name, int link) { AddColumn(document, name, link); };
    add("Vorgang", 13);
    add("Anfang", 1);
    add("Ende", 2);
    add("Dauer", 3);
    add("Bemerkung", 0);
}

inline std::unique_ptr<TKX_BarDocument> NewDocument()
{
    auto document = std::make_unique<TKX_BarDocument>();
    document->Calendar().SetWeekend(71);
    AddColumns(*document);
    document->LinkScheduler().InstallServices();
    return document;
}

struct LinkRow {
    int from, to, layer;
    TKX_LinkType type;
    int wait;
    TKX_DurationType durationType;
    bool operator==(const LinkRow &) const = default;
};

inline std::vector<LinkRow> LinkRows(const TKX_BarDocument &document)
{
    std::vector<LinkRow> rows;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars())
            for (const TKX_LinkNode *link : bar->OutLinks)
                rows.push_back({link->FromBar->Row, link->ToBar->Row, layer->Index(), link->LinkType, link->WaitTime,
                                link->DurationType});
    return rows;
}

inline QString ValueText(const TKX_BarNode &bar, const char *column)
{
    const TKX_CalendarField *field = bar.FieldValues().FindByName(QString::fromLatin1(column));
    return field ? field->PlainText() : QString();
}

} // namespace planfiletest

class PlanFileTest : public LinkFixture
{
protected:
    PlanFileTest() { planfiletest::AddColumns(m_document); }

    // A plan of two layers: a group with two children, a milestone, an undated entry, a bar with
    // umlauts and line breaks in its texts, links of every type with gaps, and a second layer.
    void BuildPlan()
    {
        m_document.Title = QString::fromUtf8("Rohbau Müller / Bauteil Ä");
        m_document.Comment = QStringLiteral("Zeile 1\r\nZeile 2");
        m_document.ProjectLeader = QString::fromUtf8("Jörg Weiß");
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));

        TKX_BarNode *group = NewBar(Start(3, 4), 10);
        TKX_BarNode *a = NewBar(Start(3, 4), 3);
        TKX_BarNode *b = NewBar(Start(3, 11), 2);
        a->SetParentBar(group);
        b->SetParentBar(group);
        group->SetBarStyle(bkGroup);
        group->SetActivityText(QString::fromUtf8("Gründung"));
        a->SetActivityText(QString::fromUtf8("Schalung für Wände – Öl"));
        b->SetActivityText(QStringLiteral("Bewehrung"));
        TKX_BarNode *c = NewBar(Start(3, 18), 5);
        c->SetActivityText(QString::fromUtf8("Decke über EG"));
        c->StoreCoordinationText(QStringLiteral("K\\1\r\nB"));
        c->DurationType = TKX_DurationType::CalendarDays;
        TKX_BarNode *m = NewMilestone(Start(4, 2), true);
        m->SetActivityText(QStringLiteral("Rohbau fertig"));
        TKX_BarNode *d = NewBar(Start(4, 8), 4);
        TKX_BarNode *undated = Bars().AddBar();
        undated->SetRow(++m_rows);
        undated->Kind = bkUndated;
        undated->SetActivityText(QStringLiteral("Ortfeuerwehr anrufen"));

        Layer().Name = QStringLiteral("Soll");
        Layer().ForeignKeys << QStringLiteral("FREMD=1");

        Settled(a, b, ltEndStart)->SetWaitTime(3);
        Settled(b, c, ltStartStart)->SetWaitTime(4);
        Settled(c, m, ltEndEnd)->SetWaitTime(2);
        Settled(m, d, ltStartEnd);
        TKX_BarNode *e = NewBar(Start(4, 22), 2);
        Settled(d, e, ltEndStart)->SetWaitTime(-1);

        TKX_CalendarLayer *second = m_document.Layers().AddItem();
        second->Name = QStringLiteral("Ist");
        TKX_BarNode *x = second->Bars().AddBar();
        x->SetRow(2);
        x->Duration = 2;
        x->SetStartDate(Start(3, 5));
        TKX_BarNode *y = second->Bars().AddBar();
        y->SetRow(4);
        y->Duration = 1;
        y->SetStartDate(Start(3, 12));
        TKX_LinkNode::Create(x, y, ltEndStart, 255, true)->SetWaitTime(1);
        m_document.Layers().GetItem(0)->GetRow(3)->SetOwnSettings(true);
        m_document.Layers().GetItem(0)->GetRow(3)->SetColor(0x00FF00);
        // The plan as a load leaves it, so that what was built and what was read compare.
        m_document.Recalculate(true);
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/planfile-XXXXXX")};
};

