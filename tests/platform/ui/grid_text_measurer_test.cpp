#include "platform/ui/grid_text_measurer.h"

#include "platform/grid_rich_text_codec.h"
#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTextDocument>

#include <string>
#include <vector>

namespace
{

// Formatted texts marked by a leading '#': one run of plain words in the default font.
class RunCodec : public TKX_GridRichTextCodec
{
public:
    bool IsRichText(const QString &text) const override { return text.startsWith(u'#'); }
    void ToDocument(const QString &text, QTextDocument &document) const override
    {
        document.setPlainText(PlainText(text));
    }
    QString PlainText(const QString &text) const override { return IsRichText(text) ? text.mid(1) : text; }
    bool SingleRun(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const override
    {
        if (!IsRichText(text) || text.size() < 2 || text.contains(u'\n'))
            return false;
        run.Font = defaultFont;
        run.Paragraphs = QStringList{text.mid(1)};
        run.Plain = text.mid(1);
        return true;
    }
};

std::vector<QString> Texts()
{
    std::vector<QString> texts;
    for (int i = 0; i < 400; ++i)
        texts.push_back(i % 9 == 4    ? QStringLiteral("plain %1").arg(i)
                        : i % 10 == 7 ? QStringLiteral("#Vorgang %1\nAbschnitt %2 bis %3").arg(i).arg(i % 7).arg(i * 3)
                                      : QStringLiteral("#Vorgang %1 Rohbau Achse %2 bis %3").arg(i).arg(i % 7).arg(i * 3));
    texts.push_back(QStringLiteral("#Zeile 1\nZeile 2"));
    texts.push_back(texts.front());
    return texts;
}

// Every measure of a text, as the grid asks for them.
std::vector<std::string> MeasuresOf(TKX_GridTextMeasurer &measurer, const std::vector<QString> &texts,
                                    const QFont &font)
{
    std::vector<std::string> measures;
    const QFontMetrics metrics(font);
    for (const QString &text : texts) {
        if (!measurer.IsRich(text)) {
            measures.push_back(std::to_string(measurer.KeptPlainWidth(text)));
            continue;
        }
        const TKX_GridTextMeasurer::RichMeasure &measure = measurer.MeasureRich(text);
        std::string line = std::to_string(measure.IdealWidth) + " " + std::to_string(measure.Height) + " " +
                           std::to_string(measurer.RichFirstWordWidth(text, metrics));
        for (int width : {30, 120, 2000})
            line += " " + std::to_string(measurer.RichTextHeight(text, width));
        measures.push_back(line);
    }
    return measures;
}

// Texts measured ahead on several threads measure as texts measured on the spot; on a pool
// without helpers nothing is measured ahead and the measures are the same.
TEST(GridTextMeasurer, MeasuresAheadOnOneThreadAndOnSeveralAsOnTheSpot)
{
    const RunCodec codec;
    const QFont font = QApplication::font();
    const std::vector<QString> texts = Texts();
    TKX_WorkPool alone(0);
    TKX_GridTextMeasurer onTheSpot([] { return qsizetype(65536); });
    onTheSpot.SetFont(font);
    onTheSpot.SetCodec(&codec);
    onTheSpot.SetPool(alone);
    const std::vector<std::string> expected = MeasuresOf(onTheSpot, texts, font);
    ASSERT_EQ(expected.size(), texts.size());

    struct Case {
        int helpers;
        int kept;
    };
    // 400 texts, 44 of them plain, 36 of two lines, and two more: one of two lines, one twice: 357
    // formatted texts measured ahead, 320 of them without a document.
    for (const Case &c : {Case{0, 0}, Case{1, 357}, Case{3, 357}}) {
        SCOPED_TRACE(std::to_string(c.helpers) + " helpers");
        TKX_WorkPool pool(c.helpers);
        TKX_GridTextMeasurer ahead([] { return qsizetype(65536); });
        ahead.SetFont(font);
        ahead.SetCodec(&codec);
        ahead.SetPool(pool);
        ahead.BeginRichMeasures(texts);
        EXPECT_EQ(ahead.TakeRichMeasures(), c.kept);
        EXPECT_EQ(ahead.TakeRichMeasures(), 0) << "nothing left";
        EXPECT_EQ(MeasuresOf(ahead, texts, font), expected);
    }
}

// A batch measured in a font the measurer no longer has is dropped.
TEST(GridTextMeasurer, ABatchInAnotherFontIsDropped)
{
    const RunCodec codec;
    TKX_WorkPool pool(2);
    TKX_GridTextMeasurer measurer([] { return qsizetype(65536); });
    QFont font = QApplication::font();
    measurer.SetFont(font);
    measurer.SetCodec(&codec);
    measurer.SetPool(pool);
    measurer.BeginRichMeasures(Texts());
    font.setPointSize(font.pointSize() + 4);
    measurer.SetFont(font);
    EXPECT_EQ(measurer.TakeRichMeasures(), 0);
}

// A long column's widest plain text is the same on one thread and on several; formatted rows
// are handed back in order.
TEST(GridTextMeasurer, WidestPlainTextOnOneThreadAndOnSeveral)
{
    const RunCodec codec;
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    std::vector<QString> column;
    for (int row = 0; row < 9000; ++row)
        column.push_back(row % 1000 == 7 ? QStringLiteral("#formatted") : QString::number(row));
    column[6543] = QStringLiteral("1.2.3.4.5.6.7.8.9.10");
    const int expectedWidth = metrics.horizontalAdvance(column[6543]);
    for (int helpers : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        TKX_WorkPool pool(helpers);
        TKX_GridTextMeasurer measurer([] { return qsizetype(65536); });
        measurer.SetFont(font);
        measurer.SetCodec(&codec);
        measurer.SetPool(pool);
        std::vector<int> formattedRows;
        const int widest = measurer.WidestPlainText(
            int(column.size()), [&](int row) { return row == 8999 ? nullptr : &column[size_t(row)]; }, font,
            formattedRows);
        EXPECT_EQ(widest, expectedWidth);
        EXPECT_EQ(formattedRows, (std::vector<int>{7, 1007, 2007, 3007, 4007, 5007, 6007, 7007, 8007}));
    }
}

} // namespace
