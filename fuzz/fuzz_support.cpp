#include "fuzz_support.h"

#include "foundation/text_codec.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>


namespace
{

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

// The readers measure fonts and build text documents, which need a GUI application; it runs
// without a screen. It lives as long as the process: destroying it at exit, after Qt's own
// static objects, is not safe.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int count = 1;
    static char *arguments[] = {(*argv)[0], nullptr};
    static QGuiApplication *application = new QGuiApplication(count, arguments);
    Q_UNUSED(application);
    Q_UNUSED(argc);
    return 0;
}

QByteArray InputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

QString InputText(const uint8_t *data, size_t size)
{
    return DecodeWindows1252(InputBytes(data, size));
}

QString WriteInputFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(Folder().path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QString ScratchFolder()
{
    QDir folder(QDir(Folder().path()).filePath(QStringLiteral("scratch")));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    return folder.path() + QLatin1Char('/');
}
