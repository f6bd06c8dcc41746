#pragma once

#include <QString>

class TKX_IniFile;

// The style and filter files lie outside the plans, in the program's settings folder. Both are
// found there whatever the letter case of their stored name, and both are saved the same way.

// The file of that name in the folder (an existing one found without regard to case), else the
// path where it is to be made.
QString SideFilePath(const QString &folder, const QString &fileName);

// Writes the image to the path atomically: a failed write keeps the old file, tells the user
// that the file cannot be written and answers false.
bool SaveSideFile(TKX_IniFile &ini, const QString &path);
