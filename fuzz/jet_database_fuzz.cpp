// Access database files, read as the scheduling-database import reads them: a file is read whole
// or refused with a reason; a damaged file never crashes or hangs the reader.

#include "fuzz_support.h"

#include "platform/jet_database.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("input.mdb"), InputBytes(data, size));
    TKX_JetDatabase db;
    QString error;
    const bool read = TKX_ReadJetDatabase(path, db, &error);
    if (read == !error.isEmpty())
        std::abort();
    if (!read && !db.Tables.isEmpty())
        std::abort();
    for (const TKX_JetTable &table : db.Tables)
        for (const QVariantList &row : table.Rows)
            if (row.size() != table.Columns.size())
                std::abort();
    return 0;
}
