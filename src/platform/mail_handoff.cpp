/*
 * Turns a mail into an argument list and starts a detached program with it. HandOffMail tests the
 * recipient first, because the list builder adds it unchecked.
 */
#include "platform/mail_handoff.h"

#include <QProcess>
#include <QRegularExpression>

bool IsPlainMailAddress(const QString &address)
{
    // One address, nothing that xdg-email would take for an option or a mailto URI.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._%+=~!#$*/'{}|^`]+@[A-Za-z0-9.-]+$"));
    // The pattern itself accepts a hyphen in front, so "-x@host" needs the separate test. Neither
    // character set holds a colon, "?" or "&", so "mailto:a@b" fails at the colon.
    return !address.startsWith(QLatin1Char('-')) && pattern.match(address).hasMatch();
}

QStringList MailHandoffArguments(const TKX_MailMessage &mail)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!mail.Subject.isEmpty())
        args << QStringLiteral("--subject") << mail.Subject;
    if (!mail.Body.isEmpty())
        args << QStringLiteral("--body") << mail.Body;
    for (const QString &file : mail.Attachments)
        args << QStringLiteral("--attach") << file;
    // Without a recipient the mail program asks for one.
    if (!mail.To.isEmpty())
        args << mail.To;
    return args;
}

bool HandOffMail(const TKX_MailMessage &mail, QString *error)
{
    if (!mail.To.isEmpty() && !IsPlainMailAddress(mail.To)) {
        if (error)
            *error = QStringLiteral("Die E-Mail-Adresse <%1> ist ungültig.").arg(mail.To);
        return false;
    }
    QString program = qEnvironmentVariable("KORVINA_MAIL_PROGRAM");
    if (program.isEmpty())
        program = QStringLiteral("xdg-email");
    // True means only that the program was started; what becomes of the mail is not reported back.
    if (QProcess::startDetached(program, MailHandoffArguments(mail)))
        return true;
    if (error)
        *error = QStringLiteral("Das E-Mail-Programm <%1> konnte nicht gestartet werden.").arg(program);
    return false;
}
