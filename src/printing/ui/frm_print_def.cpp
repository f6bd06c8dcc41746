/*
 * Lets the user set how a plan is printed: form, output target, period, scaling, view and table
 * options. The constructor builds the widgets, takes default values or those stored beside the
 * plan, and puts them into the fields; done() reads the fields back into m_definition and writes
 * the file. In between, handlers keep up to date those parts of m_definition that no single field
 * holds, such as the hours and months per page and the printer. Two flags hold the handlers back:
 * m_mute while FillFields sets the fields, and m_shown until the dialog is first visible.
 */
#include "printing/ui/frm_print_def.h"

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "printing/paper_codes.h"
#include "printing/time_space_page.h"
#include "printing/ui/printer_output.h"

#include <QCheckBox>
#include <QComboBox>
#include "foundation/ui/typed_date_edit.h"
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

// Holds an umlaut as UTF-8 bytes, so it has to be turned into a QString with fromUtf8, as
// ConfirmOverwrite does.
const char *const kOutputFileExists = "Die Datei existiert bereits! Möchten Sie die Datei überschreiben?";

namespace {

// Takes the fraction of the day, rounded to whole minutes: 0.5 gives 720 minutes and so 12:00. A
// fraction just below 1 rounds to 1440, which the remainder turns into 00:00 instead of the
// invalid 24:00.
QTime ToTime(TDateTime value)
{
    const int minutes = static_cast<int>(std::lround((value - std::floor(value)) * 24 * 60)) % (24 * 60);
    return QTime(minutes / 60, minutes % 60);
}

// The way back from ToTime: 06:30 is 390 minutes, 390 / 1440 = 0.2708 of a day. Seconds are
// dropped.
TDateTime FromTime(const QTime &time)
{
    return (time.hour() * 60 + time.minute()) / (24.0 * 60);
}

// Ranges of a spin field without firing its change handler.
void SetRangeAndValue(QSpinBox *box, int low, int high, int value)
{
    // The blocker matters because the box may clamp the value. If its signal got through,
    // PerPageChanged would store the clamped number over the one in m_definition.
    const QSignalBlocker block(box);
    box->setRange(low, std::max(low, high));
    box->setValue(value);
}

} // namespace

// The position in this list is the number stored as Darstellung and tested by IsHourView, so the
// order must not change and a new view can't be put in between.
QStringList TfrmPrintDef::ViewNames()
{
    return {QStringLiteral("Viertelstundenansicht"), QStringLiteral("Halbstundenansicht"),
            QStringLiteral("Stundenansicht"),        QStringLiteral("Tagesansicht"),
            QStringLiteral("Wochenansicht"),         QStringLiteral("Monatsansicht"),
            QStringLiteral("Quartalsansicht")};
}

// Used for a new dialog and again by SetStandard. The output file name is left to the callers, as
// each of them treats it differently.
TKX_PrintDefinition TfrmPrintDef::Defaults(const TKX_BarDocument &document)
{
    TKX_PrintDefinition d = DefaultPrintDefinition(document.ProjectStart(), document.ProjectEnd());
    d.DruckerName = DefaultPrinterName();
    return d;
}

TfrmPrintDef::TfrmPrintDef(QWidget *parent, bool showRestrictions, bool showFormChoice, TKX_BarDocument &document)
    : QDialog(parent), m_document(document), m_showFormChoice(showFormChoice)
{
    setObjectName(QStringLiteral("frmPrintDef"));
    setWindowTitle(QStringLiteral("Druck"));
    BuildForm(showRestrictions, showFormChoice);
    TKX_PrintDefinition definition = Defaults(document);
    // File output writes PDF, so the suggested name says so.
    definition.Datei = QFileInfo(document.FileName()).path() + u'/' + QFileInfo(document.FileName()).completeBaseName() +
                       QStringLiteral(".pdf");
    // Without a plan file the name built above would have no base name, so the field starts empty.
    if (document.FileName().isEmpty())
        definition.Datei.clear();
    // The definition goes in already filled with the defaults. Only the variant with a form choice
    // reads the file, and WriteDefinitionFile writes under the same condition.
    if (showFormChoice)
        ReadPrintDefinition(PrintDefinitionFileName(document.FileName()), definition, document.ProjectStart(),
                            document.ProjectEnd());
    FillFields(definition);
    // Has to follow FillFields, which sets the m_definition that the printer's name is read from.
    ShowPrinterName();
}

