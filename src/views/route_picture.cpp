/*
 * Loads a picture in two stages: the file is checked first, then decoded under a memory limit.
 * Each failure returns early with a message and a null image.
 */
#include "views/route_picture.h"

#include <QFileInfo>
#include <QImageReader>

namespace routepicture
{

Loaded Load(const QString &fileName, bool grayScale)
{
    Loaded result;
    const QString prefix = QStringLiteral("Die Streckengrafik \"%1\" kann nicht geladen werden: ").arg(fileName);
    const QFileInfo info(fileName);
    // A link counts by what it points to; devices, pipes and folders are no pictures.
    const QFileInfo target(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());
    if (!info.exists() || !target.exists()) {
        result.Error = prefix + QStringLiteral("Die Datei gibt es nicht.");
        return result;
    }
    if (!target.isFile()) {
        result.Error = prefix + QStringLiteral("Das ist keine Datei.");
        return result;
    }
    // A file of exactly 32 MB still passes.
    if (target.size() > kMaxFileBytes) {
        result.Error = prefix + QStringLiteral("Die Datei ist größer als %1 MB.").arg(kMaxFileBytes / (1024 * 1024));
        return result;
    }
    // The limit applies to every QImageReader in the program, so the old value is put back right
    // after reading, before the result is tested.
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kMaxAllocationMegabytes);
    QImageReader reader(target.absoluteFilePath());
    // Applies the orientation stored in the file, so a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    QImageReader::setAllocationLimit(previousLimit);
    if (image.isNull()) {
        result.Error = prefix + reader.errorString();
        return result;
    }
    result.Image = grayScale ? image.convertToFormat(QImage::Format_Grayscale8) : std::move(image);
    return result;
}

} // namespace routepicture
