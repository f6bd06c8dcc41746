/*
 * Runs the tip dialog on small tip files and checks which tip it shows and which index it leaves
 * in the file for the next start. Each test writes a file with a chosen index, lets a callback
 * work the modal form, and reads the index back after the form has closed. An index of -1 stands
 * for tips switched off, and one beyond the last tip leads back to the first.
 */
#include "foundation/ui/tip_of_day_dlg.h"

#include "common/layout_check.h"
#include "common/test_support.h"
#include "foundation/tip_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// The second line holds the next index, with %1 as its place. Each tip is a line with written-out
// marks, not real control characters: \t stands before the title and before the body, and \c
// breaks the body into lines.
const QByteArray kThreeTips = "Tipps\r\n%1\r\n\\tNeu\\tText\\cZweite Zeile\r\n\\tZwei\\tB-Text\r\n\\tDrei\\tC-Text\r\n";

class TipOfDayTest : public ::testing::Test
{
protected:
    QString Write(int next)
    {
        // The same name each time, so a second call in one test replaces the file the dialog
        // already uses.
        const QString path = m_dir.filePath(QStringLiteral("korvina3.tip"));
        EXPECT_TRUE(testsupport::writeFileBytes(path, QByteArray(kThreeTips).replace("%1", QByteArray::number(next))));
        return path;
    }
    // The next index stored in the file.
    QByteArray StoredNext(const QString &path) const
    {
        // The index is on the second line; trimming takes off the carriage return left by the
        // split. A file without a second line gives an empty text.
        return testsupport::readFileBytes(path).split('\n').value(1).trimmed();
    }
    // Runs the dialog; act sees the modal form (null when none was shown) and closes it.
    void Run(TKX_TipOfDayDlg &dialog, const std::function<void(TfrmTipOfDay *)> &act)
    {
        bool acted = false;
        // Has to be queued before Execute, which doesn't return while the modal form is open. The
        // timer fires inside the form's event loop, and closing the form there lets Execute end.
        QTimer::singleShot(0, [&] {
            acted = true;
            auto *form = qobject_cast<TfrmTipOfDay *>(QApplication::activeModalWidget());
            act(form);
            if (form)
                form->close();
        });
        EXPECT_TRUE(dialog.Execute());
        // The callback refers to local variables of this method, so it must have run before they
        // go. If no form opened an event loop, the short wait gives it the chance.
        if (!acted) // nothing was shown: the timer still fires for the check
            QTest::qWait(10);
    }
    static QString Text(TfrmTipOfDay *form, const char *name)
    {
        return form->findChild<QLabel *>(QLatin1String(name))->text();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TipOfDayTest, ShowsTheTipOfTheStoredIndexAndStepsRound)
{
    const QString path = Write(3); // beyond the last tip: the first
    TKX_TipOfDayDlg dialog;
    dialog.TipsFile = path;
    Run(dialog, [](TfrmTipOfDay *form) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Tipp des Tages"));
        EXPECT_EQ(form->ShownIndex(), 0);
        EXPECT_EQ(Text(form, "lblTitle"), QStringLiteral("Neu"));
        EXPECT_EQ(Text(form, "lblBody"), QStringLiteral("Text\nZweite Zeile\n"));
        EXPECT_TRUE(form->findChild<QCheckBox *>(QStringLiteral("chkShowAtStart"))->isChecked());
        auto *previous = form->findChild<QPushButton *>(QStringLiteral("btnPrevious"));
        auto *next = form->findChild<QPushButton *>(QStringLiteral("btnNext"));
        ASSERT_TRUE(previous->isVisible() && next->isVisible());
        // The walk is 0, back to 2, on to 0, on to 1. The form closes on index 1, so 2 is stored.
        QTest::mouseClick(previous, Qt::LeftButton);
        EXPECT_EQ(Text(form, "lblTitle"), QStringLiteral("Drei")) << "from the first back to the last";
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(Text(form, "lblTitle"), QStringLiteral("Zwei"));
        EXPECT_TRUE(form->grab().save(QDir::current().filePath(QStringLiteral("tip_of_day.png"))));
        EXPECT_THAT(testsupport::LayoutProblems(*form), ::testing::IsEmpty());
    });
    EXPECT_EQ(StoredNext(path), "2") << "the tip after the one shown comes next";
}

TEST_F(TipOfDayTest, LastTipShownWithTheBoxCheckedStoresTheTipCount)
{
    const QString path = Write(2);
    TKX_TipOfDayDlg dialog;
    dialog.TipsFile = path;
    Run(dialog, [](TfrmTipOfDay *form) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ShownIndex(), 2);
    });
    // Index 2 is the last of three tips, and 3 is stored as it is, without going back to 0. The
    // wrap to the first tip happens at the next showing, as the test above starts with.
    EXPECT_EQ(StoredNext(path), "3");
}

TEST_F(TipOfDayTest, SwitchedOffTipsShowOnlyWhenForcedAndUncheckingSwitchesThemOff)
{
    const QString path = Write(-1);
    TKX_TipOfDayDlg dialog;
    dialog.TipsFile = path;
    // With -1 stored, Execute still returns true but shows no form, and the file keeps its -1.
    Run(dialog, [](TfrmTipOfDay *form) { EXPECT_EQ(form, nullptr) << "nothing at start"; });
    EXPECT_EQ(StoredNext(path), "-1");

    dialog.ForceShow = true;
    Run(dialog, [](TfrmTipOfDay *form) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ShownIndex(), 0) << "the first tip from the Help menu";
        auto *box = form->findChild<QCheckBox *>(QStringLiteral("chkShowAtStart"));
        EXPECT_FALSE(box->isChecked());
        // Checking the box switches the tips on again. ShowNext moves from 0 to 1, so 2 replaces
        // the -1.
        box->setChecked(true);
        form->ShowNext();
    });
    EXPECT_EQ(StoredNext(path), "2") << "checked again: the tip after the one shown";

    // Starts from switched-on tips again; closing with the box unchecked then stores -1, whichever
    // tip was shown.
    Write(1);
    Run(dialog, [](TfrmTipOfDay *form) {
        ASSERT_NE(form, nullptr);
        form->findChild<QCheckBox *>(QStringLiteral("chkShowAtStart"))->setChecked(false);
    });
    EXPECT_EQ(StoredNext(path), "-1");
}

TEST_F(TipOfDayTest, MissingTipsFileIsNamed)
{
    TKX_TipList tips(m_dir.filePath(QStringLiteral("fehlt.tip")));
    tips.Load();
    // Builds the form directly on a list whose file doesn't exist. No tip can be shown, hence the
    // index -1 and a message with the file name in place of title and body.
    TfrmTipOfDay form(tips, 0);
    EXPECT_EQ(form.ShownIndex(), -1);
    EXPECT_EQ(Text(&form, "lblTitle"), QStringLiteral("Keine Tipp Datei vorhanden !!!"));
    EXPECT_EQ(Text(&form, "lblBody"), QStringLiteral("Die Tipp Datei <%1> wurde nicht gefunden!").arg(tips.FileName));
    // isHidden() tells that the button itself was hidden; isVisible() would be false anyway, as
    // the form is never shown.
    EXPECT_TRUE(form.findChild<QPushButton *>(QStringLiteral("btnNext"))->isHidden());
}
