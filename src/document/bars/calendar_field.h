#pragma once

#include "document/bars/text_head.h"
#include "document/bars/value_font.h"
#include "document/bars/value_text.h"
#include "foundation/types.h"

#include <QString>

#include <algorithm>
#include <cstdint>

class TKX_BarNode;
class TKX_CalendarFieldList;
class TKX_ProfilDef;
class TKX_ProfilField;

// One column value of a bar: the text of one profile column, stored as formatted text (RTF)
// for columns of data type 6 and as a plain text with a font tag for all others.
//
// A value keeps little of its own: a plain value holds its one-line text and a shared font, and
// its stored form (the text followed by the font's tag) is put together when asked for; a
// formatted value holds its RTF, and what it shows is taken out of it when first asked for. The
// text of a bar's core value (a date, a duration) is made when first read after the core value
// changed (MarkCoreText), not on every change. Every text goes through the readers below.
class TKX_CalendarField
{
public:
    // A value outside any list.
    TKX_CalendarField() = default;
    // A copy or move is a value outside any list; assigning to a value keeps its list.
    TKX_CalendarField(const TKX_CalendarField &other);
    TKX_CalendarField(TKX_CalendarField &&other) noexcept;
    TKX_CalendarField &operator=(const TKX_CalendarField &other);
    TKX_CalendarField &operator=(TKX_CalendarField &&other) noexcept;
    ~TKX_CalendarField();

    void SetValue(const QString &value);
    // Stores a text the program made (a date, a number) in the value's own font, as SetValue of
    // the text or of the text followed by the value's own tag would, without reading a tag:
    // the text's one line. False, with nothing changed, for formatted text, a value without a
    // font of its own (or one whose name would not read back from a tag) and a text holding
    // "{FONT": those take their text through SetValue.
    bool SetMadeText(const QString &text);
    // True when SetValue(text) of a text without font tag would leave the value as it is: an
    // empty value for an empty text, else a plain value that holds the text as its one line in
    // its own font. A value whose text is still to be made is made first.
    bool HoldsText(const QString &text) const;
    // True when the value holds the (non-empty) text as SetMadeText stores it and nothing of it
    // is still to be made: making the text again would leave the value as it is. Makes nothing.
    bool HoldsMadeText(const QString &text) const;
    // True when some text of the value is still to be made (when first read).
    bool TextsPending() const { return m_state & kPending; }
    // Whether nothing of the value changed since the table last took its text for the value's
    // cell (MarkShownInTable): every change of its texts, its font or its data type, and every
    // copy or move into it or out of it, clears the mark. The table reads it with the cell it
    // wrote, so that a value left alone is not read again for its cell.
    // A value whose stored text is still to be made tells a change only once it is made
    // (StoredTextPending: StoredText makes it).
    bool ShownInTable() const { return m_shownInTable; }
    bool StoredTextPending() const { return m_state & (kCoreBySetter | kCoreByUpdate | kRefreshBlank); }
    void MarkShownInTable() const { m_shownInTable = 1; }
    // Takes a value as a file stores it: formatted text (RTF without font tag, in a column of
    // data type 6) is kept as read, every "|" a line break; anything else as SetValue.
    void SetStoredValue(QStringView value);
    void SetStoredValue(const QString &value) { SetStoredValue(QStringView(value)); }
    // True when SetStoredValue keeps the text as formatted text stands in a file (RTF without
    // font tag), which needs no text document; any other text in a column of data type 6 does.
    static bool IsStoredRtf(QStringView value);
    // The text a plan file stores for the value: its stored form, and the font tag it was read
    // with where that form has none (an empty value, formatted text).
    QString FileText() const;
    bool KeptTag() const { return m_state & kTagKept; }
    // A hash of everything FileText and PlainText are made of, made without putting the texts
    // together: two values of the same key have the same texts (the plan writer's cache of a
    // bar's bytes).
    quint64 FileTextKey() const;
    // Stores a text that carries no markup (a firm's address): a "{FONT", an RTF start or a "|"
    // in it is shown as it stands, in the value's own font.
    void SetLiteralValue(const QString &text);
    void Refresh();
    void GetText(QString &text) const { text = GetText(); }
    QString GetText() const { return StoredText(); }
    // The stored text: RTF for data type 6, else the text with the value's font tag.
    QString Value() const;
    // The value as one line.
    QString PlainText() const;
    // For formatted text: its text as a rich text editor shows it, with line breaks.
    QString RichText() const;
    // What GetText answers.
    QString StoredText() const;
    // True when StoredText is the text; formatted text stored as read is compared piece by
    // piece, without being put together.
    bool StoredTextIs(QStringView text) const;
    void SetPlainText(const QString &text);
    bool Shown() const { return m_state & kShown; }
    void SetShown(bool shown) { m_state = shown ? m_state | kShown : m_state & ~kShown; }
    // The size the value's table cell needs, as the table measured it; 0 until measured. Kept
    // up to the largest 16-bit number by the value's list: a value outside a list keeps none.
    int CellHeight() const;
    void SetCellHeight(int height);

