#include "plan_window_fixture.h"

#include "foundation/ui/flicker_free_paint_box.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <QGuiApplication>

namespace
{

// What the chart of a plan window showed while its document read a plan: the cursor at the
// start and at every step of the read, and how often the chart painted during the read and
// after it.
class PlanWindowBusyLoadTest : public PlanWindowFixture
{
protected:
    struct Seen {
        std::vector<int> cursors; // the override cursor's shape, -1 for none
        int paintsDuring = 0;
        int paintsAfter = 0;
        int result = 0;
    };

    static int CursorNow()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : -1;
    }

    Seen Load(TfrmPlan &window, const QString &fileName)
    {
        TKX_BarDocument &document = window.BarDocument();
        // Whatever the opening left to paint is painted first.
        QCoreApplication::processEvents();
        Seen seen;
        bool reading = false;
        const QMetaObject::Connection painted =
            QObject::connect(window.Chart().PaintBox(), &TFlickerFreePaintBox::OnPaint,
                             [&](QPainter &) { ++(reading ? seen.paintsDuring : seen.paintsAfter); });
        const auto before = document.OnBeforeLoad;
        const auto whileLoad = document.OnWhileLoad;
        document.OnBeforeLoad = [&](const QString &status, qint64 total) {
            seen.cursors.push_back(CursorNow());
            before(status, total);
        };
        document.OnWhileLoad = [&](qint64 done) {
            seen.cursors.push_back(CursorNow());
            // The window's progress bar paints; the chart does not.
            QCoreApplication::processEvents();
            whileLoad(done);
        };
        reading = true;
        seen.result = document.LoadFromFile(fileName);
        reading = false;
        EXPECT_EQ(CursorNow(), -1);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QObject::disconnect(painted);
        document.OnBeforeLoad = before;
        document.OnWhileLoad = whileLoad;
        return seen;
    }
};

} // namespace

// A plan read into an open window shows the busy cursor from the first to the last step of the
// read; the chart paints nothing while the rows are read and paints once afterwards.
TEST_F(PlanWindowBusyLoadTest, LoadingShowsTheBusyCursorAndPaintsTheChartOnceAfterIt)
{
    TfrmPlan &window = OpenExamplePlan();
    const QString plan = Example(QStringLiteral("sige-kita-muehlbach.kvd"));

    const Seen seen = Load(window, plan);
    EXPECT_EQ(seen.result, lrLoaded);
    ASSERT_GE(seen.cursors.size(), 3u);
    for (const int cursor : seen.cursors)
        EXPECT_EQ(cursor, int(Qt::WaitCursor));
    EXPECT_EQ(seen.paintsDuring, 0);
    EXPECT_EQ(seen.paintsAfter, 1);
    EXPECT_GT(window.Table().RowCount(), 1);
}

// A load that fails gives the cursor and the chart back all the same.
TEST_F(PlanWindowBusyLoadTest, AFailedLoadGivesTheCursorBackAndPaintsOnce)
{
    TfrmPlan &window = OpenExamplePlan();
    const QString foreign = m_plans + QStringLiteral("/fremd.kvd");
    ASSERT_TRUE(WriteTextFileLines(foreign, {QStringLiteral("kein Plan")}));

    const Seen seen = Load(window, foreign);
    EXPECT_EQ(seen.result, lrUnknownFormat);
    ASSERT_EQ(seen.cursors.size(), 1u);
    EXPECT_EQ(seen.cursors.front(), int(Qt::WaitCursor));
    EXPECT_EQ(seen.paintsDuring, 0);
    EXPECT_EQ(seen.paintsAfter, 1);
    // The chart paints again on request.
    window.Chart().Invalidate();
    int paints = 0;
    const auto painted = QObject::connect(window.Chart().PaintBox(), &TFlickerFreePaintBox::OnPaint,
                                          [&](QPainter &) { ++paints; });
    QCoreApplication::processEvents();
    QObject::disconnect(painted);
    EXPECT_EQ(paints, 1);
}

// Saving shows the busy cursor while the plan is written.
TEST_F(PlanWindowBusyLoadTest, SavingShowsTheBusyCursor)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    std::vector<int> cursors;
    const auto whileSave = document.OnWhileLoad;
    document.OnWhileLoad = [&](qint64 done) {
        cursors.push_back(CursorNow());
        whileSave(done);
    };
    EXPECT_EQ(document.SaveToFile(m_plans + QStringLiteral("/kopie.kvd")), TKX_SaveResult::Saved);
    document.OnWhileLoad = whileSave;
    ASSERT_FALSE(cursors.empty());
    for (const int cursor : cursors)
        EXPECT_EQ(cursor, int(Qt::WaitCursor));
    EXPECT_EQ(CursorNow(), -1);
}
