#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;

// Copy, cut, paste and duplicate of bars through the clipboard file: a small plan file that
// holds the copied bars of the active layer with their rows, side sections and the links among
// them. The clipboard itself carries only the file's path (TKX_ClipboardPort).
//
// The clipboard file: [System] with Type "Korvina Clipboard-File", Version "3.0", Computer and
// then Profil (the source plan's profile file name), Quelle (the source plan's file), ProjStart
// and ProjEnde (the copied bars' date range as day numbers); the row and bar sections of the
// copied rows; the link table of the links whose both ends are copied. The plan's password never
// goes into it, and keys that tie a bar to bars that were not copied (a parent left behind,
// counterparts on other layers) are left out.
class TKX_PlanClipboard
{
public:
    explicit TKX_PlanClipboard(TKX_BarDocument &document) : m_document(document) {}

    static constexpr const char *kClipboardType = "Korvina Clipboard-File";

    // The first name folder + n + name (n = 0, 1, 2 ...) that does not exist yet.
    static QString FreeClipboardFileName(const QString &folder, const QString &name);
    // That of the document's clipboard folder and name.
    QString GetFreeClipboardFileName() const;

    // The clipboard file's lines for the bars (those of the active layer).
    QStringList ClipboardLines(const std::vector<TKX_BarNode *> &bars);
    // Writes the bars to the file; false (and the user told why) when it could not be written.
    bool CopyToClipboardFile(const QString &fileName, const std::vector<TKX_BarNode *> &bars);
    // Inserts the bars of the file so that the first bar section lands on document row row of
    // the active layer, in empty rows inserted there; appends the new main bar of every pasted
    // row to list. False when nothing was pasted.
    bool PasteClipboardFile(const QString &fileName, int row, std::vector<TKX_BarNode *> &list);
    // The same for the lines of a clipboard file.
    bool PasteLines(const QStringList &lines, int row, std::vector<TKX_BarNode *> &list);

    // The commands of the bar collection. The selected bars of the active layer (with the
    // children of selected groups and multi bars) by row.
    void CollectSelected(std::vector<TKX_BarNode *> &bars) const;
    // Writes them to a free clipboard file and puts its path on the clipboard; false when
    // nothing is selected or the file or the clipboard did not take it.
    bool CopySelectedToClipboard();
    // Copies and then deletes the copied bars; nothing is deleted when the copy failed.
    bool CutSelectedToClipboard();
    // Pastes the clipboard's bars at the row; false without bars on the clipboard.
    bool PasteFromClipboard(int row, std::vector<TKX_BarNode *> &list);
    // Copies the selected bars row offset rows further down, moved by days; list gets the new
    // bars.
    bool DuplicateSelectedBars(int rowOffset, int days, std::vector<TKX_BarNode *> &list);

private:
    // The row and bar sections of one row of the layer as the plan file writes them: the row's
    // own settings, its main bar (every bar of a time-space row) with notes and bar texts.
    void AppendRowSections(QStringList &lines, const TKX_CalendarLayer &layer, int row) const;

    TKX_BarDocument &m_document;
};
