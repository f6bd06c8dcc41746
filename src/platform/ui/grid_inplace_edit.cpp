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
    if (input == Input::Text) {
        setValidator(nullptr);
        return;
    }
    // Letters are refused at once; signs, decimal marks and an exponent go in, so that a value
    // is read whole when the editing ends (and refused there with a message), never cut into
    // another number by dropped keys.
    // The number editor takes the locale's decimal separator once (a second one beeps), the
    // other mark as digit grouping or a decimal point.
    const QString separator = QRegularExpression::escape(QString(decimalSeparator));
    const QString other = QRegularExpression::escape(decimalSeparator == u',' ? QStringLiteral(".") : QStringLiteral(","));
    const QString pattern =
        input == Input::Digits
            ? QStringLiteral("[-+\\x{2212}]?[0-9.,%1]*").arg(separator)
            : QStringLiteral("[-+\\x{2212}]?[0-9%2]*(%1[0-9%2]*)?([eE][-+]?[0-9]*)?").arg(separator, other);
    if (!m_validator)
        m_validator = new QRegularExpressionValidator(this);
    m_validator->setRegularExpression(QRegularExpression(pattern));
    setValidator(m_validator);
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
