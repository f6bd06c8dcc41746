/*
 * Runs a plan window against a recording host instead of the main window, to show that the window
 * needs nothing beyond the TKX_PlanWindowHost interface. The window calls the host while it loads,
 * when a popup is due, when the title gains or loses focus and when it closes; the host writes
 * these calls into public lists that the test reads. The lists are emptied between the steps, so
 * each check sees only the calls of its own step.
 */
#include "plan_window_fixture.h"

#include "shell/ui/plan_dialogs.h"
#include "shell/ui/plan_window_host.h"
#include "shell/user_address.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"

#include <QApplication>
#include <QLineEdit>
#include <QPoint>
#include <QTextCharFormat>

namespace
{

// A host that records what the document window asks of it.
class FakeHost : public TKX_PlanWindowHost
{
public:
    // Keeps a reference to the state, which therefore has to outlive the host.
    explicit FakeHost(TKX_ProgramState &state) : m_state(state) {}

    TKX_ProgramState &State() override { return m_state; }
    const TKX_PlanDialogs &Dialogs() const override { return m_dialogs; }
    const TKX_UserAddress &OwnAddress() const override { return m_address; }
    void SetStatusText(const QString &text) override
    {
        // The last text and the history are kept apart: the load clears the status at its end, so
        // only the history still shows the file name.
        m_status = text;
        Statuses << text;
    }
    QString CurrentStatusText() const override { return m_status; }
    void SetProgress(int percent) override
    {
        m_progress = percent;
        Progress << percent;
    }
    int CurrentProgress() const override { return m_progress; }
    // Calls of different kinds share one list, so their order can be checked too, as with the edit
    // keys going off and on.
    void SuspendUndoRedo() override { Calls << QStringLiteral("suspend"); }
    void ResumeUndoRedo() override { Calls << QStringLiteral("resume"); }
    void RefreshActions() override { ++Refreshes; }
    void RefreshViewStates() override { Calls << QStringLiteral("view states"); }
    void ShowRowPopup(const QPoint &at, bool groupInto, bool ungroupMulti, bool ungroupGroup) override
    {
        // The three flags follow the point as digits: a popup at 12,34 that allows grouping and
        // leaving a group, but not ungroupMulti, reads "popup 12,34 101".
        Calls << QStringLiteral("popup %1,%2 %3%4%5")
                     .arg(at.x())
                     .arg(at.y())
                     .arg(int(groupInto))
                     .arg(int(ungroupMulti))
                     .arg(int(ungroupGroup));
    }
    void ClearEditShortCuts() override { Calls << QStringLiteral("keys off"); }
    void RestoreEditShortCuts() override { Calls << QStringLiteral("keys on"); }
    void MirrorFieldFont(const TKX_CalendarField *) override { ++FontMirrors; }
    void MirrorRichSelection(const QTextCharFormat &, Qt::Alignment) override { ++FontMirrors; }
    void SavePlan(TfrmPlan *) override { Calls << QStringLiteral("save"); }
    void PlanWindowClosed(TfrmPlan *) override { Calls << QStringLiteral("closed"); }

    QStringList Statuses;
    QList<int> Progress;
    QStringList Calls;
    int Refreshes = 0;
    int FontMirrors = 0;

private:
    TKX_ProgramState &m_state;
    TKX_PlanDialogs m_dialogs;
    TKX_UserAddress m_address;
    QString m_status;
    int m_progress = 0;
};

class PlanWindowHostTest : public PlanWindowFixture
{
};

} // namespace

TEST_F(PlanWindowHostTest, ADocumentWindowWorksWithAnyHost)
{
    // The fixture's Start() would build the main window as well, so the test sets up the state
    // itself and m_window stays empty.
    m_state = std::make_unique<TKX_ProgramState>();
    m_state->Create({});
    FakeHost host(*m_state);
    auto *window = new TfrmPlan(host, nullptr, Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    window->resize(1000, 700);
    window->show();
    ASSERT_EQ(window->LoadResult(), lrLoaded);
    EXPECT_GT(window->BarDocument().Layers().Count(), 0);

    // The load showed its status and progress in the host and held Undo and Redo meanwhile.
    ASSERT_FALSE(host.Statuses.isEmpty());
    EXPECT_TRUE(host.Statuses.front().contains(QStringLiteral("rohbau-lindenstrasse.kvd")))
        << host.Statuses.front().toStdString();
    EXPECT_EQ(host.CurrentStatusText(), QString());
    EXPECT_EQ(host.CurrentProgress(), 0);
    // An unmatched suspend would leave Undo and Redo held after the load. Equal counts alone would
    // also pass at 0 and 0, hence the check for at least one.
    EXPECT_EQ(host.Calls.count(QStringLiteral("suspend")), host.Calls.count(QStringLiteral("resume")));
    EXPECT_GE(host.Calls.count(QStringLiteral("suspend")), 1);
    host.Calls.clear();

    // The chart's popup goes to the host with what the selection allows.
    window->Chart().Commands().EditCommands().OnPopup(12, 34);
    ASSERT_EQ(host.Calls.size(), 1);
    // The space after 34 ends the number, so 340 would not match. The flags depend on the
    // selection and are left open.
    EXPECT_TRUE(host.Calls.front().startsWith(QStringLiteral("popup 12,34 "))) << host.Calls.front().toStdString();

    // Editing the title takes the edit keys off and gives them back.
    host.Calls.clear();
    window->TitleEdit()->setFocus();
    QApplication::processEvents();
    window->Chart().setFocus();
    QApplication::processEvents();
    // Focus events arrive only in an active window, which the platform may refuse, so the order is
    // checked only if activation succeeded. Calls after the first two are allowed.
    if (window->isActiveWindow()) {
        EXPECT_EQ(host.Calls.mid(0, 2), (QStringList{QStringLiteral("keys off"), QStringLiteral("keys on")}));
    }

    // Closing the unchanged plan asks nothing and tells the host.
    host.Calls.clear();
    ASSERT_TRUE(window->close());
    // Comparing the whole list also proves that no "save" was recorded before the window closed.
    EXPECT_EQ(host.Calls, QStringList{QStringLiteral("closed")});
}
