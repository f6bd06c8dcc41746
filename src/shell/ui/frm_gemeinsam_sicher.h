#pragma once

#include "shell/sige_coordination.h"

#include <QByteArray>
#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TKX_BarDocument;
class TKX_OneChange;
class TfrmKoordAssist;

// The plan as it stood before a long edit, kept as the bytes of an undo snapshot, so that a
// cancelled edit puts the plan back exactly (rows added by the edit go again).
class TKX_PlanRollback
{
public:
    explicit TKX_PlanRollback(TKX_BarDocument &document);
    // False when the plan could not be read back.
    bool Restore();

private:
    TKX_BarDocument &m_document;
    QByteArray m_bytes;
    int m_rowCount = 0;
};

// The builder of the jointly used safety facilities: one coordination bar per coordination
// symbol of the plan, below its last used row. The window shows the progress and can cancel; a
// cancelled build leaves the plan as it was, a finished one is one undo step. Without symbols it
// shows why nothing can be built.
class TfrmGemeinsamSicher : public QDialog
{
    Q_OBJECT
public:
    // The program's version check holds context 26000 already: this window's help is the
    // coordination page's section on the jointly used facilities.
    static constexpr int kHelpContext = 28010;
    explicit TfrmGemeinsamSicher(QWidget *parent = nullptr);
    ~TfrmGemeinsamSicher() override;

    // Binds the builder to the plan; Plan() stays null without one or when its active layer is
    // not suitable (the user was warned).
    void SetPlanForm(TKX_BarDocument *document);
    TKX_BarDocument *Plan() const { return m_document; }
    int SymbolCount() const { return m_tables ? m_tables->SymbolCount() : 0; }

    // False when there is nothing to build (the reason shows and the window stays open until
    // "&Schließen"); else the build starts and Finished follows when it ends.
    bool BuildSharedFacilities();
    // The members of symbols without dates, in row order (after Finished).
    std::vector<TKX_BarNode *> BarsWithoutTime() const;
    bool Cancelled() const { return m_cancelled; }

    QPushButton *CancelButton() const { return m_button; }
    QProgressBar *Progress() const { return m_progress; }
    QStackedWidget *Pages() const { return m_pages; }

    // While the build runs, closing the window (Escape, the title bar) cancels it instead.
    void reject() override;

Q_SIGNALS:
    // After each trade row of the build (the test and the progress follow it).
    void StepDone(int position);
    // The build ended: completed, or cancelled and rolled back.
    void Finished(bool completed);

private:
    void RunStep();
    void End(bool completed);

    TKX_BarDocument *m_document = nullptr;
    std::unique_ptr<TfrmKoordAssist> m_assistant;
    const TKX_KoordAssistTables *m_tables = nullptr;
    std::unique_ptr<TKX_SharedFacilitiesBuild> m_build;
    std::unique_ptr<TKX_PlanRollback> m_rollback;
    std::unique_ptr<TKX_OneChange> m_change;
    bool m_cancelled = false;
    bool m_running = false;
    QStackedWidget *m_pages = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_button = nullptr;
};
