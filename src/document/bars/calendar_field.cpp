#include "document/bars/calendar_field.h"

#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/chart_host.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextCursor>
#include <QTextDocument>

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

// The text followed by the tag, in a string exactly as long as both: values are kept for the
// life of the plan, so they carry no spare room.
QString Joined(const QString &text, const QString &tag)
{
    QString result;
    result.reserve(text.size() + tag.size());
    result.append(text).append(tag);
    return result;
}

// A font name as a value keeps it: the values of a plan mostly name one or two fonts, so the
// names last seen are shared instead of each value holding its own copy.
QString SharedFontName(const QString &name)
{
    constexpr int kKept = 4;
    thread_local QString kept[kKept];
    thread_local int next = 0;
    for (const QString &known : kept)
        if (known == name)
            return known;
    kept[next] = name;
    next = (next + 1) % kKept;
    return name;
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

} // namespace

QString TKX_CalendarField::FontTagOf(const QString &fontName, int size, TColor color, int style)
{
    struct Made {
        QString name;
        int size = 0;
        TColor color = 0;
        int style = -1; // no style set is -1: the entry is empty
        QString tag;
    };
    constexpr int kKept = 4;
    thread_local Made made[kKept];
    thread_local int next = 0;
    for (const Made &entry : made)
        if (entry.style == style && entry.size == size && entry.color == color && entry.name == fontName)
            return entry.tag;
    Made &entry = made[next];
    next = (next + 1) % kKept;
    entry = {fontName, size, color, style, MakeFontTag(QString(), fontName, size, color, style)};
    return entry.tag;
}

void TKX_CalendarField::SetPlainText(const QString &text)
{
    ForgetMadeText();
    PlainText = OneLine(text);
}

const QString &TKX_CalendarField::IntName() const
{
    static const QString none;
    const TKX_FieldSlot *slot = List ? List->SlotOf(*this) : nullptr;
    return slot ? slot->intName : none;
}

const QString &TKX_CalendarField::DisplayName() const
{
    static const QString none;
    const TKX_FieldSlot *slot = List ? List->SlotOf(*this) : nullptr;
    return slot ? slot->displayName : none;
}

TKX_ProfilField *TKX_CalendarField::GetProfileField() const
{
    if (!List || FieldIndex < 0)
        return nullptr;
    TKX_ProfilDef *profile = List->Profile();
    if (!profile || FieldIndex >= profile->Count())
        return nullptr;
    return profile->GetField(FieldIndex);
}

int TKX_CalendarField::GetFieldType() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column ? column->Link() : 0;
}

int TKX_CalendarField::GetDataType() const
{
    const TKX_ProfilField *column = GetProfileField();
    return column ? column->DataType() : 7;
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

void TKX_CalendarField::ClearTexts()
{
    Value.clear();
    PlainText.clear();
    RichText.clear();
}

void TKX_CalendarField::TakeTagFont(const QString &name, int size, TColor color, int style)
{
    if (!name.isEmpty() && name != FontName)
        FontName = SharedFontName(name);
    FontSize = size;
    FontStyle = static_cast<quint8>(style);
    FontColor = color;
}

void TKX_CalendarField::SetValue(const QString &value)
{
    ForgetMadeText();
    if (value.isEmpty()) {
        ClearTexts();
        return;
    }
    TKX_FontTag tag;
    ParseFontTag(value, tag);
    if (tag.PlainText.isEmpty()) {
        ClearTexts();
        return;
    }
    if (!tag.FontName.isEmpty())
        TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
    TakeDefaultFont();
    if (DataType == 6) {
        Value = value;
        Refresh();
        return;
    }
    // What Refresh makes of a plain value, from the tag read once: the one-line text, the
    // tag's font (also a tag without a name gives size, colour and style) and the text with
    // the value's own tag.
    PlainText = OneLine(tag.PlainText);
    if (value.size() > tag.PlainText.size())
        TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
    Value = Joined(PlainText, OwnFontTag());
}

void TKX_CalendarField::SetStoredValue(const QString &value)
{
    ForgetMadeText();
    if (DataType != 6) {
        // A text with its own complete font tag, as this program writes it: the tag is read
        // once (what SetValue and Refresh would do in two passes).
        TKX_FontTag tag;
        if (ParseFontTag(value, tag) && !tag.FontName.isEmpty() && !tag.PlainText.isEmpty()) {
            TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
            PlainText = OneLine(tag.PlainText);
            Value = Joined(PlainText, OwnFontTag());
            return;
        }
    }
    if (DataType != 6 || !LooksLikeRtf(value) || HasFontTag(value)) {
        SetValue(value);
        return;
    }
    // Formatted text as stored is kept as it stands; only what it shows is taken out of it,
    // which needs no text document.
    TakeDefaultFont();
    Value = value;
    Value.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    RichText = RtfToPlainText(Value);
    RichText.replace(QChar::Nbsp, QLatin1Char(' '));
    RichText.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    PlainText = OneLine(RichText);
}

void TKX_CalendarField::TakeDefaultFont()
{
    if (!FontName.isEmpty())
        return;
    // The default font's text is read once while it stays the same.
    struct Read {
        bool valid = false;
        QString text;
        TKX_Font font;
    };
    thread_local Read read;
    const QString text = DefaultFontText(List);
    if (!read.valid || read.text != text) {
        read.font = TKX_Font();
        TextToFont(read.font, text);
        read.text = text;
        read.valid = true;
    }
    const TKX_Font &font = read.font;
    FontName = SharedFontName(font.Name);
    FontSize = font.Size;
    FontStyle = static_cast<quint8>(font.Style);
    FontColor = font.Color;
}

void TKX_CalendarField::SetLiteralValue(const QString &text)
{
    if (text.isEmpty()) {
        SetValue(text);
        return;
    }
    if (DataType == 6) {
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
    ForgetMadeText();
    if (DataType == 6) {
        // Formatted text: what a rich text editor shows of it, and the value normalised to the
        // RTF this program writes.
        const QString text = TextPart(Value).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        QTextDocument document;
        if (LooksLikeRtf(text))
            ReadRtfDocument(text, document);
        else
            document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        RichText = document.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        PlainText = OneLine(RichText);
        const bool hasTag = HasFontTag(Value);
        if (hasTag || !Value.contains(QStringLiteral("{\\rtf"))) {
            TKX_Font font;
            font.Name = FontName;
            font.Size = FontSize;
            font.Color = FontColor;
            font.Style = FontStyle;
            if (hasTag) {
                TKX_FontTag tag;
                ParseFontTag(Value, tag);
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
        if (!text.isEmpty() || !Value.isEmpty())
            Value = WriteRtfDocument(document);
        return;
    }
    const QString value = Value;
    PlainText = OneLine(TextPart(value));
    if (HasFontTag(value)) {
        TKX_FontTag tag;
        ParseFontTag(value, tag);
        TakeTagFont(tag.FontName, tag.Size, tag.Color, tag.Style);
    }
    Value = Joined(PlainText, OwnFontTag());
}

double TKX_CalendarField::GetAverageFontSize() const
{
    if (DataType != 6 || !List)
        return 0;
    const QString text = TextPart(Value).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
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
