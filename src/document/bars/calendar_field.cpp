#include "document/bars/calendar_field.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/bars/value_thread_shares.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <utility>

// The texts a plain value does not keep: for formatted text what it shows; for a value whose
// stored form is not its plain text with its tag (set through SetPlainText, SetFont or a copy
// from another column kind) all three as they are.
static_assert(sizeof(TKX_CalendarField) == 24, "a plan holds one value per column and bar");

struct TKX_CalendarField::Texts {
    QString value;
    QString plain;
    QString rich;
    bool wholeValue = false; // value holds the stored form (plain values only)
    TKX_TextHeadRef head;    // formatted text stored as read: the beginning that the RTF follows
};

namespace
{

// Line breaks become blanks, then the text is trimmed.
QString OneLine(const QString &text)
{
    if (!text.contains(u'\r'))
        return text.trimmed();
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return result.trimmed();
}

// The formatted text StoreRtf stored last in a column, with the beginning it shares with the
// ones before it: alone, and with the ending the first two texts that began with it shared.
struct RtfShare {
    TKX_TextHeadRef head;
    TKX_TextHeadRef withTail;
    QString last;
};

// What the values made on this thread share with the texts made before them: the short lines
// of SharedLine and, by column, the formatted text StoreRtf stored last with its beginning
// (DropValueThreadShares lets them go). A plan's formatted columns take turns from bar to bar,
// each written from a template of its own: each column's texts share the beginning of theirs.
struct ThreadShares {
    static constexpr size_t kKeptLines = 256;
    std::array<QString, kKeptLines> lines;
    static constexpr size_t kKeptRtf = 32;
    std::array<RtfShare, kKeptRtf> rtf;
};
thread_local ThreadShares t_shares;

// The text as one line (OneLine); a short line the same as one made before on this thread
// shares its characters with it: dates, times, small numbers, firms and trades repeat from bar
// to bar, and a plan's values hold each of them once instead of once per bar. own: the text as a
// string of its own, taken as it stands when it is a line already (no copy is made of it).
QString SharedLine(QStringView text, const QString *own = nullptr)
{
    constexpr qsizetype kShort = 32;
    // Lines are kept by their hash: a line keeps its place while other lines come and go.
    constexpr size_t kKept = ThreadShares::kKeptLines;
    if (text.contains(u'\r'))
        return OneLine(own ? *own : text.toString());
    const QStringView line = text.trimmed();
    const bool whole = own && line.size() == own->size();
    if (line.size() > kShort || line.isEmpty())
        return whole ? *own : line.toString();
    QString &known = t_shares.lines[qHash(line) & (kKept - 1)];
    if (known != line)
        known = whole ? *own : line.toString();
    return known;
}

// True when the text begins, after blanks and control characters, with "{\rtf" (LooksLikeRtf).
bool StartsAsRtf(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= u' ')
        ++i;
    return text.sliced(i).startsWith(u"{\\rtf");
}

// The text with every "|" as CR LF, in a string exactly as long as that.
QString WithLineBreaks(QStringView text)
{
    const qsizetype bars = text.count(u'|');
    QString result;
    result.reserve(text.size() + bars);
    if (bars == 0)
        return result.append(text);
    qsizetype from = 0;
    for (qsizetype bar = text.indexOf(u'|'); bar >= 0; bar = text.indexOf(u'|', from)) {
        result.append(text.sliced(from, bar - from)).append(u"\r\n");
        from = bar + 1;
    }
    return result.append(text.sliced(from));
}

// How far a text as stored (every "|" a line break) and a text as kept agree from their
// beginnings: the characters of each that agree, a "|" with a whole CR LF.
struct Agreement {
    qsizetype stored = 0;
    qsizetype kept = 0;
};

// How many characters at the end of a text as stored (every "|" a line break) are the text as
// kept; -1 when the text does not end with it (or only with the end of a line break).
qsizetype StoredLengthOfEnding(QStringView stored, QStringView kept)
{
    qsizetype s = stored.size();
    qsizetype k = kept.size();
    while (k > 0) {
        if (s == 0)
            return -1;
        const QChar c = stored[s - 1];
        if (c == u'|') {
            if (k < 2 || !kept.first(k).endsWith(u"\r\n"))
                return -1;
            k -= 2;
        } else if (c == kept[k - 1]) {
            --k;
        } else {
            return -1;
        }
        --s;
    }
    return stored.size() - s;
}

Agreement AgreeAsKept(QStringView stored, QStringView kept)
{
    Agreement at;
    while (at.stored < stored.size() && at.kept < kept.size()) {
        const QChar c = stored[at.stored];
        if (c == u'|') {
            if (kept.sliced(at.kept).startsWith(u"\r\n")) {
                ++at.stored;
                at.kept += 2;
                continue;
            }
            break;
        }
        if (c != kept[at.kept])
            break;
        ++at.stored;
        ++at.kept;
    }
    return at;
}

