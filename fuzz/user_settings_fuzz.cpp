// The user's own settings file (korvina3.INI in the local settings folder): the basic options,
// the yes/no options and the recently used files read at every start, written back at exit.

#include "fuzz_support.h"

#include "shell/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("korvina3.INI"), InputBytes(data, size));
    TKX_UserSettings settings;
    settings.Ini().Load(path);
    settings.Basic();
    settings.ReadBool(TKX_UserSettings::kStandard, QStringLiteral("Vollbild"), false);
    const QStringList recent = settings.RecentFiles();
    settings.WriteRecentFiles(recent);
    settings.Ini().SaveAs(ScratchFolder() + QStringLiteral("korvina3.INI"));
    return 0;
}
