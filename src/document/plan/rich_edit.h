#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTextDocument;

// The document's hidden rich text: it converts and measures the formatted texts (RTF) of bars,
// field values and labels. It holds a QTextDocument; the RTF reader and writer of the program
// move texts into and out of it.
class TKX_RichEdit
{
public:
    TKX_RichEdit();
    ~TKX_RichEdit();
    TKX_RichEdit(const TKX_RichEdit &) = delete;
    TKX_RichEdit &operator=(const TKX_RichEdit &) = delete;

    QTextDocument &Document() const { return *m_document; }

    // Puts a text in (RTF, or plain text when plain is set or the text is no RTF); an empty text
    // clears it.
    void LoadText(const QString &text, bool plain);
    // The content as the RTF text the program stores.
    QString RtfText() const;
    // The content without formatting, paragraphs joined with CR LF.
    QString PlainText() const;

    // Width in pixels (96 dpi) the widest line needs: each line (cut into runs of at most 200
    // characters) measured in Arial at the run's mean font size, plus 20 pixels.
    int GetRequiredWidth() const;

    // The size the content last asked for, and the event that reports a new height.
    int ReqWidth() const { return m_reqWidth; }
    int ReqHeight() const { return m_reqHeight; }
    std::function<void(TKX_RichEdit *sender, int row, int height)> OnRTFResize;

private:
    std::unique_ptr<QTextDocument> m_document;
    int m_reqWidth = 0;
    int m_reqHeight = 0;
};
