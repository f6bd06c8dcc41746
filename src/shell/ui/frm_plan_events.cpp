// What the document window does on the events of its plan, its chart and its own controls: the
// tool tables follow the plan, the header above the table edits the plan's frame, the banner
// stands where the chart has no hint to show.
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_opt_col.h"

#include "calendar/date_ruler_model.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_layer_types.h"
#include "document/plan/month_bounds.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/plan_header.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "platform/mem_table.h"
#include "platform/ui/grid_rich_edit.h"
#include "shell/plan_tool_tables.h"
#include "shell/program_state.h"
#include "shell/ui/frm_bar_props.h"
#include "shell/ui/plan_dialogs.h"
#include "shell/ui/plan_window_host.h"
#include "shell/user_address.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/table_coupling.h"

#include <QCursor>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace
{
// The country code of the program's language (a German program).
constexpr int kProgramCountryCode = 49;

const QString kStartAfterBars = QStringLiteral(
    "Das Projekt Startdatum kann nicht auf den gewünschten Tag verschoben werden, weil das Projekt Vorgänge "
    "enthält, die vor dem gewünschten Datum liegen!");
const QString kStartAfterEnd = QStringLiteral(
    "Das Projekt Startdatum kann nicht nach dem Projekt Endedatum liegen! Das Projekt Startdatum wird zurückgesetzt!");
const QString kEndBeforeBars = QStringLiteral(
    "Das Projekt Endedatum kann nicht auf den gewünschten Tag verschoben werden, weil das Projekt Vorgänge "
    "enthält, die nach dem gewünschten Datum liegen!");
const QString kEndBeforeStart = QStringLiteral(
    "Das Projekt Endedatum kann nicht vor dem Projekt Startdatum liegen! Das Projekt Endedatum wird zurückgesetzt!");

} // namespace

const QStringList &TfrmPlan::BannerTexts()
{
    static const QStringList texts{
        QStringLiteral("...haben neue Möglichkeiten zur kreativen Gestaltung Ihrer Zivizaven- + SiGe-Pläne!"),
        QStringLiteral("...bieten Ihnen eine wesentlich vereinfachte Bedienung an!"),
        QStringLiteral("...helfen Ihnen Zeit zu sparen, damit Sie sich auf die wichtigen Dinge konzentrieren können!"),
        QStringLiteral("...Bestellen Sie jetzt das Upgrade und bleiben Sie am Ball!"),
        QStringLiteral("...können so viele Dinge viel besser, als die alten Versionen :-)!"),
        QStringLiteral("...sind auf dem neuesten Stand der Technik und nutzen dies zu Ihrem Vorteil!"),
        QStringLiteral("...bieten akt. Schnittstellen zu vielen Bau-Lösungen und nehmen Ihnen viel Arbeit ab!"),
        QStringLiteral("...profitieren auch Sie, durch den Einsatz der neuen Version - Bleiben Sie akuell!"),
        QStringLiteral("...warum sich mit weniger zufrieden geben? Holen Sie sich die neue Version!"),
        QStringLiteral("...einfach besser!"),
        QStringLiteral("...Starten Sie durch und bleiben Sie auf der Pole-Position!"),
    };
    return texts;
}

int TfrmPlan::BannerFontSize(int length)
{
    if (length >= 1 && length <= 25)
        return 18;
    if (length >= 26 && length <= 84)
        return 11;
    return 10;
}

QString TfrmPlan::BannerLanguagePath(int countryCode)
{
    switch (countryCode) {
    case 39:
        return QStringLiteral("/it");
    case 44:
        return QStringLiteral("/en");
    default: // 41, 43, 49 and every other country
        return QStringLiteral("/de");
    }
}

