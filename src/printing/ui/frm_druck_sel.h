#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

// The page range and copies of a print from the preview ("Ausdruck").
class TfrmDruckSel : public QDialog
{
    Q_OBJECT
public:
    enum RangeMode { rmAll = 0, rmCurrentPage = 1, rmPages = 2 };

    explicit TfrmDruckSel(QWidget *parent = nullptr);
    // Both page fields end at the page count; "bis" shows it.
    void SetPageCount(int count);
    RangeMode Mode() const { return m_mode; }
    int FromPage() const;
    int ToPage() const;
    int Copies() const;

private:
    void ModeChosen(RangeMode mode);

    RangeMode m_mode = rmAll;
    int m_pageCount = 1;
    QRadioButton *m_rbAlles = nullptr;
    QRadioButton *m_rbAktSeite = nullptr;
    QRadioButton *m_rbSeiten = nullptr;
    QSpinBox *m_sedVonSeite = nullptr;
    QSpinBox *m_sedBisSeite = nullptr;
    QSpinBox *m_sedKopien = nullptr;
};
