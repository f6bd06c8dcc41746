#pragma once

#include <QString>
#include <QStringList>

// Hands a mail to the user's mail program, which shows it for sending. Here the desktop's
// "xdg-email" does it; the program and its arguments are passed as a list, never through a
// shell, so no text of the mail can change what runs.
struct TKX_MailMessage {
    QString To;
    QString Subject;
    QString Body;
    QStringList Attachments; // full file paths
};

// Whether the text is one plain mail address (name@domain, no blanks, no leading "-", nothing
// that would make it a mailto URI with extra fields).
bool IsPlainMailAddress(const QString &address);

// The argument list for xdg-email: options first, the recipient last.
QStringList MailHandoffArguments(const TKX_MailMessage &mail);

// Starts the mail program detached. The recipient must be a plain address or empty (the user
// adds one in the mail program). False, with a German reason in
// *error, when it cannot be started. The program is "xdg-email" unless the environment variable
// KORVINA_MAIL_PROGRAM names another (tests use a recorder).
bool HandOffMail(const TKX_MailMessage &mail, QString *error = nullptr);
