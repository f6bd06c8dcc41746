/*
 * Lets the user report actual start, report date and percent done for overdue or running bars, one
 * selected bar at a time. Open creates an edit session and the dialog, SetPlanForm fills the tree,
 * and selecting an item sets m_bar and shows its values through ShowActivity. Edits from the
 * fields and the delete button all pass through ApplyActual, which runs the plan command in the
 * session and then shows the bar again. m_loading keeps the signal handlers quiet while the code
 * itself fills the controls. The session must outlive the dialog, which holds only a reference to
 * it.
 */
#include "shell/ui/frm_progress_feedback.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/undo/bar_snapshot.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "shell/ui/bar_dialog_parts.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace bar_dialog_parts;

namespace
{
const QString kNothingToReport = QStringLiteral(
    "Es sind keine unerledigten Vorgänge, die vor dem heutigen Tage liegen, in diesem Projekt vorhanden !!!");

// The tree items carry the bar's address as an integer in the user role and do not own the bar.
// Without a current item the result is null, which the handlers test for through m_bar.
TKX_BarNode *BarOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TKX_BarNode *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}
} // namespace

// Builds and connects the controls but loads no plan data; SetPlanForm has to be called before the
// dialog is shown.
TfrmRueckmeld::TfrmRueckmeld(const TKX_BarDialogContext &context, TKX_BarEditSession &session, QWidget *parent)
    : QDialog(parent), m_document(context.Document), m_chart(context.Chart), m_session(session)
{
    setObjectName(QStringLiteral("frmRueckmeld"));
    setWindowTitle(QStringLiteral("Rückmelden der Ist-Werte"));
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    dbtlRueckmeld = new QTreeWidget(splitter);
    dbtlRueckmeld->setObjectName(QStringLiteral("dbtlRueckmeld"));
    dbtlRueckmeld->setHeaderHidden(true);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    tpnlRueckmeld = new QLabel(right);
    tpnlRueckmeld->setObjectName(QStringLiteral("tpnlRueckmeld"));
    QFont titleFont = tpnlRueckmeld->font();
    titleFont.setBold(true);
    tpnlRueckmeld->setFont(titleFont);
    rightLayout->addWidget(tpnlRueckmeld);

    auto label = [right](const char *name) {
        auto *value = new QLabel(right);
        value->setObjectName(QLatin1String(name));
        return value;
    };
    auto *target = new QGroupBox(QStringLiteral("Soll-Werte"), right);
    auto *targetForm = new QFormLayout(target);
    lblDateFrom = label("lblDateFrom");
    lblDateTo = label("lblDateTo");
    lblTimeFrom = label("lblTimeFrom");
    lblTimeTo = label("lblTimeTo");
    lblSollErledigt = label("lblSollErledigt");
    Image1 = label("Image1");
    targetForm->addRow(QStringLiteral("Datum von"), lblDateFrom);
    targetForm->addRow(QStringLiteral("Datum bis"), lblDateTo);
    targetForm->addRow(QStringLiteral("Uhrzeit von"), lblTimeFrom);
    targetForm->addRow(QStringLiteral("Uhrzeit bis"), lblTimeTo);
    targetForm->addRow(QStringLiteral("Erledigt in %"), lblSollErledigt);
    targetForm->addRow(QString(), Image1);
    rightLayout->addWidget(target);

    auto *actual = new QGroupBox(QStringLiteral("Ist-Werte"), right);
    auto *actualForm = new QFormLayout(actual);
    auto line = [actual](const char *name) {
        auto *edit = new QLineEdit(actual);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    dedIstDatumStart = line("dedIstDatumStart");
    dedIstDatumRueck = line("dedIstDatumRueck");
    sedIstPrognose = line("sedIstPrognose");
    bbtDelIst = new QPushButton(QStringLiteral("&Löschen"), actual);
    bbtDelIst->setObjectName(QStringLiteral("bbtDelIst"));
    actualForm->addRow(QStringLiteral("Datum &Start"), dedIstDatumStart);
    actualForm->addRow(QStringLiteral("&Rückmeldedatum"), dedIstDatumRueck);
    actualForm->addRow(QStringLiteral("&Erledigt in %"), sedIstPrognose);
    actualForm->addRow(QString(), bbtDelIst);
    rightLayout->addWidget(actual);
    rightLayout->addStretch(1);
    splitter->setSizes({300, 400});

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The value being typed counts.
        PercentEdited();
        done(mrOk);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    layout->addWidget(buttons);

    // Selection changes during a refill are ignored, so m_bar does not follow items that are being
    // removed or inserted.
    connect(dbtlRueckmeld, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_loading)
            return;
        m_bar = BarOf(dbtlRueckmeld->currentItem());
        ShowActivity();
    });
    connect(dedIstDatumStart, &QLineEdit::editingFinished, this, [this] { DateEdited(dedIstDatumStart); });
    connect(dedIstDatumRueck, &QLineEdit::editingFinished, this, [this] { DateEdited(dedIstDatumRueck); });
    connect(sedIstPrognose, &QLineEdit::editingFinished, this, [this] { PercentEdited(); });
    connect(bbtDelIst, &QPushButton::clicked, this, [this] { ClearActual(); });
    // The callbacks read m_bar when they are called, not now, so they follow the selection. The
    // start field is offered the planned start and the report field the planned end, or 0 without
    // a bar.
    new TKX_ActualDateKeys(dedIstDatumStart, [this] { return m_bar ? m_bar->StartDate : 0.0; });
    new TKX_ActualDateKeys(dedIstDatumRueck, [this] { return m_bar ? m_bar->EndDate : 0.0; });
    resize(760, 460);
}