// A font tag read ("{FONT ;Arial;8;0;}" and what follows it, as ParseFontTag reads it): the font
// of a tag that names one; for a tag without a name its size, colour and style.
struct ReadTag {
    TKX_ValueFontRef font;
    int size = 0;
    TColor color = 0;
    int style = 0;
};

// The tag read; null for a tag whose size or colour is no number. The tags read last are kept:
// the values of a plan carry a handful of tags, each many thousand times.
const ReadTag *ReadFontTag(QStringView tag)
{
    struct Known {
        QString tag;
        ReadTag read;
    };
    constexpr int kKept = 8;
    thread_local Known known[kKept];
    thread_local int next = 0;
    for (const Known &k : known)
        if (!k.tag.isEmpty() && k.tag == tag)
            return &k.read;
    TKX_FontTag parts;
    if (!ParseFontTag(tag.toString(), parts))
        return nullptr;
    Known &slot = known[next];
    next = (next + 1) % kKept;
    slot.tag = tag.toString();
    slot.read = {parts.FontName.isEmpty() ? TKX_ValueFontRef()
                                          : TKX_ValueFontRef::Of(parts.FontName, parts.Size, parts.Color, parts.Style),
                 parts.Size, parts.Color, parts.Style};
    return &slot.read;
}

// The text followed by the tag, in a string exactly as long as both.
QString Joined(const QString &text, const QString &tag)
{
    QString result;
    result.reserve(text.size() + tag.size());
    result.append(text).append(tag);
    return result;
}

QString Joined(const TKX_TextWord &text, const QString &tag)
{
    QString result;
    result.reserve(text.Size() + tag.size());
    text.AppendTo(result);
    result.append(tag);
    return result;
}

// The part of a value before its font tag (the last "{FONT", as ParseFontTag takes it).
QString TextPart(const QString &value)
{
    const qsizetype pos = value.lastIndexOf(QStringLiteral("{FONT"));
    return pos < 0 ? value : value.left(pos);
}

// The font a value without own font takes: the chart's default cell font, and without a chart
// (or when the chart names none) Arial 8 black.
QString DefaultFontText(const TKX_CalendarFieldList *list)
{
    if (list && list->Document) {
        const QString text = list->Document->Chart().Table().DefaultCellFontText();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Arial;8;clBlack;");
}

// True when the text is the plain text followed by the tag.
bool IsTagged(const QString &value, const QString &plain, const QString &tag)
{
    return value.size() == plain.size() + tag.size() && value.startsWith(plain) && value.endsWith(tag);
}

} // namespace

void DropValueThreadShares()
{
    t_shares = ThreadShares();
}

TKX_CalendarField::TKX_CalendarField(const TKX_CalendarField &other)
{
    *this = other;
}

TKX_CalendarField &TKX_CalendarField::operator=(const TKX_CalendarField &other)
{
    if (this == &other)
        return *this;
    other.Resolve();
    m_text = other.m_text;
    m_font = other.m_font;
    FreeExtra();
    if (const Texts *texts = other.TextsBlock())
        m_extra = reinterpret_cast<std::uintptr_t>(new Texts(*texts));
    else if (other.m_extra)
        SetHead(TKX_TextHeadRef::CopyOfWord(other.m_extra & ~kHeadWord));
    CopyFlags(other);
    MarkBar();
    return *this;
}

TKX_CalendarField::TKX_CalendarField(TKX_CalendarField &&other) noexcept
{
    *this = std::move(other);
}

TKX_CalendarField &TKX_CalendarField::operator=(TKX_CalendarField &&other) noexcept
{
    if (this == &other)
        return *this;
    FreeExtra();
    m_text = std::move(other.m_text);
    m_font = std::move(other.m_font);
    m_extra = std::exchange(other.m_extra, 0);
    CopyFlags(other);
    other.m_state &= ~kHasHead;
    other.m_shownInTable = 0;
    MarkBar();
    return *this;
}

void TKX_CalendarField::CopyFlags(const TKX_CalendarField &other)
{
    SetCellHeight(other.CellHeight());
    m_dataType = other.m_dataType;
    m_state = other.m_state;
    m_shownInTable = 0;
}

TKX_CalendarField::~TKX_CalendarField()
{
    FreeExtra();
}

void TKX_CalendarField::FreeExtra()
{
    if (m_extra & kHeadWord)
        TKX_TextHeadRef::FromWord(m_extra & ~kHeadWord); // the last holder frees it
    else
        delete reinterpret_cast<Texts *>(m_extra);
    m_extra = 0;
    m_state &= ~kHasHead;
}

