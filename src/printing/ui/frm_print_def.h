#pragma once

#include "printing/print_definition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class TKX_TypedDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QWidget;
class TKX_BarDocument;

// The print dialog ("Druck"): print form, output, dates and times, calendar view, pages, row
// scaling and options of one print. It fills itself from the plan's print definition file and
// writes it whenever it closes (by OK, by cancel or by the close box alike), so the next print
// of the plan starts from the same settings.
class TfrmPrintDef : public QDialog
{
    Q_OBJECT
public:
    TfrmPrintDef(QWidget *parent, bool showRestrictions, bool showFormChoice, TKX_BarDocument &document);
    ~TfrmPrintDef() override;

    // The output the command chose (screen for the preview, printer for printing).
    void SetOutput(TKX_OutputTarget target);
    // The settings as the fields hold them (valid after the dialog closed, too).
    const TKX_PrintDefinition &Definition() const { return m_definition; }
    // The plan's defaults, as "&Standard" puts them back.
    static TKX_PrintDefinition Defaults(const TKX_BarDocument &document);

    void done(int result) override;

    // The views in list order.
    static QStringList ViewNames();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildForm(bool showRestrictions, bool showFormChoice);
    void FillFields(const TKX_PrintDefinition &definition);
    void StoreFields();
    void ViewChanged(bool byUser);
    void PerPageChanged(int value);
    void TimesChanged();
    void DateChanged(bool from);
    void FormChanged(int index);
    void OutputChanged();
    void FileNameLeft();
    void BrowseFile();
    void PrinterSetup();
    void ShowPrinterName();
    // The printer the pages go to: the chosen one, else the default one; empty without any.
    QString ShownPrinterName() const;
    void SetStandard();
    void ActViewToggled(bool on);
    bool ConfirmOverwrite();
    void WriteDefinitionFile();

    TKX_BarDocument &m_document;
    TKX_PrintDefinition m_definition;
    bool m_showFormChoice = false;
    bool m_shown = false;
    bool m_mute = false;

    QLabel *m_lblPrinter = nullptr;
    QPushButton *m_bbtEinstellung = nullptr;
    QComboBox *m_peFormular = nullptr;
    QRadioButton *m_rbtDrucker = nullptr;
    QRadioButton *m_rbtDatei = nullptr;
    QRadioButton *m_rbtPreview = nullptr;
    QLineEdit *m_edDateiname = nullptr;
    QPushButton *m_browse = nullptr;
    QWidget *m_restrictions = nullptr;
    TKX_TypedDateEdit *m_dedVonDatum = nullptr;
    TKX_TypedDateEdit *m_dedBisDatum = nullptr;
    QWidget *m_times = nullptr;
    QTimeEdit *m_tmFrom = nullptr;
    QTimeEdit *m_tmTo = nullptr;
    QWidget *m_pagePanel = nullptr;
    QLabel *m_lblMonate = nullptr;
    QSpinBox *m_sedMonate = nullptr;
    QSpinBox *m_numScaling = nullptr;
    QComboBox *m_peDarstellung = nullptr;
    QCheckBox *m_cedLinien = nullptr;
    QCheckBox *m_cedActView = nullptr;
    QCheckBox *m_cedFitToOnePage = nullptr;
    QCheckBox *m_cedFooterAfterLastRow = nullptr;
    QCheckBox *m_cedOptColWidth = nullptr;
    QCheckBox *m_cedPrintActiveLayer = nullptr;
    QWidget *m_wayPanel = nullptr;
    QDoubleSpinBox *m_sedWayStart = nullptr;
    QDoubleSpinBox *m_sedWayEnd = nullptr;
};

// Texts the dialog tells.
extern const char *const kOutputFileExists;
