#include "foundation/password_scrambler.h"

#include "foundation/text_codec.h"

namespace
{

// Position i of one alphabet corresponds to position i of the other. Both hold the same 52
// characters and no character stands for itself. Changing either makes stored passwords
// unreadable.
const QString kPlain = QStringLiteral(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\u00C4\u00D6\u00DC-_.,:;!?#+*/&");
const QString kScrambled =
    QStringLiteral(u"*.71+Q9_R/WO35D\u00DC-8Z#BNA\u00D6IJXVHSUG0Y4&,\u00C42;6TFL!MEC:?PK");

QString Substitute(const QString &text, const QString &from, const QString &to)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        const qsizetype at = from.indexOf(c);
        out += at >= 0 ? to.at(at) : c;
    }
    return out;
}

} // namespace

QString ScramblePassword(const QString &password)
{
    return Substitute(password, kPlain, kScrambled);
}

QString UnscramblePassword(const QString &stored)
{
    return Substitute(stored, kScrambled, kPlain);
}

QString PasswordInUpperCase(const QString &password)
{
    QString out = password;
    for (QChar &c : out) {
        const QChar upper = c.toUpper();
        if (upper != c && FitsWindows1252(QString(upper)))
            c = upper;
    }
    return out;
}

bool PasswordsMatch(const QString &typed, const QString &planPassword)
{
    return PasswordInUpperCase(typed) == PasswordInUpperCase(planPassword);
}
