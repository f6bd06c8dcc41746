/*
 * Finds where a settings file lies or is to be made, and saves an ini image there with a message
 * to the user on failure.
 */
#include "document/styles/side_file.h"

#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/prompt.h"

#include <QDir>

QString SideFilePath(const QString &folder, const QString &fileName)
{
    const QString existing = FindInFolder(folder, fileName);
    // The stored spelling wins, so that saving does not make a second file where the file system
    // distinguishes letter case.
    if (!existing.isEmpty())
        return existing;
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

bool SaveSideFile(TKX_IniFile &ini, const QString &path)
{
    if (ini.SaveAs(path))
        return true;
    CurrentPrompt().Tell(pkInformation, QStringLiteral("Kann nicht in Datei <%1> schreiben. Möglicherweise "
                                                       "haben Sie nicht genügend Benutzerrechte!")
                                            .arg(path));
    return false;
}
