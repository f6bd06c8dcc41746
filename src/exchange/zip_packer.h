#pragma once

#include <QByteArray>
#include <QString>

// Writes a zip archive (deflated) that holds one file under the given name: beside the target
// and renamed over it when complete, so that a failure leaves no half archive. False when the
// archive cannot be written.
bool WriteSingleFileZip(const QString &archive, const QString &entryName, const QByteArray &bytes);
