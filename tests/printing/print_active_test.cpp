#include "printing/ui/frm_print_active.h"

#include "common/layout_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The progress form says it prepares until a first page is in work, then shows the status; its
// printer picture moves on with the timer while it is shown; the cancel panel, when shown,
// makes the form higher and its button asks the run to stop.
TEST(PrintActiveTest, TheFormShowsPreparingThenThePageAndCanBeCancelled)
{
    TfrmPrintActive form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Druck"));
    EXPECT_EQ(form.size(), QSize(316, 98));
    EXPECT_EQ(form.StaticLabel().text(), QStringLiteral("Ausdruck wird vorbereitet ...."));
    EXPECT_EQ(form.Timer().interval(), 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_THAT(testsupport::LayoutProblems(form), ::testing::IsEmpty());
    EXPECT_TRUE(form.Timer().isActive());
    EXPECT_TRUE(form.StaticLabel().isVisible());
    EXPECT_FALSE(form.StatusLabel().isVisible());

    const QString status = TfrmPrintActive::StatusText(QString::fromUtf8(kPrintStatusFormat), 0, QStringLiteral("PDF"));
    EXPECT_EQ(status, QStringLiteral("Drucke Seite 0 \nauf PDF"));
    form.ShowStatus(status, 0);
    EXPECT_TRUE(form.StaticLabel().isVisible());
    form.ShowStatus(TfrmPrintActive::StatusText(QString::fromUtf8(kPrintStatusFormat), 3, QStringLiteral("PDF")), 3);
    EXPECT_FALSE(form.StaticLabel().isVisible());
    EXPECT_TRUE(form.StatusLabel().isVisible());
    EXPECT_EQ(form.StatusLabel().text(), QStringLiteral("Drucke Seite 3 \nauf PDF"));
    EXPECT_THAT(testsupport::LayoutProblems(form), ::testing::IsEmpty());

    ASSERT_GT(form.PictureCount(), 1);
    for (int step = 1; step <= form.PictureCount(); ++step) {
        form.timPrinterTimer();
        EXPECT_EQ(form.PictureIndex(), step % form.PictureCount());
    }

    auto *cancel = form.findChild<QPushButton *>(QStringLiteral("bbtCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    form.SetCancelVisible(true);
    EXPECT_EQ(form.size(), QSize(316, 130));
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(form.Cancelled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(form.Cancelled());
    EXPECT_TRUE(form.grab().save(QStringLiteral("print_active.png")));
    EXPECT_THAT(testsupport::LayoutProblems(form), ::testing::IsEmpty());
    form.hide();
    EXPECT_FALSE(form.Timer().isActive());
}

} // namespace
