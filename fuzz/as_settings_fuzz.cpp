// Where the program settings name the enterprise-search library and its partner key file, and
// the key file itself: the input is read as both.

#include "fuzz_support.h"

#include "exchange/as_interface.h"
#include "foundation/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    TKX_IniFile ini;
    ini.Load(WriteInputFile(QStringLiteral("korvina3.set"), bytes));
    TAS_Settings settings = TAS_Settings::Read(ini);
    settings.PartnerKey();
    settings.KeyFile = WriteInputFile(QStringLiteral("ASCo.key"), bytes);
    settings.PartnerKey();
    return 0;
}
