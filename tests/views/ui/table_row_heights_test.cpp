#include "table_fixture.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/field_list.h"
#include "foundation/conversion_helpers.h"
#include "views/ui/chart_row_map.h"

namespace
{

// A print form's columns: copies of the profile columns named, held by the form or not.
std::unique_ptr<TKX_FieldList> PrintColumns(const TKX_ProfilDef &profile, const QStringList &names, bool inForm)
{
    auto list = std::make_unique<TKX_FieldList>();
    for (const QString &name : names) {
        auto column = std::make_unique<TKX_ProfilField>(list.get());
        column->Assign(*profile.FindByName(name));
        column->SetInForm(inForm);
        list->AddField(std::move(column));
    }
    return list;
}

class RowHeights : public TableCoupling
{
protected:
    // A bar in row 1 whose note (formatted text) has three lines of 10 point text.
    TKX_BarNode *BarWithNote()
    {
        TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
        bar->FieldValues().FindByDisplayName(QStringLiteral("Notiz"))->SetValue(
            MakeFontTag(QStringLiteral("Bewehrung\r\nSchalung\r\nBeton"), QStringLiteral("Arial"), 10, 0, 0));
        Rebuild();
        return bar;
    }

    // 150 rows of the first layer with notes of many heights (and with the second layer shown,
    // a bar of its own in every third row there), fitted one by one and in batches of several
    // sizes: the heights of every shown layer's rows, bars and table rows must agree.
    void ExpectBatchesFitAsOneByOne(bool secondLayerShown)
    {
        Layer(1).SetVisible(secondLayerShown);
        m_document.SetRowCount(150);
        static const QStringList notes = {QStringLiteral("Bewehrung"),
                                          QStringLiteral("Bewehrung Schalung Beton Nachbehandlung"),
                                          QStringLiteral("Fußbodenheizungsverteilerschrank"),
                                          QString(),
                                          QStringLiteral("Öl\r\nWasser\r\nStrom"),
                                          QStringLiteral("W W W W W W W W W W W W")};
        for (int r = 1; r <= 150; ++r) {
            TKX_BarNode *bar = Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4) + r % 20, 1 + r % 4);
            const QString note = notes[r % notes.size()];
            if (!note.isEmpty())
                bar->FieldValues()
                    .FindByDisplayName(QStringLiteral("Notiz"))
                    ->SetValue(MakeFontTag(note + QString::number(r), QStringLiteral("Arial"), 8 + 2 * (r % 4), 0,
                                           r % 3 == 0 ? 1 : 0));
            if (secondLayerShown && r % 3 == 0)
                NewBar(1, r, Day(3, 4) + r % 10, 2);
        }
        auto forgetMeasures = [this] {
            const QFont font = m_grid.font();
            QFont other = font;
            other.setPointSize(font.pointSize() + 1);
            m_grid.setFont(other);
            m_grid.setFont(font);
        };
        auto heights = [this, secondLayerShown] {
            QStringList lines;
            for (int layer = 0; layer <= (secondLayerShown ? 1 : 0); ++layer) {
                for (int r = 1; r <= m_document.RowCount(); ++r) {
                    const TKX_CalendarRow *row = Layer(layer).GetRow(r);
                    const TKX_BarNode *bar = row->HasBars() ? row->GetMainBar() : nullptr;
                    const int t = m_chart.Rows().GridRowOf(r, layer);
                    lines << QStringLiteral("%1/%2: %3 %4 %5 %6")
                                 .arg(layer)
                                 .arg(r)
                                 .arg(row->Height())
                                 .arg(m_grid.RowHeights(t))
                                 .arg(bar ? bar->RtfHeight : -1)
                                 .arg(bar ? int(bar->MergedHeight) : -1);
                }
            }
            return lines;
        };
        // The first rebuild makes the notes formatted text, as a plan file holds them.
        Coupling().MeasuredRowsPerBatch = 0;
        Rebuild();
        forgetMeasures();
        Rebuild();
        const QStringList oneByOne = heights();
        int higher = 0;
        for (int r = 1; r <= 150; ++r)
            higher += Layer(0).GetRow(r)->Height() > Layer(0).ActRowHeight() ? 1 : 0;
        EXPECT_GT(higher, 60) << "the notes decide many rows' heights";

        for (size_t batch : {size_t(7), size_t(64), size_t(2048)}) {
            forgetMeasures();
            Coupling().MeasuredRowsPerBatch = batch;
            Rebuild();
            EXPECT_EQ(heights(), oneByOne) << batch << " rows per batch";
        }
    }
};

TEST_F(RowHeights, TheMeasuringEditTakesTheHeightItAsksForOnlyWhileItMeasures)
{
    BarWithNote();
    const int height = Coupling().MeasureRowHeight(Layer(0).GetRow(1), false);
    const int requested = Coupling().MeasureEditRequestedHeight();
    EXPECT_GT(requested, 30) << "three lines";
    EXPECT_EQ(Coupling().MeasureEditHeight(), requested + 5);
    EXPECT_EQ(height, requested + 8);

    // A resize request outside a measurement changes nothing.
    Coupling().MeasureEditResize(1, 500);
    EXPECT_EQ(Coupling().MeasureEditHeight(), requested + 5);
}

