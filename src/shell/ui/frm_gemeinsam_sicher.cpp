/*
 * Builds the shared safety facilities of a plan in small steps from the event loop, with a
 * progress bar and a way to cancel. SetPlanForm loads the plan through an assistant object and
 * must run before BuildSharedFacilities, which takes a snapshot, opens one change and queues the
 * first step. RunStep then queues itself until the build has no more to do or a cancel is seen,
 * and End closes the change, restores the snapshot if the build was not completed and emits
 * Finished. The running and cancelled flags tie the button, the steps and the destructor together.
 */
#include "shell/ui/frm_gemeinsam_sicher.h"

#include "document/bars/bar_node.h"
#include "document/commands/change_scope.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_storage.h"
#include "shell/ui/frm_koord_assist.h"
#include "shell/ui/help_viewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

// ---- the rollback -------------------------------------------------------------------------------

TKX_PlanRollback::TKX_PlanRollback(TKX_BarDocument &document)
    : m_document(document),
      m_bytes(TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false)),
      m_rowCount(document.RowCount())
{
}

// Returns false before touching the plan when the temporary file cannot be written in full. The
// folder is declared before the file, so the file is closed first and the folder can then be
// removed.
bool TKX_PlanRollback::Restore()
{
    // The plan is read back as an undo step reads its snapshot (name, lock and read-only state
    // stay); the rows the edit added beyond the plan's end go again.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("rollback.tmp"));
    QFile out(file);
    if (!folder.isValid() || !out.open(QIODevice::WriteOnly) || out.write(m_bytes) != m_bytes.size())
        return false;
    // Closing flushes the buffered bytes; the load opens the file by its path and could otherwise
    // read a short snapshot.
    out.close();
    const int result = m_document.LoadUndoSnapshot(file);
    // Rows are only ever cut here. If the plan had 40 rows and the edit grew it to 45, it goes
    // back to 40.
    if (m_document.RowCount() > m_rowCount)
        m_document.SetRowCount(m_rowCount);
    return result == lrLoaded;
}

// ---- the window ---------------------------------------------------------------------------------

TfrmGemeinsamSicher::TfrmGemeinsamSicher(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGemeinsamSicher"));
    setWindowTitle(QStringLiteral("Gemeinsam genutzte Sicherheitseinrichtungen"));
    setProperty("helpContext", kHelpContext);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(460, 170);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcGemeinsamSicher"));
    auto *execute = new QWidget(m_pages);
    execute->setObjectName(QStringLiteral("tsExecute"));
    auto *executeLayout = new QVBoxLayout(execute);
    auto *executeText = new QLabel(
        QStringLiteral("Die gemeinsam genutzten Sicherheitseinrichtungen werden erstellt. Wenn Sie den Vorgang "
                       "unterbrechen möchten, dann klicken Sie auf \"Abbrechen\"."),
        execute);
    executeText->setWordWrap(true);
    executeLayout->addWidget(executeText);
    m_progress = new QProgressBar(execute);
    m_progress->setObjectName(QStringLiteral("pbExecute"));
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("%p%"));
    executeLayout->addWidget(m_progress);
    m_pages->addWidget(execute);
    auto *error = new QWidget(m_pages);
    error->setObjectName(QStringLiteral("tsError"));
    auto *errorLayout = new QVBoxLayout(error);
    auto *errorText = new QLabel(
        QStringLiteral("Die gemeinsam genutzten Sicherheitseinrichtungen können nicht erstellt werden. Der Plan "
                       "enthält noch keine Koordinationssymbole oder die Koordination wurde nicht korrekt erstellt. "
                       "Führen Sie zuerst eine Koordination mit dem Koordinationsassistenten durch."),
        error);
    errorText->setWordWrap(true);
    errorLayout->addWidget(errorText);
    m_pages->addWidget(error);
    layout->addWidget(m_pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_button = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_button->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_button);
    layout->addLayout(buttons);
    connect(m_button, &QPushButton::clicked, this, &TfrmGemeinsamSicher::reject);
}