QImage TfrmPlan::BannerImage(const QString &text)
{
    // The picture behind the text: a band in the program's blue with its name on the left.
    QImage image(360, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient band(0, 0, image.width(), 0);
    band.setColorAt(0, QColor(0x10, 0x3A, 0x70));
    band.setColorAt(1, QColor(0x2E, 0x6D, 0xB4));
    painter.fillRect(image.rect(), band);
    painter.setPen(QColor(0xFF, 0xC8, 0x3C));
    painter.setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    painter.drawText(QRect(8, 0, 128, image.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Korvina"));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Arial"), BannerFontSize(int(text.size())), QFont::Bold));
    painter.drawText(QRect(QPoint(140, 5), QPoint(355, 58)), Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}

void TfrmPlan::HookEvents()
{
    // The cell editor gets the editing keys while it is open.
    bcalPlan->OnStartEditCell = [this] { m_host.ClearEditShortCuts(); };
    bcalPlan->OnEndEditCell = [this] { m_host.RestoreEditShortCuts(); };
    bcalPlan->OnHintChange = [this](const QString &hint) { ShowHint(hint); };
    // The font tool bar mirrors the current cell's value, or the rich editor's selection.
    agrPlan->OnCellChanging = [this](int, int, int newRow, int newCol, bool &) {
        bcalPlan->CurrentCellChanging(newCol, newRow);
    };
    bcalPlan->OnFontChanged = [this](TKX_CalendarField *value) { m_host.MirrorFieldFont(value); };
    // A bar's new start or end shows in its table row: a move carries successors that no group
    // holds, whose cells nothing else rewrites. (A running edit holds the writes: each bar's row
    // is written once, at the edit's end.)
    m_document->OnBarChange = [this](TKX_BarNode *bar, TBarChangeType type) {
        if (type == bctStart || type == bctEnd)
            bcalPlan->TableCoupling().UpdateBarCells(bar, false);
    };
    if (TKX_GridRichEdit *editor = agrPlan->InplaceRichEditor()) {
        connect(editor, &QTextEdit::currentCharFormatChanged, this,
                [this, editor](const QTextCharFormat &format) {
                    if (editor->isVisible())
                        m_host.MirrorRichSelection(format, editor->alignment());
                });
        connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
            if (editor->isVisible())
                m_host.MirrorRichSelection(editor->currentCharFormat(), editor->alignment());
        });
    }
    // A double click on a bar opens its properties, once the click has been handled.
    bcalPlan->OnBarDblClicked = [this](TKX_BarNode *bar) {
        if (!bar)
            return;
        const int layer = bar->GetLayerIndex();
        const double serial = bar->Serial();
        QTimer::singleShot(0, this, [this, layer, serial] {
            TKX_CalendarLayer *owner = m_document->Layers().GetItem(layer);
            TKX_BarNode *clicked = owner ? owner->Bars().FindBySerial(serial) : nullptr;
            if (!clicked)
                return;
            TfrmEigenschaften::Open({*m_document, *bcalPlan, &m_host.State().CountrySetting.CurrList(),
                                     &m_host.OwnAddress()},
                                    TfrmEigenschaften::Page::General, clicked, this);
            m_host.RefreshViewStates();
        });
    };
    // A double click on a column header offers to turn its line breaks into commas and back.
    bcalPlan->OnColumnHeaderDblClicked = [this](const QString &column) {
        QTimer::singleShot(0, this, [this, column] {
            PlanCommands().EndEditing();
            TKX_GuardedDialog<TfrmOptCol> dialog(*m_document, column, this);
            if (!dialog.Exec())
                return; // the window went while the dialog ran
            m_host.RefreshViewStates();
        });
    };
        // The popups of the edit and row command tables; a right click on a table row opens it.
    bcalPlan->Commands().EditCommands().OnPopup = [this](int x, int y) { ShowGridPopup(x, y); };
    bcalPlan->Commands().RowCommands().OnPopup = [this](int x, int y) { ShowGridPopup(x, y); };
    agrPlan->viewport()->installEventFilter(this);
    // The header above the table is as high as the date ruler, so that the rows line up.
    bcalPlan->OnDateRulerChanged = [this](int height) { pnlBCal->setFixedHeight(height); };

    // The tool tables follow the plan.
    m_document->OnLayerChanged = [this](int layer, int oldLayer, TKX_Event kind) {
        if (kind == evLayerActivated)
            m_toolTables->MoveActiveMark(oldLayer, layer);
    };
    // Info boxes: the text of a box just placed, and a box the user opens, are written in the
    // info box editor. The box just placed is the last of the list.
    m_document->OnCreateLabel = [this](QString &, QString &, QString &, bool &cancel) {
        const auto &editor = m_host.Dialogs().InfoBox;
        TKX_LabelList &labels = m_document->Annotations().Labels();
        cancel = !editor || !editor(this, *this, labels.GetItem(labels.Count() - 1), true);
    };
    bcalPlan->OnModifyLabel = [this](TKX_Label *&label) {
        if (const auto &editor = m_host.Dialogs().InfoBox; editor && label)
            editor(this, *this, label, false);
        // The editor may have deleted the box or put back copies of all boxes.
        label = nullptr;
        bcalPlan->Input().HoverLabel = nullptr;
    };
    m_document->OnColBookListChanged = [this](TKX_BarDocument *) { m_toolTables->FillBookmarkTable(); };
    m_document->OnRowBookListChanged = [this](TKX_BarDocument *) { m_toolTables->FillBookmarkTable(); };
    m_document->OnShapeListChanged = [this](TKX_BarDocument *) { m_toolTables->FillShapeTable(); };
    // A bar's changed dates reach its table cells through the document's table itself (the
    // coupling); the window has nothing more to do on a bar change until it shows a time-space
    // view.

    // The header's controls.
    connect(edProjectTitle, &QLineEdit::textEdited, this, [this](const QString &text) { m_header->SetTitle(text); });
    for (QDateEdit *edit : {bdcProjectStart, bdcProjectEnd}) {
        // A date counts once it is complete, not at every key.
        edit->setKeyboardTracking(false);
        edit->installEventFilter(this);
    }
    edProjectTitle->installEventFilter(this);
    connect(bdcProjectStart, &QDateEdit::dateChanged, this, [this] { ProjectStartChanged(); });
    connect(bdcProjectEnd, &QDateEdit::dateChanged, this, [this] { ProjectEndChanged(); });
    connect(splPlan, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    imgBanner->installEventFilter(this);
    OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    ShowHint(QString());
}