TfrmPrintDef::~TfrmPrintDef() = default;

// Creates all fields, even those a variant doesn't show: hidden ones are still filled by
// FillFields and read by StoreFields, so none of the pointers may stay null. The signals are
// connected at the very end, so that filling the boxes here, which already changes their current
// index, calls no handler.
void TfrmPrintDef::BuildForm(bool showRestrictions, bool showFormChoice)
{
    auto *layout = new QVBoxLayout(this);

    auto *printerRow = new QHBoxLayout;
    m_lblPrinter = new QLabel(this);
    m_lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    m_bbtEinstellung = new QPushButton(QStringLiteral("&Einstellungen"), this);
    m_bbtEinstellung->setObjectName(QStringLiteral("bbtEinstellung"));
    m_bbtEinstellung->setToolTip(QStringLiteral("Verändern der Druckereinstellungen"));
    printerRow->addWidget(m_lblPrinter, 1);
    printerRow->addWidget(m_bbtEinstellung);
    layout->addLayout(printerRow);

    auto *formRow = new QFormLayout;
    m_peFormular = new QComboBox(this);
    m_peFormular->setObjectName(QStringLiteral("peFormular"));
    // The rows of the box follow the profile's list one to one. FormChanged and the stored
    // Formular use the row as an index into that list.
    const TKX_FormularList &forms = m_document.Profile().Formulars();
    for (int i = 0; i < forms.Count(); ++i)
        m_peFormular->addItem(forms.GetFormular(i)->FormName());
    formRow->addRow(QStringLiteral("&Formular"), m_peFormular);
    layout->addLayout(formRow);
    // The label belongs to the form layout and would stay behind if only the box were hidden.
    if (!showFormChoice) {
        m_peFormular->hide();
        formRow->labelForField(m_peFormular)->hide();
    }

    auto *output = new QGroupBox(QStringLiteral("Ausgabe auf"), this);
    auto *outputLayout = new QVBoxLayout(output);
    m_rbtDrucker = new QRadioButton(QStringLiteral("&Drucker (direkt zum Drucker)"), output);
    m_rbtDrucker->setObjectName(QStringLiteral("rbtDrucker"));
    m_rbtDatei = new QRadioButton(QStringLiteral("&Datei"), output);
    m_rbtDatei->setObjectName(QStringLiteral("rbtDatei"));
    // File output is the only one there is here: a PDF file.
    m_rbtDatei->setToolTip(QStringLiteral("Die Ausgabe wird als PDF-Datei geschrieben"));
    m_rbtPreview = new QRadioButton(QStringLiteral("&Bildschirm (Voransicht mit Druckmöglichkeit)"), output);
    m_rbtPreview->setObjectName(QStringLiteral("rbtPreview"));
    auto *fileRow = new QHBoxLayout;
    auto *fileLabel = new QLabel(QStringLiteral("Datei&name (PDF)"), output);
    m_edDateiname = new QLineEdit(output);
    m_edDateiname->setObjectName(QStringLiteral("edDateiname"));
    fileLabel->setBuddy(m_edDateiname);
    m_browse = new QPushButton(QStringLiteral("..."), output);
    m_browse->setObjectName(QStringLiteral("btnDateiname"));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_edDateiname, 1);
    fileRow->addWidget(m_browse);
    outputLayout->addWidget(m_rbtDrucker);
    outputLayout->addWidget(m_rbtDatei);
    outputLayout->addLayout(fileRow);
    outputLayout->addWidget(m_rbtPreview);
    layout->addWidget(output);

    m_restrictions = new QGroupBox(QStringLiteral("Ausgabe Einschränkungen"), this);
    auto *restrictions = new QFormLayout(m_restrictions);
    auto *dates = new QHBoxLayout;
    m_dedVonDatum = new TKX_TypedDateEdit(m_restrictions);
    m_dedVonDatum->setObjectName(QStringLiteral("dedVonDatum"));
    m_dedBisDatum = new TKX_TypedDateEdit(m_restrictions);
    m_dedBisDatum->setObjectName(QStringLiteral("dedBisDatum"));
    for (TKX_TypedDateEdit *edit : {m_dedVonDatum, m_dedBisDatum}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    auto *toLabel = new QLabel(QStringLiteral("&bis"), m_restrictions);
    toLabel->setBuddy(m_dedBisDatum);
    dates->addWidget(m_dedVonDatum);
    dates->addWidget(toLabel);
    dates->addWidget(m_dedBisDatum);
    auto *fromLabel = new QLabel(QStringLiteral("Datum &von"), m_restrictions);
    fromLabel->setBuddy(m_dedVonDatum);
    restrictions->addRow(fromLabel, dates);
    m_times = new QWidget(m_restrictions);
    auto *times = new QHBoxLayout(m_times);
    times->setContentsMargins(0, 0, 0, 0);
    m_tmFrom = new QTimeEdit(m_times);
    m_tmFrom->setObjectName(QStringLiteral("tmFrom"));
    m_tmTo = new QTimeEdit(m_times);
    m_tmTo->setObjectName(QStringLiteral("tmTo"));
    for (QTimeEdit *edit : {m_tmFrom, m_tmTo})
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
    times->addWidget(new QLabel(QStringLiteral("Uhrzeit von"), m_times));
    times->addWidget(m_tmFrom);
    auto *timeTo = new QLabel(QStringLiteral("&bis"), m_times);
    timeTo->setBuddy(m_tmTo);
    times->addWidget(timeTo);
    times->addWidget(m_tmTo);
    restrictions->addRow(m_times);
    layout->addWidget(m_restrictions);
    m_restrictions->setVisible(showRestrictions);

    m_pagePanel = new QWidget(this);
    auto *pages = new QFormLayout(m_pagePanel);
    m_sedMonate = new QSpinBox(m_pagePanel);
    m_sedMonate->setObjectName(QStringLiteral("sedMonate"));
    m_lblMonate = new QLabel(QStringLiteral("&Monate pro Seite"), m_pagePanel);
    m_lblMonate->setBuddy(m_sedMonate);
    pages->addRow(m_lblMonate, m_sedMonate);
    m_lblMonate->setVisible(showRestrictions);
    m_sedMonate->setVisible(showRestrictions);
    m_numScaling = new QSpinBox(m_pagePanel);
    m_numScaling->setObjectName(QStringLiteral("numScaling"));
    // The box clamps what FillFields gives it: a stored scaling of 10 shows as 20 and is also
    // stored as 20 when the dialog ends.
    m_numScaling->setRange(20, 300);
    m_numScaling->setSuffix(QStringLiteral(" %"));
    pages->addRow(QStringLiteral("&Zeilen Skalierung"), m_numScaling);
    layout->addWidget(m_pagePanel);

    m_wayPanel = new QWidget(this);
    auto *way = new QFormLayout(m_wayPanel);
    m_sedWayStart = new QDoubleSpinBox(m_wayPanel);
    m_sedWayStart->setObjectName(QStringLiteral("sedWayStart"));
    m_sedWayEnd = new QDoubleSpinBox(m_wayPanel);
    m_sedWayEnd->setObjectName(QStringLiteral("sedWayEnd"));
    // The chainage as the page prints it: "km 12,500", within the plan's route.
    const TKX_TimeSpaceItem &route = m_document.TimeSpaceItems().Settings().HeaderItem();
    for (QDoubleSpinBox *box : {m_sedWayStart, m_sedWayEnd}) {
        box->setLocale(QLocale(QLocale::German, QLocale::Germany));
        box->setPrefix(route.GetMeasurementText() + u' ');
        // Comes before the range because QDoubleSpinBox rounds its bounds to the decimals set at
        // that time. With the default of two, a route end at 12.125 would be moved.
        box->setDecimals(3);
        box->setSingleStep(0.1);
        // A plan without a route (no time-space plan) shows no route fields: nothing to bound.
        if (route.WayStart() != route.WayEnd())
            box->setRange(std::min(route.WayStart(), route.WayEnd()), std::max(route.WayStart(), route.WayEnd()));
        else
            box->setRange(-1e9, 1e9);
    }
    way->addRow(QStringLiteral("Strecke &Startpunkt"), m_sedWayStart);
    way->addRow(QStringLiteral("Strecke &Endpunkt"), m_sedWayEnd);
    layout->addWidget(m_wayPanel);

    auto *view = new QGroupBox(QStringLiteral("Darstellung"), this);
    auto *viewLayout = new QFormLayout(view);
    m_peDarstellung = new QComboBox(view);
    m_peDarstellung->setObjectName(QStringLiteral("peDarstellung"));
    m_peDarstellung->addItems(ViewNames());
    m_peDarstellung->setEnabled(showRestrictions);
    viewLayout->addRow(QStringLiteral("&Kalenderansicht"), m_peDarstellung);
    // Takes the member pointer by reference, so the call both creates the box and assigns it to
    // the class. The captions pass through fromUtf8 because some hold umlauts.
    const auto check = [view, viewLayout](QCheckBox *&box, const char *name, const char *caption, const char *hint) {
        box = new QCheckBox(QString::fromUtf8(caption), view);
        box->setObjectName(QString::fromLatin1(name));
        if (hint)
            box->setToolTip(QString::fromUtf8(hint));
        viewLayout->addRow(box);
    };
    check(m_cedLinien, "cedLinien", "mit Linien drucken", nullptr);
    check(m_cedActView, "cedActView", "aktuelle Ansicht",
          "akt. angezeigter Kalenderbereich als Ausgabe Einschränkung verwenden");
    check(m_cedFitToOnePage, "cedFitToOnePage", "auf Seite einpassen", nullptr);
    check(m_cedFooterAfterLastRow, "cedFooterAfterLastRow", "Fußzeilen heranziehen", nullptr);
    check(m_cedOptColWidth, "cedOptColWidth", "opt. Spaltenbreite",
          "optimale Spaltenbreite einstellen bevor der Ausdruck durchgeführt wird");
    check(m_cedPrintActiveLayer, "cedPrintActiveLayer", "Nur aktiver Layer drucken", nullptr);
    layout->addWidget(view);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    QPushButton *standard = buttons->addButton(QStringLiteral("&Standard"), QDialogButtonBox::ResetRole);
    standard->setObjectName(QStringLiteral("bbtStandard"));
    standard->setToolTip(QStringLiteral("Zurücksetzen der Ausgabeparameter auf die Standardwerte"));
    standard->setVisible(showFormChoice);
    layout->addWidget(buttons);

    // The name is corrected first, so that the check for an existing file sees the same name that
    // is stored later. If the user declines to overwrite, the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        FileNameLeft();
        if (ConfirmOverwrite())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(standard, &QPushButton::clicked, this, &TfrmPrintDef::SetStandard);
    connect(m_bbtEinstellung, &QPushButton::clicked, this, &TfrmPrintDef::PrinterSetup);
    connect(m_peFormular, &QComboBox::currentIndexChanged, this, &TfrmPrintDef::FormChanged);
    // A change of choice toggles two buttons, one off and one on. Reacting only to the one
    // switched on gives one call per change.
    for (QRadioButton *button : {m_rbtDrucker, m_rbtDatei, m_rbtPreview})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OutputChanged();
        });
    connect(m_edDateiname, &QLineEdit::editingFinished, this, &TfrmPrintDef::FileNameLeft);
    connect(m_browse, &QPushButton::clicked, this, &TfrmPrintDef::BrowseFile);
    // The signal also fires when code sets the index. FillFields therefore mutes the handler and
    // calls ViewChanged(false) itself, since true would reset the times.
    connect(m_peDarstellung, &QComboBox::currentIndexChanged, this, [this] { ViewChanged(true); });
    connect(m_sedMonate, &QSpinBox::valueChanged, this, &TfrmPrintDef::PerPageChanged);
    connect(m_tmFrom, &QTimeEdit::timeChanged, this, &TfrmPrintDef::TimesChanged);
    connect(m_tmTo, &QTimeEdit::timeChanged, this, &TfrmPrintDef::TimesChanged);
    connect(m_dedVonDatum, &TKX_TypedDateEdit::dateChanged, this, [this] { DateChanged(true); });
    connect(m_dedBisDatum, &TKX_TypedDateEdit::dateChanged, this, [this] { DateChanged(false); });
    connect(m_cedActView, &QCheckBox::toggled, this, &TfrmPrintDef::ActViewToggled);
}

