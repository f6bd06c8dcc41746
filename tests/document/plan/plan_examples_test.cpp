#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_file.h"
#include "document/scheduling/link_node.h"
#include "foundation/text_codec.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace
{

struct Example {
    const char *file;
    int bars;
    int notes;
    int layers;
};

} // namespace

// The sample plans shipped in examples/ load without a single loading error, with the data
// folder the program installs.
TEST(PlanExamplesTest, EveryShippedExampleLoadsWithoutLoadingErrors)
{
    const QDir examples(QStringLiteral(KORVINA_SOURCE_DIR "/examples"));
    const QString data = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
    const Example expected[] = {
        {"rohbau-lindenstrasse.kvd", 62, 3, 3}, // target, target/actual and actual layer
        {"sige-kita-muehlbach.kvd", 13, 2, 2},
        {"generiert-10000.kvd", 10000, 1000, 2},
    };
    ASSERT_EQ(examples.entryList({QStringLiteral("*.kvd")}, QDir::Files).size(), qsizetype(std::size(expected)));
    for (const Example &example : expected) {
        SCOPED_TRACE(example.file);
        TKX_BarDocument document;
        document.SetDataFolder(data);
        ASSERT_TRUE(TKX_PlanFile(document).LoadFromFile(examples.filePath(QString::fromLatin1(example.file))));
        for (int i = 0; i < document.LoadingErrors().Count(); ++i)
            ADD_FAILURE() << document.LoadingErrors().GetItem(i)->Text.toStdString();
        int bars = 0;
        std::set<int> linkTypes;
        int notes = 0;
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars()) {
                ++bars;
                notes += bar->NoteList().Count();
                for (const TKX_LinkNode *link : bar->OutLinks)
                    linkTypes.insert(int(link->LinkType));
            }
        EXPECT_EQ(bars, example.bars);
        EXPECT_EQ(notes, example.notes);
        EXPECT_EQ(document.Layers().Count(), example.layers);
        EXPECT_FALSE(linkTypes.empty());
        if (QLatin1String(example.file).startsWith(QLatin1String("rohbau"))) {
            EXPECT_EQ(linkTypes, (std::set<int>{int(ltEndStart), int(ltStartStart), int(ltEndEnd), int(ltStartEnd)}));
            EXPECT_EQ(document.Annotations().Shapes().Count(), 1);
        }
    }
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
                            section.startsWith(QLatin1String("[BARTEXT")) || section == QLatin1String("[LINKTABELLE]");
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
        TKX_PlanFile(document).ReadPlanText(planText);
        EXPECT_EQ(document.LoadingErrors().Count(), 0);
        return TKX_PlanFile(document).WritePlanBytes(QString::fromLatin1(TKX_PlanFile::kPlanType), false);
    };
    const QByteArray expected = load(text);
    EXPECT_EQ(expected.count("\r\n[Item"), 62);
    EXPECT_TRUE(load(respelled) == expected);
}
