/*
 * Shows the tips of a list one at a time and works out which tip comes next time. Execute loads
 * the list and hands it by reference to the form, so what the form writes to NextIndex lands in
 * that same list. Stepping goes through ShowTip, which sets m_shown, and done turns m_shown into
 * the stored index when the form closes.
 */
#include "foundation/ui/tip_of_day_dlg.h"

#include "foundation/tip_list.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTipOfDay::TfrmTipOfDay(TKX_TipList &tips, int index, QWidget *parent) : QDialog(parent), m_tips(tips)
{
    setWindowTitle(QStringLiteral("Tipp des Tages"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_title->setFont(bold);
    m_body = new QLabel(this);
    m_body->setObjectName(QStringLiteral("lblBody"));
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_body->setMinimumSize(360, 120);

    m_previous = new QPushButton(QStringLiteral("< &Voriger"), this);
    m_previous->setObjectName(QStringLiteral("btnPrevious"));
    m_next = new QPushButton(QStringLiteral("&Nächster >"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    m_showAtStart = new QCheckBox(QStringLiteral("Bei jedem Programmstart anzeigen"), this);
    m_showAtStart->setObjectName(QStringLiteral("chkShowAtStart"));
    // Must be set before the first ShowTip, which reads the box to decide whether to write
    // NextIndex. The handler is connected later, so this call does not run it.
    m_showAtStart->setChecked(tips.NextIndex >= 0);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStart);
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_body, 1);
    layout->addLayout(buttons);

    const bool several = tips.Count() > 1;
    m_previous->setVisible(several);
    m_next->setVisible(several);
    connect(m_previous, &QPushButton::clicked, this, &TfrmTipOfDay::ShowPrevious);
    connect(m_next, &QPushButton::clicked, this, &TfrmTipOfDay::ShowNext);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Only ticking the box acts at once; clearing it takes effect in done, which then stores -1.
    // Without tips m_shown is -1 and nothing is written.
    connect(m_showAtStart, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked && m_shown >= 0)
            m_tips.NextIndex = m_shown;
    });

    if (tips.Count() == 0) {
        m_title->setText(QStringLiteral("Keine Tipp Datei vorhanden !!!"));
        m_body->setText(QStringLiteral("Die Tipp Datei <%1> wurde nicht gefunden!").arg(tips.FileName));
    } else {
        // With five tips, index 5 gives 0 and index -1 gives 4.
        ShowTip(index >= tips.Count() ? 0 : index < 0 ? tips.Count() - 1 : index);
    }
}

void TfrmTipOfDay::ShowTip(int index)
{
    // An index without a tip leaves the text, m_shown and NextIndex as they were.
    const TKX_TipItem *tip = m_tips.GetItem(index);
    if (!tip)
        return;
    m_shown = index;
    m_title->setText(tip->Title);
    QString body;
    for (const QString &line : tip->Lines)
        body += line + QLatin1Char('\n');
    m_body->setText(body);
    if (m_showAtStart->isChecked())
        m_tips.NextIndex = index;
}

void TfrmTipOfDay::ShowNext()
{
    // The check also keeps the remainder from dividing by zero on an empty list.
    if (m_tips.Count() > 0)
        ShowTip((m_shown + 1) % m_tips.Count());
}

void TfrmTipOfDay::ShowPrevious()
{
    if (m_tips.Count() > 0)
        ShowTip(m_shown <= 0 ? m_tips.Count() - 1 : m_shown - 1);
}

void TfrmTipOfDay::done(int result)
{
    // Replaces what ShowTip stored. After the last of five tips this gives 5, one past the end,
    // which the constructor takes as the first tip.
    m_tips.NextIndex = m_showAtStart->isChecked() ? m_shown + 1 : -1;
    QDialog::done(result);
}

bool TKX_TipOfDayDlg::Execute(QWidget *parent)
{
    TKX_TipList tips(TipsFile);
    const int next = tips.Load();
    if (next < 0 && !ForceShow)
        return true;
    // A negative index gets this far only with ForceShow; it becomes 0 here because the form would
    // take it as the last tip.
    TfrmTipOfDay form(tips, next < 0 ? 0 : next, parent);
    form.setWindowTitle(Caption);
    form.exec();
    return true;
}
