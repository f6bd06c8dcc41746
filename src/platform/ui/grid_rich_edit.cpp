/*
 * Sets up a frameless editor without scroll bars, hidden until it is needed, and passes on the
 * pixel size its document asks for whenever the layout changes.
 */
#include "platform/ui/grid_rich_edit.h"

#include <QAbstractTextDocumentLayout>

#include <cmath>

TKX_GridRichEdit::TKX_GridRichEdit(QWidget *parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(true);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TKX_GridRichEdit::ContentSizeChanged);
    hide();
}

void TKX_GridRichEdit::ContentSizeChanged(const QSizeF &size)
{
    // Rounded up: 20.2 pixels of text ask for 21.
    m_requested =
        QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (OnRequestResize)
        OnRequestResize(m_requested);
}
