// Access database files, read as the scheduling-database import reads them: a file is read whole
// or refused with a reason; a damaged file never crashes or hangs the reader.

#include "fuzz_support.h"

#include "platform/jet4_format.h"
#include "platform/jet_database.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // KORVINA_JET_IN_PROCESS=1 reads without the child process, to find what the database library
    // itself does not survive.
    static const bool inProcess = qEnvironmentVariableIntValue("KORVINA_JET_IN_PROCESS") == 1;
    const QByteArray bytes = InputBytes(data, size);
    TKX_JetDatabase db;
    QString error;
    const bool read = inProcess ? TKX_ReadJetDatabaseInProcess(bytes, db, &error)
                                : TKX_ReadJetDatabase(WriteInputFile(QStringLiteral("input.mdb"), bytes), db, &error);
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
