#include "plan_window_fixture.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QFile>

namespace {

// Plans written by another installation of the program, opened in the window and saved without
// a change, keep every line but those a save works out anew: the computer's name, the table's
// column widths and row heights as this screen measures them, the span of the bars, the
// settings file's name as it is found in the data folder and the link table's frame.
class OutsidePlanSaveTest : public PlanWindowFixture
{
protected:
    static bool WorkedOut(const QByteArray &line)
    {
        static const char *const keys[] = {"Computer=", "Breite", "DTProjektVon=", "ProjektVon=", "DTProjektBis=",
                                           "ProjektBis=", "ActRowHeight=", "ZeileHoch=", "VisPLayForHe=",
                                           "BalkenHightRTF=", "Height=", "SETTINGFILE="};
        for (const char *key : keys)
            if (line.startsWith(key))
                return true;
        return line.isEmpty() || line == "[LinkTabelle]";
    }

    static QList<QByteArray> KeptLines(const QByteArray &bytes)
    {
        QList<QByteArray> kept;
        for (const QByteArray &line : bytes.split('\n')) {
            const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
            if (!WorkedOut(text))
                kept << text;
        }
        return kept;
    }

    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
};

} // namespace

TEST_F(OutsidePlanSaveTest, AnUnchangedSaveKeepsEveryLineItDoesNotWorkOut)
{
    TfrmHaupt &main = Start();
    const QString source = QStringLiteral(KORVINA_SOURCE_DIR "/tests/data/loaded-plans/");
    // The plans' profile and calendar are looked for in the program's data folder.
    for (const char *name : {"BAUPLAN.KVF", "BAU_NRW.CAL"})
        ASSERT_TRUE(QFile::copy(source + QLatin1String(name), ProgramPath(QStringLiteral("SysData/") + QLatin1String(name))));
    // Both plans hold empty values stored as their font tag alone, formatted activity texts
    // followed by their tag, more rows than the default row count and the tree display's flag.
    for (const char *name : {"undated-entry.kvd", "milestone-on-fixed.kvd"}) {
        SCOPED_TRACE(name);
        const QString file = m_plans + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(source + QLatin1String(name), file));
        const QByteArray original = Bytes(file);
        main.OpenDocumentFile(file);
        Settle();
        ASSERT_NE(main.CurrentPlanForm(), nullptr);
        // Saved under another name, so that the unchanged plan is written.
        m_saveName = m_plans + QStringLiteral("/gespeichert-") + QLatin1String(name);
        m_saveFilter = 1;
        main.acFileSaveAs->trigger();
        Settle();
        const QByteArray saved = Bytes(m_saveName);
        const QList<QByteArray> before = KeptLines(original);
        const QList<QByteArray> after = KeptLines(saved);
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i].toStdString(), before[i].toStdString()) << "line " << i;
        EXPECT_TRUE(saved.contains("\r\nShowTreeView=1\r\n"));
        main.acFileClose->trigger();
        Settle();
    }
}

// The tree display's flag comes with the plan and goes back into it.
TEST_F(OutsidePlanSaveTest, TheTreeDisplayFollowsThePlan)
{
    TfrmHaupt &main = Start();
    const QString source = QStringLiteral(KORVINA_SOURCE_DIR "/tests/data/loaded-plans/");
    // The plans' profile and calendar are looked for in the program's data folder.
    for (const char *name : {"BAUPLAN.KVF", "BAU_NRW.CAL"})
        ASSERT_TRUE(QFile::copy(source + QLatin1String(name), ProgramPath(QStringLiteral("SysData/") + QLatin1String(name))));
    QByteArray plan = Bytes(source + QStringLiteral("milestone-on-fixed.kvd"));
    ASSERT_TRUE(plan.contains("\r\nShowTreeView=1\r\n"));
    plan.replace("\r\nShowTreeView=1\r\n", "\r\nShowTreeView=0\r\n");
    const QString file = m_plans + QStringLiteral("/ohne-baum.kvd");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(plan);
    out.close();
    main.OpenDocumentFile(file);
    Settle();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Chart().TableCoupling().TreeDisplay);
    m_saveName = m_plans + QStringLiteral("/ohne-baum-2.kvd");
    m_saveFilter = 1;
    main.acFileSaveAs->trigger();
    Settle();
    EXPECT_TRUE(Bytes(m_saveName).contains("\r\nShowTreeView=0\r\n"));
}