void TfrmPlan::ShowGridPopup(int x, int y)
{
    // The popup's grouping commands follow what the selection allows.
    const TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (active && active->Enabled)
        m_host.ShowRowPopup(QPoint(x, y), bcalPlan->Commands().CanGroupInto(),
                            bcalPlan->Commands().CanUngroupFrom(bkMulti), bcalPlan->Commands().CanUngroupFrom(bkGroup));
}

void TfrmPlan::SetLayerVisible(int layerIndex, bool visible)
{
    TKX_MemTable &table = m_toolTables->LayerTable();
    if (table.Locate(QStringLiteral("LayerNum"), layerIndex)) {
        table.SetValue(QStringLiteral("Visible"), visible);
        table.Post();
    }
    const TKX_CalendarLayer *layer = m_document->Layers().GetItem(layerIndex);
    if (layer && layer->Category == latSollIstLayer)
        m_host.RefreshViewStates();
}

void TfrmPlan::ShowHint(const QString &hint)
{
    if (!hint.isEmpty()) {
        lblHint->setText(hint);
        lblHint->setToolTip(hint);
        pnlHint->show();
        imgBanner->hide();
        // The panel above the table holds a line or two; a longer hint (name, dates, calendar
        // week) shows whole beside the pointer as well.
        pnlBCal2->layout()->activate();
        pnlHint->layout()->activate();
        const QRect room = lblHint->contentsRect();
        const QRect needed = lblHint->fontMetrics().boundingRect(
            QRect(0, 0, std::max(room.width(), 1), 100000), Qt::TextWordWrap | Qt::AlignLeft, hint);
        if (needed.height() > room.height() || needed.width() > room.width())
            QToolTip::showText(QCursor::pos(), hint, bcalPlan);
        else
            QToolTip::hideText();
        return;
    }
    QToolTip::hideText();
    lblHint->setToolTip(QString());
    pnlHint->hide();
    const QStringList &texts = BannerTexts();
    m_bannerText = texts.at(int(QRandomGenerator::global()->bounded(texts.size())));
    imgBanner->setPixmap(QPixmap::fromImage(BannerImage(m_bannerText)));
    imgBanner->show();
}

QUrl TfrmPlan::BannerUrl() const
{
    return QUrl(m_host.State().Contacts.WebAddress + BannerLanguagePath(kProgramCountryCode));
}

