/*
 * Drives an info dialog in its two roles, an about box with an OK button and a splash screen with
 * status text and progress bar. The tests set the fields first and then call Execute, which
 * returns while the dialog is still open. After that they look up the form's child widgets by
 * object name and watch IsVisible while the button or the waiting time closes the dialog.
 */
#include "foundation/ui/info_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Gives null both when there is no form and when no child of type T has that object name. Callers
// that use the result directly rely on Execute having built the form.
template <typename T> T *Child(const TInfoDialog &info, const char *name)
{
    return info.Form() ? info.Form()->findChild<T *>(QLatin1String(name)) : nullptr;
}

} // namespace

TEST(InfoDialogTest, AboutBoxHasAnOkButtonAndStaysUntilClosed)
{
    TInfoDialog about;
    about.WaitTime = 0;
    about.WindowCaption = QStringLiteral("Info über ...");
    about.Execute();
    ASSERT_NE(about.Form(), nullptr);
    // The title is WindowCaption with a blank put in front.
    EXPECT_EQ(about.Form()->windowTitle(), QStringLiteral(" Info über ..."));
    QPushButton *ok = Child<QPushButton>(about, "btnOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_FALSE(Child<QProgressBar>(about, "pbLoad")->isVisible()) << "no status text, no progress bar";
    // qWait keeps the event loop running, so a closing timer would get its chance to fire; with
    // WaitTime 0 the box must still stand afterwards.
    QTest::qWait(50);
    EXPECT_TRUE(about.IsVisible());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about.IsVisible()) << "answers at once after closing";
}

TEST(InfoDialogTest, SplashShowsTheStatusAndClosesAfterItsWaitingTime)
{
    TInfoDialog splash;
    splash.WaitTime = 100;
    splash.WindowCaption = QStringLiteral("Start");
    splash.GaugeCaption = QStringLiteral("Starte...");
    splash.Execute();
    EXPECT_FALSE(Child<QPushButton>(splash, "btnOK")->isVisible());
    EXPECT_EQ(Child<QLabel>(splash, "lblStatus")->text(), QStringLiteral("Starte..."));
    EXPECT_TRUE(Child<QProgressBar>(splash, "pbLoad")->isVisible());
    splash.GaugeCaption = QStringLiteral("Lade Profile...");
    splash.RefreshStatus();
    EXPECT_EQ(Child<QLabel>(splash, "lblStatus")->text(), QStringLiteral("Lade Profile..."));
    const QImage picture = splash.Form()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    picture.save(QDir::current().filePath(QStringLiteral("foundation_splash.png")));
    // 5000 ms is only the upper limit, since qWaitFor returns as soon as the dialog is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.IsVisible(); }, 5000));
}

TEST(InfoDialogTest, SplashThatMayNotCloseWaitsForPermission)
{
    TInfoDialog splash;
    splash.WaitTime = 30;
    splash.SetFormCanClose(false);
    splash.GaugeCaption = QStringLiteral("x");
    splash.Execute();
    // 150 ms is five times the WaitTime of 30, so the waiting time has long run out when the check
    // comes.
    QTest::qWait(150);
    EXPECT_TRUE(splash.IsVisible()) << "the timer may not close it";
    splash.SetFormCanClose(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.IsVisible(); }, 5000)) << "the next tick closes it";
}

TEST(InfoDialogTest, ShowsTheVersionRecordAndNoBuildMarksForARelease)
{
    TInfoDialog info;
    info.Execute();
    QStringList parts = QStringLiteral(KORVINA_PROJECT_VERSION).split(QLatin1Char('.'));
    // Short project versions are filled up to four parts, so 1.2 would be expected as 1.2.0.0.
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    const QString version = parts.join(QLatin1Char('.'));
    EXPECT_EQ(TInfoDialog::FileVersion(), version);
    EXPECT_FALSE(Child<QLabel>(info, "lblTestversion")->isVisible());
    EXPECT_FALSE(Child<QLabel>(info, "lblBetaversion")->isVisible());
    bool found = false;
    // The object name "value" may belong to several labels, so all of them are searched; Child
    // would return just one.
    for (QLabel *label : info.Form()->findChildren<QLabel *>(QStringLiteral("value")))
        found = found || label->text() == version;
    EXPECT_TRUE(found);
}
