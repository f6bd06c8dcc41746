/*
 * Fills a drop-down with one entry per settings file, adding them after the entries already there;
 * without a combo nothing happens.
 */
#include "foundation/ui/profile_image_combo.h"

#include "foundation/settings_header.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

void FillProfileImageCombo(QComboBox *combo, const TKX_SettingFileHeaderList &headers)
{
    if (!combo)
        return;
    for (const TKX_ImageComboEntry &entry : ProfileImageComboEntries(headers))
        combo->addItem(QIcon(QPixmap::fromImage(entry.Icon)), entry.Description, entry.Value);
}
