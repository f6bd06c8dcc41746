#include "foundation/rtf_reader.h"
#include "foundation/ascii_chars.h"

#include "foundation/text_codec.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Character and paragraph state of one RTF group.
struct RtfState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;      // index into the font table, -1 = none chosen
    int halfPoints = 0; // \fs value, 0 = not given
    int color = 0;      // index into the colour table, 0 = automatic
    int skipAfterUnicode = 1;
    Qt::Alignment align = Qt::AlignLeft;
    enum Destination { Text, FontTable, ColorTable, Skip } destination = Text;
};

// Receives what the parser finds.
class RtfSink
{
public:
    virtual ~RtfSink() = default;
    virtual void Text(const QString &text, const RtfState &state) = 0;
    // The paragraph being filled ends here with the given paragraph state.
    virtual void ParagraphEnd(const RtfState &state) = 0;
    // The text is over; state is the paragraph state in force for an unended last paragraph.
    virtual void Finish(const RtfState &state) = 0;
    // True once the sink has learnt what it reads for: the parser stops there.
    virtual bool Satisfied() const { return false; }
};

class RtfParser
{
public:
    RtfParser(const QString &rtf, RtfSink &sink) : m_in(rtf), m_sink(sink) {}

    // Parses the whole input; false when it was not well-formed.
    bool Run();

    const std::map<int, QString> &Fonts() const { return m_fonts; }
    const std::vector<QColor> &Colors() const { return m_colors; }

private:
    void ControlWord(QStringView word, bool hasParam, int param);
    void ControlSymbol(QChar symbol);
    void AddText(QStringView text);
    void AddByte(uchar byte);
    void FlushBytes();
    void FlushText();
    bool Skipping() const { return m_state.destination == RtfState::Skip; }

    const QString &m_in;
    RtfSink &m_sink;
    int m_pos = 0;
    RtfState m_state;
    std::vector<RtfState> m_stack;
    QString m_pendingText;
    QByteArray m_pendingBytes;
    int m_unicodeSkip = 0;        // fallback characters still to drop after a \uN
    bool m_groupStart = false;    // the last token opened a group
    bool m_ignorableNext = false; // "\*" seen at the start of the group
    int m_defaultFont = 0;
    bool m_wellFormed = true;

    std::map<int, QString> m_fonts;
    int m_fontBeingDefined = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;
};

