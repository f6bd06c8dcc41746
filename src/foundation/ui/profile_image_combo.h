#pragma once

class QComboBox;
class TKX_SettingFileHeaderList;

// Appends the settings files of the header list to a drop-down, in list order: the type icon,
// the Name as text and the file path as item data. Look an entry up by path with
// findData(path, Qt::UserRole, Qt::MatchFixedString), which ignores letter case.
void FillProfileImageCombo(QComboBox *combo, const TKX_SettingFileHeaderList &headers);
