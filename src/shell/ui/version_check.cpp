/*
 * Compares the installed program version with the one published on the web site and keeps the date
 * that decides when the automatic check is next due. RunUpdateCheck decides whether the dialog
 * opens at all. In the dialog, Check fetches the pages in sequence, PagesRead evaluates the
 * collected texts and ShowResult turns the state into colour, text and the role of the action
 * button. After the dialog has closed, RunUpdateCheck reads its flags and stores the date only if
 * a comparison took place.
 */
#include "shell/ui/version_check.h"

#include "shell/ui/help_viewer.h"

#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/info_dialog.h"
#include "shell/program_state.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace
{
constexpr int kStdInterval = 30;   // days between automatic checks
constexpr int kForceInterval = 90; // days added when the user wants no more automatic checks
const QString kSection = QStringLiteral("OPTIONEN");
const QString kKey = QStringLiteral("UPDATECHECK");
const QString kReadError = QStringLiteral("Fehler beim Lesen der Informationen!");

} // namespace

TfrmVIDialog::TfrmVIDialog(const QString &baseAddress, const QString &language, const QString &installed,
                           QWidget *parent)
    : QDialog(parent), m_installed(installed)
{
    setObjectName(QStringLiteral("frmVIDialog"));
    setWindowTitle(QStringLiteral(" Versionsprüfung"));
    setProperty("helpContext", 26000);
    // The paths below are appended directly, so the root must end in exactly one slash whether or
    // not the given address has one.
    const QString root = baseAddress.endsWith(QLatin1Char('/')) ? baseAddress : baseAddress + QLatin1Char('/');
    const QString download = root + QStringLiteral("ftp/");
    // The order matters: Check picks the marks by the page's index, and PagesRead compares the
    // texts at 0 and 1. The first two addresses are the same page, read twice with the marks of
    // their own index.
    m_pages = {download + QStringLiteral("_kvd3ver.htm"), download + QStringLiteral("_kvd3ver.htm"),
               download + language + QStringLiteral("/_info.txt")};
    m_downloadPage = download + language + QLatin1Char('/');
    m_historyLink = root + language + QStringLiteral("/historykvd3.htm");
    // OpenUrl and SendMail are defaults that a caller may replace after construction: the button
    // handlers look them up at the click, not when they are connected.
    OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    SendMail = [](const TKX_MailMessage &mail) {
        QString error;
        if (!HandOffMail(mail, &error))
            CurrentPrompt().Tell(pkWarning, error);
    };

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>Programm Versionsprüfung!</b><br>Überprüft ob Ihre Programmversion auf "
                                            "dem aktuellen Stand ist."),
                             this);
    layout->addWidget(title);
    auto *versions = new QHBoxLayout;
    auto *mine = new QLabel(QStringLiteral("  Ihre installierte Version:\nProduktname: %1\nProduktversion: %2")
                                .arg(TInfoDialog::ProductName(), installed),
                            this);
    mine->setFrameShape(QFrame::Box);
    m_published = new QLabel(QStringLiteral("  Verfügbare Version im Internet:\nProduktname: ???\nProduktversion: ???"), this);
    m_published->setObjectName(QStringLiteral("lblPublished"));
    m_published->setFrameShape(QFrame::Box);
    versions->addWidget(mine);
    versions->addWidget(m_published);
    layout->addLayout(versions);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblResult"));
    m_result->setWordWrap(true);
    // Without this the label would not paint its own background, and the Window colour set in
    // ShowResult would not show.
    m_result->setAutoFillBackground(true);
    // The result is read whole: the info box below gives way to it.
    m_result->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_result->setMargin(4);
    layout->addWidget(m_result);
    m_info = new QPlainTextEdit(this);
    m_info->setObjectName(QStringLiteral("memInfo"));
    m_info->setReadOnly(true);
    m_info->setPlainText(
        QStringLiteral("\nBitte klicken Sie auf <Überprüfen>, um zu prüfen ob Ihre momentane Version der aktuellen "
                       "Version im Internet entspricht.\n\nInnerhalb Ihrer Hauptversionsnummer können Sie die aktuelle "
                       "Version KOSTENLOS von unserer Internet-Site herunterladen.\n\nWir garantieren Ihnen hiermit, "
                       "dass grundsätzlich keinerlei Informationen an uns übermittelt werden."));
    // Only the info box has a stretch factor, so it takes the spare height of the dialog.
    layout->addWidget(m_info, 1);
    m_dontShow = new QCheckBox(QStringLiteral("Diesen Dialog nicht mehr anzeigen"), this);
    layout->addWidget(m_dontShow);
    auto *buttons = new QHBoxLayout;
    m_action = new QPushButton(QStringLiteral("&Überprüfen"), this);
    m_action->setObjectName(QStringLiteral("btnAction"));
    m_history = new QPushButton(QStringLiteral("Historie"), this);
    m_history->setObjectName(QStringLiteral("btnHistory"));
    m_history->setVisible(!m_historyLink.isEmpty());
    m_contact = new QPushButton(QStringLiteral("Kontakt"), this);
    m_contact->setObjectName(QStringLiteral("btnContact"));
    m_help = new QPushButton(QStringLiteral("&Hilfe"), this);
    m_help->setObjectName(QStringLiteral("btnHelp"));
    m_close = new QPushButton(QStringLiteral("&Schließen"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(m_action);
    buttons->addWidget(m_history);
    buttons->addWidget(m_contact);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(560, 420);
    m_network = new QNetworkAccessManager(this);
    // One button has two roles, chosen by the state at the click: it starts the check until a
    // newer version is found, then opens the download page. ShowResult changes the caption to
    // match.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_state == TKX_VersionState::Update || m_state == TKX_VersionState::Upgrade)
            OpenUrl(QUrl(m_downloadPage));
        else
            Check();
    });
    connect(m_contact, &QPushButton::clicked, this, [this] {
        SendMail({ContactMail, QStringLiteral("Angebotsanforderung für neue Versionen"),
                  QStringLiteral("Produktname: %1 / Produktversion: %2").arg(TInfoDialog::ProductName(), m_installed),
                  {}});
    });
    // Only a web page is opened: the link comes from the settings, and nothing else is handed to
    // the desktop.
    connect(m_history, &QPushButton::clicked, this, [this] {
        const QUrl url(m_historyLink);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            OpenUrl(url);
    });
    connect(m_help, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmVIDialog::DontShowAgain() const
{
    return m_dontShow->isChecked();
}

void TfrmVIDialog::Check()
{
    // Both controls stay off while the requests run, so a second click cannot start an overlapping
    // check. PagesRead switches the check box on again; the button depends on the outcome.
    m_action->setEnabled(false);
    m_dontShow->setEnabled(false);
    m_info->clear();
    // The pages are read one after the other; the dialog stays responsive meanwhile.
    auto data = std::make_shared<QStringList>();
    // The texts, the errors and the step function are shared because Check returns before the
    // first reply arrives; the callbacks keep them alive.
    auto errors = std::make_shared<QStringList>();
    auto next = std::make_shared<std::function<void()>>();
    *next = [this, data, errors, next] {
        // The number of texts collected so far is also the index of the next page. With one text
        // in the list, m_pages[1] is requested; with three, all pages are through and the
        // evaluation starts.
        const int index = int(data->size());
        if (index >= m_pages.size()) {
            PagesRead(*data, *errors);
            *next = nullptr;
            return;
        }
        QNetworkRequest request{QUrl(m_pages[index])};
        // In milliseconds: a server that stops sending for ten seconds ends the request with an
        // error, so the chain goes on instead of waiting endlessly.
        request.setTransferTimeout(10000);
        QNetworkReply *reply = m_network->get(request);
        // The dialog is the context object of the connection, so the handler no longer runs once
        // the dialog is destroyed.
        connect(reply, &QNetworkReply::finished, this, [this, reply, data, errors, next, index] {
            // The reply is still emitting its signal here, so it must not be deleted directly.
            reply->deleteLater();
            QString text;
            if (reply->error() == QNetworkReply::NoError) {
                const QString page = QString::fromUtf8(reply->readAll());
                // The marks belong to the page of the same index, so a change to m_pages needs a
                // matching change to kVersionPageMarks.
                const TKX_VersionPageMarks &marks = kVersionPageMarks[index];
                text = PageData(page, QLatin1String(marks.lead), QLatin1String(marks.open), QLatin1String(marks.close));
                m_info->appendPlainText(QStringLiteral("Empfangene Daten: ") + text);
            } else {
                // The message ends with the page number counted from 1, so a failure of the first
                // page ends in 1.
                errors->append(QStringLiteral("%1 %2 %3").arg(kReadError).arg(int(reply->error())).arg(index + 1));
                m_info->appendPlainText(QString());
                m_info->appendPlainText(errors->last());
            }
            // A failed page adds an empty text too. This keeps the texts aligned with the page
            // indexes and moves the chain forward; without it the same page would be requested
            // again and again.
            data->append(text);
            if (*next)
                (*next)();
        });
    };
    (*next)();
}

void TfrmVIDialog::PagesRead(const QStringList &data, const QStringList &errors)
{
    // value(0) gives an empty string for a missing entry, so a short list ends in the branch
    // without a result.
    const QString published = PublishedVersionText(data.value(0));
    const std::optional<TKX_VersionNumbers> installed = ParseVersionNumbers(m_installed);
    // Both versions must be readable for a comparison. Otherwise the label keeps its question
    // marks, m_state stays as it was and m_checked is not set.
    if (!published.isEmpty() && installed) {
        m_published->setText(QStringLiteral("  Verfügbare Version im Internet:\nProduktname: %1\nProduktversion: %2")
                                 .arg(TInfoDialog::ProductName(), published));
        m_state = CompareWithPublished(*installed, data.value(0), data.value(1));
        // RunUpdateCheck reads this through CheckedToday() to decide whether the date is stored.
        m_checked = true;
        ShowResult();
    } else {
        m_action->setEnabled(errors.isEmpty());
    }
    m_dontShow->setEnabled(true);
    // Emitted on success and on failure alike, after the state and the controls are set; a
    // listener must look at CheckedToday() or State() to tell them apart.
    Q_EMIT Checked();
}

void TfrmVIDialog::ShowResult()
{
    // Works on a copy of the palette, which takes effect only with setPalette after the switch.
    QPalette palette = m_result->palette();
    switch (m_state) {
    case TKX_VersionState::Upgrade:
        palette.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x80));
        m_result->setText(QStringLiteral("Ihre Version entspricht leider nicht dem aktuellen Stand.\n\nEine neue "
                                         "Upgrade-Version ist ab sofort verfügbar. Bitte kontaktieren Sie uns, um ein "
                                         "Upgrade-Angebot auf die neue Version zu erhalten."));
        m_action->setText(QStringLiteral("Update"));
        m_action->setEnabled(true);
        break;
    case TKX_VersionState::Update:
        palette.setColor(QPalette::Window, QColor(0xFF, 0xC5, 0x8A));
        m_result->setText(QStringLiteral("Eine neuere Version ist verfügbar."));
        m_info->appendPlainText(QStringLiteral("Bitte klicken Sie auf <Update>, um die Seite mit der aktuellen Version "
                                               "zu öffnen!"));
        m_action->setText(QStringLiteral("Update"));
        m_action->setEnabled(true);
        break;
    default:
        palette.setColor(QPalette::Window, QColor(0xA0, 0xFF, 0x80));
        m_result->setText(QStringLiteral("Ihre Version entspricht dem aktuellen Stand. Sie brauchen im Moment nichts "
                                         "weiter zu unternehmen."));
        // There is no page to open in this case, so the button is switched off.
        m_action->setEnabled(false);
        break;
    }
    m_result->setPalette(palette);
    // The result's lines get their room at once.
    if (layout())
        layout()->activate();
}

