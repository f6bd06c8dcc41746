#include "document/annotations/picture_importer.h"

#include "foundation/text_codec.h"
#include "platform/metafile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr qint64 kHeaderBytes = 256;

// Opens the path only when it is a regular file at the moment of opening: a name that was
// swapped for a pipe or a device after it was looked at must not block or stream forever.
bool OpenRegularFile(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

qint64 TKX_PictureImporter::FileSize(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() ? info.size() : -1;
}

int TKX_PictureImporter::Import(const QString &path, bool grey, QImage &image, TKX_Metafile *metafile)
{
    const qint64 size = FileSize(path);
    if (size < 0)
        return ieNoFile;
    if (size > MaxFileBytes)
        return ieTooLarge;
    QFile file;
    if (!OpenRegularFile(file, path))
        return ieNoFile;
    // Read at most one byte beyond the limit: the file may have grown since it was looked at.
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes)
        return ieTooLarge;
    if (metafile) {
        switch (metafile->Read(bytes)) {
        case TKX_Metafile::mrRead:
            return ieNone;
        case TKX_Metafile::mrDamaged:
            return ieDamaged;
        case TKX_Metafile::mrNotAMetafile:
            break;
        }
    }
    QImageReader::setAllocationLimit(AllocationLimitMB);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage read;
    if (!reader.read(&read)) {
        switch (reader.error()) {
        case QImageReader::UnsupportedFormatError:
            return ieUnknownFormat;
        case QImageReader::InvalidDataError:
            return ieDamaged;
        case QImageReader::FileNotFoundError:
        case QImageReader::DeviceError:
            return ieNoFile;
        default:
            return ieOther;
        }
    }
    if (grey)
        read = read.convertToFormat(QImage::Format_Grayscale8);
    image = read.convertToFormat(QImage::Format_RGB888);
    return image.isNull() ? ieOther : ieNone;
}

QString TKX_PictureImporter::FileHeader(const QString &path)
{
    if (FileSize(path) < 0)
        return {};
    QFile file;
    if (!OpenRegularFile(file, path))
        return {};
    const QStringList lines = SplitTextLines(DecodeWindows1252(file.read(kHeaderBytes)));
    for (QString line : lines) {
        // Binary headers carry control characters that a message cannot show.
        line.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}
