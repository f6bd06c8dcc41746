#pragma once

#include <QImage>
#include <QString>

// The picture of the route shown above a time-space diagram. It is read only from a regular
// file of bounded size through Qt's image readers (with their allocation limit); anything else
// is refused with a message for the user, never loaded half.
namespace routepicture
{

inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
inline constexpr int kMaxAllocationMegabytes = 256;

struct Loaded {
    QImage Image;
    QString Error; // empty when the picture was read
};

Loaded Load(const QString &fileName, bool grayScale);

} // namespace routepicture
