// The print forms of a profile file ([Formulare] and a section per form) read on their own, as
// the profile reads them in each file version, written back and read again.

#include "fuzz_support.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "foundation/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_IniFile ini;
    ini.LoadFromText(InputText(data, size));
    for (const char *version : {"3.0", "2.0", "1.0"}) {
        TKX_ProfilDef profile;
        TKX_FormularList &forms = profile.Formulars();
        forms.LoadFromFile(ini, QString::fromLatin1(version));
        for (int i = 0; i < forms.Count(); ++i) {
            TKX_FormularDef copy(&profile, forms.GetFormular(i)->FormName());
            copy.Assign(*forms.GetFormular(i));
        }
        TKX_IniFile saved;
        forms.SaveToFile(saved);
        TKX_ProfilDef again;
        again.Formulars().LoadFromFile(saved, QStringLiteral("3.0"));
    }
    return 0;
}