// Puts a whole definition into the fields. While m_mute is set, the changes don't flow back into
// m_definition, where half-filled fields would otherwise overwrite the values just assigned. What
// the muted handlers would have done is made up for by the calls at the end.
void TfrmPrintDef::FillFields(const TKX_PrintDefinition &d)
{
    m_mute = true;
    m_definition = d;
    const QDate start = DateTimeToQDate(std::floor(m_document.ProjectStart()));
    const QDate end = DateTimeToQDate(std::floor(m_document.ProjectEnd()));
    // The range must be set before the dates, as the fields keep a date within the range they have
    // at that moment. A plan whose end lies before its start gets a range of one day.
    for (TKX_TypedDateEdit *edit : {m_dedVonDatum, m_dedBisDatum})
        edit->setDateRange(start, std::max(start, end));
    m_dedVonDatum->setDate(DateTimeToQDate(d.DatumVon));
    m_dedBisDatum->setDate(DateTimeToQDate(d.DatumBis));
    m_tmFrom->setTime(ToTime(d.ZeitVon));
    m_tmTo->setTime(ToTime(d.ZeitBis));
    m_numScaling->setValue(d.Skalierung);
    m_peDarstellung->setCurrentIndex(d.Darstellung);
    m_edDateiname->setText(d.Datei);
    m_cedLinien->setChecked(d.Linien);
    m_cedActView->setChecked(d.ActView);
    m_cedFitToOnePage->setChecked(d.FitToPage);
    m_cedFooterAfterLastRow->setChecked(d.FooterAfterLastRow);
    m_cedOptColWidth->setChecked(d.OptColWidth);
    m_cedPrintActiveLayer->setChecked(d.PrintActiveLayer);
    const TKX_PrintedWay way = PrintedWay(m_document, d.WayStart, d.WayEnd);
    m_sedWayStart->setValue(way.From);
    m_sedWayEnd->setValue(way.To);
    // A stored index can be too high once the plan has fewer forms. The box then keeps its row,
    // and that row is what StoreFields saves.
    if (d.Formular >= 0 && d.Formular < m_peFormular->count())
        m_peFormular->setCurrentIndex(d.Formular);
    (d.Output == otPrinter ? m_rbtDrucker : d.Output == otFile ? m_rbtDatei : m_rbtPreview)->setChecked(true);
    m_mute = false;
    OutputChanged();
    FormChanged(m_peFormular->currentIndex());
    // Called directly because toggled() doesn't fire when the box already had this state, as with
    // an unchecked box on the first filling.
    ActViewToggled(d.ActView);
    ViewChanged(false);
}

