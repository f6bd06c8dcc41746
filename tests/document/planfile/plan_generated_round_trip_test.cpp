#include "calendar/day_list.h"
#include "common/test_support.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_node.h"
#include "document/support/plan_consistency.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <vector>

namespace
{

const QString kDataFolder = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
constexpr int kBars = 1000;

// A clock that moves on by one second each time it is asked, so that serials differ without
// being searched for and the same build gives the same plan; in whole milliseconds, as the
// system clock's times are.
class GeneratedPlanClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return EncodeDate(2025, 2, 3) + double(m_seconds++) / 86400.0; }

private:
    mutable int m_seconds = 9 * 3600;
};

// A plan as a plan window holds it, with the data folder the program installs.
struct Plan : planconsistency::PlanWithHeader {
    Plan() : PlanWithHeader(kDataFolder) {}
};

QString RichText(const QString &bold, const QString &plain)
{
    QTextDocument edit;
    QTextCursor cursor(&edit);
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    cursor.insertText(bold, strong);
    cursor.insertText(QStringLiteral(" ") + plain, QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText(QString::fromUtf8("zweite Zeile mit Ümlaut"));
    QString rtf;
    TKX_BarDocument::GetRichEditPlainText(edit, rtf);
    return rtf;
}

void SetColumn(TKX_BarNode &bar, const char *column, const QString &value)
{
    TKX_CalendarField *field = bar.FieldValues().FindByName(QString::fromLatin1(column));
    ASSERT_NE(field, nullptr) << column;
    field->SetValue(value);
}

// A bar on the next row, made as the chart makes one.
TKX_BarNode *NewBar(TKX_BarDocument &document, int &row, TDateTime start, int duration)
{
    TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
    bar->SetRow(++row);
    const TKX_DayList &days = *document.DayList();
    TDateTime day = DateOf(start);
    while (!days.IsWorkingDay(day))
        day += 1;
    bar->SetStartDate(day + days.WorkStartMinute(day) / 1440.0);
    bar->SetDuration(duration);
    return bar;
}

// A plan of kBars bars in groups of ten: in each group a milestone, an undated entry, rich
// texts in both formatted columns, plain values with line breaks, notes, bar texts and links
// of all four types, made by the operations editing uses (links applied as drawn). Every tenth
// group holds a group (its fourth row) that holds another, whose first bar follows the group's
// milestone (third row) end to start without waiting time.
void BuildPlan(Plan &plan)
{
    TKX_BarDocument &d = plan.document;
    d.LoadProfile(QDir(kDataFolder).filePath(QStringLiteral("ZIVIZAV.KVF")));
    d.ProfileFile = QStringLiteral("ZIVIZAV.KVF");
    d.SetCalendarFile(QDir(kDataFolder).filePath(QStringLiteral("D_BW.cal")));
    d.SetCalendarFileValue(QStringLiteral("D_BW.cal"));
    d.SettingFile = QStringLiteral("BRENT.SET");
    d.ProjectActive = true;
    d.Title = QString::fromUtf8("Erzeugter Plan – Rundreise");
    d.ProjectLeader = QString::fromUtf8("Jörg Weiß");
    d.Comment = QStringLiteral("Zeile 1\r\nZeile 2");
    const TDateTime frameStart = EncodeDate(2025, 1, 1);
    const TDateTime frameEnd = EncodeDate(2026, 12, 31);
    d.SetProjectStart(frameStart);
    d.SetProjectEnd(frameEnd);
    d.BuildDayList(frameStart, frameEnd);
    d.SetRowCount(kBars);
    // The header takes the values of the document now that it has a title.
    d.SetPlanHeader(nullptr);
    d.SetPlanHeader(&plan.header);

    int row = 0;
    for (int g = 0; row < kBars; ++g) {
        const TDateTime start = frameStart + 14 + double((g % 40) * 7);
        TKX_BarNode *group = NewBar(d, row, start, 5);
        group->SetActivityText(QStringLiteral("Abschnitt %1").arg(g + 1));
        const bool nested = g % 10 == 4;
        std::vector<TKX_BarNode *> members;
        std::vector<TKX_BarNode *> rowsOfGroup; // the dated bars of the group's rows
        for (int j = 0; j < 9 && row < kBars; ++j) {
            TKX_BarNode *bar = nullptr;
            if (j == 8) {
                // Undated: no dates, no links.
                bar = d.Layers().GetItem(0)->Bars().AddBar();
                bar->SetRow(++row);
                bar->SetBarStyle(bkUndated);
                bar->SetActivityText(QStringLiteral("Nachricht %1").arg(row));
                continue;
            }
            // The milestone's successor in a nested group starts the day after the milestone.
            bar = NewBar(d, row, start + (nested && j == 5 ? 7 : j * 3), 1 + j % 4);
            if (j == (nested ? 2 : 7))
                bar->SetBarStyle(bkMilestone);
            if (j % 3 == 0)
                SetColumn(*bar, "Spalte2",
                          RichText(QStringLiteral("Vorgang %1").arg(row), QStringLiteral("fett")));
            else
                bar->SetActivityText(QStringLiteral("Vorgang %1").arg(row));
            if (j % 2 == 0)
                SetColumn(*bar, "Spalte10",
                          RichText(QStringLiteral("Hinweis"), QStringLiteral("%1").arg(row)));
            SetColumn(*bar, "Spalte9", QString::fromUtf8("Firma Müller %1").arg(row % 17));
            if (j == 1) {
                auto note = std::make_unique<TKX_Note>();
                note->SetDate(bar->StartDate);
                note->SetText(QStringLiteral("Notiz zu Zeile %1\r\nzweite Zeile").arg(row));
                note->SetTargetName(QStringLiteral("Bauleitung"));
                note->SetTargetDate(bar->EndDate);
                bar->NoteList().AddNote(std::move(note));
            }
            if (j == 2)
                if (TKX_BarText *text = bar->BarTexts().FindByPosition(3)) {
                    text->SetValue(QStringLiteral("Text %1").arg(row));
                    text->SetVisible(true);
                }
            rowsOfGroup.push_back(bar);
        }
        if (nested && rowsOfGroup.size() == 8) {
            // Rows 6 to 8 of the group (j 5 to 7) in the inner group of row 5, that alone in the
            // middle group of row 4; the others in the group.
            TKX_BarNode *middle = rowsOfGroup[3];
            TKX_BarNode *inner = rowsOfGroup[4];
            for (const size_t j : {5, 6, 7})
                ASSERT_TRUE(rowsOfGroup[j]->SetParentBar(inner));
            inner->SetBarStyle(bkGroup);
            ASSERT_TRUE(inner->SetParentBar(middle));
            middle->SetBarStyle(bkGroup);
            for (const size_t j : {0, 1, 2, 3})
                ASSERT_TRUE(rowsOfGroup[j]->SetParentBar(group));
            group->SetBarStyle(bkGroup);
            // Links between the bars that are no groups; the milestone's successor first in
            // the inner group.
            members = {rowsOfGroup[0], rowsOfGroup[1], rowsOfGroup[2], rowsOfGroup[5], rowsOfGroup[6], rowsOfGroup[7]};
            static constexpr TKX_LinkType kNestedTypes[] = {ltStartStart, ltEndStart, ltEndStart, ltStartStart, ltEndStart};
            for (size_t j = 1; j < members.size(); ++j) {
                // The milestone's successor stays the day after it, where the link holds.
                TKX_LinkNode *link = TKX_LinkNode::Create(members[j - 1], members[j], kNestedTypes[j - 1],
                                                          d.Layers().GetItem(0)->ColVerknuepfung, j == 3);
                ASSERT_NE(link, nullptr) << "row " << members[j]->Row;
            }
            continue;
        }
        members = rowsOfGroup;
        for (TKX_BarNode *member : members)
            member->SetParentBar(group);
        group->SetBarStyle(bkGroup);
        // One link into each dated member after the first, of every type in turn.
        static constexpr TKX_LinkType kTypes[] = {ltEndStart, ltStartStart, ltEndEnd, ltStartEnd};
        for (size_t j = 1; j < members.size(); ++j) {
            // The milestone follows its predecessor's end: the one reading of a link into a
            // milestone that does not depend on which of its sides is taken.
            const TKX_LinkType type = j + 1 == members.size() ? ltEndStart : kTypes[j % 4];
            TKX_LinkNode *link = TKX_LinkNode::Create(members[j - 1], members[j], type,
                                                      d.Layers().GetItem(0)->ColVerknuepfung, false);
            ASSERT_NE(link, nullptr) << "row " << members[j]->Row;
            if (j % 3 == 0)
                link->SetWaitTime(type == ltStartEnd ? 4 : 1);
        }
    }
    d.Recalculate(true);
}

QByteArray Save(TKX_BarDocument &document, bool version20)
{
    return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), version20);
}

