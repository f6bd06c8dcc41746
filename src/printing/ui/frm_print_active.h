#pragma once

#include <QDialog>
#include <QImage>

#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// "Druck": the small window shown while a printout is laid out and output, with a printer
// picture that moves and the status of the page in work. Before the first page it says
// "Ausdruck wird vorbereitet ....". Its cancel button, when shown, asks the run to stop.
class TfrmPrintActive : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintActive(QWidget *parent = nullptr);

    // Shows or hides the cancel panel; the form is 98 pixels high without it.
    void SetCancelVisible(bool visible);
    // The status of the page in work (1-based; 0 before the first page).
    void ShowStatus(const QString &text, int page);
    bool Cancelled() const { return m_cancelled; }
    int PictureIndex() const { return m_picture; }
    int PictureCount() const { return int(m_pictures.size()); }

    QLabel &StatusLabel() const { return *m_lblStatus; }
    QLabel &StaticLabel() const { return *m_lblStatic; }
    QTimer &Timer() const { return *m_timPrinter; }

    // The timer's step: the next printer picture.
    void timPrinterTimer();

    // The status format of a printout: "%p" the page, "%n" a line break, "%d" the device.
    static QString StatusText(const QString &format, int page, const QString &device);

    // Esc or the window's close button asks the run to stop, as the cancel button does; the
    // form stays until the run has ended.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::vector<QImage> m_pictures;
    int m_picture = 0;
    bool m_cancelled = false;
    QLabel *m_lblStatus = nullptr;
    QLabel *m_lblStatic = nullptr;
    QWidget *m_pnlCancel = nullptr;
    QPushButton *m_bbtCancel = nullptr;
    QTimer *m_timPrinter = nullptr;
};

// The status format the printout's progress shows while pages go to a device.
extern const char *const kPrintStatusFormat;
