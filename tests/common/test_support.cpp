#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString testDataDir()
{
    return qEnvironmentVariable("KORVINA_TEST_DATA", QStringLiteral(KORVINA_SOURCE_DIR "/tests/data"));
}

QString programDataDir()
{
    return qEnvironmentVariable("KORVINA_DATA_DIR", QStringLiteral(KORVINA_SOURCE_DIR "/data"));
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

namespace {
QString &PrivateHome()
{
    static QString path;
    return path;
}
} // namespace

QString privateHomeDir()
{
    return PrivateHome();
}

void setPrivateHomeDir(const QString &path)
{
    PrivateHome() = path;
}

} // namespace testsupport
