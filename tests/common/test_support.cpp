/*
 * Locates test and program data, reads and writes whole files, and redirects the process to a
 * private home. The redirection works through environment variables, so it must run before code
 * that reads them. The chosen path is kept in one static string for later callers.
 */
#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString testDataDir()
{
    // The fallback applies only when the variable is unset; one set to an empty value gives an
    // empty path.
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
    // A short write counts as failure too.
    return f.write(bytes) == bytes.size();
}

namespace {
QString &PrivateHome()
{
    // Created on first use, so static initialisation order does not matter.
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

void usePrivateHome(const QString &folder)
{
    const QByteArray path = QDir(folder).absolutePath().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_RUNTIME_DIR", path + "/.runtime");
    QDir().mkpath(QString::fromLocal8Bit(path + "/.runtime"));
    // A runtime folder must be accessible to its owner only.
    QFile::setPermissions(QString::fromLocal8Bit(path + "/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("KORVINA_REGISTRY_FILE", path + "/registry.ini");
    setPrivateHomeDir(QString::fromLocal8Bit(path));
}

} // namespace testsupport
