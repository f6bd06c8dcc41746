/*
 * Turns a text document into one RTF string by walking its blocks and their fragments in order. A
 * fragment's format is reduced to plain values and table indexes, only what differs from the
 * fragment before is written, and the escaped text follows. The font and colour tables grow as the
 * walk meets new families and colours, so the body is built before the tables that stand ahead of
 * it in the output. The format written last is kept in the writer and carries over paragraph ends,
 * as RTF formatting does.
 */
#include "foundation/rtf_writer.h"

#include "foundation/text_codec.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <vector>

namespace
{

// Formats are compared in this reduced form, so two Qt formats that differ only in a property not
// held here give no control words between them.
struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = 0;
    int halfPoints = 16;
    int color = 0;
};

// One object serves one Write, since the tables and the last written format stay filled
// afterwards.
class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &document) : m_document(document)
    {
        const QFont font = document.defaultFont();
        m_defaultFamily = font.family().isEmpty() ? QStringLiteral("Tahoma") : font.family();
        const double points = font.pointSizeF();
        // RTF counts sizes in half points: 8.25 pt gives 16.5, rounded to 17. A font sized in
        // pixels reports -1 here and gets 16, which is 8 pt.
        m_defaultHalfPoints = points > 0 ? int(std::lround(points * 2)) : 16;
        // The default family must be entered first, because the RTF header names font 0 as the
        // default.
        m_fonts.push_back(m_defaultFamily);
    }

    QString Write();

private:
    RunFormat FormatOf(const QTextCharFormat &format);
    int FontIndex(const QString &family);
    int ColorIndex(const QColor &color);
    void WriteChanges(const RunFormat &run, QString &out);
    static void WriteEscaped(const QString &text, QString &out);

    const QTextDocument &m_document;
    QString m_defaultFamily;
    int m_defaultHalfPoints = 16;
    std::vector<QString> m_fonts;
    std::vector<QColor> m_colors; // index 0 is the automatic colour, not stored here
    // Holds nothing to compare with until m_started is true.
    RunFormat m_current;
    bool m_started = false;
};

RunFormat RtfWriter::FormatOf(const QTextCharFormat &format)
{
    RunFormat run;
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        family = families.first();
    run.font = FontIndex(family.isEmpty() ? m_defaultFamily : family);
    const double points = format.fontPointSize();
    run.halfPoints = points > 0 ? int(std::lround(points * 2)) : m_defaultHalfPoints;
    // Without a foreground brush the index stays 0, the automatic colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        run.color = ColorIndex(format.foreground().color());
    return run;
}

int RtfWriter::FontIndex(const QString &family)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].compare(family, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    m_fonts.push_back(family);
    return int(m_fonts.size() - 1);
}

int RtfWriter::ColorIndex(const QColor &color)
{
    // The alpha part is left out of this value, so colours that differ only in transparency share
    // one entry.
    const QRgb rgb = color.rgb();
    for (size_t i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i].rgb() == rgb)
            return int(i + 1);
    }
    m_colors.push_back(color);
    // The size after the append is already the position plus one: the first colour gets index 1.
    return int(m_colors.size());
}

void RtfWriter::WriteChanges(const RunFormat &run, QString &out)
{
    // The first call has no earlier run to compare with, so it writes font and size in any case
    // but leaves out styles that are off and the automatic colour. A bold first run in font 0 at 8
    // pt gives "\f0\b\fs16 "; if the next run only drops bold, it gives "\b0 ".
    const bool all = !m_started;
    const int before = out.size();
    if (all || run.font != m_current.font)
        out += QStringLiteral("\\f%1").arg(run.font);
    if (all || run.color != m_current.color) {
        if (!all || run.color != 0)
            out += QStringLiteral("\\cf%1").arg(run.color);
    }
    if ((all && run.bold) || (!all && run.bold != m_current.bold))
        out += run.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
    if ((all && run.italic) || (!all && run.italic != m_current.italic))
        out += run.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
    if ((all && run.underline) || (!all && run.underline != m_current.underline))
        out += run.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
    if ((all && run.strike) || (!all && run.strike != m_current.strike))
        out += run.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
    if (all || run.halfPoints != m_current.halfPoints)
        out += QStringLiteral("\\fs%1").arg(run.halfPoints);
    // The space ends the last control word and is not shown. Without it, the text "5" after
    // "\fs16" would read as size 165. When nothing changed no space may be added, as it would show
    // up as a blank in the text.
    if (out.size() != before)
        out += QLatin1Char(' ');
    m_current = run;
    m_started = true;
}

