// Windows and enhanced metafiles: the structure check of the reader, then playing the records
// onto a small image, in both directions of the axes.

#include "fuzz_support.h"

#include "platform/metafile.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_Metafile metafile;
    if (metafile.Read(InputBytes(data, size)) != TKX_Metafile::mrRead)
        return 0;
    (void)metafile.SizeMM();
    (void)metafile.PixelSize();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(painter, QRectF(4, 4, 56, 40));
    painter.scale(-1, -1);
    metafile.Play(painter, QRectF(-60, -44, 56, 40));
    return 0;
}