// Sets the definition as well as the button, because StoreFields brings the two together only when
// the dialog ends.
void TfrmPrintDef::SetOutput(TKX_OutputTarget target)
{
    m_definition.Output = target;
    (target == otPrinter ? m_rbtDrucker : target == otFile ? m_rbtDatei : m_rbtPreview)->setChecked(true);
}

// Reads all that a field holds by itself. Stunde, Monate and the printer's values are missing here
// on purpose: one spin box serves both counts, and the box may show a clamped number, so their
// handlers store them instead.
void TfrmPrintDef::StoreFields()
{
    TKX_PrintDefinition &d = m_definition;
    // An empty list of forms has the current index -1, which is stored as 0.
    d.Formular = std::max(0, m_peFormular->currentIndex());
    d.Output = m_rbtDrucker->isChecked() ? otPrinter : m_rbtDatei->isChecked() ? otFile : otScreen;
    d.Datei = m_edDateiname->text();
    d.DatumVon = QDateToDateTime(m_dedVonDatum->date());
    d.DatumBis = QDateToDateTime(m_dedBisDatum->date());
    d.ZeitVon = FromTime(m_tmFrom->time());
    d.ZeitBis = FromTime(m_tmTo->time());
    d.Skalierung = m_numScaling->value();
    d.Darstellung = m_peDarstellung->currentIndex();
    d.Linien = m_cedLinien->isChecked();
    d.ActView = m_cedActView->isChecked();
    d.FitToPage = m_cedFitToOnePage->isChecked();
    d.FooterAfterLastRow = m_cedFooterAfterLastRow->isChecked();
    d.OptColWidth = m_cedOptColWidth->isChecked();
    d.PrintActiveLayer = m_cedPrintActiveLayer->isChecked();
    d.WayStart = m_sedWayStart->value();
    d.WayEnd = m_sedWayEnd->value();
}

