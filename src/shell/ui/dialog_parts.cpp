/*
 * Builds widgets that dialogs share: a white title band, a row with the two closing buttons and a
 * form row for several controls. The callers keep the layouts and get the created buttons or label
 * back for their own connections.
 */
#include "shell/ui/dialog_parts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TKX_TitlePanel::TKX_TitlePanel(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_text(new QLabel(text, this))
{
    setObjectName(QStringLiteral("pnlTitle"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
}

QHBoxLayout *AddOkCancelButtons(QBoxLayout *layout, QWidget *owner, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons to the right.
    buttons->addStretch();
    ok = new QPushButton(QStringLiteral("&Ok"), owner);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Abbrechen"), owner);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Enter on the focused cancel button would press it; now Enter stays with btnOk.
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return buttons;
}

QLabel *AddFormRow(QFormLayout *form, const QString &caption, QLayout *controls, QWidget *buddy)
{
    // A form that is not yet set into a widget has no parent widget; the label then gets its
    // parent when the form is added.
    auto *label = new QLabel(caption, form->parentWidget());
    label->setBuddy(buddy);
    form->addRow(label, controls);
    return label;
}
