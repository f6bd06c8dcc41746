#pragma once

#include "printing/ui/frm_profile.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The controls of the header or the footer page of a print form (the two pages are alike) and
// where the user stands on them.
struct TfrmProfile::LinePage {
    int Area = 0;
    int Line = 1;
    int Align = 1;
    TKX_PrintedField *Item = nullptr;
    QTableWidget *Grid = nullptr;
    QLabel *Info = nullptr;
    QLineEdit *Mask = nullptr;
    QLineEdit *Font = nullptr;
    QPushButton *FontButton = nullptr;
    QPushButton *Add = nullptr;
    QPushButton *Delete = nullptr;
    QSpinBox *Height = nullptr;
    QCheckBox *NoPrint = nullptr;
};

// A control of the editor's pages with its object name and the long hint the help panel shows.
template <typename W> W *NamedWithHint(W *widget, const char *name, const QString &hint)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setStatusTip(hint);
    return widget;
}
