#include "foundation/rtf_reader.h"

#include "foundation/text_codec.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <vector>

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
    void ControlWord(const QString &word, bool hasParam, int param);
    void ControlSymbol(QChar symbol);
    void AddText(const QString &text);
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

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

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

// Destinations whose content is not part of the visible text.
bool IsSkippedDestination(const QString &word)
{
    static const char *const names[] = {
        "info",      "stylesheet",    "pict",       "header",     "headerl",
        "headerr",   "headerf",       "footer",     "footerl",    "footerr",
        "footerf",   "footnote",      "object",     "listtable",  "listoverridetable",
        "revtbl",    "rsidtbl",       "xmlnstbl",   "themedata",  "colorschememapping",
        "datastore", "latentstyles",  "filetbl",    "generator",  "fldinst",
        "author",    "operator",      "title",      "subject",    "keywords",
        "comment",   "doccomm",       "nonshppict", "shpinst",    "bkmkstart",
        "bkmkend",   "field_private", "private",    "annotation", "atnid",
        "atnauthor",
    };
    for (const char *name : names) {
        if (word == QLatin1String(name))
            return true;
    }
    return false;
}

bool RtfParser::Run()
{
    const int n = m_in.size();
    // Leading blanks are tolerated; anything else before the first group is taken as text.
    bool sawRoot = false;
    while (m_pos < n) {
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
                const QString word = m_in.mid(start, m_pos - start);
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
        AddText(QString(c));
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
        AddText(QString(symbol));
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
        AddText(QString(QChar(0x00A0)));
        return;
    case '_':
        AddText(QString(QChar(0x2011)));
        return;
    case '-': // optional hyphen
    case '|':
    case ':':
        return;
    case '\r':
    case '\n':
        ControlWord(QStringLiteral("par"), false, 0);
        return;
    case '\t':
        AddText(QStringLiteral("\t"));
        return;
    default:
        return;
    }
}

void RtfParser::ControlWord(const QString &word, bool hasParam, int param)
{
    const bool groupStart = m_groupStart;
    const bool ignorable = m_ignorableNext;
    m_groupStart = false;
    m_ignorableNext = false;
    if (Skipping())
        return;

    // Destinations.
    if (groupStart) {
        if (word == QLatin1String("fonttbl")) {
            FlushText();
            m_state.destination = RtfState::FontTable;
            m_fontBeingDefined = -1;
            m_fontName.clear();
            return;
        }
        if (word == QLatin1String("colortbl")) {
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
    } else if (IsSkippedDestination(word) && word != QLatin1String("bkmkstart") &&
               word != QLatin1String("bkmkend")) {
        // A destination word in the middle of a group: what follows in it is not text.
        FlushText();
        m_state.destination = RtfState::Skip;
        return;
    }

    if (m_state.destination == RtfState::FontTable) {
        if (word == QLatin1String("f") && hasParam) {
            m_fontBeingDefined = param;
            m_fontName.clear();
        }
        return;
    }
    if (m_state.destination == RtfState::ColorTable) {
        if (word == QLatin1String("red")) {
            m_red = qBound(0, param, 255);
            m_colorGiven = true;
        } else if (word == QLatin1String("green")) {
            m_green = qBound(0, param, 255);
            m_colorGiven = true;
        } else if (word == QLatin1String("blue")) {
            m_blue = qBound(0, param, 255);
            m_colorGiven = true;
        }
        return;
    }

    const bool on = !hasParam || param != 0;
    if (word == QLatin1String("par")) {
        if (m_unicodeSkip > 0)
            m_unicodeSkip = 0;
        FlushText();
        m_sink.ParagraphEnd(m_state);
    } else if (word == QLatin1String("line")) {
        AddText(QString(QChar::LineSeparator));
    } else if (word == QLatin1String("tab")) {
        AddText(QStringLiteral("\t"));
    } else if (word == QLatin1String("u") && hasParam) {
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
    } else if (word == QLatin1String("uc")) {
        m_state.skipAfterUnicode = hasParam ? qBound(0, param, 8) : 1;
    } else if (word == QLatin1String("b")) {
        FlushText();
        m_state.bold = on;
    } else if (word == QLatin1String("i")) {
        FlushText();
        m_state.italic = on;
    } else if (word == QLatin1String("ul")) {
        FlushText();
        m_state.underline = on;
    } else if (word == QLatin1String("ulnone")) {
        FlushText();
        m_state.underline = false;
    } else if (word == QLatin1String("strike")) {
        FlushText();
        m_state.strike = on;
    } else if (word == QLatin1String("f")) {
        FlushText();
        m_state.font = hasParam ? param : m_defaultFont;
    } else if (word == QLatin1String("fs")) {
        FlushText();
        m_state.halfPoints = hasParam && param > 0 ? param : 24;
    } else if (word == QLatin1String("cf")) {
        FlushText();
        m_state.color = hasParam && param > 0 ? param : 0;
    } else if (word == QLatin1String("plain")) {
        FlushText();
        m_state.bold = m_state.italic = m_state.underline = m_state.strike = false;
        m_state.font = m_defaultFont;
        m_state.halfPoints = 0;
        m_state.color = 0;
    } else if (word == QLatin1String("pard")) {
        m_state.align = Qt::AlignLeft;
    } else if (word == QLatin1String("ql")) {
        m_state.align = Qt::AlignLeft;
    } else if (word == QLatin1String("qc")) {
        m_state.align = Qt::AlignHCenter;
    } else if (word == QLatin1String("qr")) {
        m_state.align = Qt::AlignRight;
    } else if (word == QLatin1String("qj")) {
        m_state.align = Qt::AlignJustify;
    } else if (word == QLatin1String("deff")) {
        m_defaultFont = hasParam ? param : 0;
    } else if (word == QLatin1String("emdash")) {
        AddText(QString(QChar(0x2014)));
    } else if (word == QLatin1String("endash")) {
        AddText(QString(QChar(0x2013)));
    } else if (word == QLatin1String("bullet")) {
        AddText(QString(QChar(0x2022)));
    } else if (word == QLatin1String("lquote")) {
        AddText(QString(QChar(0x2018)));
    } else if (word == QLatin1String("rquote")) {
        AddText(QString(QChar(0x2019)));
    } else if (word == QLatin1String("ldblquote")) {
        AddText(QString(QChar(0x201C)));
    } else if (word == QLatin1String("rdblquote")) {
        AddText(QString(QChar(0x201D)));
    }
    // Every other control word changes nothing the reader keeps.
    if (m_unicodeSkip > 0)
        m_unicodeSkip = 0; // a control word ends the fallback of a \uN
}

void RtfParser::AddText(const QString &text)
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
        if (m_fonts) {
            auto it = m_fonts->find(state.font);
            if (it != m_fonts->end() && !it->second.isEmpty())
                format.setFontFamilies(QStringList{it->second});
        }
        if (m_colors && state.color > 0 && state.color < int(m_colors->size())) {
            const QColor &color = (*m_colors)[size_t(state.color)];
            if (color.isValid())
                format.setForeground(color);
        }
        m_cursor.insertText(text, format);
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

} // namespace

bool LooksLikeRtf(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).unicode() <= ' ')
        ++i;
    return QStringView(text).mid(i).startsWith(QLatin1String("{\\rtf"));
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

QString RtfToPlainText(const QString &rtf)
{
    PlainTextSink sink;
    RtfParser parser(rtf, sink);
    parser.Run();
    return sink.m_text;
}
