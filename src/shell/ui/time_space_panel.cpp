#include "shell/ui/time_space_panel.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/date_format.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/plan_window_host.h"
#include "document/charthost/activity_table.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"
#include "views/ui/table_coupling.h"
#include "views/ui/time_space_calendar.h"

#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "shell/ui/frm_set_ruler.h"
#include "shell/ui/frm_way_graphic.h"
#include "views/route_picture.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>

namespace
{

// A day row is as high as the chart's day is wide, but never below 4 pixels: a row must stay
// large enough to be hit with the pointer.
double TimeSpaceDayHeight(double dayWidth)
{
    return std::max(4.0, dayWidth);
}

// The three buttons of the window's bar for the diagram: rulers, route picture, and showing
// the route picture or not.
void AddTimeSpaceButtons(TfrmPlan &window, TKX_TimeSpaceCalendar &diagram)
{
    auto *bar = window.findChild<QWidget *>(QStringLiteral("bmanPlan"));
    auto *layout = bar ? qobject_cast<QHBoxLayout *>(bar->layout()) : nullptr;
    if (!layout || bar->findChild<QToolButton *>(QStringLiteral("btnSetRuler")))
        return;
    TKX_TSCalendarHeader &settings = diagram.Document().TimeSpaceItems().Settings();
    const auto button = [bar, layout](const char *name, const QString &text) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        layout->insertWidget(0, b);
        return b;
    };
    QToolButton *show = button("btnShowWayGraphic", QStringLiteral("Wege-Grafik Ein- oder Ausblenden"));
    show->setCheckable(true);
    const auto showState = [show, &settings, &diagram] {
        show->setChecked(settings.PaintGraphic);
        show->setEnabled(!diagram.RoutePicture().isNull());
    };
    showState();
    QObject::connect(show, &QToolButton::toggled, &diagram, [&settings, &diagram](bool on) {
        settings.PaintGraphic = on;
        diagram.update();
    });
    QToolButton *picture = button("btnWayGraphic", QStringLiteral("Streckengrafik"));
    QObject::connect(picture, &QToolButton::clicked, &diagram, [&window, &diagram, showState] {
        // Guarded: the plan's window may go while the dialog runs.
        TKX_GuardedDialog<TfrmWayGraphic> dialog(diagram, &window);
        if (!dialog.Exec())
            return;
        showState();
        diagram.update();
        window.Chart().Repaint();
    });
    QToolButton *rulers = button("btnSetRuler", QStringLiteral("Lineale konfigurieren"));
    QObject::connect(rulers, &QToolButton::clicked, &diagram, [&window, &diagram] {
        TKX_GuardedDialog<TfrmSetRuler> dialog(diagram, &window);
        if (!dialog.Exec())
            return;
        diagram.update();
    });
}

// The route picture the plan names, beside the plan when its name has no folder; a picture
// that cannot be read is told once and not shown.
void LoadRoutePicture(TKX_BarDocument &document, TKX_TimeSpaceCalendar &diagram)
{
    const TKX_TSCalendarHeader &settings = document.TimeSpaceItems().Settings();
    if (settings.WayGraphic.isEmpty())
        return;
    QString file = settings.WayGraphic;
    if (QFileInfo(file).isRelative())
        file = QFileInfo(document.FileName()).absoluteDir().filePath(file);
    routepicture::Loaded loaded = routepicture::Load(file, settings.WayGraphicGray);
    if (!loaded.Error.isEmpty())
        CurrentPrompt().Tell(pkWarning, loaded.Error);
    diagram.SetRoutePicture(loaded.Image);
}

// Gives the diagram below the chart its height in the splitter whenever the splitter changes
// its size, until the user moves the splitter: the height the plan stored (more than the 100
// pixels a plan stores without one), else a third of the splitter's height.
class TKX_PanelHeightFollower : public QObject
{
public:
    TKX_PanelHeightFollower(QSplitter &splitter, int stored)
        : QObject(&splitter), m_splitter(splitter), m_stored(stored)
    {
        splitter.installEventFilter(this);
    }

    void Apply()
    {
        const int total = std::max(m_splitter.height(), 400);
        const int height = m_stored > 100 ? std::min(m_stored, total - 120) : total / 3;
        m_splitter.setSizes({total - height, height});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_splitter && event->type() == QEvent::Resize)
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter &m_splitter;
    int m_stored;
};

} // namespace

TKX_TimeSpaceCalendar *CreateTimeSpaceDiagram(QSplitter &vertical, TKX_BarDocument &document)
{
    auto *diagram = new TKX_TimeSpaceCalendar(document, &vertical);
    diagram->setMinimumHeight(80);
    vertical.addWidget(diagram);
    vertical.setStretchFactor(0, 1);
    vertical.setStretchFactor(1, 0);
    diagram->hide();
    return diagram;
}

