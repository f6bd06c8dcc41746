#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_node.h"
#include "foundation/text_codec.h"

#include "common/test_support.h"
#include "document/support/plan_consistency.h"
#include "plan_reading_seam.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace
{

struct Example {
    const char *file;
    int layers;
    // What the example tool built (outside the target/actual layer, which the file does not
    // hold): bars, links, groups, milestones, notes.
    planconsistency::Census made;
    // The computer the plan was saved on: the example tool's, or none for a plan the program
    // made on a machine without a name.
    const char *computer = "KORVINA";
};

const Example kExamples[] = {
    {"rohbau-lindenstrasse.kvd", 3, {75, 53, 9, 9, 3}}, // target, target/actual and actual layer
    {"sige-kita-muehlbach.kvd", 2, {13, 4, 1, 6, 2}},
    // the health-and-safety plan the transfer makes of it (its links and notes stay behind)
    {"SiGePlan sige-kita-muehlbach.kvd", 2, {13, 0, 1, 6, 0}, ""},
    {"generiert-10000.kvd", 2, {10000, 9000, 500, 0, 1000}},
    {"zeitwege-ortsumgehung.kvd", 2, {11, 5, 0, 0, 0}}, // a time-space plan with its items
};

QString ExamplePath(const char *file)
{
    return QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + QString::fromLatin1(file);
}

// A plan window's document on the computer that built the examples, with the data folder the
// program installs.
struct ExamplePlan : planconsistency::PlanWithHeader {
    explicit ExamplePlan(const char *computer = "KORVINA")
        : PlanWithHeader(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"))
    {
        document.ComputerName = QString::fromLatin1(computer);
    }
};

// Loads the bytes; every loading error fails the test.
void LoadExample(TKX_BarDocument &document, const QByteArray &bytes)
{
    TKX_PlanFileReader(document).ReadPlanBytes(bytes);
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        ADD_FAILURE() << document.LoadingErrors().GetItem(i)->Text.toStdString();
}

QByteArray SaveBytes(TKX_BarDocument &document)
{
    return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
}

class PlanExampleFileTest : public ::testing::TestWithParam<Example>
{
};

} // namespace

// The sample plans shipped in examples/ load without a single loading error and hold exactly
// what the example tool built: every link keeps its waiting time and every group spans its
// children.
TEST_P(PlanExampleFileTest, LoadsWhatTheToolBuiltConsistently)
{
    const Example &example = GetParam();
    const QByteArray bytes = testsupport::readFileBytes(ExamplePath(example.file));
    ASSERT_FALSE(bytes.isEmpty());
    ExamplePlan plan;
    TKX_BarDocument &document = plan.document;
    LoadExample(document, bytes);
    const planconsistency::Census census = planconsistency::Count(document);
    EXPECT_EQ(census.bars, example.made.bars);
    EXPECT_EQ(census.links, example.made.links);
    EXPECT_EQ(census.groups, example.made.groups);
    EXPECT_EQ(census.milestones, example.made.milestones);
    EXPECT_EQ(census.notes, example.made.notes);
    EXPECT_EQ(document.Layers().Count(), example.layers);
    // The layer window lists every layer by its caption: none is left without one.
    for (int i = 0; i < document.Layers().Count(); ++i)
        EXPECT_FALSE(document.Layers().GetItem(i)->Caption.isEmpty()) << "layer " << i;
    EXPECT_EQ(planconsistency::BrokenLinks(document).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(planconsistency::GroupsNotSpanning(document).join(QLatin1Char('\n')).toStdString(), "");
    if (QLatin1String(example.file).startsWith(QLatin1String("rohbau"))) {
        std::set<int> linkTypes;
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars())
                for (const TKX_LinkNode *link : bar->OutLinks)
                    linkTypes.insert(int(link->LinkType));
        EXPECT_EQ(linkTypes,
                  (std::set<int>{int(ltEndStart), int(ltStartStart), int(ltEndEnd), int(ltStartEnd)}));
        EXPECT_EQ(document.Annotations().Shapes().Count(), 1);
    }
    if (QLatin1String(example.file).startsWith(QLatin1String("zeitwege"))) {
        // Every bar has its item over the route of 6.4 km; the drainage runs back down it.
        const TKX_TimeSpaceList &items = document.TimeSpaceItems();
        EXPECT_EQ(items.Settings().HeaderItem().WayEnd(), 6.4);
        ASSERT_EQ(items.Count(), 11);
        for (int i = 0; i < items.Count(); ++i)
            EXPECT_NE(items.GetItem(i)->Bar(), nullptr) << i;
        EXPECT_EQ(items.GetItem(5)->Direction(), -1);
        EXPECT_EQ(items.GetItem(5)->WayStart(), 6.4);
        EXPECT_EQ(items.Settings().LabelSteps(), 5);
    }
}

// An example opened and saved unchanged gives its own bytes back, and so does the copy saved
// from that.
TEST_P(PlanExampleFileTest, SavesItsOwnBytesAfterLoading)
{
    const Example &example = GetParam();
    const QByteArray bytes = testsupport::readFileBytes(ExamplePath(example.file));
    ASSERT_FALSE(bytes.isEmpty());
    ExamplePlan first(example.computer);
    LoadExample(first.document, bytes);
    const QByteArray saved = SaveBytes(first.document);
    ExamplePlan second(example.computer);
    LoadExample(second.document, saved);
    EXPECT_TRUE(SaveBytes(second.document) == saved) << "the second save differs from the first";
    if (saved != bytes) {
        const QList<QByteArray> want = bytes.split('\n'), got = saved.split('\n');
        qsizetype line = 0;
        while (line < want.size() && line < got.size() && want[line] == got[line])
            ++line;
        ADD_FAILURE() << "the save differs from the file read at line " << line + 1 << ": read \""
                      << want.value(line).toStdString() << "\", saved \"" << got.value(line).toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, PlanExampleFileTest, ::testing::ValuesIn(kExamples),
    [](const ::testing::TestParamInfo<Example> &info) {
        return std::string(
            QString::fromLatin1(info.param.file).section(QLatin1Char('-'), 0, 0).remove(QLatin1Char(' ')).toLatin1());
    });

// Exactly the examples above are shipped.
TEST(PlanExamplesFolderTest, HoldsTheExamplesTested)
{
    const QDir examples(QStringLiteral(KORVINA_SOURCE_DIR "/examples"));
    EXPECT_EQ(examples.entryList({QStringLiteral("*.kvd")}, QDir::Files).size(),
              qsizetype(std::size(kExamples)));
}

namespace
{

// The plan's text with the keys of its bar, bar-text, note and link sections spelled otherwise:
// in lower case, and where folding allows it with the Kelvin sign for "k" and the long s for
// "s" (Qt compares both equal to the ASCII letters). Column keys stay as written.
QString RespelledKeys(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    QString section;
    for (QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            section = line.toUpper();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const bool folded = section.startsWith(QLatin1String("[ITEM")) ||
                            section.startsWith(QLatin1String("[BARTEXT")) ||
                            section == QLatin1String("[LINKTABELLE]");
        if (equals <= 0 || !(folded || section.startsWith(QLatin1String("[NOTIZ"))))
            continue;
        QString key = line.first(equals);
        if (key.startsWith(QLatin1String("Spalte")))
            continue;
        key = key.toLower();
        if (folded)
            key.replace(QLatin1Char('k'), QChar(0x212A)).replace(QLatin1Char('s'), QChar(0x017F));
        line = key + line.sliced(equals);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Keys are compared without regard to case, as Qt folds case: a plan whose keys are spelled
// otherwise loads as the plan itself, down to the bytes it saves.
TEST(PlanExamplesTest, KeysInAnyCaseLoadTheSamePlan)
{
    const QString data = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
    QFile file(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = DecodeWindows1252(file.readAll());
    const QString respelled = RespelledKeys(text);
    ASSERT_NE(respelled, text);
    ASSERT_TRUE(respelled.contains(QStringLiteral("dtbal\u212Aenvom")));
    const auto load = [&data](const QString &planText) {
        TKX_BarDocument document;
        document.SetDataFolder(data);
        ReadPlanText(document, planText);
        EXPECT_EQ(document.LoadingErrors().Count(), 0);
        return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    };
    const QByteArray expected = load(text);
    EXPECT_EQ(expected.count("\r\n[Item"), 75);
    EXPECT_TRUE(load(respelled) == expected);
}