// A version 1.0 file from a version 2.0 one: the same sections under version "1.0", with each
// bar's notes as the older note keys inside its bar section (date, time, text) in place of
// note sections.
QByteArray Version10(const QByteArray &version20)
{
    const QStringList lines = DecodeWindows1252(version20).split(QStringLiteral("\r\n"));
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line == QLatin1String("Version=2.0")) {
            out << QStringLiteral("Version=1.0");
            continue;
        }
        if (!line.startsWith(QLatin1String("[NOTIZ"), Qt::CaseInsensitive)) {
            out << line;
            continue;
        }
        // The bar section ends with an empty line: the note keys go before it.
        QString date;
        QString time;
        QString text;
        for (++i; i < lines.size() && !lines[i].isEmpty() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
            QString key = lines[i].section(QLatin1Char('='), 0, 0);
            key.remove(QRegularExpression(QStringLiteral("\\d+$")));
            const QString value = lines[i].section(QLatin1Char('='), 1);
            if (key.compare(QLatin1String("NotizDatum"), Qt::CaseInsensitive) == 0)
                date = value;
            else if (key.compare(QLatin1String("NotizZeit"), Qt::CaseInsensitive) == 0)
                time = value;
            else if (key.compare(QLatin1String("NotizText"), Qt::CaseInsensitive) == 0)
                text = value;
        }
        if (i < lines.size() && !lines[i].isEmpty())
            --i; // the next section begins at once
        qsizetype at = out.lastIndexOf(QString());
        if (at < 0)
            at = out.size();
        for (const QString &key : {QStringLiteral("NotizDatum=") + date, QStringLiteral("NotizZeit=") + time,
                                   QStringLiteral("NotizText=") + text})
            out.insert(at++, key);
    }
    return EncodeWindows1252(out.join(QStringLiteral("\r\n")));
}

