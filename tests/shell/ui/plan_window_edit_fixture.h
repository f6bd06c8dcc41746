#pragma once

#include "plan_window_fixture.h"

#include "calendar/day_list.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "foundation/ui/ph_scroll_box.h"
#include "platform/ui/grid_inplace_edit.h"
#include "platform/ui/grid_rich_edit.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QTimeEdit>

// The building-shell example as a planner edits it in the real window: the table interleaves
// the active layer's rows (table rows 1, 3, 5 ...) with the rows of a second layer below them.
// Row 1 is the group "Baustelleneinrichtung" (03.03.-25.03.2025), row 2 "Bauzaun stellen"
// (03.03.-04.03.), row 3 "Baustrom und Bauwasser" (05.03.-07.03., after row 2), row 7
// "Baustelleneinrichtung abgenommen"; row 51 is the first empty row.
class PlanWindowEditFixture : public PlanWindowFixture
{
protected:
    TfrmPlan &Open()
    {
        TfrmPlan &window = OpenExamplePlan();
        QCoreApplication::processEvents();
        return window;
    }

    static int ColumnOf(TfrmPlan &window, int linkKind)
    {
        const TKX_ProfilDef &profile = window.BarDocument().Profile();
        for (int i = 0; i < profile.Count(); ++i)
            if (profile.GetField(i)->Link() == linkKind)
                return window.Chart().TableCoupling().TableColumnOf(*profile.GetField(i));
        return -1;
    }

    static TKX_CalendarLayer &Working(TfrmPlan &window) { return *window.BarDocument().Layers().GetItem(0); }

    static QString NameAt(TfrmPlan &window, int row)
    {
        const TKX_BarNode *bar = Working(window).GetRow(row)->GetMainBar();
        return bar ? bar->GetActivityPlainText() : QString();
    }

    // Types into a cell as a user does: key by key over the old text (the first key opens the
    // editor of the column's kind), then Enter.
    static void Type(TfrmPlan &window, int column, int gridRow, const QString &text)
    {
        TKX_AdvStringGrid &table = window.Table();
        table.setFocus();
        table.FocusCell(column, gridRow);
        for (const QChar c : text)
            QTest::keyClicks(OpenEditor(table), QString(c));
        ASSERT_TRUE(table.EditorMode());
        QTest::keyClick(OpenEditor(table), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The table's open editor; the table itself while none is open.
    static QWidget *OpenEditor(TKX_AdvStringGrid &table)
    {
        for (QWidget *editor : {static_cast<QWidget *>(table.InplaceEditor()),
                                static_cast<QWidget *>(table.InplaceRichEditor()),
                                static_cast<QWidget *>(table.DateEditor()), static_cast<QWidget *>(table.TimeEditor())})
            if (editor->isVisible())
                return editor;
        return &table;
    }

    // Draws a bar in the chart from the day first to the day last in an empty row, brought
    // into view first.
    static void Draw(TfrmPlan &window, int row, TDateTime first, TDateTime last)
    {
        TKX_BarDocument &document = window.BarDocument();
        TKX_BarCalendar &chart = window.Chart();
        window.Table().SetTopRow(document.GridRowOf(row, 0));
        QCoreApplication::processEvents();
        const TKX_CalendarRow &target = *Working(window).GetRow(row);
        const int y = target.TopOffset - chart.TopRowOffset() + target.Height() / 2;
        const auto x = [&](TDateTime day) {
            return document.DayList()->DateToPixel(false, day) - chart.HorizontalScrollPosition() + 5;
        };
        QWidget *box = chart.PaintBox();
        ASSERT_GT(y, 0);
        ASSERT_LT(y, box->height());
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(x(first), y));
        QTest::mouseMove(box, QPoint(x(first) + 10, y));
        QTest::mouseMove(box, QPoint(x(last), y));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(x(last), y));
        QCoreApplication::processEvents();
    }

    QAction *Action(const char *name) const { return m_window->Actions().Action(QLatin1String(name)); }

    void Trigger(const char *name) const
    {
        Action(name)->trigger();
        QCoreApplication::processEvents();
    }
};
