#pragma once

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TKX_TimeSpaceCalendar;

// "Streckengrafik": the picture of the route above the time-space diagram, its grey-scale
// form and whether the screen shows it. The dialog works on a copy; "&Ok" hands it over.
class TfrmWayGraphic : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWayGraphic(TKX_TimeSpaceCalendar &diagram, QWidget *parent = nullptr);

    QLineEdit *FileEdit() const { return bedWayGraphic; }
    QToolButton *RemoveButton() const { return m_remove; }
    QLabel *Preview() const { return imgWayGraphic; }
    QLabel *SizeLabel() const { return lblBitmapSize; }
    QCheckBox *PaintCheck() const { return cedWayGraphicPaint; }
    QCheckBox *GrayCheck() const { return cedGrayScale; }

    // Takes a picture file into the working copy (a bad picture is told and not taken).
    bool TakeFile(const QString &fileName);
    void RemovePicture();
    // Hands the working copy to the plan; false when nothing changed.
    bool Apply();

private:
    void ShowPicture();
    void Browse();

    TKX_TimeSpaceCalendar &m_diagram;
    QString m_file;
    bool m_gray = false;
    QImage m_image;
    QLineEdit *bedWayGraphic = nullptr;
    QToolButton *m_browse = nullptr;
    QToolButton *m_remove = nullptr;
    QLabel *imgWayGraphic = nullptr;
    QLabel *lblBitmapSize = nullptr;
    QCheckBox *cedWayGraphicPaint = nullptr;
    QCheckBox *cedGrayScale = nullptr;
};