TEST_F(RowHeights, AnEmptyFormattedCellAsksNoHeight)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    EXPECT_EQ(Coupling().MeasureRowHeight(Layer(0).GetRow(1), false), Layer(0).ActRowHeight());
    EXPECT_EQ(Coupling().MeasureEditHeight(), 0);
}

TEST_F(RowHeights, APrintFormMeasuresTheColumnsItPrints)
{
    TKX_BarNode *bar = BarWithNote();
    TKX_ProfilDef &profile = m_document.Profile();
    profile.FindByName(QStringLiteral("Notiz"))->SetVisible(false);
    TKX_CalendarRow *row = Layer(0).GetRow(1);
    const int act = Layer(0).ActRowHeight();
    // The table does not show the note: the chart measures no note.
    ASSERT_GE(act, Coupling().MeasureRowHeight(row, false));

    // The form prints it, as formatted text.
    const auto printed = PrintColumns(profile, {QStringLiteral("Notiz")}, true);
    const int measured = Coupling().MeasureRowHeight(row, printed.get(), true, false);
    EXPECT_EQ(measured, Coupling().MeasureEditRequestedHeight() + 8);
    EXPECT_GT(measured, act + 20);
    EXPECT_EQ(bar->RtfHeight, measured) << "kept for the rows measured from the stored height";
    EXPECT_EQ(Coupling().MeasureRowHeight(row, printed.get(), true, true), measured);

    // Without a form's columns the print flag changes nothing.
    EXPECT_EQ(Coupling().MeasureRowHeight(row, nullptr, true, false), Coupling().MeasureRowHeight(row, false));
    // A column of the list that the form does not hold is measured as plain text: one line.
    const auto listed = PrintColumns(profile, {QStringLiteral("Notiz")}, false);
    EXPECT_LT(Coupling().MeasureRowHeight(row, listed.get(), true, false), measured);
}

} // namespace

// Unless the rows take the height of the highest of their layers, rows are fitted in batches
// behind the writing of their cells, their formatted texts measured on other threads meanwhile:
// every row, bar and table row comes out as high as when each row is fitted as soon as it is
// written, with one layer shown and with a second one whose rows hold bars of their own.
TEST_F(RowHeights, RowsFittedInBatchesAreAsHighAsRowsFittedOneByOne)
{
    ExpectBatchesFitAsOneByOne(false);
}

TEST_F(RowHeights, RowsOfTwoShownLayersFittedInBatchesAreAsHighAsRowsFittedOneByOne)
{
    ExpectBatchesFitAsOneByOne(true);
}

// The shown texts of formatted values stored as read are made on other threads a batch of rows
// ahead of the writing of their cells: every cell and every value's texts come out as when each
// value makes its texts as the table reads it.
TEST_F(RowHeights, FormattedTextsMadeAheadShowWhatTheValuesMakeThemselves)
{
    Layer(1).SetVisible(false);
    m_document.SetRowCount(150);
    const QString header = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}|\\f0\\fs%1 ");
    std::vector<TKX_CalendarField *> notes;
    for (int r = 1; r <= 150; ++r) {
        TKX_BarNode *bar = Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4) + r % 20, 1 + r % 4);
        notes.push_back(bar->FieldValues().FindByDisplayName(QStringLiteral("Notiz")));
    }
    auto store = [&] {
        for (int r = 1; r <= 150; ++r) {
            const QString text = r % 4 == 0   ? QStringLiteral(" \\par}")
                                 : r % 4 == 1 ? QStringLiteral("Bewehrung %1\\par Schalung\\~Beton\\par}").arg(r)
                                              : QStringLiteral("Stra\\'dfe %1\\line Ecke\\par|}").arg(r);
            notes[r - 1]->SetStoredValue(header.arg(12 + 4 * (r % 3)) + text);
        }
    };
    auto shown = [&] {
        QStringList lines;
        const int col = Coupling().ColumnOfCaption(QStringLiteral("Notiz"));
        for (int r = 1; r <= 150; ++r) {
            const int t = m_chart.Rows().GridRowOf(r, 0);
            lines << QStringLiteral("%1: %2 | %3 | %4 | %5 | %6")
                         .arg(r)
                         .arg(m_grid.AllCells(col, t), notes[r - 1]->PlainText(), notes[r - 1]->RichText())
                         .arg(m_grid.RowHeights(t))
                         .arg(Layer(0).GetRow(r)->Height());
        }
        return lines;
    };
    Coupling().MeasuredRowsPerBatch = 0;
    store();
    Rebuild();
    const QStringList themselves = shown();
    EXPECT_TRUE(themselves[1].contains(QStringLiteral("Straße 2 Ecke | Straße 2\r\nEcke"))) << themselves[1].toStdString();
    for (size_t batch : {size_t(64), size_t(100), size_t(2048)}) {
        store();
        Coupling().MeasuredRowsPerBatch = batch;
        Rebuild();
        EXPECT_EQ(shown(), themselves) << batch << " rows per batch";
    }
}
