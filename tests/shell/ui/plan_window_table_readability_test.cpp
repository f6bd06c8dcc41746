#include "plan_window_fixture.h"

#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "platform/ui/grid_inplace_edit.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>

namespace
{

// The building-shell example in the real window: every activity row of the working layer has
// the row of the target/actual layer below it (table rows 1, 3, 5 ... and 2, 4, 6 ...). Row 1 is
// the group "Baustelleneinrichtung" with its children in rows 2 to 7.
class PlanWindowTableReadabilityTest : public PlanWindowFixture
{
protected:
    TfrmPlan &Open()
    {
        TfrmPlan &window = OpenExamplePlan();
        QCoreApplication::processEvents();
        return window;
    }

    static int ColumnOfKind(TfrmPlan &window, int linkKind)
    {
        const TKX_ProfilDef &profile = window.BarDocument().Profile();
        for (int i = 0; i < profile.Count(); ++i)
            if (profile.GetField(i)->Link() == linkKind)
                return window.Chart().TableCoupling().TableColumnOf(*profile.GetField(i));
        return -1;
    }

    // The rows of the table's cell column col from y0 to y1 (table coordinates) that hold a
    // pixel darker than the cell's background: the rows the text was drawn in.
    static std::vector<int> InkedLines(const QImage &image, int x0, int x1, int y0, int y1)
    {
        std::vector<int> lines;
        for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    lines.push_back(y);
                    break;
                }
        return lines;
    }
};

} // namespace

// The target/actual row under an activity is low: its texts take a font small enough to stand
// whole in it, while the activity rows keep the table's font.
TEST_F(PlanWindowTableReadabilityTest, TheSubRowTextFitsItsRow)
{
    TfrmPlan &window = Open();
    TKX_AdvStringGrid &table = window.Table();
    const int activity = ColumnOfKind(window, 13);
    ASSERT_GT(activity, 0);
    ASSERT_EQ(window.BarDocument().Layers().GetVisibleCount(), 2);
    // Table row 4 is the target/actual row of "Bauzaun stellen".
    const int subRow = 4;
    ASSERT_FALSE(table.Cells(activity, subRow).isEmpty());
    const int height = table.RowHeights(subRow);
    EXPECT_EQ(height, 11);

    QFont subFont = table.font();
    QColor colour;
    QBrush brush;
    ASSERT_TRUE(table.OnGetCellColor);
    table.OnGetCellColor(subRow, activity, {}, brush, subFont, colour);
    EXPECT_LE(QFontMetrics(subFont).height(), height - 1);
    QFont activityFont = table.font();
    table.OnGetCellColor(3, activity, {}, brush, activityFont, colour);
    EXPECT_EQ(activityFont.pointSize(), table.font().pointSize());

    // The drawn text of the sub-row has ink in its upper and its lower part: not cut in half.
    table.SetTopRow(1);
    QCoreApplication::processEvents();
    const QImage image = table.grab().toImage();
    const QRect cell = table.CellRect(activity, subRow);
    ASSERT_FALSE(cell.isEmpty());
    const std::vector<int> lines =
        InkedLines(image, cell.left() + 1, cell.right() - 1, cell.top(), cell.bottom());
    ASSERT_FALSE(lines.empty());
    // The letters' baseline stands above the row's bottom line, with their descenders room too.
    EXPECT_LE(lines.back(), cell.bottom() - 1);
    EXPECT_GE(int(lines.size()), QFontMetrics(subFont).ascent() - 3);
}

// The "Nr." column shows each activity's outline number, as the fixed column does, also after
// an undo.
TEST_F(PlanWindowTableReadabilityTest, TheNumberColumnShowsTheOutlineNumbers)
{
    TfrmPlan &window = Open();
    TKX_AdvStringGrid &table = window.Table();
    const int number = ColumnOfKind(window, 43);
    ASSERT_GT(number, 0);
    EXPECT_EQ(table.Cells(number, 0), QStringLiteral("Nr."));
    const auto expectNumbers = [&] {
        const struct {
            int gridRow;
            const char *text;
        } cases[] = {{1, "1"}, {3, "1.1"}, {5, "1.2"}, {13, "1.6"}, {15, "2"}, {17, "2.1"}, {2, ""}, {4, ""}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.gridRow);
            EXPECT_EQ(table.Cells(number, c.gridRow), QString::fromUtf8(c.text));
            if (*c.text) {
                EXPECT_EQ(table.Cells(number, c.gridRow), table.Cells(0, c.gridRow));
            }
        }
    };
    expectNumbers();

    // A typed name and its undo: the numbers stand as before.
    const int activity = ColumnOfKind(window, 13);
    table.setFocus();
    table.FocusCell(activity, 3);
    for (const QChar c : QStringLiteral("Zaun")) // the first key opens the cell's editor
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    ASSERT_TRUE(table.EditorMode());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.BarDocument().Layers().GetItem(0)->GetRow(2)->GetMainBar()->GetActivityPlainText(),
              QStringLiteral("Zaun"));
    expectNumbers();
    m_window->Actions().Action(QLatin1String("acEditUndo"))->trigger();
    QCoreApplication::processEvents();
    expectNumbers();
}
