#pragma once

#include <QWidget>

class QBoxLayout;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;

// The white band at the top of the small dialogs: a bold title and an explaining text.
class TKX_TitlePanel : public QWidget
{
    Q_OBJECT
public:
    TKX_TitlePanel(const QString &title, const QString &text, QWidget *parent = nullptr);

    QLabel *Title() const { return m_title; }
    QLabel *Text() const { return m_text; }

private:
    QLabel *m_title;
    QLabel *m_text;
};

// Adds the row of the dialog's "&Ok" (default) and "Abbrechen" buttons, right-aligned, to the
// layout; the buttons are named btnOk and btnCancel. Answers the row, for further buttons.
QHBoxLayout *AddOkCancelButtons(QBoxLayout *layout, QWidget *owner, QPushButton *&ok, QPushButton *&cancel);

// Adds a form row whose caption stands for several controls laid out side by side. The caption's
// mnemonic ("&Wert") belongs to the buddy: a label without one would show the "&" itself.
QLabel *AddFormRow(QFormLayout *form, const QString &caption, QLayout *controls, QWidget *buddy);
