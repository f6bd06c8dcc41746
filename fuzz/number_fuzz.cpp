// Numbers typed by the user or stored in files.

#include "fuzz_support.h"

#include "foundation/conversion_helpers.h"
#include "foundation/number_format.h"

// Decodes the input once as Windows-1252 and hands the same text to each parser; the results are
// dropped, so only a crash or a sanitizer report fails an input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = InputText(data, size);
    TryStrToInt(text);
    TryStrToInt64(text);
    StrToIntSafe(text, 7);
    StrToFloatFixDecimal(text);
    SecondFieldToFloat(text);
    DigitToBool(text);
    TrimControl(text);
    const double value = StrToFloatSafe(text);
    RoundValue(value);
    // The formatters need a parsed number, so text that yields none skips them.
    if (const std::optional<double> number = TryStrToFloat(text)) {
        FloatToStr(*number);
        FloatToStrFixed(*number, 2);
        FloatToStrNumber(*number, 3);
    }
    return 0;
}