bool TfrmRueckmeld::SetPlanForm()
{
    m_loading = true;
    dbtlRueckmeld->clear();
    // The whole part of a TDateTime is the day and the fraction the time. Comparing whole days
    // lists a bar starting at 100.75 already at 100.3 on the same day, while one starting on day
    // 101 is left out.
    const TDateTime today = std::floor(ClockNow());
    const TKX_CalendarLayer *layer = m_document.Layers().GetItem(0);
    const TKX_DayList *days = m_document.DayList();
    std::vector<TKX_BarNode *> bars;
    if (layer) {
        for (const auto &bar : layer->Bars()) {
            if (bar->Kind == bkUndated || bar->Kind == bkTimeSpace)
                continue;
            if (today >= std::floor(bar->StartDate) && bar->DonePercent < 100)
                bars.push_back(bar.get());
        }
    }
    // Sorting by row gives the tree the order of the plan and puts a parent in an upper row into
    // the map before its children look for it. Bars in the same row keep their layer order.
    std::stable_sort(bars.begin(), bars.end(), [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; });
    std::unordered_map<const TKX_BarNode *, QTreeWidgetItem *> items;
    for (TKX_BarNode *bar : bars) {
        // A bar hangs below its parent only if the parent is already listed. The child of a parent
        // that is 100 percent done, for example, becomes a top-level item instead of vanishing.
        const auto parent = bar->ParentBar ? items.find(bar->ParentBar) : items.end();
        auto *item = parent != items.end() ? new QTreeWidgetItem(parent->second) : new QTreeWidgetItem(dbtlRueckmeld);
        item->setText(0, OneLine(bar->GetCaption()));
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(bar)));
        // Without a day list no target can be computed, so the item gets no picture.
        if (days)
            item->setIcon(0, QIcon(StatusPicture(ProgressStatus(*bar, TargetDonePercent(*bar, *days, ClockNow())))));
        items.emplace(bar, item);
    }
    dbtlRueckmeld->expandAll();
    m_loading = false;
    // This must come after m_loading is reset: the selection signal then sets m_bar and fills the
    // right side with the first activity.
    if (dbtlRueckmeld->topLevelItemCount() > 0)
        dbtlRueckmeld->setCurrentItem(dbtlRueckmeld->topLevelItem(0));
    return !bars.empty();
}

