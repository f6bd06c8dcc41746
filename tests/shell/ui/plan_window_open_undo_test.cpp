// A plan opened in its window has its rows measured with this computer's fonts: the first undo
// after an edit gives back the plan as it was shown, and a plan saved and opened again is
// written back unchanged.
#include "plan_window_edit_fixture.h"

#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_storage.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

class PlanWindowOpenUndoTest : public PlanWindowEditFixture
{
protected:
    // The working layer's row height and every row's height.
    static QString Heights(TfrmPlan &window)
    {
        TKX_CalendarLayer &layer = Working(window);
        QStringList heights{QString::number(layer.ActRowHeight())};
        for (int r = 1; r <= layer.GetRowCount(); ++r)
            heights << QString::number(layer.GetRow(r)->Height());
        return heights.join(QLatin1Char(' '));
    }
    static QString Uniform(int layerHeight, int rowHeight, int rows)
    {
        return QString::number(layerHeight) + QString(QStringLiteral(" %1")).arg(rowHeight).repeated(rows);
    }
    // The activity cell of the table's third row (as its formatted text).
    static QString Cell(TfrmPlan &window) { return window.Table().AllCells(2, 3); }
    static QByteArray Bytes(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    QString SaveAs(TfrmHaupt &main, const QString &name)
    {
        m_saveName = m_plans + QLatin1Char('/') + name;
        m_saveFilter = 1;
        main.acFileSaveAs->trigger();
        EXPECT_TRUE(QFile::exists(m_saveName));
        return m_saveName;
    }
};

// The example's file says 22 pixels a row; the test fonts need 23. The plan is shown with 23,
// and undoing the first edit gives 23 again, the edit undone.
TEST_F(PlanWindowOpenUndoTest, TheFirstUndoGivesBackThePlanAsShownNotAsRead)
{
    const QByteArray file = Bytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    ASSERT_TRUE(file.contains("\r\nActRowHeight=22\r\n"));
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int rows = Working(window).GetRowCount();
    ASSERT_GT(rows, 100);
    const QString shown = Heights(window);
    ASSERT_EQ(shown, Uniform(23, 23, rows));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.UndoPosition(), 0);
    const QString before = Cell(window);

    Type(window, 2, 3, QStringLiteral("Baustelle einrichten (neu)"));
    ASSERT_TRUE(Cell(window).contains(QStringLiteral("Baustelle einrichten (neu)")));
    ASSERT_EQ(document.UndoPosition(), 1);
    Trigger("acEditUndo");
    EXPECT_EQ(Cell(window), before);
    EXPECT_EQ(Heights(window), shown);
    Trigger("acEditRedo");
    EXPECT_TRUE(Cell(window).contains(QStringLiteral("Baustelle einrichten (neu)")));
    EXPECT_EQ(Heights(window), shown);
}

// The baseline of a plan shown with other heights than its file gives is read back whole as
// the plan was shown: every byte of the plan as written is the same after each undo to it, also
// after a redo and after a second edit undone in turn.
TEST_F(PlanWindowOpenUndoTest, UndoToTheFirstSnapshotGivesThePlanAsShownByteForByte)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    ASSERT_EQ(Heights(window).section(QLatin1Char(' '), 0, 0), QStringLiteral("23"));
    const auto written = [&document] {
        return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
    };
    const QByteArray shown = written();
    ASSERT_TRUE(shown.contains("\r\nActRowHeight=23\r\n"));

    Type(window, 2, 3, QStringLiteral("Baustelle einrichten (neu)"));
    const QByteArray edited = written();
    ASSERT_NE(edited, shown);
    Trigger("acEditUndo");
    EXPECT_EQ(written(), shown);
    Trigger("acEditRedo");
    EXPECT_EQ(written(), edited);
    Type(window, 2, 5, QStringLiteral("Aushub"));
    Trigger("acEditUndo");
    EXPECT_EQ(written(), edited);
    Trigger("acEditUndo");
    EXPECT_EQ(written(), shown);
    EXPECT_EQ(document.UndoPosition(), 0);
}

// Saved, it holds the rows as shown; opened again nothing is measured anew, the first undo gives
// that file's plan, and saving it again writes the same bytes.
TEST_F(PlanWindowOpenUndoTest, APlanSavedAndOpenedAgainIsWrittenBackByteForByte)
{
    TfrmPlan &first = Open();
    const int rows = Working(first).GetRowCount();
    TfrmHaupt &main = *m_window;
    const QString saved = SaveAs(main, QStringLiteral("gemessen.kvd"));
    const QByteArray bytes = Bytes(saved);
    EXPECT_TRUE(bytes.contains("\r\nActRowHeight=23\r\n"));
    main.MdiArea()->closeAllSubWindows();
    Settle();
    ASSERT_EQ(main.CurrentPlanForm(), nullptr);

    main.OpenDocumentFile(saved);
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Heights(*window), Uniform(23, 23, rows));
    const QString again = SaveAs(main, QStringLiteral("nochmal.kvd"));
    EXPECT_EQ(Bytes(again), bytes);

    const QString before = Cell(*window);
    Type(*window, 2, 3, QStringLiteral("Aushub"));
    Trigger("acEditUndo");
    EXPECT_EQ(Cell(*window), before);
    EXPECT_EQ(Heights(*window), Uniform(23, 23, rows));
}

// A plan that names no active layer is worked on in its first layer: opened, its bar's row is
// as high as the layer's other rows, and saved with Speichern, closed, opened again and saved
// again, both saves hold the same bytes.
TEST_F(PlanWindowOpenUndoTest, APlanNamingNoActiveLayerIsWrittenTheSameAtEachSave)
{
    TfrmHaupt &main = Start();
    const QString file = m_plans + QStringLiteral("/ohne-aktiven-layer.kvd");
    {
        QFile f(file);
        const QByteArray plan = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                                "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\n\r\n"
                                "[Layer0]\r\nName=Bau\r\n\r\n"
                                "[Item3_0]\r\nInit=1\r\nSpalte1=Zweiter\r\nBalkenVom=06.03.2024\r\n"
                                "BalkenBis=06.03.2024\r\n\r\n[LinkTabelle]\r\n\r\n";
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(plan) == plan.size());
    }
    QByteArray saves[2];
    for (QByteArray &saved : saves) {
        // The hints the plan brings are answered with OK.
        m_hintAnswers = {1, 1, 1, 1};
        main.OpenDocumentFile(file);
        TfrmPlan *window = main.CurrentPlanForm();
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        TKX_CalendarLayer &layer = Working(*window);
        EXPECT_TRUE(layer.Active());
        ASSERT_TRUE(layer.GetRow(3)->HasBars());
        EXPECT_EQ(layer.GetRow(3)->Height(), layer.ActRowHeight());
        EXPECT_EQ(layer.GetRow(3)->Height(), layer.GetRow(2)->Height());
        main.acFileSave->trigger();
        saved = Bytes(file);
        main.MdiArea()->closeAllSubWindows();
        Settle();
        ASSERT_EQ(main.CurrentPlanForm(), nullptr);
    }
    ASSERT_TRUE(saves[0].contains("\r\nACTIVELAYER=0\r\n"));
    EXPECT_EQ(saves[1].toStdString(), saves[0].toStdString());
}

} // namespace
