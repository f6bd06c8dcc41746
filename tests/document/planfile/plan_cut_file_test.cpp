#include "loaded_plans.h"
#include "plan_round_trip_fixture.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/shape_list.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/note_list.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"
#include "document/styles/legend_item.h"
#include "document/styles/legend_list.h"
#include "document/timespace/time_space_list.h"

#include <QFile>

#include <algorithm>

// A plan file cut at a line end, the way a copy that broke off or a full disk leaves it: the
// program's own writer ends a plan only in a few places (the link table's empty line, the
// legend's, a whole picture), so a file that ends anywhere else has lost its rest and opens
// read-only with loading error 13, in versions 1.0, 2.0 and 3.0. The cuts that cannot be told
// from a whole plan are listed by the line they end with.

using namespace planroundtrip;

namespace
{

const std::pair<int, QString> kDamage{
    lecReadOnly,
    QString::fromUtf8("FILE;Die Datei ist unvollständig oder beschädigt und kann somit nur betrachtet werden!")};

// The lines of the bytes (each without its CR LF); the bytes end with a line break.
QList<QByteArray> LinesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

// The bytes of the first count lines.
QByteArray FirstLines(const QList<QByteArray> &lines, qsizetype count)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < count; ++i)
        bytes += lines[i] + "\r\n";
    return bytes;
}

// The number of the first line at or after from that equals the text; -1 when none does.
qsizetype LineOf(const QList<QByteArray> &lines, const QByteArray &text, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i] == text)
            return i;
    return -1;
}

} // namespace

class PlanCutFileTest : public PlanOpeningTest
{
protected:
    // The fixture's plan with every section the writer writes: layers with their own row
    // settings, bars with notes and bar texts, column and row bookmarks, a shape, a label with
    // its leader line, an address, a section of another program that the plan keeps, links, a
    // legend and two pictures.
    void BuildEverySection()
    {
        BuildPlan();
        TKX_BarNode &first = *Layer().GetRow(2)->GetMainBar();
        auto note = std::make_unique<TKX_Note>();
        note->SetText(QStringLiteral("Schalung prüfen"));
        first.NoteList().AddNote(std::move(note));
        first.BarTexts().FindByPosition(3)->SetValue(QStringLiteral("Müller"));
        m_document.ColBookMarks().AddBookmark(QStringLiteral("Abnahme"), 0xFF, Day(3, 12), Day(3, 12), false);
        m_document.RowBookMarks().AddBookmark(QStringLiteral("Gründung"), 1, 3, 0xFF00, false);
        m_document.Annotations().Shapes().AddShape(QStringLiteral("Baugrube"), 2, 3, Day(3, 5), Day(3, 9), true,
                                                   bsCross, 255);
        TKX_Label *label = m_document.Annotations().Labels().AddLabelWithValues(
            QStringLiteral("Kran"), 4, 4, Day(3, 6), Day(3, 6), true, bsSolid, 0xCCFFFF);
        m_document.Annotations().LabelLinks().AddLink(label, &first, 0, 0, 0, 0, 0);
        TAS_EnterpriseAddress company;
        company.Name = QStringLiteral("Bau Schäfer GmbH");
        m_document.AddressList().AddEnterpriseAddress(&company, first.Serial());
        m_document.KeptSectionsBeforeLinks = {QStringLiteral("[Zukunft]"), QStringLiteral("A=1"), QString()};
        for (const auto &[text, colour] : {std::pair{"Rohbau", 255}, {"Ausbau", 65280}}) {
            auto entry = std::make_unique<TLegendItem>();
            entry->Text = QLatin1String(text);
            entry->SetColor(colour);
            m_document.Legend().AddItem(entry);
        }
        for (const char *title : {"Logo", "Bauherr"}) {
            auto picture = std::make_unique<TKX_GraphicItem>();
            picture->SetTitle(QLatin1String(title));
            picture->SetFileName(QLatin1String(title) + QStringLiteral(".png"));
            picture->SetWidth(20);
            m_document.Annotations().Pictures().AddItem(std::move(picture));
        }
    }

    // Reads the bytes as the program reads a plan file it opens: whether they read as a whole
    // plan (true) or as one that was cut short, which opens read-only with loading error 13 (see
    // PlanOpeningTest.APlanCutShortIsReportedAsDamagedAndOpensReadOnly and the files below).
    bool ReadsWhole(const QByteArray &bytes)
    {
        auto document = LoadingDocument();
        if (!m_dataFolder.isEmpty())
            document->SetDataFolder(m_dataFolder);
        TKX_PlanFileReader reader(*document);
        reader.ReadPlanBytes(bytes);
        return !reader.CutShort();
    }

    // Every cut at a line end from the line numbered from on: the numbers of the lines that the
    // cuts which read as a whole plan end with.
    std::vector<qsizetype> WholeCuts(const QByteArray &whole, qsizetype from)
    {
        EXPECT_TRUE(ReadsWhole(whole));
        const QList<QByteArray> lines = LinesOf(whole);
        std::vector<qsizetype> cuts;
        for (qsizetype count = std::max<qsizetype>(from, 1); count < lines.size(); ++count)
            if (ReadsWhole(FirstLines(lines, count)))
                cuts.push_back(count);
        return cuts;
    }

    QString m_dataFolder;
};

