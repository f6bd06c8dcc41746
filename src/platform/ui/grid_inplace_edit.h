#pragma once

#include <QLineEdit>

class QRegularExpressionValidator;

// The string grid's plain in-place editor. Besides free text it can take only numbers: a sign,
// digits and decimal marks (the grid's integer editor), and an exponent (its number editor); a
// letter beeps and is dropped, and pasted text is filtered the same way. Whether the number is
// one the cell takes is decided when the editing ends, on the whole text.
class TKX_GridInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Input { Text, Digits, Decimal };

    explicit TKX_GridInplaceEdit(QWidget *parent);

    Input Accepts() const { return m_input; }
    void SetAccepts(Input input, QChar decimalSeparator);
    // True when the text would be accepted by the current kind.
    bool Acceptable(const QString &text) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Input m_input = Input::Text;
    QRegularExpressionValidator *m_validator = nullptr; // owned as a child
};