void TfrmPrintDef::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        // From here on TimesChanged and DateChanged respond. ViewChanged gets false, so the times
        // that came with the definition stay.
        m_shown = true;
        ViewChanged(false);
    }
}

// Adapts the fields to the chosen view. The times show only for hour views, and the one spin box
// for the amount per page changes its caption, range and value between hours and months.
void TfrmPrintDef::ViewChanged(bool byUser)
{
    if (m_mute)
        return;
    const int view = m_peDarstellung->currentIndex();
    m_definition.Darstellung = view;
    const bool hours = TKX_PrintDefinition::IsHourView(view);
    m_times->setVisible(hours);
    // The times are reset with their signals blocked. Otherwise TimesChanged would work out 0
    // hours from 00:00 to 00:00 and replace the stored Stunde.
    if (hours && byUser) {
        // A new hour view starts from whole days; the times of the file survive the first show.
        const QSignalBlocker blockFrom(m_tmFrom), blockTo(m_tmTo);
        m_tmFrom->setTime(QTime(0, 0));
        m_tmTo->setTime(QTime(0, 0));
    }
    // The two stored values never replace each other: the view only chooses which one shows.
    if (hours) {
        m_lblMonate->setText(QStringLiteral("&Stunden pro Seite"));
        SetRangeAndValue(m_sedMonate, 0, 24, m_definition.Stunde);
    } else {
        m_lblMonate->setText(QStringLiteral("&Monate pro Seite"));
        const int span = MonthSpan(QDateToDateTime(m_dedVonDatum->date()), QDateToDateTime(m_dedBisDatum->date()));
        // If Monate is 12 and the period allows only 6, the box shows 6 while m_definition keeps
        // 12. A longer period can bring the 12 back as long as neither the box nor the dates were
        // changed by hand.
        SetRangeAndValue(m_sedMonate, 1, span, m_definition.Monate);
    }
    m_cedLinien->setEnabled(true);
    adjustSize();
}