// Every cut of a plan with every section at a line end reads as cut short,
// in versions 3.0, 2.0 and 1.0, except where a whole plan may end too: right after the link
// table's empty line (a plan without legend and pictures), right after the legend's (a plan
// without pictures), after a whole picture but the last, and, in 3.0, after the empty line that
// ends the section of another program (written as it was read).
TEST_F(PlanCutFileTest, EveryCutAtALineEndOpensReadOnlyUnlessAWholePlanEndsThere)
{
    BuildEverySection();
    const QByteArray version30 = TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    const QByteArray version20 = TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(kPlanType), true);
    QByteArray version10 = version20;
    version10.replace("\r\nVersion=2.0\r\n", "\r\nVersion=1.0\r\n");
    ASSERT_NE(version10, version20);
    for (const auto &[name, whole] : {std::pair{"3.0", version30}, {"2.0", version20}, {"1.0", version10}}) {
        SCOPED_TRACE(name);
        const QList<QByteArray> lines = LinesOf(whole);
        // Every section kind of the version is there.
        const QList<QByteArray> sections =
            whole == version30
                ? QList<QByteArray>{"[Layer", "[CalRow", "[Item", "[NOTIZ", "[BARTEXT", "[ColBook", "[RowBook",
                                    "[Shape", "[Label", "[LLabelLink", "[Zukunft]", "[AddressItems]",
                                    "[LinkTabelle]", "[Legende]", "[Grafik]"}
                : QList<QByteArray>{"[Item", "[NOTIZ", "[LinkTabelle]", "[Legende]", "[Grafik]"};
        for (const QByteArray &section : sections)
            EXPECT_TRUE(whole.contains("\r\n" + section)) << section.toStdString();
        // The line numbers (from 1) of the lines that the cuts a whole plan may end with end with.
        std::vector<qsizetype> expected;
        if (whole == version30)
            expected.push_back(LineOf(lines, "A=1") + 2);
        const qsizetype lastLink = std::find_if(lines.rbegin(), lines.rend(), [](const QByteArray &line) {
                                       return line.startsWith("LinkTyp");
                                   }).base() - lines.begin();
        expected.push_back(lastLink + 1);
        expected.push_back(LineOf(lines, "[Legende]") + 2 + 7 * 2 + 1);
        expected.push_back(LineOf(lines, "[Grafik]") + 1 + 11);
        ASSERT_EQ(lines.size(), LineOf(lines, "[Grafik]") + 1 + 11 * 2);
        ASSERT_TRUE(lines[expected[expected.size() - 3] - 1].isEmpty());
        ASSERT_TRUE(lines[expected[expected.size() - 2] - 1].isEmpty());
        ASSERT_TRUE(lines[expected.back() - 1].startsWith("GrafikGrayScale0="));
        EXPECT_EQ(WholeCuts(whole, 1), expected);
    }
}

// The sections of a time-space plan (the shipped example, as this program writes it): every
// cut at a line end from its time-space items on reads as cut short.
TEST_F(PlanCutFileTest, EveryCutOfATimeSpacePlanFromItsItemsOnOpensReadOnly)
{
    m_dataFolder = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
    auto example = LoadingDocument();
    example->SetDataFolder(m_dataFolder);
    ASSERT_EQ(example->LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/zeitwege-ortsumgehung.kvd")),
              lrLoaded);
    ASSERT_EQ(example->GetPlanType(), kTimeSpacePlanType);
    example->DeleteLockFile();
    const QByteArray whole = TKX_PlanFileWriter(*example).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    const QList<QByteArray> lines = LinesOf(whole);
    const qsizetype items = LineOf(lines, "[TimeSpaceItems]");
    ASSERT_GT(items, 0);
    ASSERT_GT(LineOf(lines, "[TimeSpaceCalendar]"), items);
    ASSERT_GT(LineOf(lines, "[LinkTabelle]"), items);
    EXPECT_EQ(WholeCuts(whole, items), std::vector<qsizetype>{});
}

// Plans of a building site cut at a line end, opened as a plan window opens them: each opens
// read-only with loading error 13 once, holds no lock, and has what was read before the cut.
TEST(PlanCutFilesOfABuildingSite, EachOpensReadOnlyWithWhatWasReadBeforeTheCut)
{
    const struct {
        const char *file;
        int bars;
        int links;
        int legendEntries;
    } files[] = {
        // Cut inside the link table, after the record of the second link (of six).
        {"cut-in-link-table.kvd", 10, 2, 0},
        // Cut right after a row's own settings ([CalRow3_0]): two bars, the link table lost.
        {"cut-after-row-settings.kvd", 2, 0, 0},
        // Cut inside the legend, after the first entry's TSShape key.
        {"cut-in-legend.kvd", 40, 20, 1},
        // A 2.0 plan cut inside the bar section of row 5: five bars, the link table lost.
        {"cut-v20-in-bar.kvd", 5, 0, 0},
    };
    loadedplans::PlanCopies copies;
    for (const auto &file : files) {
        SCOPED_TRACE(file.file);
        const QString path = copies.Path(QLatin1String(file.file));
        const auto document = loadedplans::Open(path);
        const QStringList errors = loadedplans::Errors(*document);
        EXPECT_EQ(errors.count(kDamage.second), 1) << errors.join(u'\n').toStdString();
        ASSERT_EQ(document->LoadingErrors().Count(), 1);
        EXPECT_EQ(document->LoadingErrors().GetItem(0)->Code, lecReadOnly);
        EXPECT_TRUE(document->IsReadOnly());
        EXPECT_FALSE(QFile::exists(TKX_PlanLockFile::LockFileName(path)));
        int bars = 0;
        int links = 0;
        for (const auto &layer : document->Layers())
            for (const auto &bar : layer->Bars()) {
                ++bars;
                links += int(bar->OutLinks.size());
            }
        EXPECT_EQ(bars, file.bars);
        EXPECT_EQ(links, file.links);
        EXPECT_EQ(document->Legend().Count(), file.legendEntries);
    }
}
