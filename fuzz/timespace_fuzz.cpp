// The time-space sections of a plan file: the lines up to the first empty line are read as
// [TimeSpaceItems] (items and the project's route), the rest as [TimeSpaceCalendar] (the
// diagram's settings). What was read is written, read into a second plan and written again:
// the two writings must be the same, or a value changed on its way through the file.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace
{

QStringList TimeSpaceFuzzWrite(const TKX_BarDocument &document)
{
    QStringList lines;
    document.TimeSpaceItems().WriteSection(lines);
    document.TimeSpaceItems().Settings().WriteSection(lines);
    return lines;
}

// Reads written sections back: each section's lines without its head up to its empty line.
void TimeSpaceFuzzRead(TKX_BarDocument &document, const QStringList &items, const QStringList &settings)
{
    document.TimeSpaceItems().ReadSection(items);
    document.TimeSpaceItems().Settings().ReadSection(settings);
}

QStringList TimeSpaceFuzzBody(const QStringList &written, const QString &head)
{
    const qsizetype first = written.indexOf(head);
    if (first < 0)
        return {};
    QStringList body;
    for (qsizetype i = first + 1; i < written.size() && !written[i].isEmpty(); ++i)
        body.append(written[i]);
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text = InputText(data, size);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype empty = lines.indexOf(QString());
    const QStringList items = empty < 0 ? lines : lines.mid(0, empty);
    const QStringList settings = empty < 0 ? QStringList() : lines.mid(empty + 1);

    TKX_BarDocument first;
    TimeSpaceFuzzRead(first, items, settings);
    const QStringList written = TimeSpaceFuzzWrite(first);

    TKX_BarDocument second;
    TimeSpaceFuzzRead(second, TimeSpaceFuzzBody(written, QStringLiteral("[TimeSpaceItems]")),
                      TimeSpaceFuzzBody(written, QStringLiteral("[TimeSpaceCalendar]")));
    const QStringList again = TimeSpaceFuzzWrite(second);
    if (again != written) {
        std::fprintf(stderr, "time-space sections changed on their way through the file:\n%s\n---\n%s\n",
                     qPrintable(written.join(QLatin1Char('\n'))), qPrintable(again.join(QLatin1Char('\n'))));
        std::abort();
    }
    return 0;
}
