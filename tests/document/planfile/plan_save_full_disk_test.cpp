#include "../support/link_test_fixture.h"
#include "common/test_support.h"
#include "common/unprivileged_scope.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_writer_test_access.h"
#include "document/planfile/plan_save_disk.h"
#include "document/planfile/plan_storage.h"
#include "foundation/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <unistd.h>

// A disk that holds only so many more bytes: every write beyond them fails as a full disk does
// (the system's text is lost on the way, as it often is).
namespace
{

template <class File> class FullDiskFile : public File
{
public:
    FullDiskFile(const QString &path, std::shared_ptr<qint64> room) : File(path), m_room(std::move(room)) {}

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        if (size > *m_room) {
            this->setErrorString(QStringLiteral("Unknown error"));
            return -1;
        }
        *m_room -= size;
        return File::writeData(data, size);
    }

private:
    std::shared_ptr<qint64> m_room;
};

TKX_PlanSaveDisk DiskWithRoom(const std::shared_ptr<qint64> &room)
{
    TKX_PlanSaveDisk disk;
    disk.OpenPlan = [room](const QString &path) -> std::unique_ptr<QSaveFile> {
        return std::make_unique<FullDiskFile<QSaveFile>>(path, room);
    };
    disk.OpenCopy = [room](const QString &path) -> std::unique_ptr<QFile> {
        return std::make_unique<FullDiskFile<QFile>>(path, room);
    };
    disk.FreeBytes = [room](const QString &) { return *room; };
    return disk;
}

class PlanSaveFullDiskTest : public LinkFixture
{
protected:
    PlanSaveFullDiskTest()
    {
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        NewBar(Start(3, 4), 3)->SetActivityText(QStringLiteral("Baugrube ausheben"));
    }

    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray PlanBytes() { return EncodeWindows1252(JoinCrLf(WritePlan(m_document))); }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/fulldisk-XXXXXX")};
};

} // namespace

TEST_F(PlanSaveFullDiskTest, AFullDiskIsNamedAndTheOldFileStays)
{
    const QString path = Path("Rohbau.kvd");
    ASSERT_TRUE(testsupport::writeFileBytes(path, "alter Stand"));
    m_document.DocumentChanged();
    const auto room = std::make_shared<qint64>(PlanBytes().size() / 2);
    m_document.SetSaveDisk(DiskWithRoom(room));
    m_prompt.ClearLog();

    EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Failed);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkWarning);
    EXPECT_EQ(m_prompt.Log()[0].text,
              QString::fromUtf8("Fehler beim Speichern der Datei %1 !\r\nAuf dem Datenträger ist nicht genug "
                                "Speicherplatz frei.")
                  .arg(path));
    EXPECT_EQ(testsupport::readFileBytes(path), QByteArray("alter Stand"));
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("Rohbau.kvd")}));
}

TEST_F(PlanSaveFullDiskTest, ASaveWhoseBackupDoesNotFitSaysSo)
{
    const QString path = Path("Rohbau.kvd");
    const QByteArray old(4000, 'x');
    ASSERT_TRUE(testsupport::writeFileBytes(path, old));
    ASSERT_TRUE(testsupport::writeFileBytes(Path("Rohbau.~vd"), "ganz alter Stand"));
    m_document.DocumentChanged();
    const QByteArray bytes = PlanBytes();
    // The new plan fits; the copy of the old file does not.
    const auto room = std::make_shared<qint64>(bytes.size() + old.size() / 2);
    m_document.SetSaveDisk(DiskWithRoom(room));
    m_prompt.ClearLog();

    EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    EXPECT_EQ(testsupport::readFileBytes(path), bytes);
    EXPECT_FALSE(m_document.IsModified());
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkWarning);
    EXPECT_EQ(m_prompt.Log()[0].text,
              QString::fromUtf8(
                  "Die Datei %1 wurde gespeichert, aber ohne Sicherungskopie: die Sicherungskopie %2 "
                  "konnte nicht angelegt werden.\r\nAuf dem Datenträger ist nicht genug Speicherplatz "
                  "frei.")
                  .arg(path, Path("Rohbau.~vd")));
    // The older backup stays as it was; no piece of the failed copy is left.
    EXPECT_EQ(testsupport::readFileBytes(Path("Rohbau.~vd")), QByteArray("ganz alter Stand"));
    EXPECT_FALSE(QFileInfo::exists(Path("Rohbau.~vd.part")));
}