int HexValue(QChar c)
{
    if (IsAsciiDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Characters that the parser does not take as text as they stand.
bool IsSpecial(QChar c)
{
    switch (c.unicode()) {
    case '{':
    case '}':
    case '\\':
    case '\r':
    case '\n':
    case 0:
        return true;
    default:
        return false;
    }
}

// True when the control word is that name: most words differ in length, which is told without
// comparing their letters.
inline bool Is(QStringView word, QLatin1StringView name)
{
    return word.size() == name.size() && word == name;
}

// Destinations whose content is not part of the visible text. The names carry their lengths,
// so that most words of a text are told apart by length alone.
bool IsSkippedDestination(QStringView word)
{
    static constexpr QLatin1StringView names[] = {
        "info"_L1,      "stylesheet"_L1,    "pict"_L1,       "header"_L1,     "headerl"_L1,
        "headerr"_L1,   "headerf"_L1,       "footer"_L1,     "footerl"_L1,    "footerr"_L1,
        "footerf"_L1,   "footnote"_L1,      "object"_L1,     "listtable"_L1,  "listoverridetable"_L1,
        "revtbl"_L1,    "rsidtbl"_L1,       "xmlnstbl"_L1,   "themedata"_L1,  "colorschememapping"_L1,
        "datastore"_L1, "latentstyles"_L1,  "filetbl"_L1,    "generator"_L1,  "fldinst"_L1,
        "author"_L1,    "operator"_L1,      "title"_L1,      "subject"_L1,    "keywords"_L1,
        "comment"_L1,   "doccomm"_L1,       "nonshppict"_L1, "shpinst"_L1,    "bkmkstart"_L1,
        "bkmkend"_L1,   "field_private"_L1, "private"_L1,    "annotation"_L1, "atnid"_L1,
        "atnauthor"_L1,
    };
    // The shortest name has four letters: the frequent short words ("b", "par", "fs") end here.
    if (word.size() < 4)
        return false;
    for (QLatin1StringView name : names) {
        if (Is(word, name))
            return true;
    }
    return false;
}

// The character a word for a typographic character stands for, or null.
const QChar *TypographicCharacter(QStringView word)
{
    static constexpr struct {
        QLatin1StringView word;
        QChar character;
    } characters[] = {
        {"emdash"_L1, QChar(0x2014)},    {"endash"_L1, QChar(0x2013)}, {"bullet"_L1, QChar(0x2022)},
        {"lquote"_L1, QChar(0x2018)},    {"rquote"_L1, QChar(0x2019)}, {"ldblquote"_L1, QChar(0x201C)},
        {"rdblquote"_L1, QChar(0x201D)},
    };
    for (const auto &entry : characters) {
        if (Is(word, entry.word))
            return &entry.character;
    }
    return nullptr;
}

bool RtfParser::Run()
{
    const int n = m_in.size();
    // Leading blanks are tolerated; anything else before the first group is taken as text.
    bool sawRoot = false;
    while (m_pos < n && !m_sink.Satisfied()) {
        const QChar c = m_in.at(m_pos);
        if (c == QLatin1Char('{')) {
            ++m_pos;
            FlushText();
            if (sawRoot && m_stack.empty()) {
                // A second top-level group: tolerated, read on as part of the document.
                m_wellFormed = false;
            }
            sawRoot = true;
            m_stack.push_back(m_state);
            m_groupStart = true;
            m_ignorableNext = false;
            continue;
        }
        if (c == QLatin1Char('}')) {
            ++m_pos;
            FlushText();
            m_groupStart = false;
            if (m_stack.empty()) {
                m_wellFormed = false; // a closing brace without its group
                continue;
            }
            const RtfState leaving = m_state;
            if (leaving.destination == RtfState::FontTable && m_fontBeingDefined >= 0 &&
                !m_fontName.trimmed().isEmpty() && !m_fonts.count(m_fontBeingDefined)) {
                // A font entry without its closing ';'.
                m_fonts[m_fontBeingDefined] = m_fontName.trimmed();
            }
            if (leaving.destination == RtfState::FontTable)
                m_fontName.clear();
            m_state = m_stack.back();
            m_stack.pop_back();
            if (m_stack.empty()) {
                // The document group is closed; only blanks and NUL may follow it. Anything else
                // is read on as text, so that nothing of a damaged text is lost.
                // Looking only up to the next character that is not blank keeps a text of many
                // top-level groups linear.
                int next = m_pos;
                while (next < n && (m_in.at(next).isSpace() || m_in.at(next) == QChar(0)))
                    ++next;
                if (next >= n)
                    break;
                m_wellFormed = false;
            }
            continue;
        }
        if (c == QLatin1Char('\\')) {
            ++m_pos;
            if (m_pos >= n) {
                m_wellFormed = false;
                break;
            }
            const QChar d = m_in.at(m_pos);
            if (IsAsciiLetter(d)) {
                const int start = m_pos;
                while (m_pos < n && IsAsciiLetter(m_in.at(m_pos)) && m_pos - start < 32)
                    ++m_pos;
                const QStringView word = QStringView(m_in).mid(start, m_pos - start);
                bool hasParam = false;
                bool negative = false;
                qint64 value = 0;
                if (m_pos < n && m_in.at(m_pos) == QLatin1Char('-') && m_pos + 1 < n &&
                    IsAsciiDigit(m_in.at(m_pos + 1))) {
                    negative = true;
                    ++m_pos;
                }
                int digits = 0;
                while (m_pos < n && IsAsciiDigit(m_in.at(m_pos))) {
                    if (digits < 10)
                        value = value * 10 + (m_in.at(m_pos).unicode() - '0');
                    ++digits;
                    ++m_pos;
                    hasParam = true;
                }
                if (m_pos < n && m_in.at(m_pos) == QLatin1Char(' '))
                    ++m_pos; // the delimiting blank belongs to the control word
                if (value > 0x7fffffff)
                    value = 0x7fffffff;
                ControlWord(word, hasParam, int(negative ? -value : value));
            } else {
                ++m_pos;
                ControlSymbol(d);
            }
            continue;
        }
        ++m_pos;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue; // line ends of the file are not text
        m_groupStart = false;
        if (c == QChar(0))
            continue;
        if (!sawRoot) {
            // Text before any group: not RTF at all.
            m_wellFormed = false;
        }
        if (m_unicodeSkip > 0) {
            --m_unicodeSkip;
            continue;
        }
        // The plain characters that follow are text alike: taken in one piece.
        const int start = m_pos - 1;
        while (m_pos < n && !IsSpecial(m_in.at(m_pos)))
            ++m_pos;
        AddText(QStringView(m_in).mid(start, m_pos - start));
    }
    FlushText();
    if (!m_stack.empty() || !sawRoot)
        m_wellFormed = false;
    m_sink.Finish(m_state);
    return m_wellFormed;
}

void RtfParser::ControlSymbol(QChar symbol)
{
    const bool groupStart = m_groupStart;
    m_groupStart = false;
    switch (symbol.unicode()) {
    case '\\':
    case '{':
    case '}':
        if (m_unicodeSkip > 0) {
            --m_unicodeSkip;
            return;
        }
        AddText(QStringView(&symbol, 1));
        return;
    case '\'': {
        const int n = m_in.size();
        int hi = m_pos < n ? HexValue(m_in.at(m_pos)) : -1;
        int lo = m_pos + 1 < n ? HexValue(m_in.at(m_pos + 1)) : -1;
        if (hi < 0 || lo < 0) {
            m_wellFormed = false;
            if (hi >= 0)
                ++m_pos;
            return;
        }
        m_pos += 2;
        if (m_unicodeSkip > 0) {
            --m_unicodeSkip;
            return;
        }
        AddByte(uchar(hi * 16 + lo));
        return;
    }
    case '*':
        if (groupStart)
            m_ignorableNext = true;
        m_groupStart = groupStart; // the destination word follows
        return;
    case '~':
        AddText(u"\u00A0");
        return;
    case '_':
        AddText(u"\u2011");
        return;
    case '-': // optional hyphen
    case '|':
    case ':':
        return;
    case '\r':
    case '\n':
        ControlWord(u"par", false, 0);
        return;
    case '\t':
        AddText(u"\t");
        return;
    default:
        return;
    }
}

void RtfParser::ControlWord(QStringView word, bool hasParam, int param)
{
    const bool groupStart = m_groupStart;
    const bool ignorable = m_ignorableNext;
    m_groupStart = false;
    m_ignorableNext = false;
    if (Skipping())
        return;

    // Destinations.
    if (groupStart) {
        if (Is(word, "fonttbl"_L1)) {
            FlushText();
            m_state.destination = RtfState::FontTable;
            m_fontBeingDefined = -1;
            m_fontName.clear();
            return;
        }
        if (Is(word, "colortbl"_L1)) {
            FlushText();
            m_state.destination = RtfState::ColorTable;
            m_colors.clear();
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
            return;
        }
        if (ignorable || IsSkippedDestination(word)) {
            FlushText();
            m_state.destination = RtfState::Skip;
            return;
        }
    } else if (IsSkippedDestination(word) && !Is(word, "bkmkstart"_L1) && !Is(word, "bkmkend"_L1)) {
        // A destination word in the middle of a group: what follows in it is not text.
        FlushText();
        m_state.destination = RtfState::Skip;
        return;
    }

    if (m_state.destination == RtfState::FontTable) {
        if (Is(word, "f"_L1) && hasParam) {
            m_fontBeingDefined = param;
            m_fontName.clear();
        }
        return;
    }
    if (m_state.destination == RtfState::ColorTable) {
        if (Is(word, "red"_L1)) {
            m_red = qBound(0, param, 255);
            m_colorGiven = true;
        } else if (Is(word, "green"_L1)) {
            m_green = qBound(0, param, 255);
            m_colorGiven = true;
        } else if (Is(word, "blue"_L1)) {
            m_blue = qBound(0, param, 255);
            m_colorGiven = true;
        }
        return;
    }

    const bool on = !hasParam || param != 0;
    if (Is(word, "par"_L1)) {
        if (m_unicodeSkip > 0)
            m_unicodeSkip = 0;
        FlushText();
        m_sink.ParagraphEnd(m_state);
    } else if (Is(word, "line"_L1)) {
        AddText(u"\u2028");
    } else if (Is(word, "tab"_L1)) {
        AddText(u"\t");
    } else if (Is(word, "u"_L1) && hasParam) {
        int code = param;
        if (code < 0)
            code += 65536;
        if (code >= 0 && code <= 0xFFFF) {
            m_unicodeSkip = 0;
            FlushBytes();
            m_pendingText += QChar(char16_t(code));
        }
        m_unicodeSkip = m_state.skipAfterUnicode;
        return;
    } else if (Is(word, "uc"_L1)) {
        m_state.skipAfterUnicode = hasParam ? qBound(0, param, 8) : 1;
    } else if (Is(word, "b"_L1)) {
        FlushText();
        m_state.bold = on;
    } else if (Is(word, "i"_L1)) {
        FlushText();
        m_state.italic = on;
    } else if (Is(word, "ul"_L1)) {
        FlushText();
        m_state.underline = on;
    } else if (Is(word, "ulnone"_L1)) {
        FlushText();
        m_state.underline = false;
    } else if (Is(word, "strike"_L1)) {
        FlushText();
        m_state.strike = on;
    } else if (Is(word, "f"_L1)) {
        FlushText();
        m_state.font = hasParam ? param : m_defaultFont;
    } else if (Is(word, "fs"_L1)) {
        FlushText();
        m_state.halfPoints = hasParam && param > 0 ? param : 24;
    } else if (Is(word, "cf"_L1)) {
        FlushText();
        m_state.color = hasParam && param > 0 ? param : 0;
    } else if (Is(word, "plain"_L1)) {
        FlushText();
        m_state.bold = m_state.italic = m_state.underline = m_state.strike = false;
        m_state.font = m_defaultFont;
        m_state.halfPoints = 0;
        m_state.color = 0;
    } else if (Is(word, "pard"_L1)) {
        m_state.align = Qt::AlignLeft;
    } else if (Is(word, "ql"_L1)) {
        m_state.align = Qt::AlignLeft;
    } else if (Is(word, "qc"_L1)) {
        m_state.align = Qt::AlignHCenter;
    } else if (Is(word, "qr"_L1)) {
        m_state.align = Qt::AlignRight;
    } else if (Is(word, "qj"_L1)) {
        m_state.align = Qt::AlignJustify;
    } else if (Is(word, "deff"_L1)) {
        m_defaultFont = hasParam ? param : 0;
    } else if (const QChar *typographic = TypographicCharacter(word)) {
        AddText(QStringView(typographic, 1));
    }
    // Every other control word changes nothing the reader keeps.
    if (m_unicodeSkip > 0)
        m_unicodeSkip = 0; // a control word ends the fallback of a \uN
}

void RtfParser::AddText(QStringView text)
{
    if (Skipping())
        return;
    if (m_state.destination == RtfState::FontTable) {
        for (QChar c : text) {
            if (c == QLatin1Char(';')) {
                if (m_fontBeingDefined >= 0)
                    m_fonts[m_fontBeingDefined] = m_fontName.trimmed();
                m_fontName.clear();
            } else {
                m_fontName += c;
            }
        }
        return;
    }
    if (m_state.destination == RtfState::ColorTable) {
        for (QChar c : text) {
            if (c == QLatin1Char(';')) {
                m_colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorGiven = false;
            }
        }
        return;
    }
    FlushBytes();
    m_pendingText += text;
}

void RtfParser::AddByte(uchar byte)
{
    if (Skipping())
        return;
    if (m_state.destination != RtfState::Text) {
        AddText(DecodeWindows1252(QByteArray(1, char(byte))));
        return;
    }
    m_pendingBytes.append(char(byte));
}

void RtfParser::FlushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    m_pendingText += DecodeWindows1252(m_pendingBytes);
    m_pendingBytes.clear();
}

void RtfParser::FlushText()
{
    FlushBytes();
    if (m_pendingText.isEmpty())
        return;
    if (m_state.destination == RtfState::Text)
        m_sink.Text(m_pendingText, m_state);
    m_pendingText.clear();
}

// Paragraph breaks are kept pending until more text follows, so that the "\par" that ends the
// last paragraph (as every editor writes it) adds no empty paragraph.
class PlainTextSink : public RtfSink
{
public:
    void Text(const QString &text, const RtfState &) override
    {
        if (m_pendingBreak) {
            m_text += QStringLiteral("\r\n");
            m_pendingBreak = false;
        }
        // Most texts hold no line break: appended as they stand, without a copy.
        if (!text.contains(QChar::LineSeparator)) {
            m_text += text;
            return;
        }
        QString t = text;
        t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        m_text += t;
    }
    void ParagraphEnd(const RtfState &) override
    {
        if (m_pendingBreak)
            m_text += QStringLiteral("\r\n");
        m_pendingBreak = true;
    }
    void Finish(const RtfState &) override {}
    QString m_text;

private:
    bool m_pendingBreak = false;
};

// The character format of text read in the state, fonts and colours from the tables.
QTextCharFormat CharFormatOf(const RtfState &state, const std::map<int, QString> *fonts,
                             const std::vector<QColor> *colors)
{
    QTextCharFormat format;
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    if (state.halfPoints > 0)
        format.setFontPointSize(state.halfPoints / 2.0);
    if (fonts) {
        auto it = fonts->find(state.font);
        if (it != fonts->end() && !it->second.isEmpty())
            format.setFontFamilies(QStringList{it->second});
    }
    if (colors && state.color > 0 && state.color < int(colors->size())) {
        const QColor &color = (*colors)[size_t(state.color)];
        if (color.isValid())
            format.setForeground(color);
    }
    return format;
}

class DocumentSink : public RtfSink
{
public:
    explicit DocumentSink(QTextDocument &document) : m_cursor(&document) {}

    void SetTables(const std::map<int, QString> *fonts, const std::vector<QColor> *colors)
    {
        m_fonts = fonts;
        m_colors = colors;
    }

    void Text(const QString &text, const RtfState &state) override
    {
        FlushBreak();
        m_cursor.insertText(text, CharFormatOf(state, m_fonts, m_colors));
    }

    void ParagraphEnd(const RtfState &state) override
    {
        FlushBreak();
        SetAlignment(state);
        m_pendingBreak = true;
    }

    void Finish(const RtfState &state) override
    {
        if (!m_pendingBreak)
            SetAlignment(state);
    }

private:
    void FlushBreak()
    {
        if (!m_pendingBreak)
            return;
        m_cursor.insertBlock(QTextBlockFormat(), m_cursor.charFormat());
        m_pendingBreak = false;
    }
    void SetAlignment(const RtfState &state)
    {
        QTextBlockFormat block = m_cursor.blockFormat();
        if (block.alignment() != state.align) {
            block.setAlignment(state.align);
            m_cursor.setBlockFormat(block);
        }
    }

    QTextCursor m_cursor;
    bool m_pendingBreak = false;
    const std::map<int, QString> *m_fonts = nullptr;
    const std::vector<QColor> *m_colors = nullptr;
};

// Follows what the document reader would make of the text, paragraph by paragraph, with where
// each character format begins, and keeps it only while every paragraph is left-aligned and none
// is empty. Neighbouring texts of one format make one range, as the document merges them.
class RunsSink : public RtfSink
{
public:
    void SetTables(const std::map<int, QString> *fonts, const std::vector<QColor> *colors)
    {
        m_fonts = fonts;
        m_colors = colors;
    }

    void Text(const QString &text, const RtfState &state) override
    {
        if (!m_laidOut)
            return;
        if (m_pendingBreak || m_paragraphs.empty()) {
            // The break before an empty paragraph was seen in ParagraphEnd.
            m_paragraphs.emplace_back();
            m_pendingBreak = false;
        }
        RtfParagraphRuns &paragraph = m_paragraphs.back();
        // Most texts follow one in the same state: its format is not built again.
        if (!m_haveLast || !SameCharacters(state)) {
            m_lastFormat = CharFormatOf(state, m_fonts, m_colors);
            m_lastState = state;
            m_lastFontName = FontNameOf(state);
            m_lastColor = ColorOf(state);
            m_haveLast = true;
        }
        if (!paragraph.Formats.isEmpty() && paragraph.Formats.last().format == m_lastFormat)
            paragraph.Formats.last().length += int(text.size());
        else
            paragraph.Formats.append({int(paragraph.Text.size()), int(text.size()), m_lastFormat});
        paragraph.Text += text;
    }

    void ParagraphEnd(const RtfState &state) override
    {
        // A paragraph that ends before any text, or right after the last one ended, is empty:
        // its height comes from another format.
        if (m_pendingBreak || m_paragraphs.empty() || state.align != Qt::AlignLeft)
            m_laidOut = false;
        m_pendingBreak = true;
    }

    void Finish(const RtfState &state) override
    {
        if (m_paragraphs.empty() || (!m_pendingBreak && state.align != Qt::AlignLeft))
            m_laidOut = false;
    }

    bool m_laidOut = true;
    QList<RtfParagraphRuns> m_paragraphs;

private:
    // True when text in the state takes the last text's character format: the same state,
    // whose font and colour the tables still name as they did.
    bool SameCharacters(const RtfState &state) const
    {
        const RtfState &last = m_lastState;
        return state.bold == last.bold && state.italic == last.italic && state.underline == last.underline &&
               state.strike == last.strike && state.font == last.font && state.halfPoints == last.halfPoints &&
               state.color == last.color && FontNameOf(state) == m_lastFontName && ColorOf(state) == m_lastColor;
    }
    QString FontNameOf(const RtfState &state) const
    {
        const auto it = m_fonts->find(state.font);
        return it != m_fonts->end() ? it->second : QString();
    }
    QColor ColorOf(const RtfState &state) const
    {
        return state.color > 0 && state.color < int(m_colors->size()) ? (*m_colors)[size_t(state.color)] : QColor();
    }

    // The last text's state, font name, colour and format.
    bool m_haveLast = false;
    RtfState m_lastState;
    QString m_lastFontName;
    QColor m_lastColor;
    QTextCharFormat m_lastFormat;
    bool m_pendingBreak = false;
    const std::map<int, QString> *m_fonts = nullptr;
    const std::vector<QColor> *m_colors = nullptr;
};

} // namespace

