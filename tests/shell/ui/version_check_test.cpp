// The version check: version texts and their comparison, the interval kept in the user's
// settings, and the dialog from the Help menu against a web server on the loopback address that
// the test starts and stops.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "foundation/date_helpers.h"
#include "foundation/ui/info_dialog.h"
#include "shell/ui/version_check.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QSignalSpy>
#include <QTcpSocket>

#include <cmath>

namespace
{

// A web server on 127.0.0.1 that answers every request with one page (or 404 for a path it
// does not know) and counts what it was asked.
class VersionTestServer
{
public:
    // The handlers run only while an event loop turns. The server lives in the test's own thread,
    // so a test must wait on a signal or run a dialog before a request gets its answer.
    explicit VersionTestServer(QHash<QString, QByteArray> pages) : m_pages(std::move(pages))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied until
            // nextPendingConnection returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The path is the second word of the request line: "GET /ftp/_kvd3ver.htm
                    // HTTP/1.1" gives "/ftp/_kvd3ver.htm".
                    const QString path = QString::fromLatin1(request.split(' ').value(1));
                    m_asked << path;
                    const QByteArray body = m_pages.value(path);
                    // An unknown path yields an empty body above, so contains() is what tells it
                    // from a known page that happens to be empty.
                    const QByteArray status = m_pages.contains(path) ? "200 OK" : "404 Not Found";
                    socket->write("HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Bytes still waiting to be written are sent before the socket closes, so the
                    // answer is not cut off.
                    socket->disconnectFromHost();
                });
                // The socket would otherwise stay alive as a child of the server until the server
                // itself goes.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is named, so the system picks a free one and parallel test runs do not collide.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    }
    // Valid only while the server listens, since the port reads as 0 after Stop(). The closing
    // slash matters because relative paths are appended directly.
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    void Stop() { m_server.close(); }
    // Paths in order of arrival, repeats and 404 answers included.
    const QStringList &Asked() const { return m_asked; }

private:
    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QStringList m_asked;
};

// Adds to the window fixture a start with a chosen web address and a look at the stored check
// date.
class VersionCheckTest : public PlanWindowFixture
{
protected:
    // Starts the program with the maker's web address pointing at the address.
    TfrmHaupt &StartWithSite(const QString &address, const QStringList &userSettings = {})
    {
        TfrmHaupt &main = Start(userSettings);
        // Set after Start(), so only checks begun later use this address.
        m_state->Contacts.WebAddress = address;
        return main;
    }
    // A whole day number on the same scale as Today(), or 0 when the settings hold no entry.
    int StoredCheck() const
    {
        return m_state->UserSettings.ReadInteger(QStringLiteral("OPTIONEN"), QStringLiteral("UPDATECHECK"), 0);
    }
};

TEST(VersionTexts, AreReadAndComparedPartByPart)
{
    EXPECT_EQ(ParseVersionNumbers(QStringLiteral("3.0.12.345")), (TKX_VersionNumbers{3, 0, 12, 345}));
    EXPECT_EQ(ParseVersionNumbers(QStringLiteral("v4.1")), (TKX_VersionNumbers{4, 1, -1, -1}));
    // One empty part makes the whole text invalid; it is not read as zero.
    EXPECT_EQ(ParseVersionNumbers(QStringLiteral("3..1")), std::nullopt);
    // A leading v of either case is dropped and the text ends before the slash.
    EXPECT_EQ(PublishedVersionText(QStringLiteral("V3.0.13.0 / 12.2026")), QStringLiteral("3.0.13.0"));
    EXPECT_EQ(PublishedVersionText(QStringLiteral("Korvina v3.0.13.0")), QString());
    // The markers are found regardless of case, as <html> matches <HTML> here, and are not part of
    // the result.
    EXPECT_EQ(PageData(QStringLiteral("<HTML><body><p>x v1/</p></body>"), QStringLiteral("<html>"),
                       QStringLiteral("<p>"), QStringLiteral("</p>")),
              QStringLiteral("x v1/"));
    const TKX_VersionNumbers installed = {3, 0, 12, 345};
    const std::vector<std::tuple<QString, QString, TKX_VersionState>> cases = {
        {QStringLiteral("v3.0.13.0 /"), QString(), TKX_VersionState::Update},
        {QStringLiteral("v3.0.12.345 /"), QString(), TKX_VersionState::UpToDate},
        {QStringLiteral("v2.9.99.999 /"), QString(), TKX_VersionState::UpToDate},
        {QStringLiteral("v3.0.12.345 /"), QStringLiteral("v4.0"), TKX_VersionState::Upgrade},
        {QStringLiteral("v3.0.13.0 /"), QStringLiteral("v4.0"), TKX_VersionState::Upgrade},
        {QStringLiteral("v3.0.13.0"), QString(), TKX_VersionState::NoData},
    };
    for (const auto &[page0, page1, state] : cases)
        EXPECT_EQ(CompareWithPublished(installed, page0, page1), state) << page0.toStdString();
    EXPECT_EQ(VersionLanguage(43), QStringLiteral("de"));
    EXPECT_EQ(VersionLanguage(33), QStringLiteral("de"));
    EXPECT_EQ(VersionLanguage(39), QStringLiteral("it"));
}

