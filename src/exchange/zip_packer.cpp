#include "exchange/zip_packer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>

bool WriteSingleFileZip(const QString &archive, const QString &entryName, const QByteArray &bytes)
{
    const QFileInfo info(archive);
    if (!info.absoluteDir().exists())
        return false;
    // A name of our own beside the target; libzip writes through its own temporary file too.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.korvina-zip-XXXXXX"));
    if (!temp.open())
        return false;
    const QString tempName = temp.fileName();
    temp.close();
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(tempName).constData(), ZIP_TRUNCATE | ZIP_CREATE, &error);
    if (!zip)
        return false;
    // libzip reads the bytes when the archive is closed; they live until then.
    zip_source_t *source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    bool done = source != nullptr;
    if (done && zip_file_add(zip, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        done = false;
    }
    if (!done) {
        zip_discard(zip);
        return false;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    // Replaces an older archive in one step.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(archive).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}
