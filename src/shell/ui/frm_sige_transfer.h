#pragma once

#include "shell/sige_transfer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TKX_BarDocument;
class TKX_PlanHeader;
class TfrmPlan;

// "Übergabe in SiGe-Plan": hands the activities of a schedule flagged "SiGe Position" over into
// a new health-and-safety plan beside it. Three pages without tabs: the error page (nothing
// flagged, or the plan could not be written), the transfer page with the count, the finish page
// with the new file's name. "Übergabe" writes the plan and turns into "Datei öffnen", which
// closes the dialog with OK; the caller then opens the file the header names.
class TfrmSiGeTransfer : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 42000;
    enum Page { ErrorPage, TransferPage, FinishPage };

    // sysDataFolder: where the health-and-safety profile ships.
    explicit TfrmSiGeTransfer(const QString &sysDataFolder, QWidget *parent = nullptr);
    ~TfrmSiGeTransfer() override;

    // Binds the dialog to the schedule's window and collects the bars to hand over: -1 without
    // a window, else their number (0 when none is flagged).
    int CollectSiGePositions(TfrmPlan *planForm);
    const TKX_SiGeTransferList &TransferBars() const { return m_transferBars; }
    // The new plan's header: its file name is the plan written.
    const TKX_PlanHeader &TransferHeader() const { return *m_header; }

    int CurrentPage() const;
    QLabel *ErrorText() const { return lblErrorText; }
    QLabel *TransferText() const { return lblCreateSiGePlan; }
    QLabel *FinishText() const { return lblFinish; }
    QPushButton *TransferButton() const { return btnTransfer; }
    QPushButton *CancelButton() const { return btnCancel; }
    QPushButton *HelpButton() const { return btnHelp; }
    QProgressBar *Progress() const { return pbExecute; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildForm();
    void TransferClicked();

    QString m_sysDataFolder;
    TfrmPlan *m_planForm = nullptr;
    TKX_SiGeTransferList m_transferBars;
    bool m_finished = false;
    std::unique_ptr<TKX_PlanHeader> m_header;
    std::unique_ptr<TKX_BarDocument> m_document;
    QStackedWidget *pcSiGeTransfer = nullptr;
    QLabel *lblErrorText = nullptr;
    QLabel *lblCreateSiGePlan = nullptr;
    QLabel *lblFinish = nullptr;
    QProgressBar *pbExecute = nullptr;
    QPushButton *btnTransfer = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
