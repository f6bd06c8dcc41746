#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "views/rtf_cell_codec.h"
#include "views/ui/adv_string_grid.h"

#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int kFormattedText = 6;

QStringList FormattedTextsOf(const QString &example)
{
    TKX_BarDocument document;
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    EXPECT_TRUE(TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + example));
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

namespace
{

// Texts of several runs as plans from other programs hold them: a bold word, a second paragraph
// in another font and size, an underlined stretch, colours.
QStringList SeveralRunTexts()
{
    const QStringList works = {QStringLiteral("Aushub"), QStringLiteral("Fußbodenheizungsverteiler"),
                               QStringLiteral("Öl"), QStringLiteral("Betonage")};
    const QStringList places = {QStringLiteral("Achse A"), QStringLiteral("Nordflügel"), QStringLiteral("W"),
                                QStringLiteral("Technikzentrale")};
    QStringList texts;
    for (int n = 0; n < 32; ++n) {
        const QString work = works[n % works.size()];
        const QString place = places[(n / 4) % places.size()];
        texts << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}"
                                "{\\f1\\fnil Courier New;}}\r\n{\\colortbl ;\\red%4\\green64\\blue0;}\r\n"
                                "\\viewkind4\\uc1\\pard\\f0\\cf1\\fs%5\\b %1\\b0  %2\\par\r\n"
                                "\\f1\\fs14\\i %2, LV-Pos. %3\\i0\\par\r\n}\r\n")
                     .arg(work, place)
                     .arg(1000 + n * 37)
                     .arg(n * 8)
                     .arg(QList<int>{16, 18, 24}[n % 3]);
        texts << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
                                "{\\colortbl ;\\red0\\green%3\\blue128;}\r\n\\viewkind4\\uc1\\pard\\f0\\cf1\\fs16 "
                                "%1 \\ul %2 bis KW %3\\ulnone\\par\r\n}\r\n")
                     .arg(work, place)
                     .arg(n + 1);
    }
    return texts;
}

// Puts each text in a cell of its own and expects every measure the grid gives of it to equal
// that of a fresh layout of the text: the widest line (default margin), the height at a
// column's width (no margin) and the first word. Answers how many heights came out wrapped.
int ExpectMeasuresOfFreshLayouts(const QStringList &texts)
{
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
    return wrapped;
}

} // namespace

// The table measures the examples' formatted texts once each; every measure equals that of a
// fresh layout of the text.
TEST(TableRichMeasures, TheExamplesTextsMeasureAsAFreshLayoutDoes)
{
    QStringList texts = FormattedTextsOf(QStringLiteral("rohbau-lindenstrasse.kvd"));
    texts << FormattedTextsOf(QStringLiteral("sige-kita-muehlbach.kvd"));
    ASSERT_GT(texts.size(), 60);
    EXPECT_GT(ExpectMeasuresOfFreshLayouts(texts), 50);
}

// Texts of several runs as plans from other programs hold them measure as a fresh layout does
// too.
TEST(TableRichMeasures, TextsOfSeveralRunsMeasureAsAFreshLayoutDoes)
{
    const QStringList texts = SeveralRunTexts();
    EXPECT_GT(ExpectMeasuresOfFreshLayouts(texts), 30);
}