// Divides the counted days by the duration. With a duration of 10, a count of 5 gives 50 percent,
// and a count of 12 gives 120, which is limited to 100.
double TfrmRueckmeld::TargetDonePercent(const TKX_BarNode &bar, const TKX_DayList &days, TDateTime today)
{
    // Also guards the division below against a duration of zero.
    if (bar.Duration <= 0)
        return 0;
    // A report date freezes the target at that day; without one (0) the target keeps growing as
    // time passes.
    const TDateTime until = bar.ReportDate > 0 ? bar.ReportDate : today;
    const int counted = days.CountDays(int(bar.DurationType), std::floor(bar.StartDate), std::floor(until));
    return std::clamp(counted * 100.0 / bar.Duration, 0.0, 100.0);
}

// The tests run from best to worst and the first match wins. With a planned end of 20, a buffer
// date of 23 and a successor, a forecast end of 20 gives 1, 22 gives 2 and 25 gives 3; without a
// successor, 25 also gives 2.
int TfrmRueckmeld::ProgressStatus(const TKX_BarNode &bar, double targetPercent)
{
    // A target of 0 gives status 0 even if progress was already reported, so the forecast is not
    // looked at before the target has begun to count.
    if (targetPercent == 0 || bar.DonePercent == 0)
        return 0;
    if (bar.ForecastEnd <= bar.EndDate)
        return 1;
    if (bar.OutLinks.empty() || bar.ForecastEnd <= bar.BufferDate)
        return 2;
    return 3;
}

QPixmap TfrmRueckmeld::StatusPicture(int status)
{
    // Grey: no progress; green: on time; yellow: late within the buffer; red: late beyond it.
    static const QColor colors[] = {QColor(160, 160, 160), QColor(0, 170, 0), QColor(240, 200, 0), QColor(220, 0, 0)};
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    // The clamp keeps any status within the four colours, so an unexpected number cannot index
    // past the array.
    painter.setBrush(colors[std::clamp(status, 0, 3)]);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return picture;
}

// Refreshes everything shown for m_bar from the plan. It also serves to throw away refused input,
// since the fields are overwritten with the stored values.
void TfrmRueckmeld::ShowActivity()
{
    if (!m_bar)
        return;
    // Filling and disabling fields can make a line edit lose focus and emit editingFinished; with
    // the flag set, the edit handlers return without writing to the plan.
    m_loading = true;
    tpnlRueckmeld->setText(OneLine(m_bar->GetCaption()));
    Show(dedIstDatumStart, DayText(m_bar->ActualStart));
    Show(dedIstDatumRueck, DayText(m_bar->ReportDate));
    Show(sedIstPrognose, FloatToStr(m_bar->DonePercent));
    lblDateFrom->setText(FormatDateTime(QStringLiteral("ddd. dd.mm.yyyy"), m_bar->StartDate));
    lblDateTo->setText(FormatDateTime(QStringLiteral("ddd. dd.mm.yyyy"), m_bar->EndDate));
    lblTimeFrom->setText(FormatDateTime(QStringLiteral("hh:nn"), m_bar->StartDate));
    lblTimeTo->setText(FormatDateTime(QStringLiteral("hh:nn"), m_bar->EndDate));
    const TKX_DayList *days = m_document.DayList();
    // Without a day list the target counts as 0, which also leads to status 0 below.
    const double target = days ? TargetDonePercent(*m_bar, *days, ClockNow()) : 0;
    lblSollErledigt->setText(FloatToStrFixed(target, 3));
    const int status = ProgressStatus(*m_bar, target);
    Image1->setPixmap(StatusPicture(status));
    Image1->setProperty("status", status);
    // Keeps the tree picture of the selected bar in step with the large one after each reported
    // value.
    if (QTreeWidgetItem *item = dbtlRueckmeld->currentItem())
        item->setIcon(0, QIcon(StatusPicture(status)));
    const bool writable = !m_document.IsReadOnly();
    // Group and multi bars accept no input here at all, not even deletion. Milestones take dates
    // but no percentage, and a read-only plan locks all of it.
    const bool dates = writable && m_bar->Kind != bkGroup && m_bar->Kind != bkMulti;
    dedIstDatumStart->setEnabled(dates);
    dedIstDatumRueck->setEnabled(dates);
    sedIstPrognose->setEnabled(dates && m_bar->Kind != bkMilestone);
    bbtDelIst->setEnabled(dates);
    m_loading = false;
}

