// The maker's version pages as the version check reads them: the data between the marks of each
// page, the published and the upgrade version in it, and the comparison with the installed one.

#include "fuzz_support.h"

#include "shell/version_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Pages come as UTF-8.
    const QString page = QString::fromUtf8(InputBytes(data, size));
    QString pageData[3];
    for (int i = 0; i < 3; ++i) {
        const TKX_VersionPageMarks &marks = kVersionPageMarks[i];
        pageData[i] = PageData(page, QLatin1String(marks.lead), QLatin1String(marks.open), QLatin1String(marks.close));
    }
    ParseVersionNumbers(page);
    ParseVersionNumbers(PublishedVersionText(pageData[0]));
    for (const TKX_VersionNumbers &installed : {TKX_VersionNumbers{3, 0, 12, 345}, TKX_VersionNumbers{-1, -1, -1, -1}})
        CompareWithPublished(installed, pageData[0], pageData[1]);
    return 0;
}
