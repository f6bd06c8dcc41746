#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_file.h"
#include "views/rtf_cell_codec.h"
#include "views/ui/adv_string_grid.h"

#include <QFontMetrics>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int kFormattedText = 6;

QStringList FormattedTextsOf(const QString &example)
{
    TKX_BarDocument document;
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    EXPECT_TRUE(TKX_PlanFile(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + example));
    QStringList texts;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars()) {
            const TKX_CalendarFieldList &values = bar->FieldValues();
            for (int i = 0; i < values.Count(); ++i)
                if (values.At(i)->GetDataType() == kFormattedText && TKX_BarDocument::IsRtfText(values.At(i)->GetText()))
                    texts << values.At(i)->GetText();
        }
    return texts;
}

} // namespace

// The table measures the examples' formatted texts once each; every measure equals that of a
// fresh layout of the text: the widest line (default margin), the height at a column's width
// (no margin) and the first word.
TEST(TableRichMeasures, TheExamplesTextsMeasureAsAFreshLayoutDoes)
{
    QStringList texts = FormattedTextsOf(QStringLiteral("rohbau-lindenstrasse.kvd"));
    texts << FormattedTextsOf(QStringLiteral("sige-kita-muehlbach.kvd"));
    ASSERT_GT(texts.size(), 60);
    const TKX_RtfCellCodec codec;
    TKX_AdvStringGrid grid;
    grid.SetRichTextCodec(&codec);
    grid.SetColCount(3);
    grid.SetRowCount(int(texts.size()) + 1);
    int wrapped = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const QString &text = texts[i];
        grid.SetCells(2, i + 1, text);
        QTextDocument wide;
        wide.setDefaultFont(grid.font());
        codec.ToDocument(text, wide);
        EXPECT_EQ(grid.CellNeededWidth(2, i + 1), int(std::ceil(wide.idealWidth())) + 6) << i;
        for (int width : {20, 60, 120, 250, 600}) {
            QTextDocument narrow;
            narrow.setDefaultFont(grid.font());
            narrow.setDocumentMargin(0);
            codec.ToDocument(text, narrow);
            narrow.setTextWidth(width);
            const int height = int(std::ceil(narrow.size().height()));
            EXPECT_EQ(grid.RichTextHeight(text, width), height) << i << " at " << width;
            if (height > grid.RichTextHeight(text, 600))
                ++wrapped;
        }
        const QString word = codec.PlainText(text).section(u' ', 0, 0, QString::SectionSkipEmpty);
        EXPECT_EQ(grid.FirstWordWidth(2, i + 1), QFontMetrics(grid.font()).horizontalAdvance(word) + 5) << i;
    }
    EXPECT_GT(wrapped, 50);
}
