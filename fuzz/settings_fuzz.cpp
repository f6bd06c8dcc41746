// Settings profiles and settings files (*.SET, program INI files) and their headers.

#include "fuzz_support.h"

#include "foundation/app_settings.h"
#include "foundation/settings_header.h"

// The input is loaded twice, by the header reader and by the settings object.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("FUZZ.SET"), InputBytes(data, size));
    TKX_SettingFileHeader header(path);
    TKX_AppSettings settings;
    settings.SetFullPath(path);
    if (!settings.LoadFromFile())
        return 0;
    for (int i = 0; i < settings.Count(); ++i) {
        const TKX_AppSettingsItem &item = settings.Item(i);
        // The results are dropped; the conversions and the lookup just have to run on whatever
        // text the file gave.
        item.AsBoolean();
        item.AsInteger();
        settings.FindItem(item.Section, item.Key);
    }
    // SaveToFile takes no path, so the target is set beforehand.
    settings.SetFullPath(ScratchFolder() + QStringLiteral("SAVED.SET"));
    settings.SaveToFile();
    return 0;
}