void TKX_CalendarField::DropTexts()
{
    Texts *texts = TextsBlock();
    if (!texts)
        return;
    m_extra = texts->head ? std::move(texts->head).ToWord() | kHeadWord : 0;
    delete texts;
}

const QString &TKX_CalendarField::HeadText() const
{
    if (const Texts *texts = TextsBlock())
        return texts->head.Text();
    return TKX_TextHeadRef::TextOfWord(m_extra & ~kHeadWord);
}

const QString &TKX_CalendarField::TailText() const
{
    if (const Texts *texts = TextsBlock())
        return texts->head.Tail();
    return TKX_TextHeadRef::TailOfWord(m_extra & ~kHeadWord);
}

void TKX_CalendarField::SetHead(TKX_TextHeadRef head)
{
    const bool has = bool(head);
    if (Texts *texts = TextsBlock()) {
        texts->head = std::move(head);
    } else {
        FreeExtra();
        if (has)
            m_extra = std::move(head).ToWord() | kHeadWord;
    }
    m_state = has ? m_state | kHasHead : m_state & ~kHasHead;
}

QString TKX_CalendarField::FontTagOf(const QString &fontName, int size, TColor color, int style)
{
    return TKX_ValueFontRef::Of(fontName, size, color, style).Tag();
}

QString TKX_CalendarField::Value() const
{
    Resolve();
    if (m_dataType == 6)
        return Rtf();
    if (const Texts *texts = TextsBlock())
        return texts->value;
    return (m_state & kSet) ? Joined(m_text, m_font.Tag()) : QString();
}

QString TKX_CalendarField::PlainText() const
{
    Resolve();
    const Texts *texts = TextsBlock();
    if (m_dataType == 6 || texts)
        return texts ? texts->plain : QString();
    return m_text.ToString();
}

QString TKX_CalendarField::RichText() const
{
    Resolve();
    const Texts *texts = TextsBlock();
    return texts ? texts->rich : QString();
}

QString TKX_CalendarField::StoredText() const
{
    // Formatted text stored as read is stored as it is, unless it shows nothing (then it is
    // normalised): whether it shows something is learnt from its beginning, and its shown texts
    // are left to be made when asked for. Saving a plan whose texts no window has made yet
    // would otherwise take each formatted value's texts out of its RTF whole.
    constexpr quint8 kRtfOnly = kRtfTexts | kRefreshBlank;
    if (m_dataType == 6 && (m_state & kRtfTexts) && (m_state & kPending & ~kRtfOnly) == 0) {
        if (!(m_state & kRefreshBlank) || !HasOwnText())
            return Rtf();
        const QString rtf = Rtf();
        if (RtfShowsText(rtf)) {
            m_state &= ~kRefreshBlank;
            return rtf;
        }
    }
    Resolve();
    return m_dataType == 6 ? Rtf() : PlainText();
}

bool TKX_CalendarField::StoredTextIs(QStringView text) const
{
    // Formatted text whose shown texts alone are still to be made stores its RTF as read.
    if (m_dataType != 6 || (m_state & kPending) != (m_state & kRtfTexts))
        return StoredText() == text;
    if (!HasHead())
        return m_text == text;
    const QString &head = HeadText();
    const QString &tail = TailText();
    return text.size() == head.size() + m_text.Size() + tail.size() && text.startsWith(head) && text.endsWith(tail) &&
           m_text == text.sliced(head.size(), m_text.Size());
}

TKX_CalendarField::Texts &TKX_CalendarField::OwnTexts()
{
    if (Texts *texts = TextsBlock())
        return *texts;
    auto *texts = new Texts;
    if (m_extra)
        texts->head = TKX_TextHeadRef::FromWord(m_extra & ~kHeadWord);
    m_extra = reinterpret_cast<std::uintptr_t>(texts);
    return *texts;
}

void TKX_CalendarField::StoreTexts(const QString &value, const QString &plainText, const QString &richText)
{
    m_state &= ~(kPending | kSet);
    if (!value.isEmpty() || !plainText.isEmpty())
        m_state &= ~kTagKept;
    // The texts may be the value's own: they are taken before its own go.
    Texts made;
    if (m_dataType == 6) {
        m_text = TKX_TextWord::Compact(value);
        made.plain = plainText;
        made.rich = richText;
        FreeExtra();
        if (!plainText.isEmpty() || !richText.isEmpty())
            OwnTexts() = std::move(made);
        return;
    }
    if (richText.isEmpty() && (value.isEmpty() ? plainText.isEmpty() : IsTagged(value, plainText, m_font.Tag()))) {
        m_text = plainText;
        FreeExtra();
        if (!value.isEmpty())
            m_state |= kSet;
        return;
    }
    made.value = value;
    made.plain = plainText;
    made.rich = richText;
    made.wholeValue = true;
    m_text.Clear();
    FreeExtra();
    OwnTexts() = std::move(made);
}