// Decides by the current view which of the two counts the number belongs to, so it relies on the
// view box being up to date before the spin box changes.
void TfrmPrintDef::PerPageChanged(int value)
{
    if (m_mute)
        return;
    if (TKX_PrintDefinition::IsHourView(m_peDarstellung->currentIndex()))
        m_definition.Stunde = value;
    else
        m_definition.Monate = value;
}

void TfrmPrintDef::TimesChanged()
{
    if (m_mute || !m_shown || !TKX_PrintDefinition::IsHourView(m_peDarstellung->currentIndex()))
        return;
    // Counts full hours only: 06:00 to 14:30 is 8.5 and gives 8. The small addend keeps a
    // difference such as 7.9999999999, left by the fractions of a day, from being cut to 7. The
    // absolute value makes the order of the two times irrelevant, and the result is at most 23.
    const int hours = static_cast<int>(std::abs(FromTime(m_tmTo->time()) - FromTime(m_tmFrom->time())) * 24 + 1e-9);
    m_sedMonate->setRange(0, 24);
    m_sedMonate->setValue(hours); // stores the hours through the change handler
}

// In hour views the amount per page depends on the times alone, so the dates only lead back to
// TimesChanged. In the other views the period limits how many months a page can take.
void TfrmPrintDef::DateChanged(bool from)
{
    if (m_mute || !m_shown)
        return;
    if (TKX_PrintDefinition::IsHourView(m_peDarstellung->currentIndex())) {
        TimesChanged();
        return;
    }
    Q_UNUSED(from); // the date fields' range keeps both inside the plan's period
    const int span = MonthSpan(QDateToDateTime(m_dedVonDatum->date()), QDateToDateTime(m_dedBisDatum->date()));
    m_sedMonate->setRange(1, std::max(1, span));
    m_sedMonate->setValue(m_sedMonate->value());
    // Unlike ViewChanged, this makes the shown number the stored one. If the box showed 6 for a
    // stored Monate of 12, the stored value is 6 after a date change.
    m_definition.Monate = m_sedMonate->value();
}

