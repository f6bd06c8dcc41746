/*
 * Converts the texts of one table column between line breaks and commas, after the user has picked
 * the direction. The constructor builds three stacked pages (choice, progress, error), and the
 * first show looks up the column by its header text. If one is found, its value index and name are
 * kept for the run; otherwise the error page appears and nothing can be started. The run changes
 * the document directly, rebuilds its grid and groupings and then closes the dialog as accepted.
 */
#include "shell/ui/frm_opt_col.h"

#include "document/bars/bar_node_items.h"
#include "document/commands/column_text_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using plan_commands::TKX_ColumnTextDirection;

// Only stores the header text; the column is looked up when the dialog is first shown. The
// document is held by reference and must outlive the dialog.
TfrmOptCol::TfrmOptCol(TKX_BarDocument &document, const QString &headerText, QWidget *parent)
    : QDialog(parent), m_document(document), m_headerText(headerText)
{
    setObjectName(QStringLiteral("frmOptCol"));
    setWindowTitle(QStringLiteral("Spaltenoptimierung"));
    auto *layout = new QVBoxLayout(this);
    // Pages are selected by their widget, not by index, so their order in the stack does not
    // matter.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcOptCol"));
    layout->addWidget(m_pages, 1);

    m_info = new QWidget(m_pages);
    m_info->setObjectName(QStringLiteral("tsInfo"));
    auto *infoLayout = new QVBoxLayout(m_info);
    m_message = new QLabel(m_info);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the message of the column, which is set when the dialog shows.
    m_message->setMinimumHeight(120);
    m_toCommas = new QRadioButton(QStringLiteral("<RETURN> in Komma umwandeln"), m_info);
    m_toCommas->setObjectName(QStringLiteral("rbCRLFtoKomma"));
    // Radio buttons with the same parent exclude each other, so one is always checked and Execute
    // needs to ask only this one.
    m_toCommas->setChecked(true);
    m_toLineBreaks = new QRadioButton(QStringLiteral("Komma in <RETURN> umwandeln"), m_info);
    m_toLineBreaks->setObjectName(QStringLiteral("rbKommaToCRLF"));
    infoLayout->addWidget(m_message);
    infoLayout->addWidget(m_toCommas);
    infoLayout->addWidget(m_toLineBreaks);
    infoLayout->addStretch(1);
    m_pages->addWidget(m_info);

    m_execute = new QWidget(m_pages);
    m_execute->setObjectName(QStringLiteral("tsExecute"));
    auto *executeLayout = new QVBoxLayout(m_execute);
    m_executeText = new QLabel(m_execute);
    m_executeText->setObjectName(QStringLiteral("lblExecute"));
    m_executeText->setWordWrap(true);
    m_progress = new QProgressBar(m_execute);
    m_progress->setObjectName(QStringLiteral("pbOptCol"));
    executeLayout->addWidget(m_executeText);
    executeLayout->addWidget(m_progress);
    executeLayout->addStretch(1);
    m_pages->addWidget(m_execute);

    m_error = new QWidget(m_pages);
    m_error->setObjectName(QStringLiteral("tsError"));
    auto *errorLayout = new QVBoxLayout(m_error);
    auto *errorText = new QLabel(QStringLiteral("Der Plan enthält in dem aktiven Layer keine Texte, darum ist eine "
                                                "Optimierung nicht möglich !!!"),
                                 m_error);
    errorText->setWordWrap(true);
    errorLayout->addWidget(errorText);
    errorLayout->addStretch(1);
    m_pages->addWidget(m_error);

    // The buttons belong to the dialog and not to a page, so they stay visible when the page
    // changes; Start has to be hidden separately.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_start = new QPushButton(QStringLiteral("&Starten"), this);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &TfrmOptCol::Execute);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pages->setCurrentWidget(m_info);
    resize(480, 300);
}

void TfrmOptCol::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the column is looked up the first time only, and that
    // result stays.
    if (!m_prepared)
        Prepare();
}

void TfrmOptCol::Prepare()
{
    m_prepared = true;
    // A header that names no column of the bars is treated as a layer without texts.
    const auto target = plan_commands::FindColumnTextTarget(m_document, m_headerText);
    // The value index stays at -1 here, so Execute would do nothing even if it were called; only
    // Abbrechen is left to the user.
    if (!target) {
        m_start->hide();
        m_pages->setCurrentWidget(m_error);
        return;
    }
    m_valueIndex = target->ValueIndex;
    m_columnName = target->ColumnName;
    m_message->setText(
        QStringLiteral("Sie haben die Spalte <%1> zur Optimierung ausgewählt.\n\nUm eine Optimierung der Darstellung zu "
                       "erreichen, haben Sie hier die Möglichkeit in einer Spalte die Zeilenumbrüche (RETURN) in Kommas zu "
                       "wandeln oder Kommas wieder in Zeilenumbrüche. Mit Kommas können Sie die Zeilen niedriger "
                       "formatieren indem Sie die Spalte breiter ziehen.")
            .arg(m_columnName));
}

void TfrmOptCol::Execute()
{
    // The index is negative until Prepare has found a column, so a call before the first show
    // changes nothing.
    if (m_valueIndex < 0)
        return;
    const bool toCommas = m_toCommas->isChecked();
    m_executeText->setText((toCommas ? QStringLiteral("Die Spalte <%1> wird von <RETURN> nach Komma umgewandelt ...")
                                     : QStringLiteral("Die Spalte <%1> wird von Komma nach <RETURN> umgewandelt ..."))
                               .arg(m_columnName));
    const TKX_CalendarLayer *layer = m_document.GetActiveLayer();
    const int bars = layer ? layer->Bars().Count() : 0;
    // The range leaves room for the two steps after the conversion. With 10 bars the maximum is
    // 11: a last reported index of 9 is raised to 10 before the grid is rebuilt and to 11 after
    // it. Without an active layer the count is 0.
    m_progress->setRange(0, bars + 1);
    m_progress->setValue(0);
    m_pages->setCurrentWidget(m_execute);
    m_start->hide();
    // The work runs inside the click handler, so the event loop gets no turn to paint; this draws
    // the progress page at once.
    repaint();
    // Override cursors are stacked, so each one set needs its own restore; a return added before
    // the restore below would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    plan_commands::OptimizeColumnTexts(
        m_document, m_valueIndex,
        toCommas ? TKX_ColumnTextDirection::LineBreaksToCommas : TKX_ColumnTextDirection::CommasToLineBreaks,
        [this](int index) { m_progress->setValue(index); });
    // The rows take the heights of their new texts.
    m_progress->setValue(m_progress->value() + 1);
    m_document.RebuildGrid();
    m_progress->setValue(m_progress->value() + 1);
    m_document.UpdateSiGeGrouping();
    m_document.UpdateUnterGrouping();
    QApplication::restoreOverrideCursor();
    // Accepted tells the opener that the conversion has run; the texts are already changed in the
    // document at this point.
    accept();
}
