#include "document/annotations/picture_importer.h"

#include "foundation/text_codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace
{

constexpr qint64 kHeaderBytes = 256;

} // namespace

qint64 TKX_PictureImporter::FileSize(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() ? info.size() : -1;
}

int TKX_PictureImporter::Import(const QString &path, bool grey, QImage &image)
{
    const qint64 size = FileSize(path);
    if (size < 0)
        return ieNoFile;
    if (size > MaxFileBytes)
        return ieTooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ieNoFile;
    // Read at most one byte beyond the limit: the file may have grown since it was looked at.
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes)
        return ieTooLarge;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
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