void RunUpdateCheck(TKX_ProgramState &state, QWidget *owner, bool force)
{
    TKX_UserSettings &settings = state.UserSettings;
    // Whole days, so that the interval does not depend on the time of day.
    const int today = int(std::floor(Today()));
    const int last = settings.ReadInteger(kSection, kKey, 0);
    // Unlike the first run below, this writes to disk at once, and a failed save is reported to
    // the user.
    auto store = [&settings](int day) {
        settings.WriteInteger(kSection, kKey, day);
        QString error;
        if (!settings.Save(&error))
            CurrentPrompt().Tell(pkInformation,
                                 QStringLiteral("Kann nicht in Datei <%1> schreiben. Möglicherweise haben Sie nicht "
                                                "genügend Benutzerrechte!")
                                     .arg(settings.FileName()));
    };
    if (!force) {
        // The first run counts the interval from today; the date goes to disk with the user's
        // settings at the program's end, so that the start writes nothing.
        if (last <= 0) {
            settings.WriteInteger(kSection, kKey, today);
            return;
        }
        // With 1000 stored, day 1029 still returns and day 1030 opens the dialog. A forced call
        // skips this test but stores its date below all the same, which restarts the interval.
        if (today < last + kStdInterval)
            return;
    }
    TfrmVIDialog dialog(state.Contacts.WebAddress, VersionLanguage(49), TInfoDialog::FileVersion(), owner);
    // Must be set before exec(), because the contact button reads it while the dialog is open.
    dialog.ContactMail = state.Contacts.OrderMail;
    dialog.exec();
    // Without a successful comparison the old date stays, so a check that was due comes up again
    // at the next start. Opting out only postpones: on day 1030 it stores 1120, and the next
    // automatic check is due on day 1150.
    if (dialog.CheckedToday())
        store(dialog.DontShowAgain() ? today + kForceInterval : today);
}
