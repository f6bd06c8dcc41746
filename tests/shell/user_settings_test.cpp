/*
 * Runs the user settings against real folders: Open takes a local folder and a system data folder,
 * uses korvina3.INI of the first, starts from the copy in the second when that file is missing,
 * and fills in standard defaults. The typed reads then interpret the stored text, with a default
 * for absent keys. Changed values reach the disk through Save, so a test that needs certain file
 * contents writes them before Open.
 */
#include "shell/user_settings.h"

#include "common/unprivileged_scope.h"
#include "foundation/text_codec.h"
#include "shell_fixture.h"

#include <QFile>

namespace {

class UserSettingsTest : public ShellFixture
{
protected:
    // Both folder names end in a slash because the tests append the file name directly.
    QString Local() const { return m_root + QStringLiteral("/Lokal/"); }
    QString Sys() const { return ProgramPath(QStringLiteral("SysData/")); }

    void SetUp() override
    {
        ShellFixture::SetUp();
        QDir().mkpath(Local());
    }
};

} // namespace

TEST_F(UserSettingsTest, BasicSettingsTakeTheirDefaultsWhenKeysAreAbsent)
{
    TKX_UserSettings settings;
    settings.Open(Local(), Sys());
    const TKX_BasicSettings b = settings.Basic();
    EXPECT_EQ(b.AnzahlZeilen, 500);
    EXPECT_FALSE(b.BufferAuto);
    EXPECT_FALSE(b.ACMNotActiveLayer);
    EXPECT_TRUE(b.ArbeitsfreieZeigen);
    EXPECT_TRUE(b.DateAuto);
    EXPECT_EQ(b.Autospeichern, 0);
    EXPECT_TRUE(b.HNumbering);
    EXPECT_EQ(b.StdFont, QStringLiteral("Arial;8;clBlack;"));
    EXPECT_EQ(b.PreViewMode, 1);
    EXPECT_FALSE(b.AllowUndock);
}

TEST_F(UserSettingsTest, BasicSettingsAreReadFromTheFile)
{
    // Each value differs from the default the test above expects (80 against 500, 0 against true,
    // -1 against false), so a key that is not read cannot pass unnoticed.
    ASSERT_TRUE(WriteTextFileLines(Local() + QStringLiteral("korvina3.INI"),
                                   {QStringLiteral("[Grundeinstellungen]"), QStringLiteral("AnzahlZeilen=80"),
                                    QStringLiteral("BufferAuto=wahr"), QStringLiteral("ArbeitsfreieZeigen=0"),
                                    QStringLiteral("Autospeichern=10"), QStringLiteral("StdFont=Tahoma;9;clRed;"),
                                    QStringLiteral("AllowUndock=-1")}));
    TKX_UserSettings settings;
    settings.Open(Local(), Sys());
    const TKX_BasicSettings b = settings.Basic();
    EXPECT_EQ(b.AnzahlZeilen, 80);
    EXPECT_TRUE(b.BufferAuto);
    EXPECT_FALSE(b.ArbeitsfreieZeigen);
    EXPECT_EQ(b.Autospeichern, 10);
    EXPECT_EQ(b.StdFont, QStringLiteral("Tahoma;9;clRed;"));
    EXPECT_TRUE(b.AllowUndock);
}

TEST_F(UserSettingsTest, YesNoValuesAreWholeValuesNeverSubstrings)
{
    TKX_UserSettings settings;
    settings.Open(Local(), Sys());
    // Case and surrounding blanks do not matter, but the whole value must be one of the accepted
    // words: RUE and E are only parts of TRUE, and a list of two accepted words is not one of
    // them.
    struct Case {
        const char *value;
        bool expected;
    } cases[] = {{"1", true},    {"-1", true},      {" true ", true}, {"Vero", true}, {"WAHR", true},
                 {"0", false},   {"RUE", false},    {"1,", false},    {"E", false},   {"-", false},
                 {"TRUE, VERO", false}, {"nein", false}};
    for (const Case &c : cases) {
        settings.WriteString(QStringLiteral("S"), QStringLiteral("K"), QLatin1String(c.value));
        // The default passed is the opposite of the expected result, so falling back to it fails:
        // "nein" must read as false although the default is true.
        EXPECT_EQ(settings.ReadBool(QStringLiteral("S"), QStringLiteral("K"), !c.expected), c.expected) << c.value;
    }
    // Absent and empty values give the default.
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("S"), QStringLiteral("fehlt"), true));
    settings.WriteString(QStringLiteral("S"), QStringLiteral("K"), QString());
    // The default is true here because unknown text reads as false, and a false default could not
    // tell the two apart.
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true));
}

TEST_F(UserSettingsTest, MissingFileIsCopiedFromTheSystemDataFolderAndStandardDefaultsAdded)
{
    // The template names a calendar other than the standard D_BW.CAL and leaves out Profil, which
    // shows that defaults fill gaps but do not replace what was copied.
    ASSERT_TRUE(WriteTextFileLines(Sys() + QStringLiteral("korvina3.INI"),
                                   {QStringLiteral("[Standard]"), QStringLiteral("Kalender=CH_ZH.CAL"),
                                    QStringLiteral("[Vorlage]"), QStringLiteral("X=1")}));
    TKX_UserSettings settings;
    settings.Open(Local(), Sys());
    EXPECT_EQ(settings.FileName(), Local() + QStringLiteral("korvina3.INI"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Standard"), QStringLiteral("Kalender")), QStringLiteral("CH_ZH.CAL"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Standard"), QStringLiteral("Profil")), QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Standard"), QStringLiteral("EXEDir")), m_program);
    EXPECT_EQ(settings.ReadString(QStringLiteral("Vorlage"), QStringLiteral("X")), QStringLiteral("1"));
}

TEST_F(UserSettingsTest, WithoutTemplateTheStandardDefaultsAreWritten)
{
    TKX_UserSettings settings;
    settings.Open(Local(), Sys());
    EXPECT_EQ(settings.ReadString(QStringLiteral("Standard"), QStringLiteral("Kalender")), QStringLiteral("D_BW.CAL"));
    // The file is looked for only after Save, so this does not settle whether Open already creates
    // it.
    EXPECT_TRUE(settings.Save());
    EXPECT_TRUE(QFile::exists(Local() + QStringLiteral("korvina3.INI")));
}

TEST_F(UserSettingsTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    // Folder permissions do not hold back a superuser, so the failure below can only be provoked
    // with ordinary rights.
    testsupport::UnprivilegedScope user({m_root});
    TKX_UserSettings settings;
    settings.Open(Local(), Sys());
    // Puts a file without the frmHaupt section on disk, the old state that the failed save must
    // leave alone.
    ASSERT_TRUE(settings.Save());
    settings.WriteInteger(QStringLiteral("frmHaupt"), QStringLiteral("Top"), 5);
    // Only the folder loses its write permission, not the file: a save that overwrote the file in
    // place would still succeed and fail this test.
    QFile::setPermissions(Local(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    EXPECT_FALSE(settings.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    // Without write permission on the folder its files could not be deleted afterwards.
    QFile::setPermissions(Local(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ReadTextFile(settings.FileName())->contains(QStringLiteral("frmHaupt")));
}
