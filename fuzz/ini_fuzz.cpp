// The INI image and the Windows-1252 codec: every file of the program is read through them.

#include "fuzz_support.h"

#include "foundation/ini_file.h"
#include "foundation/text_codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString text = DecodeWindows1252(bytes);
    // Decoding and encoding give back every byte.
    if (EncodeWindows1252(text) != bytes)
        std::abort();

    TKX_IniFile ini;
    ini.LoadFromText(text);
    const QString written = ini.ToText();
    for (const QString &section : ini.ReadSections()) {
        for (const QString &key : ini.ReadSection(section)) {
            ini.ReadString(section, key);
            ini.ReadInteger(section, key);
            ini.ReadCount(section, key);
        }
        ini.ReadSectionLines(section);
        ini.ReadNumbered(section, QStringLiteral("Spalte"));
    }
    // An image written and read again writes the same text.
    TKX_IniFile again;
    again.LoadFromText(written);
    if (again.ToText() != written)
        std::abort();
    ini.WriteString(QStringLiteral("Neu"), QStringLiteral("Key"), QStringLiteral("Wert"));
    ini.WriteNumbered(QStringLiteral("Neu"), QStringLiteral("N"), {QStringLiteral("a"), QStringLiteral("b")});
    ini.ToText();
    return 0;
}