// Works on the plan at once and not only at OK: the chosen form becomes the active one in the
// profile. It also decides which groups of fields are visible.
void TfrmPrintDef::FormChanged(int index)
{
    if (m_mute)
        return;
    TKX_FormularList &forms = m_document.Profile().Formulars();
    // An empty box reports -1, which ends up as a null form and leaves everything as it was.
    TKX_FormularDef *form = index >= 0 && index < forms.Count() ? forms.GetFormular(index) : nullptr;
    if (!form)
        return;
    // The orientation is restored only on a real change of form, so filling the fields with the
    // form already active doesn't touch it.
    if (forms.GetActiveFormular() != form) {
        forms.SetActiveFormular(form);
        form->RestoreOrientation();
    }
    // Uses the coding of PrinterSetup, where 1 is landscape. Choosing another form therefore
    // replaces an orientation set in the printer's dialog.
    m_definition.DruckerOrient = form->Orientation() == 1 ? 1 : 0;
    // A time-space form has a route instead of pages, scaling and the table options.
    const bool timeSpace = form->FormularType() == 2;
    m_pagePanel->setVisible(!timeSpace);
    m_cedFitToOnePage->setVisible(!timeSpace);
    m_cedFooterAfterLastRow->setVisible(!timeSpace);
    m_cedOptColWidth->setVisible(!timeSpace);
    m_wayPanel->setVisible(timeSpace);
    // Before the first show, resizing is left to ViewChanged, which runs at the end of FillFields
    // and again in showEvent.
    if (m_shown)
        adjustSize();
}

// The file name can be edited only while file output is chosen, but its text stays, so switching
// to the printer and back loses nothing.
void TfrmPrintDef::OutputChanged()
{
    const bool file = m_rbtDatei->isChecked();
    m_edDateiname->setEnabled(file);
    m_browse->setEnabled(file);
    if (file && !m_mute)
        m_edDateiname->setFocus();
}

void TfrmPrintDef::FileNameLeft()
{
    const QString guarded = GuardOutputFileName(m_edDateiname->text());
    // Setting the text only on a difference leaves the cursor alone when the name was fine.
    // setText doesn't emit editingFinished, so this can't call itself again.
    if (guarded != m_edDateiname->text())
        m_edDateiname->setText(guarded);
}

