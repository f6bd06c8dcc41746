#include "platform/ui/grid_inplace_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

TKX_GridInplaceEdit::TKX_GridInplaceEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    hide();
}

void TKX_GridInplaceEdit::SetAccepts(Input input, QChar decimalSeparator)
{
    m_input = input;
    m_decimalSeparator = decimalSeparator;
    switch (input) {
    case Input::Text:
        setValidator(nullptr);
        break;
    case Input::Digits:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
        break;
    case Input::Decimal:
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*(%1[0-9]*)?")
                                   .arg(QRegularExpression::escape(QString(decimalSeparator)))),
            this));
        break;
    }
}

bool TKX_GridInplaceEdit::Acceptable(const QString &text) const
{
    if (!validator())
        return true;
    QString copy = text;
    int pos = 0;
    return validator()->validate(copy, pos) == QValidator::Acceptable;
}

void TKX_GridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && m_input != Input::Text) {
        QString after = text();
        after.replace(selectionStart() < 0 ? cursorPosition() : selectionStart(),
                      selectionStart() < 0 ? 0 : selectedText().size(), typed);
        if (!Acceptable(after)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
