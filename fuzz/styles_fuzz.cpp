// The style file (BRENT.STE) with its groups and styles, the filter file (BRENT.FLT) and the
// plan's legend section: the same input is read as each of them and written back.

#include "fuzz_support.h"

#include "document/styles/filter_file_list.h"
#include "document/styles/group_list.h"
#include "document/styles/legend_list.h"
#include "document/styles/style_list.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString styleFile = WriteInputFile(QStringLiteral("BRENT.STE"), bytes);
    const QString folder = styleFile.left(styleFile.lastIndexOf(QLatin1Char('/')) + 1);

    TKX_GroupList groups;
    groups.Folder = folder;
    groups.LoadFromFile();
    for (int i = 0; i < groups.Count(); ++i) {
        if (TKX_StyleList *group = groups.GetGroup(i))
            group->LoadFromFile(folder);
    }

    TKX_FilterFileList filters;
    filters.Path = WriteInputFile(QStringLiteral("BRENT.FLT"), bytes);
    filters.LoadFromFile();
    filters.UpdateNameList();

    // The legend reads the lines after its section header.
    TLegendList legend;
    QStringList lines = InputText(data, size).split(QStringLiteral("\r\n"));
    int line = 0;
    legend.ReadSection(lines, line);
    QStringList written;
    legend.WriteSection(written);

    const QString scratch = ScratchFolder();
    groups.Folder = scratch;
    groups.SaveToFile();
    filters.Path = scratch + QStringLiteral("BRENT.FLT");
    filters.SaveToFile();
    return 0;
}