void RtfWriter::WriteEscaped(const QString &text, QString &out)
{
    AppendRtfEscaped(text, out);
}

} // namespace

void AppendRtfEscaped(const QString &text, QString &out)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == '{' || u == '|') {
            // As bytes: a brace of the text never forms "{FONT" or "{\rtf" in the stored
            // value, and "|" (the stored line-break mark) comes back as itself.
            out += QStringLiteral("\\'%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else if (u == '\\' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n' || u == '\r') {
            out += QStringLiteral("\\line ");
            // CR LF counts as one line break, so its second character is skipped.
            if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u < 0x20) {
            // Other control characters are written as bytes, which the reader takes back as
            // text: what a stored text held comes back unchanged.
            out += QStringLiteral("\\'%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else if (u < 0x80) {
            out += c;
        } else if (FitsWindows1252(QString(c))) {
            const QByteArray byte = EncodeWindows1252(QString(c));
            out += QStringLiteral("\\'%1").arg(uchar(byte.at(0)), 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
}

namespace
{

QString RtfWriter::Write()
{
    // The body first: it decides which fonts and colours the tables must hold.
    QString body;
    // Matches the state after "\pard", so leading left-aligned paragraphs need no control word.
    Qt::Alignment alignment = Qt::AlignLeft;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        Qt::Alignment blockAlign = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (blockAlign == Qt::AlignLeading || blockAlign == 0)
            blockAlign = Qt::AlignLeft;
        if (blockAlign == Qt::AlignTrailing)
            blockAlign = Qt::AlignRight;
        // Alignment stays in force from paragraph to paragraph in RTF, so it is written only where
        // it changes, including the change back to left.
        if (blockAlign != alignment) {
            if (blockAlign == Qt::AlignHCenter)
                body += QStringLiteral("\\qc ");
            else if (blockAlign == Qt::AlignRight)
                body += QStringLiteral("\\qr ");
            else if (blockAlign == Qt::AlignJustify)
                body += QStringLiteral("\\qj ");
            else
                body += QStringLiteral("\\ql ");
            alignment = blockAlign;
        }
        bool wroteText = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            WriteChanges(FormatOf(fragment.charFormat()), body);
            WriteEscaped(fragment.text(), body);
            wroteText = true;
        }
        // When the document opens with an empty paragraph, its own format is written so that font
        // and size are set before the first "\par". Once a format has been written, empty
        // paragraphs add none.
        if (!wroteText && !m_started)
            WriteChanges(FormatOf(block.charFormat()), body);
        body += QStringLiteral("\\par\r\n");
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        // The position in the list is the number that "\f" uses in the body, so the order must not
        // change after the body is built.
        out += QStringLiteral("{\\f%1\\fnil ").arg(i);
        WriteEscaped(m_fonts[i], out);
        out += QStringLiteral(";}");
    }
    out += QStringLiteral("}\r\n");
    if (!m_colors.empty()) {
        // The lone ";" is the empty entry 0, the automatic colour. It shifts the stored colours to
        // 1 and up, as ColorIndex numbers them.
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor &color : m_colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(color.red())
                       .arg(color.green())
                       .arg(color.blue());
        out += QStringLiteral("}\r\n");
    }
    out += QStringLiteral("\\viewkind4\\uc1\\pard");
    if (!body.startsWith(QLatin1Char('\\')))
        out += QLatin1Char(' ');
    out += body;
    out += QStringLiteral("}\r\n");
    return out;
}

} // namespace

QString WriteRtfDocument(const QTextDocument &document)
{
    RtfWriter writer(document);
    return writer.Write();
}
