#pragma once

#include "document/profiles/profil_bar_text.h"
#include "foundation/font.h"
#include "foundation/inline_vector.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class TKX_BarNode;
class TKX_BarTextList;
struct TKX_BarTextTemplate;
class TKX_FieldValueShares;
class TKX_PlanBytes;
class TKX_TextFile;

// One text drawn at a bar: the value of one of the plan's columns or a fixed value, at one of
// the five positions around the bar. The bar's copy of a profile text: it has the profile
// text's values but no column, so changing it marks no profile modified.
class TKX_BarText : public TKX_ProfilBarText
{
public:
    TKX_BarText() : TKX_ProfilBarText(nullptr) {}

    // The owning list; null until added.
    TKX_BarTextList *List() const { return m_list; }
    // Its index in the list; -1 until added.
    int Index() const { return m_index; }

private:
    friend class TKX_BarTextList;
    // The index first: it takes the room left at the end of the profile text.
    int m_index = -1;
    TKX_BarTextList *m_list = nullptr;
};

// The bar texts of one bar; owns them. A bar's list holds a text for each of the positions 1-5
// (built from the profile's texts, AssignWithAllPositions), so the plan file stores all five.
class TKX_BarTextList
{
public:
    explicit TKX_BarTextList(TKX_BarNode *owner);
    ~TKX_BarTextList();
    TKX_BarTextList(const TKX_BarTextList &) = delete;
    TKX_BarTextList &operator=(const TKX_BarTextList &) = delete;

    TKX_BarNode *Owner() const { return m_owner; }
    // What the owner writes of its texts changed (TKX_BarNode::SideMark).
    void MarkOwner() const;
    // The font every added text starts with; Arial, 8 point, black unless set otherwise.
    const TKX_Font &DefaultFont() const;
    void SetDefaultFont(const TKX_Font &font);

    int Count() const;
    // The text at an index; null beyond the list.
    TKX_BarText *GetBarText(int index) const;
    // Appends the text (its list, index and the default font); answers its index.
    int AddBarText(std::unique_ptr<TKX_BarText> text);
    // Appends a copy of every text of the other list / of the profile's texts.
    void AppendCopies(const TKX_BarTextList &other);
    void AppendCopies(const std::vector<TKX_ProfilBarText *> &texts);
    // Appends copies of the texts, then an empty text for each position 1-5 that none holds.
    void AssignWithAllPositions(const TKX_BarTextList &other);
    void AssignWithAllPositions(const std::vector<TKX_ProfilBarText *> &texts);
    // A new list takes the profile's texts from a template (BarTextTemplateOf).
    void ShareTemplate(std::shared_ptr<const TKX_BarTextTemplate> made);
    // Frees the texts from index count on (temporary texts added for measuring).
    void TruncateTo(int count);
    // Frees the text and renumbers the list.
    void RemoveBarText(TKX_BarText *text);
    // Frees all texts, the last first.
    void ClearBarTexts();
    void Renumber();

    bool HasPosition(int position) const { return FindByPosition(position) != nullptr; }
    // First text with that position / that field name (exact); null when none.
    TKX_BarText *FindByPosition(int position) const;
    TKX_BarText *FindByFieldName(const QString &name) const;
    // Field name of the first text with that position; empty when none.
    QString FieldNameAtPosition(int position) const;
    // The first of above, in, below, left, right held by a text without field name and value;
    // above (4) with found = false when there is none.
    int FirstEmptyPosition(bool &found) const;
    // Visits, in list order, the texts that hold a field name or a value (the others show
    // nothing), without making the texts of a list that still shares them: such a list visits
    // the texts it shares, and texts of its own made for the visit alone (a text visited may
    // live only while it is visited).
    void ForEachFilledText(const std::function<void(const TKX_BarText &)> &visit) const;

    // ---- the plan-file section --------------------------------------------------------------
    // Writes "[BARTEXT<row>_<layer>]" of the owner and seven keys per text, then an empty line;
    // nothing for an empty list. Answers the file's I/O result.
    int WriteSection(TKX_TextFile &file) const;
    // The same section appended to a plan file's bytes. Empty texts still pending are written
    // as they would be, without being made.
    void WriteSection(TKX_PlanBytes &out) const;
    // Applies one key line of the owner's section (key in any case; extra lines keep it in upper
    // case). Lines that are no key of the section, and keys that come while no text is pending,
    // go to the owner's extra lines.
    void ReadKey(QStringView key, QStringView value);
    // Position as the file stores it and back (none 3, left 1, in 0, right 2, above 4, below 5).
    static int PositionToFileCode(int position);
    static int FileCodeToPosition(int code);

private:
    // A text a section gave the list while its texts are pending; see m_own.
    struct OwnText;
    // The text a section is reading and a default font other than the standard one: held apart,
    // as the first lives only while a section is read and no bar sets the second.
    struct Rare;

    Rare &EditRare();
    // Frees the rare block when it holds nothing.
    void DropEmptyRare();
    void AppendCopy(const TKX_ProfilBarText &source);
    void AddMissingPositions();
    void TakePending();
    // Takes a text read while the list's texts are still pending: a text that differs from the
    // one the list would hold at its position becomes the list's own text there.
    void TakeWhilePending(const TKX_BarText &read);
    // Visits the texts in list order as visit(text, font): while the texts are pending, those
    // the list would make (the font is the one the made text would have), an own text in place
    // of the first at its position.
    template <typename Visit> void VisitTexts(Visit &&visit) const;
    // The field name a text read takes over to the text at its position: a column the list
    // shows nowhere and the target does not show is dropped, unless the bar chose it itself.
    QString FieldNameToTake(const TKX_BarText &read, const TKX_BarText &target) const;
    // While pending: the list's own text at the position; null when it has none.
    OwnText *OwnTextAt(int position) const;
    // Takes the pending template (the list holds it until its texts are made) / lets it go.
    void HoldTemplate(const TKX_BarTextTemplate *made);
    void DropTemplate();
    // The texts, the pending ones made first (the list's own texts taking their places).
    TKX_InlineVector<TKX_BarText *, 1> &Items() const;

    TKX_BarNode *m_owner;
    // The list's texts once made (owned). A list holds nothing but an empty text for every
    // position (most bars: a profile without bar texts) or copies of the profile's texts and
    // empty texts for the other positions; both keep their texts pending (m_shared) until
    // anything reads or changes the list, so that a large plan does not hold five texts per bar.
    mutable TKX_InlineVector<TKX_BarText *, 1> m_items;
    // While the texts are pending: the texts shared by all such bars that they are made from
    // (the empty texts of every position are one of these). Counted by its holders.
    mutable const TKX_BarTextTemplate *m_shared = nullptr;
    // While the texts are pending: the texts a section gave the list that differ from the
    // pending ones (one at most per position; a bar with one text of its own holds that one
    // alone), each holding only what it sets.
    mutable std::unique_ptr<OwnText> m_own;
    std::unique_ptr<Rare> m_rare;
};

// The template a new bar's text list takes the profile's texts from (ShareTemplate); null when
// the profile has none. The one made last for a document is kept in its shares (null: none kept)
// and taken again while the texts are the same.
std::shared_ptr<const TKX_BarTextTemplate> BarTextTemplateOf(const std::vector<TKX_ProfilBarText *> &texts,
                                                             TKX_FieldValueShares *shares);
