#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TKX_TimeSpaceCalendar;

// "Lineale konfigurieren": title, fonts, step, labelled ticks and grid lines of the time-space
// diagram's rulers. OK writes them into the settings the plan keeps and shows them.
class TfrmSetRuler : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetRuler(TKX_TimeSpaceCalendar &diagram, QWidget *parent = nullptr);

    QLineEdit *TitleEdit() const { return edTitle; }
    QLineEdit *TitleFontEdit() const { return bedTitleFont; }
    QLineEdit *LabelFontEdit() const { return bedLabelFont; }
    QLineEdit *TimeLabelFontEdit() const { return bedTimeLabelFont; }
    QLabel *WayStartLabel() const { return lblWayStart; }
    QLabel *WayEndLabel() const { return lblWayEnd; }
    QDoubleSpinBox *ScalingEdit() const { return sedScaling; }
    QSpinBox *LabelStepsEdit() const { return sedLabelSteps; }
    QCheckBox *ShowLinesCheck() const { return cedShowLines; }

    // Writes the fields into the plan's settings; true when anything changed.
    bool Apply();
    // Asks for a font, preset from the edit's font text.
    void ChooseFont(QLineEdit *edit);

private:
    TKX_TimeSpaceCalendar &m_diagram;
    QLineEdit *edTitle = nullptr;
    QLineEdit *bedTitleFont = nullptr;
    QLineEdit *bedLabelFont = nullptr;
    QLineEdit *bedTimeLabelFont = nullptr;
    QLabel *lblWayStart = nullptr;
    QLabel *lblWayEnd = nullptr;
    QDoubleSpinBox *sedScaling = nullptr;
    QSpinBox *sedLabelSteps = nullptr;
    QCheckBox *cedShowLines = nullptr;
};
