#pragma once

#include "shell/ui/frm_bar_props.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_DayList;

// The progress feedback dialog ("Rückmelden der Ist-Werte"): the activities of the first layer
// that have started by today and are not done yet, each with its target values, the target
// progress by today (or by its report date) and a status picture, and the actual start, report
// date and percent done the user reports. Values go into the plan at once through an edit
// session; OK keeps them as one undo step, Abbruch puts the plan back.
class TfrmRueckmeld : public QDialog
{
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    TfrmRueckmeld(const TKX_BarDialogContext &context, TKX_BarEditSession &session, QWidget *parent = nullptr);

    // Opens the dialog as the main window's feedback command does: without a listed activity it
    // tells so instead. True when the dialog was shown.
    static bool Open(const TKX_BarDialogContext &context, QWidget *owner);

    // Lists the activities; true when at least one is listed.
    bool SetPlanForm();
    TKX_BarNode *CurrentBar() const { return m_bar; }

    // The target progress in percent: the days of the bar's duration type from its start to its
    // report date (to today without one), both counted, of its duration; 0..100, 0 for a bar
    // without duration.
    static double TargetDonePercent(const TKX_BarNode &bar, const TKX_DayList &days, TDateTime today);
    // The status picture 0..3: 0 no progress yet, 1 on time, 2 late within the buffer (or
    // without successor), 3 late beyond the buffer with a successor.
    static int ProgressStatus(const TKX_BarNode &bar, double targetPercent);
    // The status picture drawn.
    static QPixmap StatusPicture(int status);

private:
    void ShowActivity();
    void DateEdited(QLineEdit *edit);
    void PercentEdited();
    void ClearActual();
    bool ApplyActual(TDateTime start, TDateTime report, double percent);

    TKX_BarDocument &m_document;
    TKX_BarCalendar &m_chart;
    TKX_BarEditSession &m_session;
    TKX_BarNode *m_bar = nullptr;
    bool m_loading = false;

    QTreeWidget *dbtlRueckmeld = nullptr;
    QLabel *tpnlRueckmeld = nullptr;
    QLabel *lblDateFrom = nullptr;
    QLabel *lblDateTo = nullptr;
    QLabel *lblTimeFrom = nullptr;
    QLabel *lblTimeTo = nullptr;
    QLabel *lblSollErledigt = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *dedIstDatumStart = nullptr;
    QLineEdit *dedIstDatumRueck = nullptr;
    QLineEdit *sedIstPrognose = nullptr;
    QPushButton *bbtDelIst = nullptr;
};