TEST_F(VersionCheckTest, TheFirstStartOnlyStoresTodayAndTheDialogComesAfterTheInterval)
{
    Start();
    // Today() may carry a time of day as its fraction; the settings hold whole days.
    const int today = int(std::floor(Today()));
    // Not due: nothing shows, the first run stores today.
    RunUpdateCheck(*m_state, m_window.get(), false);
    EXPECT_EQ(StoredCheck(), today);
    RunUpdateCheck(*m_state, m_window.get(), false);
    // Due 30 days after the stored date: the dialog shows; closed without a check nothing is
    // stored.
    m_state->UserSettings.WriteInteger(QStringLiteral("OPTIONEN"), QStringLiteral("UPDATECHECK"), today - 30);
    bool shown = false;
    OnNextDialog<TfrmVIDialog>([&shown](TfrmVIDialog &dialog) {
        shown = true;
        // Ticked on purpose: without a finished check the box must not move the stored date.
        dialog.DontShowBox()->setChecked(true);
        dialog.CloseButton()->click();
    });
    RunUpdateCheck(*m_state, m_window.get(), false);
    EXPECT_TRUE(shown);
    EXPECT_EQ(StoredCheck(), today - 30);
}

TEST_F(VersionCheckTest, AHigherPublishedVersionIsReportedFromTheLocalServer)
{
    // The second version, inside the HTML comment, is why the result below is Upgrade and not
    // Update.
    VersionTestServer server({{QStringLiteral("/ftp/_kvd3ver.htm"),
                               "<html><body><p>v99.0.0.0 / 16.12.2026</p><!-- v99.0 //--></body></html>"},
                              {QStringLiteral("/ftp/de/_info.txt"), "<beginn><start>Neu: Kalender<ende>"}});
    TfrmHaupt &main = StartWithSite(server.Address());
    const int today = int(std::floor(Today()));
    QUrl opened;
    OnNextDialog<TfrmVIDialog>([&opened, &server](TfrmVIDialog &dialog) {
        // Replaces the opening of a browser, so the test only records the address.
        dialog.OpenUrl = [&opened](const QUrl &url) { opened = url; };
        // The spy must exist before the click, or a quick signal could be missed.
        QSignalSpy done(&dialog, &TfrmVIDialog::Checked);
        dialog.ActionButton()->click();
        ASSERT_TRUE(done.wait(10000));
        EXPECT_EQ(dialog.State(), TKX_VersionState::Upgrade);
        EXPECT_TRUE(dialog.PublishedLabel()->text().contains(QStringLiteral("99.0.0.0")));
        EXPECT_TRUE(dialog.InfoBox()->toPlainText().contains(QStringLiteral("Empfangene Daten: Neu: Kalender")));
        // The button that started the check has changed its role; its next click opens the
        // download page.
        EXPECT_EQ(dialog.ActionButton()->text(), QStringLiteral("Update"));
        SaveScreenshot(dialog, QStringLiteral("version_check"));
        // "Kontakt" writes to the maker's order address about the installed version.
        TKX_MailMessage sent;
        dialog.SendMail = [&sent](const TKX_MailMessage &mail) { sent = mail; };
        dialog.ContactButton()->click();
        EXPECT_EQ(sent.To, dialog.ContactMail);
        // Without this, two empty addresses would pass the comparison above.
        EXPECT_FALSE(sent.To.isEmpty());
        EXPECT_EQ(sent.Subject, QStringLiteral("Angebotsanforderung für neue Versionen"));
        EXPECT_TRUE(sent.Body.startsWith(QStringLiteral("Produktname: ")));
        // The mail names the installed version, not the published 99.0.0.0.
        EXPECT_TRUE(sent.Body.endsWith(QStringLiteral(" / Produktversion: ") + TInfoDialog::FileVersion()));
        // "Historie" opens the version history page of the maker's site.
        ASSERT_TRUE(dialog.HistoryButton()->isVisibleTo(&dialog));
        dialog.HistoryButton()->click();
        EXPECT_EQ(opened, QUrl(server.Address() + QStringLiteral("de/historykvd3.htm")));
        // "Update" opens the download page; nothing is downloaded or started.
        dialog.ActionButton()->click();
        dialog.DontShowBox()->setChecked(true);
        dialog.CloseButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acHelpVersionCheck"))->trigger();
    // The later click on "Update" has replaced the history address recorded before.
    EXPECT_EQ(opened, QUrl(server.Address() + QStringLiteral("ftp/de/")));
    // The whole list is compared, so an extra request fails the test too. The history and download
    // pages are absent because OpenUrl only recorded them.
    EXPECT_EQ(server.Asked(), QStringList({QStringLiteral("/ftp/_kvd3ver.htm"), QStringLiteral("/ftp/_kvd3ver.htm"),
                                           QStringLiteral("/ftp/de/_info.txt")}));
    // Checked with "Diesen Dialog nicht mehr anzeigen": the next automatic check 90 days later.
    EXPECT_EQ(StoredCheck(), today + 90);
}

TEST_F(VersionCheckTest, AServerThatIsDownGivesNoResultAndStoresNothing)
{
    VersionTestServer server({});
    // Read before Stop(), while the port is still known; afterwards connections to it are refused.
    const QString address = server.Address();
    server.Stop();
    TfrmHaupt &main = StartWithSite(address);
    OnNextDialog<TfrmVIDialog>([](TfrmVIDialog &dialog) {
        QSignalSpy done(&dialog, &TfrmVIDialog::Checked);
        dialog.ActionButton()->click();
        // Checked is emitted after a failed check as well, so waiting for it works here too.
        ASSERT_TRUE(done.wait(10000));
        EXPECT_EQ(dialog.State(), TKX_VersionState::NoData);
        EXPECT_FALSE(dialog.CheckedToday());
        EXPECT_TRUE(dialog.InfoBox()->toPlainText().contains(QStringLiteral("Fehler beim Lesen der Informationen!")));
        EXPECT_TRUE(dialog.ResultLabel()->text().isEmpty());
        dialog.CloseButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acHelpVersionCheck"))->trigger();
    // 0 is the default for a missing entry: neither the failed check nor closing the dialog wrote
    // a date, so the failure does not count as a check.
    EXPECT_EQ(StoredCheck(), 0);
}

} // namespace
