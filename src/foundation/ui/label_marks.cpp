/*
 * Raises a label's top margin where the font's marks need it, for one label directly or for all
 * through an event filter on the application.
 */
#include "foundation/ui/label_marks.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace
{

class LabelPolishWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polish comes before a widget is first shown, when its font is normally settled.
        if (event->type() == QEvent::Polish)
            if (auto *label = qobject_cast<QLabel *>(watched))
                KeepRoomForMarks(*label);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepRoomForMarks(QLabel &label)
{
    const QFontMetrics metrics = label.fontMetrics();
    // Tops lie above the baseline and are negative: a top of -15 with an ascent of 13 gives 2, so
    // the margin becomes at least 3.
    const int above = -metrics.boundingRect(QStringLiteral("ÄÖÜ")).top() - metrics.ascent();
    if (above < 0)
        return;
    const QMargins margins = label.contentsMargins();
    if (margins.top() < above + 1)
        label.setContentsMargins(margins.left(), above + 1, margins.right(), margins.bottom());
}

void KeepRoomForMarksInAllLabels()
{
    static LabelPolishWatch *watch = nullptr;
    // Without an application nothing is stored, so a later call can still install the filter.
    if (watch || !qApp)
        return;
    watch = new LabelPolishWatch(qApp);
    qApp->installEventFilter(watch);
}
