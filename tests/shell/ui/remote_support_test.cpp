// "&Netviewer starten" in the Help menu of the real main window opens the remote-support page
// named in the program settings, and only a web address.
#include "plan_window_fixture.h"

#include "shell/ui/remote_support.h"

#include <QAction>
#include <QUrl>

namespace
{

// Puts an opener in place that records the address in m_opened and answers with m_opens, so no
// browser starts. The tests write a settings file, trigger the menu entry and then compare
// m_opened and the prompt's messages with what the address should lead to.
class RemoteSupportTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // The opener outlives a single test, so the one found here is kept for TearDown to put
        // back. The new one captures this and must not stay behind once the fixture is gone.
        m_savedOpener = TKX_RemoteSupport::Opener;
        TKX_RemoteSupport::Opener = [this](const QUrl &url) {
            m_opened << url.toString();
            return m_opens;
        };
    }
    void TearDown() override
    {
        TKX_RemoteSupport::Opener = m_savedOpener;
        PlanWindowFixture::TearDown();
    }

    // The program settings file with the address (none: the key left out), the program started
    // and the Help menu's entry chosen.
    void ChooseNetviewer(const QString *address)
    {
        QStringList lines{QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                          QStringLiteral("Temp=") + m_temp, QStringLiteral("StdProject=") + m_plans};
        // A null address leaves out the whole [Kontakt] section, so the program falls back on its
        // own page. An address that is given is written as it stands, even one the program must
        // refuse.
        if (address)
            lines << QStringLiteral("[Kontakt]") << QStringLiteral("RemoteSupport=") + *address;
        ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")), lines));
        TfrmHaupt &main = Start();
        QAction *action = main.findChild<QAction *>(QStringLiteral("acHelpNetViewer"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    std::function<bool(const QUrl &)> m_savedOpener;
    QStringList m_opened;
    bool m_opens = true;
};

TEST_F(RemoteSupportTest, NetviewerOpensTheRemoteSupportPageOfTheSettings)
{
    ChooseNetviewer(nullptr);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://www.brentwick.example/fernwartung")});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemoteSupportTest, AnAddressOfTheSettingsIsOpenedOnlyAsAWebPage)
{
    const QString warning = QStringLiteral("Die Fernwartungsseite <%1> konnte nicht geöffnet werden.\r\n"
                                           "Bitte prüfen Sie die Adresse in den Programmeinstellungen.");
    struct Case {
        const char *address;
        bool browserOpens;
        const char *opened; // nullptr: nothing handed to the browser
    } cases[] = {
        {"http://support.example.org/sitzung?id=7", true, "http://support.example.org/sitzung?id=7"},
        {"file:///usr/bin/xterm", true, nullptr},
        {"/usr/bin/xterm", true, nullptr},
        {"https://", true, nullptr},
        {"https://hilfe.example.org", false, "https://hilfe.example.org"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        m_opened.clear();
        m_prompt.ClearLog();
        m_opens = c.browserOpens;
        const QString address = QString::fromLatin1(c.address);
        ChooseNetviewer(&address);
        EXPECT_EQ(m_opened, c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList{});
        const bool fails = !c.opened || !c.browserOpens;
        ASSERT_EQ(Messages().size(), fails ? 1u : 0u);
        if (fails) {
            EXPECT_EQ(Messages()[0].text, warning.arg(address));
        }
        // The next round writes a new settings file and calls Start() again, so this round's
        // window and then its state go first.
        m_window.reset();
        m_state.reset();
    }
}

} // namespace