void TKX_CalendarField::StorePlain(const QString &plainText)
{
    m_state = (m_state & ~kPending) | kSet;
    if (!plainText.isEmpty())
        m_state &= ~kTagKept;
    m_text = plainText;
    FreeExtra();
}

void TKX_CalendarField::SetPlainText(const QString &text)
{
    Resolve();
    Changed();
    if (m_dataType == 6) {
        const QString plain = OneLine(text);
        if (TextsBlock() || !plain.isEmpty())
            OwnTexts().plain = plain;
        return;
    }
    const QString value = Value();
    const QString rich = RichText();
    StoreTexts(value, OneLine(text), rich);
}

void TKX_CalendarField::SetFont(const QString &name, int size, TColor color, int style)
{
    Resolve();
    const TKX_ValueFontRef font = TKX_ValueFontRef::Of(name, size, color, style);
    if (font == m_font)
        return;
    Changed();
    if (m_dataType == 6 || HasNothing()) {
        m_font = font;
        return;
    }
    // The stored form stays as it was until the value is set again.
    const QString value = Value();
    const QString plain = PlainText();
    const QString rich = RichText();
    m_font = font;
    StoreTexts(value, plain, rich);
}

void TKX_CalendarField::SetDataType(int dataType)
{
    Resolve();
    if (dataType == m_dataType)
        return;
    Changed();
    if (HasNothing()) {
        m_dataType = static_cast<quint8>(dataType);
        return;
    }
    const QString value = Value();
    const QString plain = PlainText();
    const QString rich = RichText();
    m_dataType = static_cast<quint8>(dataType);
    StoreTexts(value, plain, rich);
}

const QString &TKX_CalendarField::IntName() const
{
    static const QString none;
    const TKX_CalendarFieldList *list = List();
    const TKX_FieldSlot *slot = list ? list->SlotOf(*this) : nullptr;
    return slot ? slot->intName : none;
}

const QString &TKX_CalendarField::DisplayName() const
{
    static const QString none;
    const TKX_CalendarFieldList *list = List();
    const TKX_FieldSlot *slot = list ? list->SlotOf(*this) : nullptr;
    return slot ? slot->displayName : none;
}

int TKX_CalendarField::FieldIndex() const
{
    const TKX_CalendarFieldList *list = List();
    const TKX_FieldSlot *slot = list ? list->SlotOf(*this) : nullptr;
    return slot ? slot->fieldIndex : -1;
}

TKX_ProfilField *TKX_CalendarField::GetProfileField() const
{
    const TKX_CalendarFieldList *list = List();
    return list ? list->ColumnOf(*this) : nullptr;
}

int TKX_CalendarField::CellHeight() const
{
    const TKX_CalendarFieldList *list = List();
    return list ? list->CellHeightOf(*this) : 0;
}

void TKX_CalendarField::SetCellHeight(int height)
{
    if (TKX_CalendarFieldList *list = List())
        list->SetCellHeightOf(*this, qint16(std::clamp(height, -32768, 32767)));
}

int TKX_CalendarField::FieldTypeOf(const TKX_ProfilField *column)
{
    return column ? column->Link() : 0;
}

int TKX_CalendarField::DataTypeOf(const TKX_ProfilField *column)
{
    return column ? column->DataType() : 7;
}

int TKX_CalendarField::GetFieldType() const
{
    return FieldTypeOf(GetProfileField());
}

int TKX_CalendarField::GetDataType() const
{
    return DataTypeOf(GetProfileField());
}

bool TKX_CalendarField::GetMergeCol() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column && column->MergeCol();
}

bool TKX_CalendarField::GetColumnExpanded() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column && column->Expanded();
}

bool TKX_CalendarField::GetInCaption() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column && column->Caption();
}

bool TKX_CalendarField::GetNameInCaption() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column && column->UseNameInCapt();
}

int TKX_CalendarField::GetCaptionIndex() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column ? column->GetIndexInCapt() : -1;
}

void TKX_CalendarField::Changed()
{
    m_shownInTable = 0;
    MayChange();
}

void TKX_CalendarField::MayChange()
{
    if (TKX_CalendarFieldList *list = List())
        list->SetMadeTextsKey(0);
    MarkBar();
}

void TKX_CalendarField::MarkBar()
{
    if (TKX_CalendarFieldList *list = List(); list && list->Bar)
        list->Bar->MarkContentChanged();
}