bool ReadRtfRuns(const QString &rtf, QList<RtfParagraphRuns> &paragraphs)
{
    RunsSink sink;
    RtfParser parser(rtf, sink);
    sink.SetTables(&parser.Fonts(), &parser.Colors());
    if (!parser.Run() || !LooksLikeRtf(rtf) || !sink.m_laidOut)
        return false;
    // A text that holds a character the document takes as the end of a paragraph (a line feed
    // or carriage return given as a hex escape, say) has other paragraphs in the document than
    // here: such texts are left to the document.
    const auto endsParagraph = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
               c == QChar(0xfdd1);
    };
    for (const RtfParagraphRuns &paragraph : std::as_const(sink.m_paragraphs))
        if (std::any_of(paragraph.Text.cbegin(), paragraph.Text.cend(), endsParagraph))
            return false;
    paragraphs = std::move(sink.m_paragraphs);
    return true;
}

bool ReadRtfSingleRun(const QString &rtf, QTextCharFormat &format, QStringList &paragraphs)
{
    QList<RtfParagraphRuns> runs;
    if (!ReadRtfRuns(rtf, runs))
        return false;
    const QTextCharFormat &first = runs.first().Formats.first().format;
    for (const RtfParagraphRuns &paragraph : runs)
        if (paragraph.Formats.size() != 1 || paragraph.Formats.first().format != first)
            return false;
    format = first;
    paragraphs.clear();
    for (RtfParagraphRuns &paragraph : runs)
        paragraphs.append(std::move(paragraph.Text));
    return true;
}