    // The column's data type when the value was made (or as the file gave it).
    int DataType() const { return m_dataType; }
    // Changes the data type; the value's texts stay as they are.
    void SetDataType(int dataType);

    // The value's font.
    const QString &FontName() const { return m_font.Name(); }
    int FontSize() const { return m_font.Size(); }
    TColor FontColor() const { return m_font.Color(); }
    int FontStyle() const { return m_font.Style(); } // bold 1, italic 2, underline 4, strike-out 8
    // Sets the font alone; the stored form of a plain value carries it from now on.
    void SetFont(const QString &name, int size, TColor color, int style);

    // The text of the bar's core value of this value's column is to be made anew from the
    // bar: as the bar's setters write it (setter true: a core value of 0 or an empty text
    // clears the value) or as the bar's values are brought up to date (an empty text keeps
    // the value's own; ownNeeded false tells that the text will not be empty, so the value's
    // own text may go). It is made when first read; a value outside a bar makes it now.
    void MarkCoreText(const TKX_BarNode &bar, bool setter, bool ownNeeded = true);
    // Brings a value of a column without core value up to date as MarkCoreText would: its
    // stored form becomes its plain text with its tag.
    void KeepOwnText(const TKX_BarNode &bar);
    // Brings formatted text up to date as the bar's values are: a value whose text shows
    // nothing is normalised (Refresh); for text stored as read, when it is first asked for.
    void CheckFormattedText();
    // Formatted text stored as read whose shown texts are still to be taken out: the RTF they
    // come from, so that RtfToPlainText of it can be made elsewhere (on another thread); empty
    // for any other value.
    QString RtfToTakeOut() const { return (m_state & kRtfTexts) ? Rtf() : QString(); }
    // Takes the shown texts out of plainOfRtf, which is RtfToPlainText of rtf, as when they are
    // first asked for. A value whose texts are made already, or whose RTF is not rtf any more,
    // keeps what it has.
    void TakeRtfTexts(const QString &rtf, const QString &plainOfRtf);

    // The list whose value this is; null for a value outside a list.
    TKX_CalendarFieldList *List() const
    {
        if (m_column == kOutside)
            return nullptr;
        return reinterpret_cast<const ItemsHead *>(this - m_column)[-1].list;
    }

    // The internal and the shown name of the value's column, shared by the column's values in
    // every bar; empty for a value outside a list.
    const QString &IntName() const;
    const QString &DisplayName() const;

    // The index of the value's column in its list's profile; -1 for a value outside a list.
    // The values of a column share it (the list's, TKX_CalendarFieldList::FollowColumnIndexes).
    int FieldIndex() const;
    // The profile column at FieldIndex; null when there is none.
    TKX_ProfilField *GetProfileField() const;
    int GetFieldType() const;
    int GetDataType() const;
    // The link kind and data type a value of the profile column has (of no column: none, text),
    // for a caller that holds the column already.
    static int FieldTypeOf(const TKX_ProfilField *column);
    static int DataTypeOf(const TKX_ProfilField *column);
    bool GetMergeCol() const;
    bool GetColumnExpanded() const;
    bool GetInCaption() const;
    bool GetNameInCaption() const;
    int GetCaptionIndex() const;
    double GetAverageFontSize() const;

    // The font tag of a font as MakeFontTag writes it ("{FONT ;Arial;8;0;fsBold}"), made once
    // per font and shared by every value in it.
    static QString FontTagOf(const QString &fontName, int size, TColor color, int style);
    // The font tag of the value's own font.
    const QString &OwnFontTag() const { return m_font.Tag(); }

private:
    // Texts that only some values need: those of formatted text, and the texts of a value
    // whose stored form is not its plain text with its tag.
    struct Texts;

