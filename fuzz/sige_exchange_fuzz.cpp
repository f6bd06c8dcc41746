// The records of the health-and-safety program as they come from the clipboard: read as a
// component, as a coordination entry and as a documentation entry; what is read is written
// again and must read back the same.

#include "fuzz_support.h"

#include "shell/sige_exchange.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ReadComponentStream(bytes);
    if (const std::optional<TKX_SiGeExchange> entry = DecodeSiGeExchange(bytes)) {
        const std::optional<TKX_SiGeExchange> again = DecodeSiGeExchange(EncodeSiGeExchange(*entry));
        if (!again || again->Gewerk != entry->Gewerk || again->LTLoesung != entry->LTLoesung)
            std::abort();
    }
    if (const std::optional<TKX_UnterExchange> entry = DecodeUnterExchange(bytes)) {
        const std::optional<TKX_UnterExchange> again = DecodeUnterExchange(EncodeUnterExchange(*entry));
        if (!again || again->Anlage != entry->Anlage || again->LTLoesung != entry->LTLoesung)
            std::abort();
    }
    return 0;
}