namespace
{

// Formatted texts of one run each, as the table writes them: short and long, in several sizes
// and styles, with words too long for a narrow column.
QStringList RunTexts(const TKX_RtfCellCodec &codec, const QFont &font)
{
    static const QStringList words = {
        QStringLiteral("Bewehrung"), QStringLiteral("Schalung"),
        QStringLiteral("Beton"),     QStringLiteral("Fußbodenheizungsverteiler"),
        QStringLiteral("Öl"),        QStringLiteral("W"),
        QStringLiteral("iii"),       QStringLiteral("Gerüst-Abnahme")};
    QStringList texts;
    for (int i = 0; i < 200; ++i) {
        QString plain;
        for (int w = 0; w <= i % 13; ++w)
            plain += (w > 0 ? QStringLiteral(" ") : QString()) + words[(i * 7 + w * 3) % words.size()];
        QTextDocument document;
        document.setDefaultFont(font);
        QTextCharFormat format;
        format.setFontPointSize(QList<int>{8, 10, 14}[i % 3]);
        format.setFontWeight(i % 4 == 1 ? QFont::Bold : QFont::Normal);
        format.setFontItalic(i % 5 == 2);
        QTextCursor(&document).insertText(plain + QString::number(i), format);
        texts << codec.FromDocument(document);
    }
    return texts;
}

// Every measure the grid gives of the texts, each text in a cell of its own.
QStringList MeasuresOf(TKX_AdvStringGrid &grid, const QStringList &texts)
{
    grid.SetColCount(2);
    grid.SetRowCount(int(texts.size()) + 1);
    QStringList measures;
    for (int i = 0; i < texts.size(); ++i) {
        grid.SetCells(1, i + 1, texts[i]);
        QString line = QStringLiteral("%1: %2 %3")
                           .arg(i)
                           .arg(grid.CellNeededWidth(1, i + 1))
                           .arg(grid.FirstWordWidth(1, i + 1));
        for (int width : {25, 90, 250, 1000})
            line += QStringLiteral(" %1").arg(grid.RichTextHeight(texts[i], width));
        measures << line;
    }
    return measures;
}

} // namespace

// Texts measured ahead on other threads measure exactly as texts measured when first asked for;
// a batch measured in a font the grid no longer has is dropped, and its texts are measured anew
// in the grid's font.
TEST(TableRichMeasures, TextsMeasuredAheadOnOtherThreadsMeasureAsOnTheSpot)
{
    const TKX_RtfCellCodec codec;
    TKX_AdvStringGrid onTheSpot;
    onTheSpot.SetRichTextCodec(&codec);
    QStringList texts = FormattedTextsOf(QStringLiteral("rohbau-lindenstrasse.kvd"));
    texts << RunTexts(codec, onTheSpot.font());
    texts << SeveralRunTexts();
    texts << texts.first();
    const QStringList expected = MeasuresOf(onTheSpot, texts);

    TKX_AdvStringGrid ahead;
    ahead.SetRichTextCodec(&codec);
    ahead.BeginRichMeasures(std::vector<QString>(texts.cbegin(), texts.cend()));
    const int kept = ahead.TakeRichMeasures();
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GE(kept, 264) << "the texts of one run and of several were measured ahead";
    }
    EXPECT_EQ(ahead.TakeRichMeasures(), 0) << "nothing left";
    EXPECT_EQ(MeasuresOf(ahead, texts), expected);
    // A batch of texts measured already, taken at once (the caller passing over what it has
    // kept), leaves every measure as it was, wrapped heights included.
    ahead.BeginRichMeasures(std::vector<QString>(texts.cbegin(), texts.cend()));
    EXPECT_EQ(ahead.TakeRichMeasures(), 0);
    EXPECT_EQ(MeasuresOf(ahead, texts), expected);

    TKX_AdvStringGrid larger;
    larger.SetRichTextCodec(&codec);
    QFont font = larger.font();
    font.setPointSize(font.pointSize() + 4);
    TKX_AdvStringGrid largerOnTheSpot;
    largerOnTheSpot.SetRichTextCodec(&codec);
    largerOnTheSpot.setFont(font);
    larger.BeginRichMeasures(std::vector<QString>(texts.cbegin(), texts.cend()));
    larger.setFont(font);
    EXPECT_EQ(larger.TakeRichMeasures(), 0);
    const QStringList inLargerFont = MeasuresOf(largerOnTheSpot, texts);
    EXPECT_NE(inLargerFont, expected);
    EXPECT_EQ(MeasuresOf(larger, texts), inLargerFont);
}
