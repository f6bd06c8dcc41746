/*
 * Shows that a printout is under way and lets the user ask for it to stop. The printer pictures
 * are drawn once at construction; a timer that runs while the window is visible moves an index
 * through them, and a repaint draws the picture at that index. Neither the button nor Esc closes
 * the window: both set one flag, which the caller has to query.
 */
#include "printing/ui/frm_print_active.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

const char *const kPrintStatusFormat = "Drucke Seite %p %nauf %d";

namespace {

constexpr int kFormWidth = 316;
constexpr int kFormHeight = 98;
constexpr int kPanelHeight = 32;
constexpr int kIconSize = 48;
constexpr QPoint kIconPlace(8, 12);

// A printer of our own in four steps: a sheet comes out of it a little further each time.
std::vector<QImage> PrinterPictures()
{
    std::vector<QImage> pictures;
    for (int step = 0; step < 4; ++step) {
        QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(60, 60, 60), 1.5));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(14, 4, 20, 14));                  // paper in the tray
        painter.setBrush(QColor(150, 150, 160));
        painter.drawRoundedRect(QRectF(4, 16, 40, 18), 3, 3);      // body
        painter.setBrush(Qt::white);
        // The sheet grows by 4 pixels a step: 2, 6, 10 and 14 high. Its text lines start at 33.5
        // and are 4 apart, so in the last picture the third line, at 41.5, still lies on the
        // sheet, which ends at 44.
        painter.drawRect(QRectF(12, 30, 24, 2.0 + step * 4));      // sheet coming out
        painter.setPen(QPen(Qt::black, 1));
        for (int line = 0; line < step; ++line)
            painter.drawLine(QPointF(15, 33.5 + line * 4), QPointF(33, 33.5 + line * 4));
        painter.setBrush(step % 2 ? QColor(0, 170, 0) : QColor(0, 90, 0));
        painter.drawEllipse(QRectF(36, 20, 4, 4));                 // lamp
        pictures.push_back(image);
    }
    return pictures;
}

} // namespace

// The device goes in last, so a "%p" or "%n" inside a printer's name stays as it is. Page 3 on
// "Laser" turns kPrintStatusFormat into "Drucke Seite 3", a line break and "auf Laser".
QString TfrmPrintActive::StatusText(const QString &format, int page, const QString &device)
{
    QString text = format;
    text.replace(QLatin1String("%p"), QString::number(page));
    text.replace(QLatin1String("%n"), QLatin1String("\n"));
    text.replace(QLatin1String("%d"), device);
    return text;
}

TfrmPrintActive::TfrmPrintActive(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_pictures(PrinterPictures())
{
    setObjectName(QStringLiteral("frmPrintActive"));
    setWindowTitle(QStringLiteral("Druck"));
    setModal(false);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setGeometry(72, 12, 237, 49);
    m_lblStatus->setWordWrap(true);
    m_lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblStatus->hide();
    m_lblStatic = new QLabel(QStringLiteral("Ausdruck wird vorbereitet ...."), this);
    m_lblStatic->setObjectName(QStringLiteral("lblStatic"));
    m_lblStatic->move(72, 28);
    m_lblStatic->adjustSize();
    m_pnlCancel = new QWidget(this);
    m_pnlCancel->setObjectName(QStringLiteral("pnlCancel"));
    // The panel starts exactly where the short form ends, so SetCancelVisible only has to make the
    // form 32 pixels higher to uncover it.
    m_pnlCancel->setGeometry(0, kFormHeight, kFormWidth, kPanelHeight);
    auto *panel = new QHBoxLayout(m_pnlCancel);
    panel->setContentsMargins(4, 2, 4, 4);
    m_bbtCancel = new QPushButton(QStringLiteral("Abbrechen"), m_pnlCancel);
    m_bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
    m_bbtCancel->setDefault(true);
    panel->addStretch(1);
    panel->addWidget(m_bbtCancel);
    panel->addStretch(1);
    // Nothing here sets the flag back to false, so a request to stop holds for the rest of the
    // form's life.
    connect(m_bbtCancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    m_timPrinter = new QTimer(this);
    m_timPrinter->setInterval(300);
    connect(m_timPrinter, &QTimer::timeout, this, &TfrmPrintActive::timPrinterTimer);
    // Fixes the form's size, which the centring below depends on: rect() must already have its
    // final width and height.
    SetCancelVisible(false);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

// The base method is left out on purpose: it would hide the dialog while the run still goes on.
void TfrmPrintActive::reject()
{
    m_cancelled = true;
}

void TfrmPrintActive::timPrinterTimer()
{
    m_picture = (m_picture + 1) % PictureCount();
    update();
}

void TfrmPrintActive::SetCancelVisible(bool visible)
{
    m_pnlCancel->setVisible(visible);
    setFixedSize(kFormWidth, visible ? kPanelHeight + kFormHeight : kFormHeight);
}

void TfrmPrintActive::ShowStatus(const QString &text, int page)
{
    // The two labels overlap on the form, so exactly one of them may be visible.
    m_lblStatus->setText(text);
    // Before the first page the form says it is preparing; afterwards it shows the status.
    const bool started = page != 0;
    m_lblStatus->setVisible(started);
    m_lblStatic->setVisible(!started);
    update();
}

void TfrmPrintActive::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(kIconPlace, m_pictures.at(size_t(m_picture)));
}

void TfrmPrintActive::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_timPrinter->start();
}

void TfrmPrintActive::hideEvent(QHideEvent *event)
{
    m_timPrinter->stop();
    QDialog::hideEvent(event);
}
