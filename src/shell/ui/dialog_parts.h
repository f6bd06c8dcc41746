#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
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
