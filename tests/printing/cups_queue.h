#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

// The private CUPS queue the test set-up starts (tests/printing/private_cupsd.sh): its jobs end
// up in one file. Without the set-up (a test program run by hand) there is no queue.
class CupsQueue
{
public:
    static constexpr const char *Name = "korvina-test";

    // The scheduler's real folder: the one the queue's backend writes to (the set-up's folder in
    // the build tree is a link to it).
    static QString Folder()
    {
        const QString folder = qEnvironmentVariable("KORVINA_CUPS_DIR");
        const QString real = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        return real.isEmpty() ? folder : real;
    }
    static bool Available() { return !Folder().isEmpty() && QFile::exists(Folder() + QStringLiteral("/cups.sock")); }
    static QString JobFile() { return Folder() + QStringLiteral("/out/job.pdf"); }

    // Forgets the last job's output.
    static void ClearOutput() { QFile::remove(JobFile()); }
    // Waits until the queue has no job left and the output is there; false after the timeout.
    static bool WaitForOutput(int timeoutMs = 30000) { return WaitForFile(JobFile(), timeoutMs); }
    static bool WaitForFile(const QString &file, int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (QFile::exists(file) && Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // True when the queue holds no job and no output arrived within the time.
    static bool StaysEmpty(int ms)
    {
        QThread::msleep(ms);
        return !QFile::exists(JobFile()) && Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty();
    }
    static QString Run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static QString Admin(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(QFile::exists(QStringLiteral("/usr/sbin/") + program) ? QStringLiteral("/usr/sbin/") + program
                                                                           : program,
                      arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardError());
    }
    // Stops the queue (it then takes no jobs) or starts it again.
    static void SetEnabled(bool enabled)
    {
        Admin(enabled ? QStringLiteral("cupsenable") : QStringLiteral("cupsdisable"), {QLatin1String(Name)});
    }
    // Removes the queue, or sets it up again as the set-up made it.
    static void Remove() { Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QLatin1String(Name)}); }
    // A second queue "korvina-rand" whose printer has an unprintable border (the PPD beside this
    // file), made the default while it is there; its jobs go into BorderedJobFile. Remove it
    // with RemoveBordered, which makes the first queue the default again.
    static constexpr const char *BorderedName = "korvina-rand";
    static QString BorderedJobFile() { return Folder() + QStringLiteral("/out/rand.pdf"); }
    static void AddBordered()
    {
        QFile::remove(BorderedJobFile());
        Admin(QStringLiteral("lpadmin"),
              {QStringLiteral("-p"), QLatin1String(BorderedName), QStringLiteral("-E"), QStringLiteral("-v"),
               QStringLiteral("korvinafile:") + BorderedJobFile(), QStringLiteral("-P"),
               QStringLiteral(KORVINA_SOURCE_DIR "/tests/printing/bordered_printer.ppd")});
        Admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QLatin1String(BorderedName)});
    }
    static void RemoveBordered()
    {
        Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QLatin1String(BorderedName)});
        Admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QLatin1String(Name)});
        QFile::remove(BorderedJobFile());
    }
    static void Restore()
    {
        Admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QLatin1String(Name), QStringLiteral("-E"), QStringLiteral("-v"),
                                          QStringLiteral("korvinafile:") + JobFile(), QStringLiteral("-m"), QStringLiteral("raw")});
        Admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QLatin1String(Name)});
    }
};