bool TfrmPlan::eventFilter(QObject *watched, QEvent *event)
{
    const bool editor = watched == edProjectTitle || watched == bdcProjectStart || watched == bdcProjectEnd;
    if (editor && event->type() == QEvent::FocusIn) {
        m_host.ClearEditShortCuts();
    } else if (editor && event->type() == QEvent::FocusOut) {
        m_host.RestoreEditShortCuts();
        if (watched == edProjectTitle)
            ApplyPlanHeader();
    } else if (watched->parent() == agrPlan && event->type() == QEvent::MouseButtonPress) {
        // The table's viewport (compared by its parent, which may already be going).
        const auto *mouse = static_cast<QMouseEvent *>(event);
        int col = 0;
        int row = 0;
        if (mouse->button() == Qt::RightButton &&
            agrPlan->MouseToCell(mouse->position().toPoint(), col, row) && row >= agrPlan->FixedRows()) {
            bcalPlan->OpenTablePopup(row, mouse->globalPosition().toPoint());
            return true;
        }
    } else if (watched == imgBanner && event->type() == QEvent::MouseButtonRelease) {
        if (OpenUrl)
            OpenUrl(BannerUrl());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPlan::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        bcalPlan->Mouse().CancelMouseAction();
    QWidget::keyReleaseEvent(event);
}

void TfrmPlan::ProjectStartChanged()
{
    TKX_BarDocument &document = *m_document;
    const QDate date = bdcProjectStart->date();
    if (document.IsUpdating() || !date.isValid())
        return;
    TDateTime start = QDateToDateTime(date);
    if (std::floor(start) == std::floor(m_header->StartDate()))
        return;
    if (const auto range = document.GetBarDateRange(); range && start > std::floor(range->Start)) {
        CurrentPrompt().Tell(pkWarning, kStartAfterBars);
        start = FirstDayOfMonth(range->Start);
    }
    if (QDateToDateTime(bdcProjectEnd->date()) >= start) {
        m_header->SetStartDate(start);
        const QSignalBlocker block(bdcProjectStart);
        bdcProjectStart->setDate(DateTimeToQDate(start));
        bcalPlan->Ruler().SetDateStart(start);
        document.DocumentChanged();
    } else {
        CurrentPrompt().Tell(pkWarning, kStartAfterEnd);
        const QSignalBlocker block(bdcProjectStart);
        bdcProjectStart->setDate(DateTimeToQDate(m_header->StartDate()));
    }
    bcalPlan->SetZoomFactor(bcalPlan->TimeGrid().ZoomFactor());
}

void TfrmPlan::ProjectEndChanged()
{
    TKX_BarDocument &document = *m_document;
    const QDate date = bdcProjectEnd->date();
    if (document.IsUpdating() || !date.isValid())
        return;
    TDateTime end = QDateToDateTime(date);
    if (std::floor(end) == std::floor(m_header->EndDate()))
        return;
    if (const auto range = document.GetBarDateRange(); range && end < std::floor(range->End)) {
        CurrentPrompt().Tell(pkWarning, kEndBeforeBars);
        end = LastDayOfMonth(range->End);
    }
    if (QDateToDateTime(bdcProjectStart->date()) > end) {
        CurrentPrompt().Tell(pkWarning, kEndBeforeStart);
        const QSignalBlocker block(bdcProjectEnd);
        bdcProjectEnd->setDate(DateTimeToQDate(m_header->EndDate()));
    } else {
        m_header->SetEndDate(end);
        const QSignalBlocker block(bdcProjectEnd);
        bdcProjectEnd->setDate(DateTimeToQDate(end));
        bcalPlan->Ruler().SetDateEnd(end);
        document.DocumentChanged();
    }
    bcalPlan->Invalidate();
    bcalPlan->SetZoomFactor(bcalPlan->TimeGrid().ZoomFactor());
    bcalPlan->Invalidate();
}

int TfrmPlan::TableWidthThroughEnd() const
{
    int needed = 2 * agrPlan->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int col = 0; col < agrPlan->ColCount(); ++col) {
        needed += agrPlan->ColWidths(col);
        if (agrPlan->Cells(col, 0) == QStringLiteral("Ende"))
            break;
    }
    return needed;
}

void TfrmPlan::FitTablePane()
{
    // Until the user sets a share with the splitter, the table is wide enough for all its
    // columns (its durations and dates too), as long as the chart keeps a third of the window.
    if (agrPlan->ColCount() == 0 || width() <= 0)
        return;
    int needed = 2 * agrPlan->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int col = 0; col < agrPlan->ColCount(); ++col)
        needed += agrPlan->ColWidths(col);
    const int handle = splPlan->handleWidth();
    // On a narrow window (a scale factor of 2 halves it) the dates through "Ende" still show,
    // as long as the chart keeps a fifth of the window.
    const int grid = std::min(needed, std::max(width() * 2 / 3, std::min(TableWidthThroughEnd(), width() * 4 / 5)));
    if (grid > splPlan->sizes().value(0))
        splPlan->setSizes({grid, std::max(0, width() - grid - handle)});
}

void TfrmPlan::SplitterMoved()
{
    const int left = splPlan->sizes().value(0);
    if (left < pnlGrid->minimumWidth())
        splPlan->setSizes({pnlGrid->minimumWidth(), std::max(0, splPlan->width() - pnlGrid->minimumWidth())});
    bcalPlan->UpdateScrollBars();
    // The table's share of the window, kept by the document for the next resize.
    if (left > 0 && width() > 0)
        m_document->TableShare = int(std::lround(100.0 / (double(width()) / left)));
}

void TfrmPlan::ApplyTableShare()
{
    if (!splPlan->isVisible() || m_tableOnly)
        return;
    if (m_document->TableShare <= 0) {
        FitTablePane();
        return;
    }
    const int handle = splPlan->handleWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int grid = int(std::lround(double(width()) * m_document->TableShare / 100.0));
    // The chart keeps room for its scroll bar and a little more.
    if (width() - grid < handle + scrollBar + 30)
        grid = width() - handle - scrollBar - 30;
    grid = std::max(grid, pnlGrid->minimumWidth());
    splPlan->setSizes({grid, std::max(0, width() - grid - handle)});
}
