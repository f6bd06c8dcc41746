// The user's own address in the per-user settings (section "Anwenderadresse"), read and stored
// back.

#include "fuzz_support.h"

#include "shell/user_address.h"
#include "shell/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_UserSettings settings;
    settings.Ini().LoadFromText(InputText(data, size));
    const TKX_UserAddress address = TKX_UserAddress::Load(settings);
    address.Store(settings);
    if (!(TKX_UserAddress::Load(settings) == address))
        __builtin_trap();
    return 0;
}