TEST_F(PlanSaveFullDiskTest, ADiskWithRoomSavesWithBackupAndNoWord)
{
    const QString path = Path("Rohbau.kvd");
    ASSERT_TRUE(testsupport::writeFileBytes(path, "alter Stand"));
    m_document.DocumentChanged();
    const auto room = std::make_shared<qint64>(1 << 20);
    m_document.SetSaveDisk(DiskWithRoom(room));
    m_prompt.ClearLog();

    EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    EXPECT_TRUE(m_prompt.Log().empty());
    EXPECT_EQ(testsupport::readFileBytes(Path("Rohbau.~vd")), QByteArray("alter Stand"));
}

// The disk belongs to the document that saves: a second plan saved meanwhile writes to the real
// disk, and the full one keeps failing the first.
TEST_F(PlanSaveFullDiskTest, EachDocumentSavesOnItsOwnDisk)
{
    m_document.SetSaveDisk(DiskWithRoom(std::make_shared<qint64>(0)));
    TKX_BarDocument other;
    other.ComputerName = QStringLiteral("BAU-PC2");
    other.SetUndoFolder(m_dir.filePath(QStringLiteral("temp2")));
    m_prompt.ClearLog();

    EXPECT_EQ(other.SaveToFile(Path("Zweiter.kvd")), TKX_SaveResult::Saved);
    EXPECT_EQ(testsupport::readFileBytes(Path("Zweiter.kvd")),
              TKX_PlanFileWriter(other).WritePlanBytes(QString::fromLatin1(kPlanType), false));
    EXPECT_EQ(m_document.SaveToFile(Path("Erster.kvd")), TKX_SaveResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(Path("Erster.kvd")));
    EXPECT_EQ(m_prompt.Log().size(), 1u);
}

namespace
{

// What a save over an existing file leaves: the file's mode, or the real reason it could not be.
class PlanSaveModeTest : public PlanSaveFullDiskTest
{
protected:
    // The file's stored mode bits (the "user" flags tell what the running user may do).
    static QFileDevice::Permissions Mode(const QString &path)
    {
        return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
};

} // namespace

// A plan file kept read-only (mode 444) is written over only by an administrator, and stays
// read-only then; anyone else is refused with the reason, and the old file stays as it was.
TEST_F(PlanSaveModeTest, ASaveOverAReadOnlyPlanKeepsItsModeOrIsRefused)
{
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto writeReadOnly = [&](const QString &path) {
        ASSERT_TRUE(testsupport::writeFileBytes(path, "alter Stand"));
        ASSERT_TRUE(QFile::setPermissions(path, readOnly));
        m_document.DocumentChanged();
        m_prompt.ClearLog();
    };
    if (::geteuid() == 0) {
        const QString path = Path("Rohbau.kvd");
        writeReadOnly(path);
        EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
        EXPECT_EQ(testsupport::readFileBytes(path), PlanBytes());
        EXPECT_TRUE(m_prompt.Log().empty());
        EXPECT_EQ(Mode(path), readOnly);
    }
    const QString path = Path("Dach.kvd");
    writeReadOnly(path);
    const testsupport::UnprivilegedScope user({m_dir.path()});
    EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Failed);
    EXPECT_EQ(testsupport::readFileBytes(path), QByteArray("alter Stand"));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text.toStdString(),
              QString::fromUtf8("Fehler beim Speichern der Datei %1 !\r\nDie Datei %1 ist schreibgeschützt.").arg(path).toStdString());
    EXPECT_EQ(Mode(path), readOnly);
}

// A plan file whose mode lets its group read it keeps that, and one kept from others stays so.
TEST_F(PlanSaveModeTest, ASaveKeepsTheModeOfTheFileItReplaces)
{
    const QString path = Path("Rohbau.kvd");
    const QFileDevice::Permissions modes[] = {
        QFile::ReadOwner | QFile::WriteOwner,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup,
    };
    for (const QFileDevice::Permissions mode : modes) {
        ASSERT_TRUE(testsupport::writeFileBytes(path, "alter Stand"));
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        m_document.DocumentChanged();
        EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
        EXPECT_EQ(Mode(path), mode) << int(mode);
    }
}

// A name longer than the system allows is named as the reason; nothing is left in the folder.
TEST_F(PlanSaveModeTest, ATooLongFileNameIsTheReasonGiven)
{
    const QString path = m_dir.filePath(QString(296, u'a') + QStringLiteral(".kvd"));
    m_document.DocumentChanged();
    m_prompt.ClearLog();
    EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Failed);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkWarning);
    EXPECT_EQ(m_prompt.Log()[0].text,
              QString::fromUtf8("Fehler beim Speichern der Datei %1 !\r\nDer Dateiname %1 ist zu lang: ein Dateiname "
                                "darf höchstens 255 Byte lang sein.")
                  .arg(path));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}
