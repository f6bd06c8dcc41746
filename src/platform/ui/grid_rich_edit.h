#pragma once

#include <QTextEdit>

#include <functional>

// The string grid's in-place editor for formatted cells. While text is typed it reports the
// size its content asks for (OnRequestResize), so that the grid can let the editor grow with
// the text; the grid's owner may chain its own handling there.
class TKX_GridRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TKX_GridRichEdit(QWidget *parent);

    // True while the grid loads a cell's text into the editor; size requests made meanwhile
    // come from the loading, not from typing.
    bool Filling = false;
    // The size the content last asked for: its laid-out width and height in pixels.
    QSize RequestedSize() const { return m_requested; }

    std::function<void(const QSize &)> OnRequestResize;

private:
    void ContentSizeChanged(const QSizeF &size);

    QSize m_requested;
};
