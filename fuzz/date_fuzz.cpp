// Dates and times typed by the user or stored in files, and date patterns (a calendar file names
// its own). The first line of the input is a pattern, the rest the text.

#include "fuzz_support.h"

#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = InputText(data, size);
    const qsizetype cut = input.indexOf(QLatin1Char('\n'));
    const QString pattern = cut < 0 ? QStringLiteral("dd.mm.yyyy") : input.left(cut);
    const QString text = cut < 0 ? input : input.mid(cut + 1);

    const TDateTime parsed = ParseDateByFormat(text, pattern);
    FormatDateTime(pattern, parsed);
    FormatDateTime(pattern, EncodeDateTime(2024, 2, 29, 13, 45, 0));
    FormatDateTime(text, 45000.5);
    TryStrToDate(text);
    TryStrToTime(text);
    TryStrToDateTime(text);
    TryParseDateTime(text, pattern);
    StrToTimeSafe(text);
    StrToQuarterHourTime(text);
    StrToDateLoose(text, 2024, 3);
    ApplyDateSeparator(pattern);
    if (const std::optional<TDateTime> date = TryStrToDate(text)) {
        DateToStr(*date);
        DateToSortKey(*date);
        IsoWeekOfDate(*date);
    }
    return 0;
}