void TKX_CalendarField::ClearTexts()
{
    m_state &= ~(kPending | kSet);
    m_text.Clear();
    FreeExtra();
}

void TKX_CalendarField::TakeTagFont(const QString &name, int size, TColor color, int style)
{
    m_font = TKX_ValueFontRef::Of(name.isEmpty() ? m_font.Name() : name, size, color, style);
}

void TKX_CalendarField::SetValue(const QString &value)
{
    // Whatever was still to be made is overwritten here.
    m_state &= ~kPending;
    Changed();
    if (value.isEmpty()) {
        ClearTexts();
        return;
    }
    if (m_dataType != 6 && StoreTagged(value))
        return;
    TKX_FontTag tag;
    ParseFontTag(value, tag);
    if (tag.PlainText.isEmpty()) {
        ClearTexts();
        return;
    }
    if (!tag.FontName.isEmpty())
        TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
    TakeDefaultFont();
    if (m_dataType == 6) {
        m_text = TKX_TextWord::Compact(value);
        FreeExtra();
        Refresh();
        return;
    }
    // What Refresh makes of a plain value, from the tag read once: the one-line text, the
    // tag's font (also a tag without a name gives size, colour and style) and the text with
    // the value's own tag.
    if (value.size() > tag.PlainText.size())
        TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
    StorePlain(OneLine(tag.PlainText));
}

void TKX_CalendarField::SetStoredValue(QStringView value)
{
    m_state &= ~(kPending | kTagKept);
    Changed();
    if (m_dataType != 6 && StoreTagged(value))
        return;
    // A value that is its font tag alone is no value, but the tag is written back as read.
    if (const qsizetype at = value.lastIndexOf(u"{FONT"); at >= 0 && KeepsTag(value.sliced(at))) {
        const QStringView text = value.first(at);
        if (text.isEmpty()) {
            ClearTexts();
            m_state |= kTagKept;
            return;
        }
        if (m_dataType == 6 && IsStoredRtf(text)) {
            // Formatted text followed by its tag is kept as it stands, as is the tag.
            FreeExtra();
            StoreRtf(text);
            m_state = (m_state & ~(kPending | kSet)) | kRtfTexts | kTagKept;
            return;
        }
    }
    if (m_dataType != 6 || !IsStoredRtf(value)) {
        SetValue(value.toString());
        return;
    }
    // Formatted text as stored is kept as it stands, every "|" a line break; what it shows is
    // taken out of it when first asked for, which needs no text document.
    TakeDefaultFont();
    FreeExtra();
    StoreRtf(value);
    m_state = (m_state & ~(kPending | kSet)) | kRtfTexts;
}

bool TKX_CalendarField::KeepsTag(QStringView tag)
{
    // Only a tag with a font name that this program writes back in the same letters is kept:
    // the value takes its font, and writes the tag from it.
    const ReadTag *read = ReadFontTag(tag);
    if (!read || read->font.Name().isEmpty() || read->font.Tag() != tag)
        return false;
    m_font = read->font;
    return true;
}

QString TKX_CalendarField::FileText() const
{
    QString value = Value();
    if (!(m_state & kTagKept))
        return value;
    if (value.isEmpty())
        return m_font.Tag();
    return m_dataType == 6 ? value + m_font.Tag() : value;
}

