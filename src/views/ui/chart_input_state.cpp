// The input and drag state of the chart: the running mouse interaction and the busy feedback.

#include "views/ui/bar_calendar.h"

#include <QCursor>
#include <QGuiApplication>

void TKX_BarCalendar::BeginBusy()
{
    if (m_busyDepth++ == 0 && qGuiApp)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TKX_BarCalendar::EndBusy()
{
    if (m_busyDepth > 0 && --m_busyDepth == 0 && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}
