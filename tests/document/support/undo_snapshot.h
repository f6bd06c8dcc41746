#pragma once

#include <QString>

// The text of an undo snapshot that a plan window left behind: its plan's title, its period
// (the year 2024) and the profile file it names.
inline QString UndoSnapshotText(const QString &title, const QString &profileFile)
{
    return QStringLiteral("[System]\r\nType=Brentwick Korvina UNDO Datei\r\nVersion=3.0\r\nComputer=PC7\r\n\r\n"
                          "[Projektkopf]\r\nProjekt=%1\r\nDTDatumVon=45292\r\nDTDatumBis=45657\r\n"
                          "ProfilDatei=%2\r\n\r\n")
        .arg(title, profileFile);
}