// Takes all three values together, so a caller that changes one must pass the bar's present values
// for the other two. Returns false if the command refused them.
bool TfrmRueckmeld::ApplyActual(TDateTime start, TDateTime report, double percent)
{
    TKX_BarNode *bar = m_bar;
    const plan_commands::Result result = m_session.Run([this, bar, start, report, percent] {
        return plan_commands::SetActualValues(m_document, *bar, start, report, percent);
    });
    // A refusal without a message stays silent; the user then only sees the fields return to the
    // stored values.
    if (result.Refused && !result.Message.isEmpty())
        CurrentPrompt().Tell(pkInformation, result.Message);
    m_session.TakeRestored();
    // Runs after success and refusal alike, because the command may store something other than
    // what was typed, and a refused entry must not stay in the field.
    ShowActivity();
    m_chart.Invalidate();
    return !result.Refused;
}

void TfrmRueckmeld::DateEdited(QLineEdit *edit)
{
    if (m_loading || !m_bar || !IsChanged(edit))
        return;
    // A text that stands for "no date" is treated like an empty field: day stays 0, which is the
    // value for a date not set.
    QString text = edit->text().trimmed();
    if (IsNoDateText(text))
        text.clear();
    TDateTime day = 0;
    if (!text.isEmpty()) {
        const auto date = TryStrToDate(text);
        if (!date) {
            // What cannot be read as a date is refused; the field shows the stored value again.
            CurrentPrompt().Tell(pkInformation, QStringLiteral("\"%1\" ist kein gültiges Datum!").arg(text));
            ShowActivity();
            return;
        }
        // Only the day is kept; a time typed with the date is cut off, so 105.5 becomes 105.
        day = std::floor(*date);
    }
    // One handler serves both date fields. For a new report day of 105 it passes the stored start,
    // 105 and the stored percentage.
    const bool isStart = edit == dedIstDatumStart;
    ApplyActual(isStart ? day : m_bar->ActualStart, isStart ? m_bar->ReportDate : day, m_bar->DonePercent);
}

void TfrmRueckmeld::PercentEdited()
{
    if (m_loading || !m_bar || !IsChanged(sedIstPrognose))
        return;
    const auto percent = TryStrToFloat(sedIstPrognose->text().trimmed());
    if (!percent) {
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("\"%1\" ist keine gültige Zahl!").arg(sedIstPrognose->text().trimmed()));
        ShowActivity();
        return;
    }
    // Numbers out of range are corrected, not refused: 120 is stored as 100 and -5 as 0.
    ApplyActual(m_bar->ActualStart, m_bar->ReportDate, std::clamp(*percent, 0.0, 100.0));
}

void TfrmRueckmeld::ClearActual()
{
    // Zero stands for "not set" in both dates, so this removes the start, the report date and the
    // progress in one command.
    if (m_bar)
        ApplyActual(0, 0, 0);
}

// The inner block destroys the dialog before the session is finished, so the dialog's reference to
// the session is gone by then. The snapshot is taken from the chart before anything can be edited.
bool TfrmRueckmeld::Open(const TKX_BarDialogContext &context, QWidget *owner)
{
    TKX_BarEditSession session(context.Document, context.Chart.Snapshot());
    int result = mrCancel;
    {
        TfrmRueckmeld dialog(context, session, owner);
        // With nothing to list, the session is cancelled before the message appears, and the
        // dialog is never shown.
        if (!dialog.SetPlanForm()) {
            session.Cancel();
            CurrentPrompt().Tell(pkInformation, kNothingToReport);
            return false;
        }
        result = dialog.exec();
    }
    // Only mrOk keeps the values. Closing the window or pressing Escape gives QDialog's own code
    // 0, which counts as cancelling just like mrCancel.
    FinishBarDialog(session, result == mrOk, context.Chart);
    return true;
}
