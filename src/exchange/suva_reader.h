#pragma once

#include "foundation/ini_file.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The measures catalogue that the SUVA safety planning programme exports: one measure a line,
// fields each ended by ";".

// One measure: fields 1 to 7 of its line.
struct TKX_SUVAImportItem {
    std::array<QString, 7> Texts;
    // Every ";" ends a field; text after the last ";" is no field. Missing fields stay empty,
    // fields beyond the seventh are left out.
    void ParseLine(const QString &line);
};

class TKX_SUVAImportItemList
{
public:
    // Where the export lies: the program's own settings file, section "Suva_IsPlan", key
    // "KorvinaDat" (the export's full name).
    void LocateExportFile(const TKX_IniFile &settings);
    // Takes the name; when the file exists also its last-write time and its size.
    void SetExportFile(const QString &fileName);
    // Reads the export (Windows-1252 text, any line ends) into items, one per line; nothing
    // when it does not exist or cannot be read.
    void LoadItems();
    void ClearItems();
    int Count() const { return static_cast<int>(m_items.size()); }
    TKX_SUVAImportItem *GetItem(int index) const;
    void SetCancel(bool cancel) { Cancel = cancel; }

    bool Exists = false;
    QString FileName;
    QDateTime FileTime;
    qint64 FileSize = 0;
    std::function<void(int)> OnProgress; // characters read so far, line ends not counted
    int CharactersRead = 0;
    bool Cancel = false;
    bool Busy = false;

private:
    std::vector<std::unique_ptr<TKX_SUVAImportItem>> m_items;
};
