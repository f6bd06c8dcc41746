#pragma once

#include "foundation/text_line_stream.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace testsupport {

// Gives the bytes up to failAt and then fails every read, as a disk or a network share that
// breaks part-way through a file; with failAt at or beyond the end it reads to the end.
class FailingReadDevice : public QIODevice
{
public:
    FailingReadDevice(QByteArray bytes, qint64 failAt) : m_bytes(std::move(bytes)), m_failAt(failAt) {}

    // Opened unbuffered, so that every read of the reader reaches readData.
    static std::unique_ptr<QIODevice> Opened(QByteArray bytes, qint64 failAt)
    {
        auto device = std::make_unique<FailingReadDevice>(std::move(bytes), failAt);
        device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return device;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_at >= m_failAt && m_at < m_bytes.size()) {
            setErrorString(QStringLiteral("Eingabe-/Ausgabefehler"));
            return -1;
        }
        const qint64 count = std::min({maxSize, m_bytes.size() - m_at, std::max<qint64>(m_failAt - m_at, 0)});
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt = 0;
    qint64 m_at = 0;
};

// While it lives, the files the program reads line by line are opened through the opener.
using FilesOpenedThrough = TKX_TextLineStream::FileOpenerScope;

} // namespace testsupport
