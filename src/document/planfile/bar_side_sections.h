#pragma once

#include <QString>

class TKX_BarDocument;
class TKX_BarNode;

// The plan-file sections a bar's notes and bar texts stand in, after the bar's own section:
// [NOTIZ<row>_<layer>] and [BARTEXT<row>_<layer>]. Readers take one key line at a time, with
// the section name and the key in upper case, and apply it to the main bar of the row the
// section names; a target row (pasting) stands for that row in the active layer. Nothing is
// read when the row has no bar.
class TKX_BarSideSections
{
public:
    explicit TKX_BarSideSections(const TKX_BarDocument &document) : m_document(document) {}

    void ReadNoteKey(const QString &section, const QString &key, const QString &value,
                     int targetRow = 0) const;
    void ReadBarTextKey(const QString &section, const QString &key, const QString &value,
                        int targetRow = 0) const;

    // The main bar of the row a side section names ("[NOTIZ12_0]": row 12 of layer 0); a layer
    // that does not exist means layer 0, a target row the row of the active layer.
    TKX_BarNode *SectionBar(const QString &section, int targetRow = 0) const;

private:
    const TKX_BarDocument &m_document;
};
