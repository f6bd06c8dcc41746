/*
 * Screens a file image by its header and length alone: signature, version, then whole pages. Page
 * contents are not examined, so passing says nothing about the tables inside.
 */
#include "platform/jet4_format.h"

#include <QtEndian>

#include <cstring>

bool TKX_CheckJetFile(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString notDatabase = QStringLiteral("Die Datei ist keine Access-Datenbank.");
    // 0x20 bytes cover each header read below, the last of which ends at 0x17.
    if (bytes.size() < 0x20)
        return fail(notDatabase);
    const char *data = bytes.constData();
    // The 16 compared bytes are the 15 characters and the literal's closing zero, so a longer name
    // does not match.
    if (data[0] != 0 || (std::memcmp(data + 4, "Standard Jet DB", 16) != 0 &&
                         std::memcmp(data + 4, "Standard ACE DB", 16) != 0))
        return fail(notDatabase);
    const quint32 version = qFromLittleEndian<quint32>(data + 0x14);
    if (version > 6)
        return fail(QStringLiteral("Die Access-Datenbank hat eine unbekannte Version (%1).").arg(version));
    const int pageSize = version == 0 ? TKX_Jet3PageSize : TKX_Jet4PageSize;
    if (bytes.size() < 3 * pageSize || bytes.size() % pageSize != 0)
        return fail(QStringLiteral("Die Datenbank ist unvollständig oder beschädigt."));
    return true;
}