bool LooksLikeRtf(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).unicode() <= ' ')
        ++i;
    return QStringView(text).mid(i).startsWith("{\\rtf"_L1);
}

bool ReadRtfDocument(const QString &rtf, QTextDocument &document)
{
    document.clear();
    DocumentSink sink(document);
    RtfParser parser(rtf, sink);
    sink.SetTables(&parser.Fonts(), &parser.Colors());
    const bool wellFormed = parser.Run();
    return wellFormed && LooksLikeRtf(rtf);
}

namespace
{

// Learns whether RtfToPlainText would give a character other than a blank or a line break.
class ShowsTextSink : public RtfSink
{
public:
    void Text(const QString &text, const RtfState &) override
    {
        m_shows = m_shows || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    }
    void ParagraphEnd(const RtfState &) override {}
    void Finish(const RtfState &) override {}
    bool Satisfied() const override { return m_shows; }
    bool m_shows = false;
};

} // namespace

bool RtfShowsText(const QString &rtf)
{
    ShowsTextSink sink;
    RtfParser parser(rtf, sink);
    parser.Run();
    return sink.m_shows;
}

QString RtfToPlainText(const QString &rtf)
{
    PlainTextSink sink;
    RtfParser parser(rtf, sink);
    parser.Run();
    return sink.m_text;
}
