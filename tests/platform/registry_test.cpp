/*
 * Checks a key and value store kept in a file and addressed like a registry: a root, a key path
 * and a value name. The fixture hands out a file path in a fresh temporary folder, and a test
 * opens one or more store objects on it, writes through one and reads back through the same or
 * another. Absent values come back as an empty optional, while writes and deletes report success
 * as a bool. The last test reaches the file through an environment variable instead of a path.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test works with a
        // path in a folder that was not made.
        ASSERT_TRUE(m_dir.isValid());
        // Only the path is set; the file does not exist until a store writes it.
        m_file = m_dir.filePath(QStringLiteral("registry.ini"));
    }

    QTemporaryDir m_dir;
    QString m_file;
};

const QString kKorvinaKey = QStringLiteral("Software\\Brentwick\\Korvina 3.0");

} // namespace

TEST_F(RegistryTest, KeysAndValueNamesIgnoreCaseAndLeadingDelimiter)
{
    TKX_Registry reg(TKX_RegistryRoot::CurrentUser, m_file);
    ASSERT_TRUE(reg.WriteString(kKorvinaKey, QStringLiteral("EXEPath"), QStringLiteral("/opt/korvina")));

    EXPECT_EQ(reg.ReadString(QStringLiteral("\\SOFTWARE\\brentwick\\KORVINA 3.0"), QStringLiteral("exepath")),
              QStringLiteral("/opt/korvina"));
    // Forward slashes separate keys just as backslashes do.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Software/Brentwick/Korvina 3.0"), QStringLiteral("EXEPATH")),
              QStringLiteral("/opt/korvina"));

    // Writing under another spelling changes the one value, it does not add a second.
    ASSERT_TRUE(reg.WriteString(QStringLiteral("software\\BRENTWICK\\korvina 3.0"), QStringLiteral("exepath"),
                                QStringLiteral("/usr/local")));
    // The spelling of the first write stays: the later write as "exepath" changes the data, but
    // the name is still listed as "EXEPath".
    EXPECT_EQ(reg.ValueNames(kKorvinaKey), QStringList{QStringLiteral("EXEPath")});
    EXPECT_EQ(reg.SubKeys(QStringLiteral("software\\brentwick")), QStringList{QStringLiteral("Korvina 3.0")});
    EXPECT_EQ(reg.ReadString(kKorvinaKey, QStringLiteral("EXEPath")), QStringLiteral("/usr/local"));
}

TEST_F(RegistryTest, MissingKeysAndValuesReadAsNothing)
{
    TKX_Registry reg(TKX_RegistryRoot::CurrentUser, m_file);
    EXPECT_FALSE(reg.KeyExists(kKorvinaKey));
    EXPECT_FALSE(reg.ReadString(kKorvinaKey, QStringLiteral("Handle")).has_value());
    EXPECT_TRUE(reg.SubKeys(kKorvinaKey).isEmpty());
    // Deleting something absent returns false, so a caller can tell it from a real removal.
    EXPECT_FALSE(reg.DeleteValue(kKorvinaKey, QStringLiteral("Handle")));
    EXPECT_FALSE(reg.DeleteKey(kKorvinaKey));
    // Nothing was created by looking.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software")));
}

TEST_F(RegistryTest, IntegersAndTextsWithSpecialCharacters)
{
    TKX_Registry reg(TKX_RegistryRoot::CurrentUser, m_file);
    // The number needs more than 32 bits (the largest unsigned one is 4294967295), so a narrower
    // type on the way would change it.
    ASSERT_TRUE(reg.WriteInteger(kKorvinaKey, QStringLiteral("Handle"), 123456789012LL));
    ASSERT_TRUE(reg.WriteString(kKorvinaKey, QStringLiteral("dev$ms"), QStringLiteral("a, b; c=d \"e\" @f")));
    ASSERT_TRUE(reg.WriteString(kKorvinaKey, QStringLiteral("Text"), QStringLiteral("zwölf")));

    // Opened while reg still exists, so the values must be readable without the writer being
    // destroyed first.
    TKX_Registry again(TKX_RegistryRoot::CurrentUser, m_file);
    EXPECT_EQ(again.ReadInteger(kKorvinaKey, QStringLiteral("Handle")), 123456789012LL);
    EXPECT_EQ(again.ReadString(kKorvinaKey, QStringLiteral("dev$ms")), QStringLiteral("a, b; c=d \"e\" @f"));
    EXPECT_EQ(again.ReadString(kKorvinaKey, QStringLiteral("Text")), QStringLiteral("zwölf"));
    // Text that is no number gives an empty optional, not 0, which would look like a stored zero.
    EXPECT_FALSE(again.ReadInteger(kKorvinaKey, QStringLiteral("Text")).has_value());
}

TEST_F(RegistryTest, CreatedKeyExistsWithoutValuesAndDeleteRemovesSubtree)
{
    TKX_Registry reg(TKX_RegistryRoot::CurrentUser, m_file);
    ASSERT_TRUE(reg.CreateKey(QLatin1String(kRegShellFoldersKey)));
    EXPECT_TRUE(reg.KeyExists(QLatin1String(kRegShellFoldersKey)));
    // Creating the deeper key also made its parent, which nobody asked for by name.
    EXPECT_TRUE(reg.KeyExists(QLatin1String(kRegExplorerKey)));
    EXPECT_TRUE(reg.ValueNames(QLatin1String(kRegShellFoldersKey)).isEmpty());

    ASSERT_TRUE(reg.WriteString(QLatin1String(kRegShellFoldersKey), QLatin1String(kRegLocalSettingsValue),
                                QStringLiteral("/home/u/local")));
    EXPECT_EQ(reg.ValueNames(QLatin1String(kRegShellFoldersKey)),
              QStringList{QLatin1String(kRegLocalSettingsValue)});

    // Removing the last value keeps the key.
    ASSERT_TRUE(reg.DeleteValue(QLatin1String(kRegShellFoldersKey), QLatin1String(kRegLocalSettingsValue)));
    EXPECT_TRUE(reg.KeyExists(QLatin1String(kRegShellFoldersKey)));

    // Deleting the parent takes the key below it along, although that one was not named.
    ASSERT_TRUE(reg.DeleteKey(QLatin1String(kRegExplorerKey)));
    EXPECT_FALSE(reg.KeyExists(QLatin1String(kRegShellFoldersKey)));
    EXPECT_FALSE(reg.KeyExists(QLatin1String(kRegExplorerKey)));
}

TEST_F(RegistryTest, DefaultValueHasTheEmptyName)
{
    TKX_Registry reg(TKX_RegistryRoot::ClassesRoot, m_file);
    ASSERT_TRUE(reg.WriteString(QStringLiteral("\\.kvd"), QString(), QStringLiteral("korvina3.Document")));
    EXPECT_EQ(reg.ReadString(QStringLiteral(".KVD"), QString()), QStringLiteral("korvina3.Document"));
    // The expected list holds one empty name, which differs from the empty list of a key without
    // values.
    EXPECT_EQ(reg.ValueNames(QStringLiteral(".kvd")), QStringList{QString()});
}

TEST_F(RegistryTest, RootsAreSeparate)
{
    TKX_Registry user(TKX_RegistryRoot::CurrentUser, m_file);
    // Both objects use the same file, so it is the root that keeps their values apart.
    TKX_Registry machine(TKX_RegistryRoot::LocalMachine, m_file);
    ASSERT_TRUE(user.WriteString(kKorvinaKey, QStringLiteral("EXEPath"), QStringLiteral("user")));
    EXPECT_FALSE(machine.ReadString(kKorvinaKey, QStringLiteral("EXEPath")).has_value());
}

TEST_F(RegistryTest, UnwritableStoreReportsFailure)
{
    // A folder that cannot be made: its parent is a file.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    // A plain file in the path blocks making the folder whatever rights the user has, which a
    // read-only folder would not do for an administrator.
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TKX_Registry reg(TKX_RegistryRoot::CurrentUser, blocker + QStringLiteral("/sub/registry.ini"));
    EXPECT_FALSE(reg.WriteString(kKorvinaKey, QStringLiteral("Handle"), QStringLiteral("1")));
}

TEST_F(RegistryTest, DefaultStoreFollowsTheEnvironment)
{
    const QByteArray saved = qgetenv("KORVINA_REGISTRY_FILE");
    // Set before the store is constructed without arguments, which then takes its file from the
    // variable.
    qputenv("KORVINA_REGISTRY_FILE", m_file.toLocal8Bit());
    {
        TKX_Registry reg;
        EXPECT_EQ(reg.StoreFile(), m_file);
        ASSERT_TRUE(reg.WriteString(kKorvinaKey, QStringLiteral("Handle"), QStringLiteral("7")));
    }
    // Naming the root and file outright shows where the default store wrote: since roots are
    // separate, finding the value here means the default root is CurrentUser.
    TKX_Registry direct(TKX_RegistryRoot::CurrentUser, m_file);
    EXPECT_EQ(direct.ReadString(kKorvinaKey, QStringLiteral("Handle")), QStringLiteral("7"));
    qputenv("KORVINA_REGISTRY_FILE", saved);
}
