#include "views/rtf_cell_codec.h"
#include "views/ui/adv_string_grid.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>

// Fonts whose line gap is below zero (the URW fonts that come with Ghostscript and ImageMagick)
// stand a text document's lines closer than their full height. The table's quick measuring of a
// formatted text must give the document's height in such a font too. The tests see only the
// set-up's fonts, which have no such gap: the font is taken from the machine's files when it
// has one, or from the file KORVINA_LINE_GAP_FONT names.
namespace
{

QString FontWithNegativeLineGap()
{
    QStringList candidates = {
        QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"),
        QStringLiteral("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"),
        QStringLiteral("/usr/share/fonts/type1/gsfonts/n019003l.pfb"),
    };
    if (!qEnvironmentVariableIsEmpty("KORVINA_LINE_GAP_FONT"))
        candidates.prepend(qEnvironmentVariable("KORVINA_LINE_GAP_FONT"));
    for (const QString &file : candidates) {
        if (!QFile::exists(file))
            continue;
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            continue;
        if (QFontMetricsF(QFont(families.first(), 8)).leading() < 0)
            return families.first();
    }
    return QString();
}

} // namespace

TEST(TableRichLineGap, FormattedTextsMeasureAsTheDocumentInAFontWithNegativeLineGap)
{
    const QString family = FontWithNegativeLineGap();
    if (family.isEmpty())
        GTEST_SKIP() << "no font with a negative line gap on this machine";
    const TKX_RtfCellCodec codec;
    TKX_AdvStringGrid grid;
    grid.SetRichTextCodec(&codec);
    grid.setFont(QFont(family, 8));
    const QString plain = QStringLiteral("Bewehrung und Schalung der Bodenplatte, Beton C25/30 einbringen");
    int checked = 0;
    for (int size : {8, 10, 14}) {
        QTextDocument source;
        source.setDefaultFont(grid.font());
        QTextCharFormat format;
        format.setFontPointSize(size);
        QTextCursor(&source).insertText(plain, format);
        const QString text = codec.FromDocument(source);
        for (int width : {40, 90, 180, 1000}) {
            QTextDocument laid;
            laid.setDefaultFont(grid.font());
            laid.setDocumentMargin(0);
            codec.ToDocument(text, laid);
            laid.setTextWidth(width);
            EXPECT_EQ(grid.RichTextHeight(text, width), int(std::ceil(laid.size().height())))
                << size << " pt at " << width;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 12);
}