void ShowTimeSpaceDiagram(TfrmPlan &window)
{
    TKX_BarDocument &document = window.BarDocument();
    TKX_TimeSpaceCalendar &diagram = window.TimeSpaceDiagram();
    if (document.GetPlanType() != kTimeSpacePlanType || window.TableOnly()) {
        diagram.hide();
        diagram.SetActive(false);
        return;
    }
    TKX_TimeSpaceList &items = document.TimeSpaceItems();
    items.AddMissingBarItems();
    // New bars get their item, deleted bars lose theirs, changed dates reach the item.
    const auto created = document.OnBarCreate;
    document.OnBarCreate = [created, &items](TKX_BarNode *bar) {
        if (created)
            created(bar);
        if (!items.ItemOfBar(bar))
            items.AddBarItem(bar);
    };
    const auto deleted = document.OnBarDelete;
    document.OnBarDelete = [deleted, &items](TKX_BarNode *bar) {
        if (deleted)
            deleted(bar);
        items.DeleteBarItems(bar);
    };
    const auto changed = document.OnBarChange;
    document.OnBarChange = [changed, &items, &diagram](TKX_BarNode *bar, TBarChangeType type) {
        if (changed)
            changed(bar, type);
        if (TKX_TimeSpaceItem *item = items.ItemOfBar(bar))
            item->SyncWithBar();
        diagram.TimeSpaceItemsChanged();
    };
    // An item dragged in the diagram moved its bar's way (and maybe its dates): the bar's row in
    // the table shows the new values at once.
    QObject::connect(&diagram, &TKX_TimeSpaceCalendar::ItemEdited, &window, [&window](TKX_TimeSpaceItem *item) {
        if (TKX_BarNode *bar = item ? item->Bar() : nullptr)
            window.Chart().TableCoupling().UpdateBarCells(bar);
        window.Chart().Repaint();
    });
    QObject::connect(&diagram, &TKX_TimeSpaceCalendar::MouseInfo, &window,
                     [&window](double way, TDateTime date, TKX_BarNode *bar) {
                         QString text = QStringLiteral("Wegepunkt: %1  Datum: %2")
                                            .arg(QString::asprintf("%3.3f", way).replace(QLatin1Char('.'), QLatin1Char(',')),
                                                 FormatDateTime(QStringLiteral("dd.mm.yyyy"), date));
                         if (bar)
                             text += QStringLiteral("  Vorgang: ") + bar->GetCaption();
                         window.Host().SetStatusText(text);
                     });
    // The popup of the item under the pointer, with the commands on its bar.
    QObject::connect(&diagram, &TKX_TimeSpaceCalendar::PopupRequested, &window, [&window, &diagram](QPoint at) {
        if (const TKX_TimeSpaceItem *item = diagram.SelectedItem())
            window.Host().ShowTimeSpacePopup(at, item->Bar());
    });
    // A double click shows the item's bar: the chart at its start, the table with its row on top.
    QObject::connect(&diagram, &TKX_TimeSpaceCalendar::JumpRequested, &window, [&window](TKX_BarNode *bar) {
        TKX_BarCalendar &chart = window.Chart();
        chart.ScrollToBar(bar);
        // Chart and table show the rows of one layout: scrolling it scrolls both.
        chart.SetTopGridRow(chart.Rows().GridRowOf(bar->Row, bar->GetLayerIndex()));
    });
    QObject::connect(&diagram, &TKX_TimeSpaceCalendar::ZoomRequested, &window, [&window](bool in) {
        in ? window.Chart().Zoom().ZoomIn() : window.Chart().Zoom().ZoomOut();
    });
    // The day rows are the chart's days as wide as the chart draws them; the non-working days
    // are shaded when the chart shades them.
    TKX_BarCalendar &chart = window.Chart();
    const auto zoomed = chart.OnZoomChanged;
    chart.OnZoomChanged = [zoomed, &diagram](double width) {
        if (zoomed)
            zoomed(width);
        diagram.SetDayHeight(TimeSpaceDayHeight(width));
    };
    const auto painted = chart.OnPaint;
    chart.OnPaint = [painted, &diagram, &chart](TKX_PaintState state) {
        if (painted)
            painted(state);
        if (state == gpsAfterPaint)
            diagram.SetShowNonWorkingDays(chart.Display().ShowNonWorkingDays());
    };
    diagram.SetShowNonWorkingDays(chart.Display().ShowNonWorkingDays());
    // The panel keeps the height the plan stored, or a third of the window without one (a new
    // plan). The window takes its size on the screen after this: the height follows the
    // window's size until the user moves the splitter.
    if (auto *splitter = qobject_cast<QSplitter *>(diagram.parentWidget())) {
        auto *follower = new TKX_PanelHeightFollower(*splitter, items.Settings().ParentHeight);
        follower->Apply();
        QObject::connect(splitter, &QSplitter::splitterMoved, &diagram, [&diagram, &items, follower] {
            items.Settings().ParentHeight = diagram.height();
            follower->deleteLater();
        });
    }
    diagram.SetDayHeight(TimeSpaceDayHeight(document.DayWidth));
    LoadRoutePicture(document, diagram);
    AddTimeSpaceButtons(window, diagram);
    diagram.show();
    diagram.SetActive(true);
    // Like the chart, the diagram opens at the earliest bar.
    TDateTime earliest = 0;
    for (int i = 0; i < items.Count(); ++i)
        if (const TKX_BarNode *bar = items.GetItem(i)->Bar(); bar && bar->StartDate > 0)
            earliest = earliest == 0 ? bar->StartDate : std::min(earliest, bar->StartDate);
    if (const int row = diagram.TimeRuler().RowOfDate(earliest); row > 0)
        diagram.SetFirstRow(row);
}
