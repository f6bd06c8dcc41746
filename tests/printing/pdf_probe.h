#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What the poppler tools read from a PDF file: its text, its pages and sheet, a page as picture.

inline QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString &pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The text of every page, page by page, laid out as on the page.
inline QStringList PdfPageTexts(const QString &pdf)
{
    QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // Every page ends with a form feed: the piece after the last one is no page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct PdfFacts {
    int Pages = 0;
    QSizeF SheetPoints; // of the first page
};

inline PdfFacts PdfInfo(const QString &pdf)
{
    PdfFacts facts;
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (pages.hasMatch())
        facts.Pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    if (size.hasMatch())
        facts.SheetPoints = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return facts;
}

// Page n (1-based) at a resolution, as pdftoppm draws it.
inline QImage PdfPage(const QString &pdf, int page, int dpi, const QString &folder)
{
    const QString base = folder + QStringLiteral("/page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}
