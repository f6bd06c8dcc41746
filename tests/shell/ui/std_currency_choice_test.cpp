// The standard currency choice: asked by the start-up jobs while the currency list has no
// standard currency, proposing the system country's currency; Ok makes it the standard and saves
// the list, Abbrechen leaves the question for the next start.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "foundation/currency_list.h"
#include "shell/ui/frm_currency.h"
#include "shell/ui/start_jobs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

class StdCurrencyChoiceTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // The shipped currency list without its standard currency.
        const QString file = ProgramPath(QStringLiteral("SysData/brent.cny"));
        QStringList lines = ReadTextFileLines(file).value_or(QStringList());
        lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("StdCurr=")); });
        ASSERT_TRUE(WriteTextFileLines(file, lines));
    }

    // Starts the program with the system country Germany and its proposal.
    TKX_SysCountrySetting &StartInGermany(const QString &proposal)
    {
        Start();
        TKX_SysCountrySetting &setting = m_state->CountrySetting;
        setting.Country = QStringLiteral("D");
        setting.Currency = proposal;
        EXPECT_EQ(setting.CurrList().StdCurrency(), nullptr);
        return setting;
    }

    // The short name of the standard currency in the saved list; empty for none.
    QString SavedStandard()
    {
        TKX_CurrList list;
        list.Countries().LoadFromFile(ProgramPath(QStringLiteral("SysData/country.cnt")));
        list.LoadFromFile(ProgramPath(QStringLiteral("SysData/brent.cny")));
        return list.StdCurrency() ? list.StdCurrency()->CurrShort : QString();
    }
};

TEST_F(StdCurrencyChoiceTest, TheStartJobsAskAndOkMakesTheProposalTheStandard)
{
    StartInGermany(QStringLiteral("EUR"));
    bool asked = false;
    OnNextDialog<TfrmStdCurrSelect>([&asked](TfrmStdCurrSelect &dialog) {
        asked = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Standardwährung auswählen"));
        EXPECT_EQ(dialog.CurrencyBox()->currentText(), QStringLiteral("EUR"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblCountry"))->text(), QStringLiteral("Deutschland (D)"));
        EXPECT_EQ(dialog.CurrencyBox()->count(), 4);
        SaveScreenshot(dialog, QStringLiteral("std_currency_choice"));
        dialog.OkButton()->click();
    });
    // The other start-up dialogs are closed as they come.
    QTimer others;
    QObject::connect(&others, &QTimer::timeout, [] {
        auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (form && !qobject_cast<TfrmStdCurrSelect *>(form))
            form->reject();
    });
    others.start(10);
    bool done = false;
    RunStartJobs(m_window->StartContext(), nullptr, [&done] { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    EXPECT_TRUE(asked);
    ASSERT_NE(m_state->CountrySetting.CurrList().StdCurrency(), nullptr);
    EXPECT_EQ(m_state->CountrySetting.CurrList().StdCurrency()->CurrShort, QStringLiteral("EUR"));
    EXPECT_EQ(SavedStandard(), QStringLiteral("EUR"));
    // With a standard currency the question does not come again.
    EXPECT_FALSE(TfrmStdCurrSelect::ExecuteWhenNeeded(m_state->CountrySetting, m_window.get()));
}

TEST_F(StdCurrencyChoiceTest, AnotherChoiceIsTakenAndAnUnknownProposalSetsNone)
{
    TKX_SysCountrySetting &setting = StartInGermany(QStringLiteral("DEM"));
    OnNextDialog<TfrmStdCurrSelect>([](TfrmStdCurrSelect &dialog) {
        // The proposal the list does not have stays as its short name; Ok sets none.
        EXPECT_EQ(dialog.CurrencyBox()->currentText(), QStringLiteral("DEM"));
        dialog.OkButton()->click();
    });
    EXPECT_TRUE(TfrmStdCurrSelect::ExecuteWhenNeeded(setting, m_window.get()));
    EXPECT_EQ(setting.CurrList().StdCurrency(), nullptr);
    EXPECT_EQ(SavedStandard(), QString());

    // Abbrechen changes nothing; the choice of the franc from the list is taken with Ok.
    OnNextDialog<TfrmStdCurrSelect>([](TfrmStdCurrSelect &dialog) { dialog.CancelButton()->click(); });
    EXPECT_TRUE(TfrmStdCurrSelect::ExecuteWhenNeeded(setting, m_window.get()));
    EXPECT_EQ(setting.CurrList().StdCurrency(), nullptr);
    OnNextDialog<TfrmStdCurrSelect>([](TfrmStdCurrSelect &dialog) {
        QComboBox *box = dialog.CurrencyBox();
        const int franc = box->findData(QStringLiteral("CHF"));
        box->setCurrentIndex(franc);
        Q_EMIT box->activated(franc);
        EXPECT_EQ(box->currentText(), QStringLiteral("CHF"));
        dialog.OkButton()->click();
    });
    EXPECT_TRUE(TfrmStdCurrSelect::ExecuteWhenNeeded(setting, m_window.get()));
    EXPECT_EQ(SavedStandard(), QStringLiteral("CHF"));
}

} // namespace
