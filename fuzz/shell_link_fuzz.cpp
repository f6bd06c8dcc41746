// Shell links (the path favourites' ".lnk" files) from any bytes.

#include "fuzz_support.h"

#include "platform/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    if (const std::optional<TKX_ShellLink> link = ReadShellLink(bytes)) {
        // What was read writes again and reads back the same.
        const std::optional<TKX_ShellLink> again = ReadShellLink(ShellLinkBytes(*link));
        if (!again || again->WorkingDir != link->WorkingDir)
            __builtin_trap();
    }
    return 0;
}
