#pragma once

#include "../shell_fixture.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_storage.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The real main window of a program installed in a temporary folder with the shipped system
// data, its temporary and project folders there too, and scripted dialogs for the plan roads.
class PlanWindowFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        const QDir data(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        for (const QString &name : data.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), ProgramPath(QStringLiteral("SysData/") + name)));
        m_plans = m_root + QStringLiteral("/Projekte");
        m_temp = m_root + QStringLiteral("/tmp");
        QDir().mkpath(m_plans);
        QDir().mkpath(m_temp);
        ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                       {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                                        QStringLiteral("Temp=") + m_temp, QStringLiteral("StdProject=") + m_plans}));
        // The user's cache, where the undo snapshots go, is the test's own too.
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", (m_root + QStringLiteral("/cache")).toLocal8Bit());
    }

    void TearDown() override
    {
        m_window.reset();
        m_state.reset();
        qputenv("XDG_CACHE_HOME", m_savedCache);
        ShellFixture::TearDown();
    }

    // The folder of the undo snapshots' session folders.
    QString UndoRoot() const { return m_root + QStringLiteral("/cache/korvina3/undo"); }

    TfrmHaupt &Start(const QStringList &userSettings = {})
    {
        if (!userSettings.isEmpty()) {
            QDir().mkpath(ProgramPath(QStringLiteral("Lokal")));
            EXPECT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("Lokal/korvina3.INI")), userSettings));
        }
        m_state = std::make_unique<TKX_ProgramState>();
        m_window = std::make_unique<TfrmHaupt>(*m_state, QStringList{});
        // A first start fills the screen; the plan tests work on a window of a known size.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
        m_window->resize(1280, 800);
        TKX_PlanDialogs &dialogs = m_window->PlanDialogs;
        dialogs.LoadingHints = [this](QWidget *, TKX_BarDocument &document, int &modalResult) {
            std::vector<int> codes;
            for (int i = 0; i < document.LoadingErrors().Count(); ++i)
                codes.push_back(document.LoadingErrors().GetItem(i)->Code);
            m_hintCodes.push_back(codes);
            if (codes.empty() || m_hintAnswers.empty())
                return false;
            modalResult = m_hintAnswers.front();
            m_hintAnswers.pop_front();
            return modalResult != 2;
        };
        dialogs.SaveFileName = [this](QWidget *, const QString &, const QString &, const QString &, int &filter) {
            filter = m_saveFilter;
            return m_saveName;
        };
        m_window->show();
        m_window->FormShow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->SetStartActionsEnabled(true);
        return *m_window;
    }

    // A copy of a shipped example in the project folder.
    QString Example(const QString &name) const
    {
        const QString target = m_plans + QLatin1Char('/') + name;
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + name, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // Starts the program and opens a copy of the building-shell example; its window.
    TfrmPlan &OpenExamplePlan()
    {
        TfrmHaupt &main = Start();
        main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
        TfrmPlan *window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The new-plan dialog answers with a plan from start to end on the standard profile and
    // settings file.
    static void AnswerNewPlan(TfrmHaupt &main, const QDate &start, const QDate &end)
    {
        main.PlanDialogs.NewPlan = [start, end](QWidget *, const TKX_PlanHeader *, bool,
                                                TKX_PlanHeader &header) {
            header.SetStartDate(QDateToDateTime(start));
            header.SetEndDate(QDateToDateTime(end));
            header.SetProfileFile(QStringLiteral("ZIVIZAV.KVF"));
            header.SetSettingFile(QStringLiteral("BRENT.SET"));
            return true;
        };
    }

    // A plan from start to end made with the new-plan road and filled by fill, saved as file,
    // closed and opened again as a user opens a plan; the window that shows it.
    TfrmPlan *OpenMadePlan(TfrmHaupt &main, const QDate &start, const QDate &end, const QString &file,
                           const std::function<void(TKX_BarDocument &)> &fill)
    {
        AnswerNewPlan(main, start, end);
        main.acFileNew->trigger();
        TfrmPlan *created = main.CurrentPlanForm();
        EXPECT_NE(created, nullptr);
        if (!created)
            return nullptr;
        fill(created->BarDocument());
        EXPECT_EQ(created->BarDocument().SaveToFile(file), TKX_SaveResult::Saved);
        const int others = WindowCount() - 1;
        qobject_cast<QMdiSubWindow *>(created->parentWidget())->close();
        Settle();
        main.OpenDocumentFile(file);
        EXPECT_EQ(WindowCount(), others + 1);
        return main.CurrentPlanForm();
    }

public:
    // Five bars "A" to "E" in rows 1 to 5 of the first layer, a week apart from first, three
    // working days each, added as a loaded plan has them (no change announced).
    static void AddWeeklyBars(TKX_BarDocument &document, TDateTime first)
    {
        document.SetUpdating(true);
        for (int row = 1; row <= 5; ++row) {
            TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
            bar->SetRow(row);
            bar->Duration = 3;
            bar->SetStartDate(first + 7 * (row - 1));
            bar->SetActivityText(QString(QChar('A' + row - 1)));
        }
        document.SetUpdating(false);
    }

protected:
    // What the program asked (questions) and told (messages) through the prompt.
    std::vector<TKX_ScriptedPrompt::Entry> Questions() const { return Entries(true); }
    std::vector<TKX_ScriptedPrompt::Entry> Messages() const { return Entries(false); }
    std::vector<TKX_ScriptedPrompt::Entry> Entries(bool questions) const
    {
        std::vector<TKX_ScriptedPrompt::Entry> entries;
        for (const TKX_ScriptedPrompt::Entry &entry : m_prompt.Log())
            if ((entry.buttons != 0) == questions)
                entries.push_back(entry);
        return entries;
    }

    int WindowCount() const { return int(m_window->MdiArea()->subWindowList().size()); }

    // Lets windows that close themselves go.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QString m_plans;
    QString m_temp;
    QByteArray m_savedCache;
    std::unique_ptr<TKX_ProgramState> m_state;
    std::unique_ptr<TfrmHaupt> m_window;
    std::vector<std::vector<int>> m_hintCodes;
    std::deque<int> m_hintAnswers;
    QString m_saveName;
    int m_saveFilter = 1;
};