namespace
{

quint64 MixInto(quint64 key, quint64 value)
{
    quint64 z = (key ^ value) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

quint64 MixText(quint64 key, QStringView text)
{
    return MixInto(MixInto(key, quint64(text.size())), qHash(text, 0x2545F491u));
}

} // namespace

quint64 TKX_CalendarField::FileTextKey() const
{
    // What FileText and PlainText read: the texts still to be made are made first, as they make
    // them.
    Resolve();
    quint64 key = MixInto(0x6A09E667F3BCC908ULL, (quint64(m_dataType) << 8) | (m_state & (kSet | kTagKept | kHasHead)));
    if (m_state & kTagKept)
        key = MixText(key, m_font.Tag());
    const Texts *texts = TextsBlock();
    if (m_dataType == 6) {
        if (HasHead()) {
            key = MixText(key, HeadText());
            key = MixText(key, TailText());
        }
    } else if (texts) {
        key = MixText(key, texts->value);
    } else if (m_state & kSet) {
        key = MixText(key, m_font.Tag());
    }
    key = MixInto(MixInto(key, (quint64(m_text.Size()) << 1) | m_text.IsCompact()), m_text.Hash(0x51ED27u));
    // The plain text too, which the writer writes beside the activity's file text.
    key = MixText(key, texts ? QStringView(texts->plain) : QStringView());
    return key;
}

bool TKX_CalendarField::StoreTagged(QStringView value)
{
    const qsizetype start = value.lastIndexOf(u"{FONT");
    if (start <= 0)
        return false;
    const ReadTag *tag = ReadFontTag(value.sliced(start));
    if (!tag)
        return false;
    if (!tag->font.Name().isEmpty()) {
        m_font = tag->font;
    } else {
        // A tag without a name gives size, colour and style to the value's own font name, or
        // to the default font's when the value has none.
        TakeDefaultFont();
        TakeTagFont(QString(), tag->size, tag->color, tag->style);
    }
    StorePlain(SharedLine(value.first(start)));
    return true;
}

bool TKX_CalendarField::IsStoredRtf(QStringView value)
{
    return StartsAsRtf(value) && !value.contains(u"{FONT");
}

QString TKX_CalendarField::Rtf() const
{
    if (!HasHead())
        return m_text.ToString();
    const QString &head = HeadText();
    const QString &tail = TailText();
    QString rtf;
    rtf.reserve(head.size() + m_text.Size() + tail.size());
    rtf.append(head);
    m_text.AppendTo(rtf);
    rtf.append(tail);
    return rtf;
}

void TKX_CalendarField::StoreRtf(QStringView stored)
{
    // The texts of one writer share their beginning: what this text has in common with the
    // formatted text stored before it in its column is held once for all that begin with it.
    // Most also end alike (closing their last paragraph and the RTF): the ending the text that
    // made the head had in common with the one before it is held once with it, and a text that
    // ends so holds only what lies between.
    constexpr qsizetype kShortestHead = 32;
    constexpr qsizetype kShortestTail = 8;
    RtfShare &share = t_shares.rtf[size_t(m_column == kOutside ? 0 : m_column) % ThreadShares::kKeptRtf];
    TKX_TextHeadRef &lastHead = share.head;
    QString &lastText = share.last;
    if (lastHead) {
        // Mostly the text begins with the head of the ones before: only its rest is made.
        const Agreement at = AgreeAsKept(stored, lastHead.Text());
        if (at.kept == lastHead.Text().size()) {
            const QStringView rest = stored.sliced(at.stored);
            const qsizetype tail = share.withTail ? StoredLengthOfEnding(rest, share.withTail.Tail()) : -1;
            SetHead(tail >= 0 ? share.withTail : lastHead);
            m_text = TKX_TextWord::Compact(rest.first(rest.size() - std::max<qsizetype>(tail, 0)), u'|');
            return;
        }
    }
    const QString rtf = WithLineBreaks(stored);
    const QString &head = lastHead.Text();
    if (!(lastHead && rtf.startsWith(head))) {
        const qsizetype common =
            std::mismatch(rtf.cbegin(), rtf.cend(), lastText.cbegin(), lastText.cend()).first - rtf.cbegin();
        // The ending both have in common after the beginning they share.
        const qsizetype most = std::min(rtf.size(), lastText.size()) - common;
        qsizetype ending = 0;
        while (ending < most && rtf[rtf.size() - 1 - ending] == lastText[lastText.size() - 1 - ending])
            ++ending;
        lastText = rtf;
        if (common < kShortestHead) {
            SetHead(TKX_TextHeadRef());
            m_text = TKX_TextWord::Compact(rtf);
            return;
        }
        lastHead = TKX_TextHeadRef::Of(QStringView(rtf).first(common));
        share.withTail = ending < kShortestTail
                             ? TKX_TextHeadRef()
                             : TKX_TextHeadRef::Of(lastHead.Text(), QStringView(rtf).last(ending));
    }
    const QStringView rest = QStringView(rtf).sliced(lastHead.Text().size());
    const bool tail = share.withTail && rest.endsWith(share.withTail.Tail());
    SetHead(tail ? share.withTail : lastHead);
    m_text = TKX_TextWord::Compact(tail ? rest.chopped(share.withTail.Tail().size()) : rest);
}

void TKX_CalendarField::MakeRtfTexts(const QString *plainOfRtf)
{
    QString rich = plainOfRtf ? *plainOfRtf : RtfToPlainText(Rtf());
    rich.replace(QChar::Nbsp, QLatin1Char(' '));
    rich.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    const QString plain = OneLine(rich);
    if (rich.isEmpty() && plain.isEmpty()) {
        DropTexts();
        return;
    }
    Texts &texts = OwnTexts();
    texts.rich = rich;
    texts.plain = plain;
}

void TKX_CalendarField::TakeDefaultFont()
{
    if (!m_font.Name().isEmpty())
        return;
    const TKX_CalendarFieldList *list = List();
    const QString text = DefaultFontText(list);
    if (list && list->Document) {
        // The document reads its default font's text once while it stays the same.
        m_font = list->Document->FieldValueShares().FontOfText(text);
        return;
    }
    TKX_Font font;
    TextToFont(font, text);
    m_font = TKX_ValueFontRef::Of(font.Name, font.Size, font.Color, font.Style);
}

void TKX_CalendarField::SetLiteralValue(const QString &text)
{
    if (text.isEmpty()) {
        SetValue(text);
        return;
    }
    if (m_dataType == 6) {
        // The writer puts every brace and "|" of the text as a byte, so the RTF holds the text
        // as it stands.
        QTextDocument document;
        document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        SetValue(WriteRtfDocument(document));
        return;
    }
    // The value's own tag goes last, so whatever the text holds stays text.
    TakeDefaultFont();
    SetValue(Joined(text, OwnFontTag()));
}

void TKX_CalendarField::Refresh()
{
    Resolve();
    Changed();
    if (m_dataType == 6) {
        // Formatted text: what a rich text editor shows of it, and the value normalised to the
        // RTF this program writes.
        const QString value = Rtf();
        const QString text = TextPart(value).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        QTextDocument document;
        if (LooksLikeRtf(text))
            ReadRtfDocument(text, document);
        else
            document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const QString rich = document.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const bool hasTag = HasFontTag(value);
        if (hasTag || !value.contains(QStringLiteral("{\\rtf"))) {
            TKX_Font font;
            font.Name = FontName();
            font.Size = FontSize();
            font.Color = FontColor();
            font.Style = FontStyle();
            if (hasTag) {
                TKX_FontTag tag;
                ParseFontTag(value, tag);
                font.Name = tag.FontName;
                font.Size = tag.Size;
                font.Color = tag.Color;
                font.Style = tag.Style;
            }
            QTextCursor cursor(&document);
            cursor.select(QTextCursor::Document);
            QTextCharFormat format;
            if (!font.Name.isEmpty())
                format.setFontFamilies({font.Name});
            if (font.Size > 0)
                format.setFontPointSize(font.Size);
            format.setFontWeight(font.IsBold() ? QFont::Bold : QFont::Normal);
            format.setFontItalic(font.IsItalic());
            format.setFontUnderline(font.IsUnderline());
            format.setFontStrikeOut(font.IsStrikeOut());
            format.setForeground(
                QColor(font.Color & 0xFF, (font.Color >> 8) & 0xFF, (font.Color >> 16) & 0xFF));
            cursor.mergeCharFormat(format);
        }
        const QString stored = !text.isEmpty() || !value.isEmpty() ? WriteRtfDocument(document) : value;
        StoreTexts(stored, OneLine(rich), rich);
        return;
    }
    const QString value = Value();
    const QString plain = OneLine(TextPart(value));
    if (HasFontTag(value)) {
        TKX_FontTag tag;
        ParseFontTag(value, tag);
        TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
    }
    StorePlain(plain);
}

void TKX_CalendarField::MarkCoreText(const TKX_BarNode &bar, bool setter, bool ownNeeded)
{
    // A setter's mark changes the text; an update's makes the same text again mostly, and when
    // it does not, storing the text made tells the change.
    if (setter)
        Changed();
    else
        MayChange();
    const TKX_CalendarFieldList *list = List();
    if (!list || list->Bar != &bar || m_dataType == 6 || m_font.Name().isEmpty()) {
        // Made at once: a value of a list of its own has no bar to make it from later,
        // formatted text is rare, and a value without font takes one that depends on how
        // it is written.
        Resolve();
        TKX_ValueServices::MakeCoreText(bar, *this, setter);
        return;
    }
    if (m_state & kCoreBySetter)
        return; // the setter's text is what a later update makes of the same core value
    if (setter) {
        m_state = (m_state & ~kCoreByUpdate) | kCoreBySetter;
        ownNeeded = false;
    } else {
        if (m_state & kCoreByUpdate)
            return;
        Resolve();
        if (TextsBlock())
            ownNeeded = true; // a stored form of its own is compared with the made text
        m_state |= kCoreByUpdate;
    }
    if (!ownNeeded) {
        // The made text replaces the value's own: it need not be kept meanwhile.
        m_shownInTable = 0;
        m_text.Clear();
        FreeExtra();
    }
}

void TKX_CalendarField::KeepOwnText(const TKX_BarNode &bar)
{
    // A plain value that holds its stored form as its text with its tag, with nothing to be
    // made, is what this would leave of it: it is not touched (nor its bar marked).
    if (!(m_state & kPending) && m_extra == 0 && m_dataType != 6)
        return;
    Resolve();
    MayChange();
    if (TextsBlock() && m_dataType != 6)
        TKX_ValueServices::MakeCoreText(bar, *this, false);
}

void TKX_CalendarField::MakeCoreText(bool setter)
{
    const TKX_CalendarFieldList *list = List();
    if (TKX_BarNode *bar = list ? list->Bar : nullptr)
        TKX_ValueServices::MakeCoreText(*bar, *this, setter);
}

void TKX_CalendarField::TakeRtfTexts(const QString &rtf, const QString &plainOfRtf)
{
    if (!(m_state & kRtfTexts))
        return;
    const QString &head = HeadText();
    const QString &tail = TailText();
    if (rtf.size() != head.size() + m_text.Size() + tail.size() || !QStringView(rtf).startsWith(head) ||
        !QStringView(rtf).endsWith(tail) || m_text != QStringView(rtf).sliced(head.size(), m_text.Size()))
        return;
    ResolvePending(&plainOfRtf);
    MarkBar();
}

void TKX_CalendarField::ResolvePending(const QString *plainOfRtf) const
{
    auto *self = const_cast<TKX_CalendarField *>(this);
    // Making what a mark left to be made completes what the mark's update did: the texts stay
    // known to be made, as long as the bar's core values are still those of the update.
    TKX_CalendarFieldList *list = List();
    const quint64 madeKey = list ? list->MadeTextsKey() : 0;
    const quint8 pending = m_state & kPending;
    m_state &= ~kPending;
    if (pending & (kCoreBySetter | kCoreByUpdate))
        self->MakeCoreText(pending & kCoreBySetter);
    if (pending & kRtfTexts)
        self->MakeRtfTexts(plainOfRtf);
    if ((pending & kRefreshBlank) && HasOwnText() && PlainText().isEmpty())
        self->Refresh();
    if (madeKey != 0 && list->Bar && TKX_ValueServices::CoreTextsKey(*list->Bar) == madeKey)
        list->SetMadeTextsKey(madeKey);
}

bool TKX_CalendarField::SetMadeText(const QString &text)
{
    const QString &name = m_font.Name();
    if (m_dataType == 6 || name.isEmpty() || name.contains(u';') || HasFontTag(name) || HasFontTag(text))
        return false;
    // What SetValue makes of the text with the value's own tag, which reads back as the font.
    m_state &= ~kPending;
    Changed();
    if (text.isEmpty())
        ClearTexts();
    else
        StorePlain(SharedLine(text, &text));
    return true;
}

bool TKX_CalendarField::HoldsText(const QString &text) const
{
    Resolve();
    if (m_dataType == 6 || m_extra != 0)
        return false;
    if (text.isEmpty())
        return !(m_state & kSet) && m_text.IsEmpty();
    return HoldsMadeText(text);
}

bool TKX_CalendarField::HoldsMadeText(const QString &text) const
{
    // SetValue keeps a text without tag as its one line in the value's own font (taking the
    // default font when the value has none) and drops a tag kept from the file.
    if ((m_state & kPending) || m_dataType == 6 || m_extra != 0 || text.isEmpty() || !(m_state & kSet) ||
        (m_state & kTagKept) || m_font.Name().isEmpty() || !(m_text == QStringView(text)) ||
        text.front().isSpace() || text.back().isSpace())
        return false;
    // Made texts are short: one pass over them tells the rare one that might hold a tag or a
    // line break.
    for (const QChar c : text)
        if (c == u'{' || c == u'\r')
            return !text.contains(QLatin1String("{FONT")) && !text.contains(u'\r');
    return true;
}

void TKX_CalendarField::CheckFormattedText()
{
    MayChange();
    if (m_state & kRtfTexts) {
        m_state |= kRefreshBlank;
        return;
    }
    Resolve();
    // Whether PlainText is empty, without a copy of it.
    const Texts *texts = TextsBlock();
    const bool blank = (m_dataType == 6 || texts) ? !texts || texts->plain.isEmpty() : m_text.IsEmpty();
    if (HasOwnText() && blank)
        Refresh();
}

double TKX_CalendarField::GetAverageFontSize() const
{
    if (m_dataType != 6 || !List())
        return 0;
    const QString text = TextPart(Value()).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    QTextDocument document;
    if (LooksLikeRtf(text))
        ReadRtfDocument(text, document);
    else
        document.setPlainText(text);
    const int length = document.characterCount() - 1; // without the closing paragraph mark
    if (length <= 0)
        return 0;
    double sum = 0;
    QTextCursor cursor(&document);
    for (int pos = 1; pos <= length; ++pos) {
        cursor.setPosition(pos - 1);
        cursor.setPosition(pos, QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        double size = format.fontPointSize();
        if (size <= 0)
            size = document.defaultFont().pointSizeF();
        sum += size;
    }
    return sum / length;
}
