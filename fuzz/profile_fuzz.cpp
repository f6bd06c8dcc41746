// Column profiles (*.KVF) with their print forms, and the quick header scan of the profile list.

#include "fuzz_support.h"

#include "document/profiles/profil_def.h"
#include "document/profiles/profil_header.h"
#include "foundation/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("FUZZ.KVF"), InputBytes(data, size));
    TKX_ProfilHeader header;
    header.SetFileName(path);
    header.ReadHeader();

    TKX_ProfilDef profile;
    profile.SetFileName(path);
    profile.LoadFromFile();
    // Written and read again, in the current and in the old format.
    for (const char *version : {"3.0", "2.0"}) {
        TKX_IniFile ini;
        profile.WriteToIni(ini, QString::fromLatin1(version));
        const QString saved = WriteInputFile(QStringLiteral("SAVED.KVF"), ini.ToText().toLatin1());
        TKX_ProfilDef again;
        again.SetFileName(saved);
        again.LoadFromFile();
    }
    return 0;
}
