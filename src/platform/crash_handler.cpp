/*
 * Catches the signals in kSignals and leaves a text report before the process dies. Install does
 * the work that is not allowed in a signal handler: it builds the path and the program line in
 * static buffers, sets up the stack and registers Handler. Handler then reads only those buffers
 * and writes through WriteText and WriteNumber. g_handlerInstalled ties the rest together: it
 * tells Install whether the previous handlers are already saved, Uninstall whether there is
 * something to restore, and ReportFilePath whether the path counts.
 */
#include "platform/crash_handler.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

// Prepared when installed, read by the handler; never allocated inside it.
char g_reportPath[4096];
char g_programLine[512];
bool g_handlerInstalled = false;
// Same order as kSignals: entry i belongs to signal i, and Uninstall relies on that.
std::array<struct sigaction, kSignals.size()> g_previous{};
std::array<char, 64 * 1024> g_altStack{};
volatile sig_atomic_t g_inHandler = 0;

// write may take only part of the text, so the loop goes on with the rest; on an error it gives
// up, as the handler has no way to report one.
void WriteText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Writes a non-negative number with at least `width` digits.
void WriteNumber(int fd, long long value, int width = 1)
{
    char buffer[24];
    int pos = sizeof(buffer);
    buffer[--pos] = '\0';
    if (value < 0)
        value = 0;
    // Digits are filled in from the end of the buffer. Value 5 with width 2 writes '5', then,
    // because width is still 1, a leading '0', giving "05"; value 0 still gives one digit.
    do {
        buffer[--pos] = static_cast<char>('0' + value % 10);
        value /= 10;
        --width;
    } while ((value > 0 || width > 0) && pos > 0);
    WriteText(fd, buffer + pos);
}

// The UTC calendar date of a day count since 1970 (civil-from-days), without any library call.
void CivilFromDays(long long days, long long &year, int &month, int &day)
{
    // Counts from 1 March of year 0, so a leap day falls at the end of a year. Day 0 becomes
    // 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, which is day 1, month 1 and year 369 +
    // 1600 + 1 = 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

void WriteTime(int fd)
{
    const long long now = static_cast<long long>(::time(nullptr));
    long long year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(now / 86400, year, month, day);
    const long long secs = now % 86400;
    WriteNumber(fd, year, 4);
    WriteText(fd, "-");
    WriteNumber(fd, month, 2);
    WriteText(fd, "-");
    WriteNumber(fd, day, 2);
    WriteText(fd, " ");
    WriteNumber(fd, secs / 3600, 2);
    WriteText(fd, ":");
    WriteNumber(fd, secs / 60 % 60, 2);
    WriteText(fd, ":");
    WriteNumber(fd, secs % 60, 2);
    WriteText(fd, " UTC");
}

const char *SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

void Handler(int sig)
{
    // A second fatal signal while the report is being written skips the report and goes straight
    // to the default ending.
    if (!g_inHandler) {
        g_inHandler = 1;
        const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            WriteText(fd, "Korvina crash report\n");
            WriteText(fd, "Time: ");
            WriteTime(fd);
            WriteText(fd, "\n");
            WriteText(fd, g_programLine);
            WriteText(fd, "Process: ");
            WriteNumber(fd, static_cast<long long>(::getpid()));
            WriteText(fd, "\nSignal: ");
            WriteNumber(fd, sig);
            WriteText(fd, " (");
            WriteText(fd, SignalName(sig));
            WriteText(fd, ")\nCall stack:\n");
            void *frames[kMaxFrames];
            // The frames go straight to the file descriptor, because backtrace_symbols would
            // allocate memory.
            const int count = ::backtrace(frames, kMaxFrames);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // End as the signal would have ended the process without us.
    struct sigaction dfl {
    };
    // The default action must be back before raise, or Handler would run again. The signal is
    // blocked while its handler runs, so the raised one takes effect when Handler returns.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

bool CopyInto(char *target, size_t size, const QByteArray &text)
{
    // Equal size is refused too, since the terminating zero needs a byte.
    if (static_cast<size_t>(text.size()) >= size)
        return false;
    std::memcpy(target, text.constData(), static_cast<size_t>(text.size()));
    target[text.size()] = '\0';
    return true;
}

} // namespace

namespace crash_handler
{

bool Install(const QString &logFolder, const QString &programName, const QString &title,
             const QString &version)
{
    if (logFolder.isEmpty() || !QDir().mkpath(logFolder))
        return false;
    const QString path =
        QDir(logFolder).absoluteFilePath(programName + QLatin1String(kReportPrefix) +
                                         QString::number(::getpid()) + QLatin1String(kReportSuffix));
    const QByteArray programLine = QStringLiteral("Program: %1 %2").arg(title, version).toUtf8();
    // A path that does not fit fails the installation, while a long program line is cut: 510
    // bytes, the newline and the zero fill the 512 exactly.
    if (!CopyInto(g_reportPath, sizeof(g_reportPath), QFile::encodeName(path)) ||
        !CopyInto(g_programLine, sizeof(g_programLine), programLine.left(sizeof(g_programLine) - 2) + "\n"))
        return false;

    // The first call of backtrace may load its unwinder; do it now, not inside the handler.
    void *frames[2];
    ::backtrace(frames, 2);

    stack_t stack{};
    stack.ss_sp = g_altStack.data();
    stack.ss_size = g_altStack.size();
    ::sigaltstack(&stack, nullptr);

    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action {
        };
        action.sa_handler = Handler;
        sigemptyset(&action.sa_mask);
        // Without this flag a stack overflow would leave the handler no stack to run on.
        action.sa_flags = SA_ONSTACK;
        struct sigaction previous {
        };
        if (::sigaction(kSignals[i], &action, &previous) != 0)
            return false;
        // Saved on the first installation only; a repeated one would record Handler itself as the
        // previous handler.
        if (!g_handlerInstalled)
            g_previous[i] = previous;
    }
    g_handlerInstalled = true;
    return true;
}

void Uninstall()
{
    if (!g_handlerInstalled)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_handlerInstalled = false;
    g_reportPath[0] = '\0';
}

bool IsInstalled()
{
    return g_handlerInstalled;
}

QString ReportFilePath()
{
    return g_handlerInstalled ? QFile::decodeName(g_reportPath) : QString();
}

QStringList PendingCrashReports(const QString &logFolder, const QString &programName)
{
    QDir dir(logFolder);
    // Sorting by time puts the newest first, hence Reversed.
    const QFileInfoList files = dir.entryInfoList(
        {programName + QLatin1String(kReportPrefix) + QLatin1String("*") + QLatin1String(kReportSuffix)},
        QDir::Files, QDir::Time | QDir::Reversed);
    QStringList result;
    for (const QFileInfo &info : files)
        result << info.absoluteFilePath();
    return result;
}

} // namespace crash_handler
