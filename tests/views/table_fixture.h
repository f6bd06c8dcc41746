#pragma once

#include "chart_fixture.h"

#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node_list.h"
#include "platform/ui/grid_inplace_edit.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// Data types of profile columns.
inline constexpr int kText = 0;
inline constexpr int kInteger = 1;
inline constexpr int kNumber = 2;
inline constexpr int kDate = 3;
inline constexpr int kFormatted = 6;

// A real chart with its real table beside it, bound to the fixture's document, whose profile has
// the columns Vorgang (activity), Beginn, Ende, Dauer, Kosten and Notiz (formatted text).
class TableCoupling : public ChartFixture
{
protected:
    TableCoupling()
    {
        AddColumn(QStringLiteral("Vorgang"), blkActivity, kText, 30);
        AddColumn(QStringLiteral("Beginn"), blkStartDate, kDate);
        AddColumn(QStringLiteral("Ende"), blkEndDate, kDate);
        AddColumn(QStringLiteral("Dauer"), blkDuration, kInteger);
        AddColumn(QStringLiteral("Kosten"), blkCosts, kNumber);
        AddColumn(QStringLiteral("Notiz"), 0, kFormatted, 20);
        // Both layers of a new plan show, so every document row has two table rows.
        Layer(1).SetVisible(true);
        Coupling().SetCalendarFont(m_chart.CalendarFontText);
        m_grid.resize(500, 400);
        m_grid.show();
        m_grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_grid));
        m_chart.SetAdvStringGrid(&m_grid);
    }

    ~TableCoupling() override { m_chart.SetAdvStringGrid(nullptr); }

    TKX_ProfilField *AddColumn(const QString &name, int link, int dataType, int length = 10)
    {
        TKX_ProfilField *column = m_document.Profile().AddField(
            {.Name = name, .Position = -1, .DataType = dataType, .Length = length, .Link = link, .AutoSize = true});
        column->SetDisplayLength(length);
        return column;
    }

    TKX_TableCoupling &Coupling() { return m_chart.TableCoupling(); }

    // Columns and rows rebuilt as after loading a plan.
    void Rebuild()
    {
        Coupling().UpdateColumns();
        Coupling().UpdateGridRows();
        m_document.Layers().UpdateRowOffsets();
    }

    TKX_BarNode *Activity(int row, const QString &name, TDateTime start, int duration)
    {
        TKX_BarNode *bar = NewBar(0, row, start, duration);
        bar->SetActivityText(name);
        bar->Currency = QStringLiteral("EUR");
        return bar;
    }

    // Excavation (Monday 4 to Wednesday 6 March) and foundations (Thursday 7 to Monday 11 March,
    // over the holiday) in rows 1 and 2, the second following the first's end; every edit from
    // here on is an undo step.
    void LinkedPairWithUndo()
    {
        TKX_BarNode *first = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 3);
        TKX_BarNode *second = Activity(2, QStringLiteral("Fundamente"), Day(3, 7), 2);
        m_document.Links().CreateLink(first, second, ltEndStart, 0);
        m_document.SetUndoFolder(m_undoFolder.path());
        m_document.EnableUndo();
        Rebuild();
    }

    int Col(const char *caption) { return Coupling().ColumnOfCaption(QString::fromUtf8(caption)); }
    QString Cell(const char *caption, int gridRow) { return m_grid.AllCells(Col(caption), gridRow); }

    // Every visible row of every visible layer is as high in the table as in the chart and starts
    // at the same pixel; hidden rows have the height 0 in the table.
    void ExpectRowsLineUp()
    {
        m_document.Layers().UpdateRowOffsets();
        for (int r = 1; r <= m_document.RowCount(); ++r) {
            for (const auto &layer : m_document.Layers()) {
                if (!layer->Visible())
                    continue;
                const TKX_CalendarRow *row = layer->GetRow(r);
                const int t = m_chart.Rows().GridRowOf(r, layer->Index());
                if (!row->Visible()) {
                    EXPECT_EQ(m_grid.RowHeights(t), 0) << "row " << r << " layer " << layer->Index();
                    continue;
                }
                EXPECT_EQ(m_grid.RowHeights(t), row->Height()) << "row " << r << " layer " << layer->Index();
                EXPECT_EQ(m_grid.RowOffset(t), row->TopOffset) << "row " << r << " layer " << layer->Index();
            }
        }
    }

    // Makes a cell current, as a click would.
    void Focus(int col, int gridRow)
    {
        m_grid.setFocus();
        ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(col), gridRow));
    }

    // Key by key into whatever has the focus, as a user types: on the table the first key opens
    // the current cell's editor of its column's kind (a date or time picker takes the key too).
    static void Keys(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Types the text into a cell and presses Enter.
    void Type(int col, int gridRow, const QString &text)
    {
        Focus(col, gridRow);
        Keys(text);
        Press(Qt::Key_Return);
    }

    QTemporaryDir m_undoFolder;
    TKX_AdvStringGrid m_grid;
};
