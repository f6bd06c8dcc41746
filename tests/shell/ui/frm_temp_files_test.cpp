/*
 * Runs the dialog that offers undo snapshots for recovery on real files in a temporary folder. The
 * fixture writes a profile and some snapshots, scans them into a list and hands the form a pointer
 * to that list, so the form and the tests look at the same groups. The tests then click Recover,
 * Delete or Cancel and check the result code, the chosen file and what is left on disk. The order
 * matters: the files come first, then the scan, and only then the form.
 */
#include "shell/ui/frm_temp_files.h"

#include "common/layout_check.h"
#include "common/test_support.h"
#include "dialog_test_support.h"
#include "document/planfile/temp_file_headers.h"
#include "document/support/undo_snapshot.h"
#include "foundation/temp_files.h"
#include "foundation/text_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace
{

class TempFilesFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_list.ProfileFolder = m_dir.filePath(QStringLiteral("SysData"));
        // The list reaches the plan data through this function pointer, so it is set before Open
        // scans the folder.
        m_list.ReadHeaders = &TKX_TempFilePlanHeaders::Read;
        Write(QStringLiteral("SysData/SIGE.KVF"),
              QStringLiteral("[System]\r\nTyp=PT_SIGE\r\n[Profil]\r\nProfil=SiGe\r\n"));
    }
    // Returns void because a fatal GoogleTest assertion needs that. A failed write ends only this
    // method, not the test that called it.
    void Write(const QString &name, const QString &text) const
    {
        ASSERT_TRUE(testsupport::writeFileBytes(m_dir.filePath(name), EncodeWindows1252(text)));
    }
    // The form on the groups of these snapshots (each titled with its file name), shown.
    std::unique_ptr<TfrmTempFiles> Open(const QStringList &snapshots)
    {
        for (const QString &name : snapshots)
            Write(QStringLiteral("Temp/") + name, UndoSnapshotText(name, QStringLiteral("SIGE.KVF")));
        m_list.ScanFolder(m_dir.filePath(QStringLiteral("Temp")));
        auto form = std::make_unique<TfrmTempFiles>();
        // The form works on the fixture's list and does not own it. The form is a local of the
        // test, so it is destroyed before m_list.
        form->SetTempFileList(&m_list);
        form->show();
        return form;
    }
    bool Exists(const QString &name) const
    {
        return QFileInfo::exists(m_dir.filePath(QStringLiteral("Temp/") + name));
    }
    // Needs an item in each row of the column, because QTableWidget::item returns null for a cell
    // that was never filled.
    static QStringList Column(const QTableWidget &table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts << table.item(row, column)->text();
        return texts;
    }

    // Removes the folder with all its files when the fixture is destroyed, so each test starts
    // with an empty one.
    QTemporaryDir m_dir;
    TKX_TempFileList m_list;
};

} // namespace

TEST_F(TempFilesFormTest, ShowsTheNewestFileFirstWithThePlansDataAndChoosesByTheGroupsOwnOrder)
{
    const auto open =
        Open({QStringLiteral("Plan.001"), QStringLiteral("Plan.002"), QStringLiteral("Plan.010")});
    TfrmTempFiles &form = *open;
    ASSERT_EQ(form.Groups()->topLevelItemCount(), 1);
    EXPECT_EQ(form.Groups()->topLevelItem(0)->text(0), QStringLiteral("Plan"));
    EXPECT_FALSE(form.Groups()->topLevelItem(0)->icon(0).isNull()) << "the profile's icon";
    // The numeric suffix decides the order here: 010 comes before 002 and 001.
    EXPECT_EQ(Column(*form.Files(), 0), (QStringList{QStringLiteral("Plan.010"), QStringLiteral("Plan.002"),
                                                     QStringLiteral("Plan.001")}));
    EXPECT_EQ(form.Files()->currentRow(), 0);
    // The newest snapshot's header.
    EXPECT_EQ(form.ProjectTitle()->toPlainText(), QStringLiteral("Plan.010"));
    EXPECT_EQ(form.StartDate()->text(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(form.EndDate()->text(), QStringLiteral("31.12.2024"));
    EXPECT_EQ(form.ProfileType()->text(), QStringLiteral("SiGe-Plan"));
    EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("temp_files")).isEmpty());
    EXPECT_THAT(testsupport::LayoutProblems(form), ::testing::IsEmpty());

    // Row 1 is Plan.002, the middle one of three files, so its row and its index in the group are
    // both 1.
    form.Files()->setCurrentCell(1, 0);
    QTest::mouseClick(form.RecoverButton(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenFile, QStringLiteral("Plan.002"));
    EXPECT_EQ(form.ChosenIndex, 1) << "the index in the group, for the undo history";
    EXPECT_EQ(form.ChosenGroup, 0);
}

TEST_F(TempFilesFormTest, SizesInKilobytesWithTheLocalesSeparators)
{
    // 1536 / 1024 = 1.5 gives "1,50", and 5 * 1024 * 1024 / 1024 = 5120 gives "5.120,00". The zero
    // case shows that the two decimals stay.
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {{1536, "1,50 kByte"}, {0, "0,00 kByte"}, {5 * 1024 * 1024, "5.120,00 kByte"}};
    for (const auto &c : cases)
        EXPECT_EQ(TfrmTempFiles::SizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST_F(TempFilesFormTest, DeletingGroupsRescansAndTheLastOneClosesTheForm)
{
    // Makes two groups: Bau with two files and Dach with one. The suffix need not have three
    // digits.
    const auto open = Open({QStringLiteral("Bau.001"), QStringLiteral("Bau.002"), QStringLiteral("Dach.1")});
    TfrmTempFiles &form = *open;
    ASSERT_EQ(m_list.Count(), 2);
    // No group is selected by hand, so this relies on the form starting on the first group, Bau.
    // Both of its files go at once.
    QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(Exists(QStringLiteral("Bau.001")));
    EXPECT_FALSE(Exists(QStringLiteral("Bau.002")));
    EXPECT_TRUE(Exists(QStringLiteral("Dach.1")));
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(form.Groups()->topLevelItemCount(), 1);
    EXPECT_EQ(form.Groups()->currentItem()->text(0), QStringLiteral("Dach"));
    EXPECT_EQ(Column(*form.Files(), 0), QStringList{QStringLiteral("Dach.1")});

    // With no group left the form closes itself as rejected, and ChosenGroup is -1, so the caller
    // sees that there is nothing to recover.
    QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(Exists(QStringLiteral("Dach.1")));
    EXPECT_EQ(m_list.Count(), 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.ChosenGroup, -1);
}

TEST_F(TempFilesFormTest, CancelKeepsTheFiles)
{
    const auto open = Open({QStringLiteral("Bau.001")});
    TfrmTempFiles &form = *open;
    // The button is looked up by its object name, so that name has to stay in step with the form.
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.ChosenFile.isEmpty());
    EXPECT_TRUE(Exists(QStringLiteral("Bau.001")));
}
