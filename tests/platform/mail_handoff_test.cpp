/*
 * Checks how a mail message becomes an argument list for an external mail program, which addresses
 * are accepted, and which German messages HandOffMail returns when it refuses or cannot start the
 * program. No mail program is started by these tests.
 */
#include "platform/mail_handoff.h"

#include <gtest/gtest.h>

TEST(MailHandoffTest, ArgumentsAreAListWithTheRecipientLast)
{
    TKX_MailMessage mail;
    mail.To = QStringLiteral("support@brentwick.example");
    mail.Subject = QStringLiteral("Support Information Korvina 3.0");
    mail.Body = QStringLiteral("Text; $(rm -rf x) \"quoted\"");
    mail.Attachments = {QStringLiteral("/tmp/a b.txt")};
    // Each value is a list element of its own, so the blanks, quotes and shell characters in the
    // body and the file name must come through unchanged, without quoting.
    EXPECT_EQ(MailHandoffArguments(mail),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.Subject, QStringLiteral("--body"),
                           mail.Body, QStringLiteral("--attach"), QStringLiteral("/tmp/a b.txt"), mail.To}));
}

TEST(MailHandoffTest, OnlyPlainAddressesAreHandedOver)
{
    EXPECT_TRUE(IsPlainMailAddress(QStringLiteral("support@brentwick.example")));
    EXPECT_TRUE(IsPlainMailAddress(QStringLiteral("a.b+c@x-y.de")));
    for (const char *bad : {"", "support", "--help@x.de", "-x@y.de", "a@b.de?body=x", "mailto:a@b.de", "a b@c.de",
                            "a@b.de c@d.de", "a@b@c.de"})
        EXPECT_FALSE(IsPlainMailAddress(QLatin1String(bad))) << bad;
    TKX_MailMessage mail;
    // Starts with a dash, so a mail program could take it for an option; the address is refused
    // with its own message.
    mail.To = QStringLiteral("--attach=/etc/passwd");
    QString error;
    EXPECT_FALSE(HandOffMail(mail, &error));
    EXPECT_EQ(error, QStringLiteral("Die E-Mail-Adresse <--attach=/etc/passwd> ist ungültig."));
}

TEST(MailHandoffTest, MissingMailProgramIsReported)
{
    // The environment belongs to the whole process, so the old value is kept and put back at the
    // end. The checks between are EXPECT, not ASSERT, so that a failure still reaches that line.
    const QByteArray saved = qgetenv("KORVINA_MAIL_PROGRAM");
    qputenv("KORVINA_MAIL_PROGRAM", "/nicht/vorhanden/mailer");
    TKX_MailMessage mail;
    mail.To = QStringLiteral("a@b.de");
    QString error;
    EXPECT_FALSE(HandOffMail(mail, &error));
    EXPECT_EQ(error, QStringLiteral("Das E-Mail-Programm </nicht/vorhanden/mailer> konnte nicht gestartet werden."));
    qputenv("KORVINA_MAIL_PROGRAM", saved);
}
