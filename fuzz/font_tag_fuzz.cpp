// Font tags ("{FONT...}") and font texts ("Arial;8;clBlack;") stored with values, and the
// ";"-separated lists they are split by.

#include "fuzz_support.h"

#include "foundation/conversion_helpers.h"
#include "foundation/font.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = InputText(data, size);
    HasFontTag(text);
    TKX_FontTag parts;
    if (ParseFontTag(text, parts))
        MakeFontTag(parts.PlainText, parts.FontName, parts.Size, parts.Color, parts.Style);
    TKX_Font font;
    FontFromTag(text, font);
    TKX_Font other;
    if (TextToFont(other, text))
        FontToText(other);
    QStringList list;
    SplitSemicolonList(text, list);
    return 0;
}
