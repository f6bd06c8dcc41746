/*
 * Reads a semicolon-separated export into a list of items. LocateExportFile or SetExportFile must
 * run first, because they set Exists, without which LoadItems returns at once. Loading appends to
 * the items already held, so a reload needs ClearItems before it.
 */
#include "exchange/suva_reader.h"

#include "foundation/text_codec.h"

#include <QFileInfo>

void TKX_SUVAImportItem::ParseLine(const QString &line)
{
    for (QString &text : Texts)
        text.clear();
    // The line "a;b;c" fills Texts[0] with "a" and Texts[1] with "b"; "c" stays in current and is
    // dropped.
    size_t field = 0;
    QString current;
    for (const QChar c : line) {
        if (c == u';') {
            if (field < Texts.size())
                Texts[field] = current;
            ++field;
            current.clear();
        } else {
            current += c;
        }
    }
}

void TKX_SUVAImportItemList::LocateExportFile(const TKX_IniFile &settings)
{
    SetExportFile(settings.ReadString(QStringLiteral("Suva_IsPlan"), QStringLiteral("KorvinaDat")).trimmed());
}

void TKX_SUVAImportItemList::SetExportFile(const QString &fileName)
{
    FileName = fileName;
    const QFileInfo info(fileName);
    Exists = !fileName.isEmpty() && info.isFile();
    FileTime = Exists ? info.lastModified() : QDateTime();
    FileSize = Exists ? info.size() : 0;
}

void TKX_SUVAImportItemList::LoadItems()
{
    if (!Exists)
        return;
    const std::optional<QStringList> lines = ReadTextFileLines(FileName);
    if (!lines)
        return;
    Busy = true;
    CharactersRead = 0;
    // The progress callback is where a caller with a user interface gets its turn (and may ask
    // to cancel): the reader runs no event loop.
    for (const QString &line : *lines) {
        // Tested before each line, so a cancel from OnProgress keeps the line just read and skips
        // the rest.
        if (Cancel)
            break;
        auto item = std::make_unique<TKX_SUVAImportItem>();
        item->ParseLine(line);
        m_items.push_back(std::move(item));
        CharactersRead += static_cast<int>(line.size());
        if (OnProgress)
            OnProgress(CharactersRead);
    }
    Busy = false;
}

void TKX_SUVAImportItemList::ClearItems()
{
    while (!m_items.empty())
        m_items.pop_back();
}

// Null for an index out of range. The list owns the item, so the pointer ends with ClearItems.
TKX_SUVAImportItem *TKX_SUVAImportItemList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}