    // Makes what is still to be made: the core value's text, the shown texts of formatted text.
    void Resolve() const
    {
        if (m_state & kPending)
            ResolvePending();
    }
    // plainOfRtf: RtfToPlainText of the RTF made already; null to make it here.
    void ResolvePending(const QString *plainOfRtf = nullptr) const;
    // The value with the core value's text as the mark says (the bar of the list).
    void MakeCoreText(bool setter);
    // The texts of formatted text stored as read, taken out of the RTF.
    void MakeRtfTexts(const QString *plainOfRtf = nullptr);
    // Takes the other's cell height, column, data type and state (not its list).
    void CopyFlags(const TKX_CalendarField &other);
    // The texts block; null when the value has none.
    Texts *TextsBlock() const { return (m_extra & kHeadWord) ? nullptr : reinterpret_cast<Texts *>(m_extra); }
    // The texts block, made when the value has none (it takes over the head).
    Texts &OwnTexts();
    // The texts block goes; the head stays.
    void DropTexts();
    // The texts block and the head go.
    void FreeExtra();
    // The head of formatted text stored as read, and the ending that follows the value's own
    // rest; empty for none.
    const QString &HeadText() const;
    const QString &TailText() const;
    bool HasHead() const { return m_state & kHasHead; }
    void SetHead(TKX_TextHeadRef head);
    // Takes the default font when the value has none yet.
    void TakeDefaultFont();
    // Takes the font of a tag: the name when the tag names one, and size, colour and style.
    void TakeTagFont(const QString &name, int size, TColor color, int style);
    // A text of the value changes: the bar's texts are no longer known to be made (the list's
    // key of made texts is cleared).
    void Changed();
    // The same for a step that may change a text, each change of which goes through Changed
    // itself: the value's table mark stays until a text does change.
    void MayChange();
    // What the value's bar writes of it changed (its content mark, TKX_BarNode::ContentMark).
    void MarkBar();
    // Clears the stored, plain and rich texts.
    void ClearTexts();
    // Stores a plain value: its one-line text, stored with the value's own tag.
    void StorePlain(const QString &plainText);

    // A plain text with a font tag after it that reads (as this program writes them): the tag is
    // read once (what SetValue and Refresh would do in two passes), and a tag the same as one
    // read shortly before is not read again. False, with nothing changed, for any other text.
    bool StoreTagged(QStringView value);
    // Takes the font of a tag that is written back as it reads; false for any other.
    bool KeepsTag(QStringView tag);
    // Stores the three texts exactly as given (the font is the value's already).
    void StoreTexts(const QString &value, const QString &plainText, const QString &richText);
    bool HasNothing() const { return !HasOwnText() && !m_extra && !(m_state & kSet); }
    bool HasOwnText() const { return !m_text.IsEmpty() || HasHead(); }
    // Formatted text: the shared head followed by the value's own rest and the head's ending.
    QString Rtf() const;
    // Stores formatted text as read (every "|" a line break), sharing its beginning with the
    // texts stored before it.
    void StoreRtf(QStringView stored);
    friend class TKX_CalendarFieldList;
    // A list's values stand in one block after this head, which names their list: a value finds
    // its list through its column instead of holding a pointer of its own (a plan holds one value
    // per column and bar).
    struct ItemsHead {
        TKX_CalendarFieldList *list;
    };
    static constexpr quint16 kOutside = 0xFFFF;
    static constexpr int kMostColumns = kOutside;
    // The value in that column of the list whose block it stands in.
    explicit TKX_CalendarField(quint16 column) : m_column(column) {}

    // m_state bits: what is still to be made, and two flags
    static constexpr quint8 kCoreBySetter = 1;
    static constexpr quint8 kCoreByUpdate = 2;
    static constexpr quint8 kRtfTexts = 4;     // RichText and PlainText still to be taken out
    static constexpr quint8 kRefreshBlank = 8; // Refresh when the plain text comes out empty
    static constexpr quint8 kPending = 15;
    static constexpr quint8 kSet = 16;   // a plain value holds a stored form (possibly only its tag)
    static constexpr quint8 kShown = 32;
    static constexpr quint8 kHasHead = 64; // m_extra holds a head, alone or in the texts block
    // Read with a font tag this program would not store of its own (an empty value's tag alone,
    // formatted text followed by its tag): written back with that tag, so that a plan saved
    // unchanged keeps its bytes. Dropped when the value takes a text.
    static constexpr quint8 kTagKept = 128;

    // A plan holds one value per column and bar: what a value holds is packed into 24 bytes.
    // What all values of a column share (names, column index) is the list's, and so is the
    // rarely set cell height.

    // A plain value's one-line text (its stored form is this text with the font's tag when
    // kSet), sharing its characters with the string it was given; a formatted value's RTF (after
    // the head when it has one), one byte per character where it can be.
    TKX_TextWord m_text;
    // What few values hold, in one word: the texts block (owned), or for formatted text stored
    // as read whose shown texts are not yet taken out, the shared beginning that m_text follows
    // (with kHeadWord set; once the block is made it holds the head); 0 for neither.
    std::uintptr_t m_extra = 0;
    static constexpr std::uintptr_t kHeadWord = 1;
    TKX_ValueFontRef m_font;
    quint8 m_dataType : 7 = 0;
    // Nothing changed since the table showed the value (ShownInTable).
    mutable quint8 m_shownInTable : 1 = 0;
    mutable quint8 m_state = kShown;
    // The value's place in the block of its list (its values stay where they are while it holds
    // them); kOutside for a value outside a list. Copies and moves do not take it: assigning to a
    // value keeps its own.
    quint16 m_column = kOutside;
};
