#include "scenario_fixture.h"

#include "label_marks_check.h"

#include "exchange/ui/frm_import.h"
#include "shell/ui/dialog_test_support.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

#include <vector>

namespace {

class ImportWizardScenario : public ScenarioFixture
{
protected:
    // Opens the import wizard with the action and looks at its options page's caption.
    static void CheckOptionsCaption(QAction &action, const QString &csv)
    {
        bool ran = false;
        OnNextDialog<TfrmImport>([&](TfrmImport &wizard) {
            ran = true;
            LookAtOptionsCaption(wizard, csv);
            // Closed also when a check failed half-way.
            if (wizard.isVisible())
                wizard.reject();
        });
        action.trigger();
        EXPECT_TRUE(ran);
    }

    // Goes on to the options page with a CSV file and looks at the pixels of the Ü in the
    // caption's picture.
    static void LookAtOptionsCaption(TfrmImport &wizard, const QString &csv)
    {
        WaitForWindowManager(wizard);
        wizard.findChild<QComboBox *>(QStringLiteral("cbFileType"))->setCurrentIndex(TfrmImport::fkCSV);
        QLineEdit *file = wizard.findChild<QComboBox *>(QStringLiteral("mruFileName"))->lineEdit();
        file->setFocus();
        QTest::keyClicks(file, csv);
        auto *next = wizard.findChild<QPushButton *>(QStringLiteral("btnNext"));
        for (int page = 0; page < 2; ++page)
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        ASSERT_TRUE(WaitFor([&] { return wizard.CurrentPage() == TfrmImport::tsOptions; }));
        QTest::qWait(50);

        auto *caption = wizard.findChild<QLabel *>(QStringLiteral("lblCaption"));
        ExpectMarksWhole(*caption, QStringLiteral("Übernahmeoptionen"), QStringLiteral("import_options_caption"));
    }
};

} // namespace

// On the real desktop with its own fonts the import wizard's options page says
// "Übernahmeoptionen" with the marks over the U whole: in the caption's picture the columns of
// the Ü show the marks (as many rows as the letter drawn with room around it), a gap, then the U.

TEST_F(ImportWizardScenario, TheOptionsPageShowsTheMarksOverItsCapitals)
{
    TfrmHaupt &main = StartMaximised();
    const QString csv = m_plans + QStringLiteral("/termine.csv");
    ASSERT_TRUE(WriteTextFileLines(csv, {QStringLiteral("Vorgang;Start;Ende"), QStringLiteral("Aushub;17.03.2024;22.03.2024")}));
    QAction *action = main.Actions().Action(QStringLiteral("acFileImport"));
    main.Actions().UpdateMainActions();
    ASSERT_TRUE(action->isEnabled());
    // The desktop's own font, and the other families a desktop's font packages bring.
    const QFont desktopFont = QApplication::font();
    for (const QString &family : {QString(), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}) {
        if (!family.isEmpty() && !QFontDatabase::hasFamily(family))
            continue;
        SCOPED_TRACE(family.isEmpty() ? desktopFont.family().toStdString() : family.toStdString());
        QFont font = desktopFont;
        if (!family.isEmpty())
            font.setFamily(family);
        QApplication::setFont(font);
        CheckOptionsCaption(*action, csv);
    }
    QApplication::setFont(desktopFont);
}