void TfrmPrintDef::BrowseFile()
{
    const QFileInfo current(m_edDateiname->text());
    // The dialog starts in the folder of the name in the field, which needn't be the plan's own
    // folder. For a plan without a file the folder is left empty.
    const QString folder = m_document.FileName().isEmpty() ? QString() : current.path();
    QFileDialog dialog(this, QStringLiteral("Dateiname"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilter(QStringLiteral("Adobe Acrobat (PDF) (*.pdf)"));
    dialog.selectFile(current.fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_edDateiname->setText(dialog.selectedFiles().first());
        // setText skips editingFinished, so the chosen name is put through the same correction as
        // a typed one by hand.
        FileNameLeft();
    }
}

// An empty stored name stands for the system's default printer. It isn't replaced in m_definition,
// so it still follows the default the next time.
QString TfrmPrintDef::ShownPrinterName() const
{
    return m_definition.DruckerName.isEmpty() ? DefaultPrinterName() : m_definition.DruckerName;
}

void TfrmPrintDef::ShowPrinterName()
{
    const QString name = ShownPrinterName();
    m_lblPrinter->setText(name.isEmpty() ? QStringLiteral("Kein Drucker installiert") : name);
}

void TfrmPrintDef::PrinterSetup()
{
    const QString name = ShownPrinterName();
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // The name can come from a stored definition and belong to a printer that this computer
    // doesn't have. Stopping here keeps the dialog from opening for a different one.
    if (info.isNull()) {
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("Beim initialisieren Ihres aktuellen Druckers trat ein Fehler auf. Bitte "
                                            "aktualisieren Sie den Druckertreiber!"));
        return;
    }
    QPrinter printer(info);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_definition.DruckerName = printer.printerName();
    // The position is only a second way to name the printer and is -1 when the list lacks it.
    m_definition.Drucker = static_cast<int>(InstalledPrinters().indexOf(printer.printerName()));
    m_definition.DruckerPapier = PaperCodeOfPageSize(printer.pageLayout().pageSize().id());
    m_definition.DruckerOrient = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    ShowPrinterName();
}

// Replaces the whole definition, so the printer chosen in PrinterSetup goes back to the default
// too. Only the file name is carried over, from the field and not from m_definition, which may be
// behind what was typed.
void TfrmPrintDef::SetStandard()
{
    TKX_PrintDefinition defaults = Defaults(m_document);
    defaults.Datei = m_edDateiname->text();
    m_shown = false; // the defaults are the dialog's own setting, no user change
    FillFields(defaults);
    m_shown = true;
    ViewChanged(false);
    ShowPrinterName();
}

// With the current view as the limit, period, times and amount per page can't be edited. They are
// only disabled: their values remain and StoreFields still saves them.
void TfrmPrintDef::ActViewToggled(bool on)
{
    for (QWidget *field : {static_cast<QWidget *>(m_dedVonDatum), static_cast<QWidget *>(m_dedBisDatum),
                           static_cast<QWidget *>(m_tmFrom), static_cast<QWidget *>(m_tmTo),
                           static_cast<QWidget *>(m_sedMonate)})
        field->setEnabled(!on);
}

// Returns true when output may go ahead: for printer and screen at once, for a file when it
// doesn't exist yet or the user agrees.
bool TfrmPrintDef::ConfirmOverwrite()
{
    if (!m_rbtDatei->isChecked() || !QFileInfo::exists(m_edDateiname->text()))
        return true;
    // Only prOK counts as consent. Any other answer returns to the name field, so that another
    // name can be typed.
    if (CurrentPrompt().Ask(pkWarning, QString::fromUtf8(kOutputFileExists), pbNo | pbOK, prNo) == prOK)
        return true;
    m_edDateiname->setFocus();
    return false;
}

// QDialog's accept() and reject() both end here, so the fields are stored and written after
// Abbruch as well; callers must go by the result. The order matters: OrderEnds needs the values
// just read, the file should get the ordered ones, and the definition is complete before the base
// method ends the dialog.
void TfrmPrintDef::done(int result)
{
    StoreFields();
    m_definition.OrderEnds();
    WriteDefinitionFile();
    QDialog::done(result);
}

void TfrmPrintDef::WriteDefinitionFile()
{
    // Nothing is written for the variant without a form choice, for a plan that has no file to
    // derive the name from, or in a folder marked as not writable.
    if (!m_showFormChoice || m_document.FileName().isEmpty() || !m_document.FolderWritable)
        return;
    const QString fileName = PrintDefinitionFileName(m_document.FileName());
    // A failed write is only reported. The dialog closes all the same, and m_definition still
    // holds the settings for this printout.
    if (!WritePrintDefinition(fileName, m_definition))
        CurrentPrompt().Tell(pkWarning, PrintDefinitionWriteFailedText(fileName));
}
