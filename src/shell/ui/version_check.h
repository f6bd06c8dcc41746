#pragma once

#include "platform/mail_handoff.h"
#include "shell/version_page.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;
class TKX_ProgramState;

// The version check: reads the maker's version page over HTTP when the user asks (never by
// itself), shows whether a newer version exists and leads to the download page. It downloads and
// runs nothing.
class TfrmVIDialog : public QDialog
{
    Q_OBJECT
public:
    // baseAddress is the web site's root ("https://…/"); installed the program's version.
    TfrmVIDialog(const QString &baseAddress, const QString &language, const QString &installed,
                 QWidget *parent = nullptr);

    // "Überprüfen": reads the pages; the answer comes later (Checked).
    void Check();
    TKX_VersionState State() const { return m_state; }
    // Whether a check brought data while the dialog was open.
    bool CheckedToday() const { return m_checked; }
    bool DontShowAgain() const;

    QPlainTextEdit *InfoBox() const { return m_info; }
    QPushButton *ActionButton() const { return m_action; }
    QLabel *PublishedLabel() const { return m_published; }
    QLabel *ResultLabel() const { return m_result; }
    QCheckBox *DontShowBox() const { return m_dontShow; }
    QPushButton *CloseButton() const { return m_close; }
    QPushButton *ContactButton() const { return m_contact; }
    QPushButton *HistoryButton() const { return m_history; }
    QPushButton *HelpButton() const { return m_help; }
    // The page of the version history ("Historie"); the button shows only when there is one.
    QString HistoryLink() const { return m_historyLink; }
    // The addresses of the three pages (version, upgrade, text).
    QStringList PageAddresses() const { return m_pages; }

    // Opens an address in the desktop's browser; tests replace it.
    std::function<void(const QUrl &)> OpenUrl;
    // The maker's address that "Kontakt" writes to (the order address of the program settings).
    QString ContactMail;
    // Hands the contact mail to the mail program; tests replace it.
    std::function<void(const TKX_MailMessage &)> SendMail;

Q_SIGNALS:
    void Checked();

private:
    void PagesRead(const QStringList &data, const QStringList &errors);
    void ShowResult();

    QStringList m_pages;
    QString m_downloadPage;
    QString m_installed;
    TKX_VersionState m_state = TKX_VersionState::NoData;
    bool m_checked = false;
    QNetworkAccessManager *m_network = nullptr;
    QPlainTextEdit *m_info = nullptr;
    QLabel *m_published = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_action = nullptr;
    QPushButton *m_contact = nullptr;
    QPushButton *m_history = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_close = nullptr;
    QString m_historyLink;
    QCheckBox *m_dontShow = nullptr;
};

// The check at start (force false: only when the interval of 30 days since the last check is
// over; the first run only stores today) and from the Help menu (force true). The date of the
// check is kept in the user's settings ([OPTIONEN] UPDATECHECK).
void RunUpdateCheck(TKX_ProgramState &state, QWidget *owner, bool force);