// Loads the bytes into a new plan; every loading error fails the test.
void Load(Plan &plan, const QByteArray &bytes)
{
    TKX_PlanFileReader(plan.document).ReadPlanBytes(bytes);
    for (int i = 0; i < plan.document.LoadingErrors().Count(); ++i)
        ADD_FAILURE() << plan.document.LoadingErrors().GetItem(i)->Text.toStdString();
}

struct Generated {
    QByteArray v30;
    QByteArray v20;
    QByteArray v10;
    planconsistency::Census census;
};

const Generated &GeneratedPlan()
{
    static const Generated generated = [] {
        GeneratedPlanClock clock;
        TKX_ClockScope scope(&clock);
        Plan plan;
        BuildPlan(plan);
        Generated made;
        made.census = planconsistency::Count(plan.document);
        made.v30 = Save(plan.document, false);
        made.v20 = Save(plan.document, true);
        made.v10 = Version10(made.v20);
        return made;
    }();
    return generated;
}

} // namespace

// The plan built has what it is built to have, consistently: 100 groups of 10 bars with a
// milestone and an undated entry each, 10 of them with a group in a group in them, 680 links, a
// note and a bar text in every group, rich texts in both formatted columns.
TEST(PlanGeneratedRoundTripTest, BuildsAConsistentPlanOfEveryKind)
{
    GeneratedPlanClock clock;
    TKX_ClockScope scope(&clock);
    Plan plan;
    BuildPlan(plan);
    const planconsistency::Census census = planconsistency::Count(plan.document);
    EXPECT_EQ(census.bars, kBars);
    EXPECT_EQ(census.groups, 120);
    EXPECT_EQ(census.milestones, 100);
    EXPECT_EQ(census.links, 680);
    EXPECT_EQ(census.notes, 100);
    EXPECT_EQ(planconsistency::BrokenLinks(plan.document).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(planconsistency::GroupsNotSpanning(plan.document).join(QLatin1Char('\n')).toStdString(), "");
    const QByteArray &v30 = GeneratedPlan().v30;
    EXPECT_EQ(v30.count("\r\n[Item"), kBars);
    // Every activity cell is formatted text (the column's type), 300 of them with a bold part,
    // and so are the 400 remarks.
    EXPECT_EQ(v30.count("\r\nSpalte2={\\rtf"), kBars);
    EXPECT_EQ(v30.count("\r\nSpalte10={\\rtf"), 400);
    EXPECT_EQ(v30.count("\\b0 "), 300 + 400);
    EXPECT_EQ(v30.count("\r\nBalkenTyp=5\r\n"), 100);
    EXPECT_EQ(v30.count("\r\nBalkenValue0=Text "), 100);
    EXPECT_TRUE(v30.contains("\r\nARBEITSZEIT7="));
    // The older versions hold the bars too (formatted text as plain text), the 1.0 file its
    // notes inside the bar sections.
    EXPECT_EQ(GeneratedPlan().v20.count("\r\n[Item"), kBars);
    EXPECT_EQ(GeneratedPlan().v20.count("{\\rtf"), 0);
    EXPECT_TRUE(GeneratedPlan().v10.contains("\r\nVersion=1.0\r\n"));
    EXPECT_EQ(GeneratedPlan().v10.count("\r\nNotizDatum="), 100);
    EXPECT_EQ(GeneratedPlan().v10.count("\r\n[NOTIZ"), 0);
}

namespace
{

struct Version {
    const char *name;
    QByteArray Generated::*bytes;
};

class PlanGeneratedVersionTest : public ::testing::TestWithParam<Version>
{
};

} // namespace

// A plan read from any version and saved (3.0) gives the same bytes on its second save, and
// loses none of its bars, links, groups, milestones or notes.
TEST_P(PlanGeneratedVersionTest, SecondSaveGivesTheSameBytes)
{
    const Version &version = GetParam();
    const Generated &generated = GeneratedPlan();
    Plan first;
    Load(first, generated.*version.bytes);
    const planconsistency::Census census = planconsistency::Count(first.document);
    EXPECT_EQ(census.bars, generated.census.bars);
    EXPECT_EQ(census.links, generated.census.links);
    EXPECT_EQ(census.groups, generated.census.groups);
    EXPECT_EQ(census.milestones, generated.census.milestones);
    EXPECT_EQ(census.notes, generated.census.notes);
    // Every group spans its members as they stand after loading, also a group in a group.
    EXPECT_EQ(planconsistency::GroupsNotSpanning(first.document).join(QLatin1Char('\n')).toStdString(), "");
    const QByteArray saved = Save(first.document, false);
    Plan second;
    Load(second, saved);
    const QByteArray again = Save(second.document, false);
    EXPECT_TRUE(again == saved) << "the second save differs from the first";
    if (version.bytes == &Generated::v30) {
        EXPECT_TRUE(saved == generated.v30) << "the save differs from the file read";
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, PlanGeneratedVersionTest,
                         ::testing::Values(Version{"v30", &Generated::v30},
                                           Version{"v20", &Generated::v20},
                                           Version{"v10", &Generated::v10}),
                         [](const ::testing::TestParamInfo<Version> &info) {
                             return std::string(info.param.name);
                         });
