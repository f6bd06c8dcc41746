// What the enterprise-search library writes into the buffers of one found enterprise: any bytes,
// texts without their zero and writes past a buffer's end into its guard.

#include "fuzz_support.h"

#include "exchange/as_interface.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TAS_EnterpriseData buffers;
    // The input is cut into 18 pieces, one per buffer, each at most as long as its buffer and the
    // guard behind it; "\x01" separates them.
    size_t at = 0;
    for (int i = 0; i < 18 && at <= size; ++i) {
        const uint8_t *end = std::find(data + at, data + size, uint8_t(1));
        const size_t length = std::min<size_t>(size_t(end - (data + at)), size_t(TAS_EnterpriseData::BufferSize(i) + 64));
        if (length > 0)
            std::memcpy(buffers.Buffer(i), data + at, length);
        at += size_t(end - (data + at)) + 1;
        buffers.Overrun(i);
        buffers.Unterminated(i);
    }
    TAS_EnterpriseAddress address;
    buffers.CopyTo(address);
    return 0;
}
