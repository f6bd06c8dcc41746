/*
 * Writes a plan that names a profile file the test does not create, loads it into a fresh document
 * and checks that loading still succeeds, reports both errors in order and leaves the plan
 * read-only.
 */
#include "plan_round_trip_fixture.h"

#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"

#include <QDir>
#include <QFile>

using namespace planfiletest;
using namespace planroundtrip;

TEST_F(PlanOpeningTest, AMissingProfileIsNamedWithOneSeparatorAndThePlanOpensReadOnly)
{
    BuildPlan();
    // Set before the plan is written, so that the saved bytes carry the name.
    m_document.ProfileFile = QStringLiteral("FEHLT.KVF");
    const QString path = Path("Rohbau.kvd");
    ASSERT_TRUE(testsupport::writeFileBytes(path, Written(m_document)));
    // The same folder without and with a closing slash: simply appending "/FEHLT.KVF" to the
    // second would give "//" in the reported path.
    for (const QString &folder : {m_dir.path(), m_dir.path() + QLatin1Char('/')}) {
        SCOPED_TRACE(folder.toStdString());
        auto document = LoadingDocument();
        document->SetDataFolder(folder);
        EXPECT_EQ(document->LoadFromFile(path), lrLoaded);
        const QString missing = QDir::toNativeSeparators(m_dir.path() + QStringLiteral("/FEHLT.KVF"));
        EXPECT_EQ(
            planroundtrip::Errors(*document),
            (std::vector<std::pair<int, QString>>{
                {lecProfileMissing,
                 QString::fromUtf8("PROFILE;Die Profildatei <%1> wurde nicht gefunden !!! Der "
                                   "Plan wird mit der Standardprofildatei geöffnet.")
                     .arg(missing)},
                {lecReadOnly, QString::fromUtf8("FILE;Ohne seine Profildatei kann der Plan nur betrachtet "
                                                "werden, damit beim Speichern keine Spaltenwerte verloren "
                                                "gehen!")}}));
        EXPECT_TRUE(document->IsReadOnly());
        // Checked while the document still exists, so a missing lock file cannot be the result of
        // its destruction.
        EXPECT_FALSE(QFile::exists(TKX_PlanLockFile::LockFileName(path)));
    }
}
