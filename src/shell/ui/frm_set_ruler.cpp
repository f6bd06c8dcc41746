/*
 * Edits the titles, fonts, scale and lines of the distance and time rulers of a time-space
 * diagram. The constructor copies the current settings into the controls, and ChooseFont changes
 * only the text of a font field, so the plan stays untouched while the dialog is open. OK calls
 * Apply, which compares the controls with the stored settings and writes them back only if
 * something differs. The dialog keeps a reference to the diagram, which must outlive it.
 */
#include "shell/ui/frm_set_ruler.h"

#include "document/plan/bar_document.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "views/ui/time_space_calendar.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// QString::asprintf writes a point whatever the locale, and the replacement turns it into the
// decimal comma shown in the dialog: 12.5 becomes "12,500".
QString SetRulerNumber(double value)
{
    return QString::asprintf("%3.3f", value).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The route's start and end are shown as labels only and cannot be changed here. Their unit, taken
// from the header item, is also the suffix of the scale field.
TfrmSetRuler::TfrmSetRuler(TKX_TimeSpaceCalendar &diagram, QWidget *parent) : QDialog(parent), m_diagram(diagram)
{
    setObjectName(QStringLiteral("frmSetRuler"));
    setWindowTitle(QStringLiteral("Lineale konfigurieren"));
    const TKX_TSCalendarHeader &settings = diagram.Document().TimeSpaceItems().Settings();
    const TKX_TimeSpaceItem &route = settings.HeaderItem();
    const QString unit = route.GetMeasurementText();
    auto *layout = new QVBoxLayout(this);
    // Font fields are read-only because their text is the stored form of a font, which TextToFont
    // must be able to read back; it changes only through the button.
    const auto fontEdit = [this](const char *name, const QString &text, QWidget *owner) {
        auto *edit = new QLineEdit(text, owner);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        return edit;
    };
    // Puts the field and its button into one widget so they fill a single form row. The layout
    // gives the field the row as its new parent, whatever owner it was created with.
    const auto fontRow = [this](QLineEdit *edit, QWidget *owner) {
        auto *row = new QWidget(owner);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edit, 1);
        auto *button = new QToolButton(row);
        button->setText(QStringLiteral("..."));
        button->setObjectName(edit->objectName() + QStringLiteral("Button"));
        // The pointer is captured by value, so each button keeps working on its own field after
        // this helper has returned.
        connect(button, &QToolButton::clicked, this, [this, edit] { ChooseFont(edit); });
        h->addWidget(button);
        return row;
    };

    auto *wayBox = new QGroupBox(QStringLiteral("Wegelineal Einstellungen"), this);
    auto *wayForm = new QFormLayout(wayBox);
    edTitle = new QLineEdit(settings.Title, wayBox);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    wayForm->addRow(QStringLiteral("Titel"), edTitle);
    bedTitleFont = fontEdit("bedTitleFont", settings.TitleFontText, wayBox);
    // The member has to be assigned before this call, since the button captures the pointer it
    // holds at this moment.
    wayForm->addRow(QStringLiteral("Titel Schriftart"), fontRow(bedTitleFont, wayBox));
    lblWayStart = new QLabel(SetRulerNumber(route.WayStart()) + QLatin1Char(' ') + unit, wayBox);
    lblWayStart->setObjectName(QStringLiteral("lblWayStart"));
    wayForm->addRow(QStringLiteral("Weg Startpunkt"), lblWayStart);
    lblWayEnd = new QLabel(SetRulerNumber(route.WayEnd()) + QLatin1Char(' ') + unit, wayBox);
    lblWayEnd->setObjectName(QStringLiteral("lblWayEnd"));
    wayForm->addRow(QStringLiteral("Weg Endpunkt"), lblWayEnd);
    layout->addWidget(wayBox);

    auto *bothBox = new QGroupBox(QStringLiteral("Wege- und Zeitlineal Einstellungen"), this);
    auto *bothForm = new QFormLayout(bothBox);
    sedScaling = new QDoubleSpinBox(bothBox);
    sedScaling->setObjectName(QStringLiteral("sedScaling"));
    // Decimals and range are set before the value because a QDoubleSpinBox rounds and limits what
    // it is given. With its defaults of two decimals and a maximum of 99.99, a scale of 250 would
    // be cut to 99.99.
    sedScaling->setDecimals(3);
    sedScaling->setRange(0, 1e6);
    sedScaling->setSingleStep(0.1);
    sedScaling->setSuffix(QLatin1Char(' ') + unit);
    // The field starts with the scale the ruler is using, while Apply compares with the stored
    // setting; a difference between the two therefore counts as a change on OK.
    sedScaling->setValue(diagram.WayRuler().Scaling);
    bothForm->addRow(QStringLiteral("Skaleneinteilung"), sedScaling);
    sedLabelSteps = new QSpinBox(bothBox);
    sedLabelSteps->setObjectName(QStringLiteral("sedLabelSteps"));
    sedLabelSteps->setRange(TKX_TSCalendarHeader::kMinLabelSteps, TKX_TSCalendarHeader::kMaxLabelSteps);
    sedLabelSteps->setValue(settings.LabelSteps());
    bothForm->addRow(QStringLiteral("Skalenbeschriftung"), sedLabelSteps);
    bedLabelFont = fontEdit("bedLabelFont", settings.LabelFontText, bothBox);
    bothForm->addRow(QStringLiteral("Beschriftung Schriftart"), fontRow(bedLabelFont, bothBox));
    cedShowLines = new QCheckBox(QStringLiteral("Linien an beschriften Skalenpunkten anzeigen"), bothBox);
    cedShowLines->setObjectName(QStringLiteral("cedShowLines"));
    // One box stands for the lines of both rulers. It starts from PrintLines, and Apply writes its
    // state to PrintLines and TimePrintLines alike.
    cedShowLines->setChecked(settings.PrintLines);
    bothForm->addRow(cedShowLines);
    layout->addWidget(bothBox);

    auto *timeBox = new QGroupBox(QStringLiteral("Zeitlineal Einstellungen"), this);
    auto *timeForm = new QFormLayout(timeBox);
    bedTimeLabelFont = fontEdit("bedTimeLabelFont", settings.TimeLabelFontText, timeBox);
    timeForm->addRow(QStringLiteral("Beschriftung Schriftart"), fontRow(bedTimeLabelFont, timeBox));
    layout->addWidget(timeBox);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The dialog closes with 1 whether or not Apply found a change, so the code says only that OK
    // was pressed.
    connect(ok, &QPushButton::clicked, this, [this] {
        Apply();
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    layout->addWidget(buttons);
}

// Turns the field's text into a font, lets the user choose, and writes the choice back as text. If
// the font dialog is cancelled, the field keeps its old text.
void TfrmSetRuler::ChooseFont(QLineEdit *edit)
{
    TKX_Font font;
    TextToFont(font, edit->text());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font.ToQFont(), this, QStringLiteral("Schriftart"));
    // A QFont carries no colour, so the colour read from the old text is handed on; otherwise
    // choosing a new typeface would lose it.
    if (ok)
        edit->setText(FontToText(TKX_Font::FromQFont(chosen, font.Color)));
}

// Returns true only if settings were written. Pressing OK without a difference leaves the document
// alone and so adds no undo step.
bool TfrmSetRuler::Apply()
{
    TKX_TSCalendarHeader &settings = m_diagram.Document().TimeSpaceItems().Settings();
    // Both line settings are compared with the one box, so plans where they differ count as
    // changed and come out with equal values.
    const bool changed = settings.Title != edTitle->text() || settings.TitleFontText != bedTitleFont->text() ||
                         settings.LabelFontText != bedLabelFont->text() ||
                         settings.TimeLabelFontText != bedTimeLabelFont->text() ||
                         settings.Scaling() != sedScaling->value() || settings.LabelSteps() != sedLabelSteps->value() ||
                         settings.PrintLines != cedShowLines->isChecked() ||
                         settings.TimePrintLines != cedShowLines->isChecked();
    if (!changed)
        return false;
    // The settings go with the plan: one undo step.
    m_diagram.Document().DocumentChanged();
    // The document is told of the change before the first setting is overwritten; keep all writes
    // below that call so that they belong to the same step.
    settings.Title = edTitle->text();
    settings.TitleFontText = bedTitleFont->text();
    settings.LabelFontText = bedLabelFont->text();
    settings.TimeLabelFontText = bedTimeLabelFont->text();
    settings.SetScaling(sedScaling->value());
    settings.SetLabelSteps(sedLabelSteps->value());
    settings.PrintLines = cedShowLines->isChecked();
    settings.TimePrintLines = cedShowLines->isChecked();
    // Comes last, so that the diagram takes over the complete set of new values and not a mixture
    // of old and new.
    m_diagram.ApplyPlanSettings();
    return true;
}
