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

#include <QDir>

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
