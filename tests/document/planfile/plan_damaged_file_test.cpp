#include "plan_round_trip_fixture.h"

#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"

#include <QFile>

#include <algorithm>

using namespace planfiletest;
using namespace planroundtrip;

TEST_F(PlanOpeningTest, APlanCutShortIsReportedAsDamagedAndOpensReadOnly)
{
    BuildPlan();
    const QByteArray whole = Written(m_document);
    const qsizetype links = whole.indexOf("[LinkTabelle]");
    const qsizetype secondItem = whole.indexOf("[Item2_0]");
    ASSERT_GT(links, 0);
    ASSERT_GT(secondItem, 0);
    const struct {
        const char *name;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"whole", whole, false},
        {"mid-line", whole.first(links + 20), true},
        // A cut at a line end cannot be told from a file that ends there: many plans end with
        // their last key line, without an empty line after it.
        {"at a line end", whole.first(whole.indexOf("\r\n", links + 20) + 2), false},
        {"without its closing empty line", whole.first(whole.size() - 2), false},
        {"inside a bar section", whole.first(secondItem + 30), true},
        {"after the head", whole.first(whole.indexOf("[Layer0]")), true},
        {"inside the head", whole.first(200), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("Rohbau.kvd");
        ASSERT_TRUE(testsupport::writeFileBytes(path, c.bytes));
        auto document = LoadingDocument();
        EXPECT_EQ(document->LoadFromFile(path), lrLoaded);
        const auto errors = Errors(*document);
        const std::pair<int, QString> damage{
            lecReadOnly,
            QString::fromUtf8(
                "FILE;Die Datei ist unvollständig oder beschädigt und kann somit nur betrachtet werden!")};
        EXPECT_EQ(std::count(errors.begin(), errors.end(), damage), c.damaged ? 1 : 0);
        EXPECT_EQ(document->IsReadOnly(), c.damaged);
        // A read-only plan holds no lock.
        EXPECT_EQ(QFile::exists(TKX_PlanLockFile::LockFileName(path)), !c.damaged);
        document->DeleteLockFile();
        QFile::remove(TKX_PlanLockFile::LockFileName(path));
    }
}
