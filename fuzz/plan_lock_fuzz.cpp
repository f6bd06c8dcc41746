// A plan's lock file (".PLK"): the holder it names, and whether that holder is this program or
// one of this user that has ended.

#include "fuzz_support.h"

#include "document/planfile/plan_lock_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WriteInputFile(QStringLiteral("PLAN.PLK"), InputBytes(data, size));
    const QString plan = WriteInputFile(QStringLiteral("PLAN.KVD"), QByteArray());
    if (const auto holder = TKX_PlanLockFile::Read(plan)) {
        TKX_PlanLockFile::IsOwn(*holder, holder->Computer);
        TKX_PlanLockFile::IsLeftBehind(*holder, holder->Computer);
    }
    return 0;
}