TfrmGemeinsamSicher::~TfrmGemeinsamSicher()
{
    // A build still running when the window goes is cancelled and rolled back, telling no one.
    if (m_running) {
        // Keeps End from emitting Finished to receivers while the window is being destroyed; the
        // rollback itself still runs.
        blockSignals(true);
        m_cancelled = true;
        End(false);
    }
}

// During a build this only raises the flag and the window stays open; the next RunStep, or the end
// of the current one, does the rollback. Escape and the close box come through here too, so none
// of them can close the window in mid-build.
void TfrmGemeinsamSicher::reject()
{
    if (m_running)
        m_cancelled = true;
    else
        QDialog::reject();
}

void TfrmGemeinsamSicher::SetPlanForm(TKX_BarDocument *document)
{
    // Cleared first, so a null document or a failed load leaves BuildSharedFacilities with nothing
    // to build and it shows the error page.
    m_document = nullptr;
    m_tables = nullptr;
    if (!document)
        return;
    m_assistant = std::make_unique<TfrmKoordAssist>();
    m_assistant->LoadFromPlan(document);
    m_document = m_assistant->Plan();
    if (m_document) {
        // The tables belong to the assistant, which therefore has to stay alive as long as the
        // build uses them.
        m_tables = &m_assistant->Tables();
        // At least 1, because a range of 0 to 0 turns the bar into a busy indicator. Five trades
        // give 0 to 5, none gives 0 to 1.
        m_progress->setRange(0, std::max(int(m_tables->Trades().size()), 1));
        m_progress->setValue(0);
    }
}

bool TfrmGemeinsamSicher::BuildSharedFacilities()
{
    if (!m_document || !m_tables || SymbolCount() == 0) {
        // Page numbers follow the order of the addWidget calls in the constructor: 0 is progress,
        // 1 is the error text.
        m_pages->setCurrentIndex(1);
        m_button->setText(QStringLiteral("&Schließen"));
        return false;
    }
    m_button->setText(QStringLiteral("&Abbrechen"));
    m_pages->setCurrentIndex(0);
    m_cancelled = false;
    m_running = true;
    // The snapshot has to be taken before the change is opened and the build starts, or a rollback
    // would bring back a partly edited plan.
    m_rollback = std::make_unique<TKX_PlanRollback>(*m_document);
    m_change = std::make_unique<TKX_OneChange>(*m_document, QStringLiteral("Gemeinsam genutzte Sicherheitseinrichtungen"));
    m_build = std::make_unique<TKX_SharedFacilitiesBuild>(*m_document, *m_tables);
    m_build->Start();
    // The first step waits for the event loop, so the caller has its true before any StepDone or
    // Finished arrives. The timer is bound to this window and lapses with it.
    QTimer::singleShot(0, this, [this] { RunStep(); });
    return true;
}

void TfrmGemeinsamSicher::RunStep()
{
    if (!m_running)
        return;
    if (m_cancelled) {
        End(false);
        return;
    }
    // One step per timer call; between two steps the event loop handles painting and the cancel
    // button.
    const bool more = m_build->Step();
    m_progress->setValue(m_build->Position());
    Q_EMIT StepDone(m_build->Position());
    if (more && m_running)
        QTimer::singleShot(0, this, [this] { RunStep(); });
    else if (m_running)
        End(!m_cancelled);
}

// The change is closed before the rollback, so the restore is not part of it. m_build is kept,
// because BarsWithoutTime reads it after the end.
void TfrmGemeinsamSicher::End(bool completed)
{
    m_running = false;
    m_change->Changed(completed);
    m_change.reset();
    if (!completed)
        m_rollback->Restore();
    m_rollback.reset();
    m_document->Chart().Table().UpdateGridRows();
    Q_EMIT Finished(completed);
}

// Empty before the first build and after a cancel, when the restored plan no longer matches what
// the build collected. The stable sort keeps the build's order for bars that share a row.
std::vector<TKX_BarNode *> TfrmGemeinsamSicher::BarsWithoutTime() const
{
    if (!m_build || m_cancelled)
        return {};
    std::vector<TKX_BarNode *> bars = m_build->BarsWithoutTime();
    std::stable_sort(bars.begin(), bars.end(), [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; });
    return bars;
}
