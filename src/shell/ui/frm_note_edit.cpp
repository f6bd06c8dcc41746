/*
 * Builds a dialog that edits one note as plain text below a head of dates and names. The opener
 * fills the public strings first, and showing the dialog copies them into the labels and the text
 * field. Ok writes the edited text back into Note, while Abbrechen leaves Note as it was. The head
 * values are only displayed and never written back.
 */
#include "shell/ui/frm_note_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

TfrmNoteEdit::TfrmNoteEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNoteEdit"));
    setWindowTitle(QStringLiteral("Notiz-Editor"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    auto value = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(90);
        return label;
    };
    lblCreated = value("lblCreated");
    lblSDate = value("lblSDate");
    lblSTime = value("lblSTime");
    lblSName = value("lblSName");
    lblIDate = value("lblIDate");
    lblITime = value("lblITime");
    lblIName = value("lblIName");
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    head->addWidget(caption(QStringLiteral("Erstellt am:")), 0, 0);
    head->addWidget(lblCreated, 0, 1);
    head->addWidget(caption(QStringLiteral("Termin am:")), 1, 0);
    head->addWidget(lblSDate, 1, 1);
    head->addWidget(caption(QStringLiteral("um:")), 1, 2);
    head->addWidget(lblSTime, 1, 3);
    head->addWidget(caption(QStringLiteral("für:")), 1, 4);
    head->addWidget(lblSName, 1, 5);
    // The second line holds the done values.
    head->addWidget(caption(QStringLiteral("Termin am:")), 2, 0);
    head->addWidget(lblIDate, 2, 1);
    head->addWidget(caption(QStringLiteral("um:")), 2, 2);
    head->addWidget(lblITime, 2, 3);
    head->addWidget(caption(QStringLiteral("für:")), 2, 4);
    head->addWidget(lblIName, 2, 5);
    // Column 6 holds nothing and takes the spare width, which keeps captions and values together
    // at the left.
    head->setColumnStretch(6, 1);
    layout->addLayout(head);
    memNote = new QPlainTextEdit(this);
    memNote->setObjectName(QStringLiteral("memNote"));
    memNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memNote, 1);
    // The buttons are placed by resizeEvent, at the right edge.
    auto *buttons = new QWidget(this);
    // The strip has no layout that could give it a height, so it is fixed here; resizeEvent sets
    // the buttons 4 pixels below its top.
    buttons->setFixedHeight(36);
    layout->addWidget(buttons);
    btnOk = new QPushButton(QStringLiteral("&Ok"), buttons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), buttons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Notes keep their line breaks as the plan file gives them back: CR LF.
        Note = memNote->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 380);
}

// Line breaks are converted on a copy, so Note itself keeps CR LF: "A\r\nB" shows as two lines,
// and Ok turns them back into "A\r\nB".
void TfrmNoteEdit::ShowTexts()
{
    lblCreated->setText(Created);
    lblSDate->setText(TargetDate);
    lblSTime->setText(TargetTime);
    lblSName->setText(TargetName);
    lblIDate->setText(DoneDate);
    lblITime->setText(DoneTime);
    lblIName->setText(DoneName);
    memNote->setPlainText(QString(Note).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void TfrmNoteEdit::showEvent(QShowEvent *event)
{
    ShowTexts();
    QDialog::showEvent(event);
}

void TfrmNoteEdit::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int formWidth = event->size().width();
    const int y = 4;
    // Positions count from the strip, which begins at the layout's left margin, so that margin is
    // subtracted. With a form 560 wide, a button 80 wide and a margin of 9, x is 461 in the strip
    // and 470 in the form, which leaves 10 pixels free at the right.
    btnCancel->move(formWidth - btnCancel->width() - 10 - layout()->contentsMargins().left(), y);
    btnOk->move(formWidth - btnOk->width() - btnCancel->width() - 20 - layout()->contentsMargins().left(), y);
}
