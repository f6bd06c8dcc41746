// The "Zeit-Wege" page of the bar properties dialog: the way, the performance and the look of the
// focused bar's time-space item.
#include "shell/ui/frm_bar_props.h"

#include "document/bars/bar_node.h"
#include "document/commands/time_space_edit_commands.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_def.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "shell/ui/frm_settings_pickers.h"
#include "views/ui/bar_calendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

using bar_dialog_parts::TKX_KeptTimeSpaceItem;
using plan_commands::TKX_TimeSpaceField;

TfrmEigenschaften::~TfrmEigenschaften() = default;

namespace {

// Compared with the profile's type to decide whether the page stays in the dialog. The plan type
// is a second, separate test, made wherever the time-space items themselves are touched.
const QString kTsTimeSpaceProfile = QStringLiteral("PT_TIMESPACE");

// Makes the spin box shared by the four way and performance fields: three decimals, German number
// format, steps of 0.1. The wide range from 0 is a start value; BuildTimeSpacePage narrows it for
// the three way fields once the plan's route is known, while the performance field keeps it.
QDoubleSpinBox *TsWayEdit(QWidget *page, const char *name)
{
    auto *edit = new QDoubleSpinBox(page);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(3);
    edit->setSingleStep(0.1);
    edit->setRange(0, INT_MAX);
    edit->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // With tracking on, typing 125 would report 1, 12 and 125, and each would run as an edit of
    // the live plan.
    edit->setKeyboardTracking(false);
    return edit;
}

} // namespace

// Builds and connects all the controls before it decides whether the page stays. The member
// pointers are therefore valid in plans without the page too, and ShowTimeSpace can run there
// without testing them.
void TfrmEigenschaften::BuildTimeSpacePage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *parts = new QTabWidget(page);
    parts->setObjectName(QStringLiteral("pcTimeSpace"));
    layout->addWidget(parts);
    auto *target = new QWidget(parts);
    target->setObjectName(QStringLiteral("tsSollTimeSpace"));
    parts->addTab(target, QStringLiteral("Soll Zeit-Wege Daten"));
    auto *actual = new QWidget(parts);
    actual->setObjectName(QStringLiteral("tsIstTimeSpace"));
    parts->addTab(actual, QStringLiteral("Ist Zeit-Wege Daten"));

    auto *form = new QFormLayout(target);
    sedWayStart = TsWayEdit(target, "sedWayStart");
    sedWayEnd = TsWayEdit(target, "sedWayEnd");
    sedWay = TsWayEdit(target, "sedWay");
    sedTimeFactor = TsWayEdit(target, "sedTimeFactor");
    lblMeasurement = new QLabel(target);
    lblMeasurement->setObjectName(QStringLiteral("lblMeasurement"));
    lblTimeFactor = new QLabel(target);
    lblTimeFactor->setObjectName(QStringLiteral("lblTimeFactor"));
    // Puts an editor and its unit label in one form row, the editor taking the spare width. With a
    // null unit the row holds the editor alone, and a button can be added to it afterwards.
    auto withUnit = [](QWidget *edit, QLabel *unit) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        if (unit)
            row->addWidget(unit);
        return row;
    };
    form->addRow(QStringLiteral("Strecke Startpunkt"), sedWayStart);
    form->addRow(QStringLiteral("Strecke Endpunkt"), sedWayEnd);
    form->addRow(QStringLiteral("Strecke Distanz"), withUnit(sedWay, lblMeasurement));
    form->addRow(QStringLiteral("Leistungsansatz"), withUnit(sedTimeFactor, lblTimeFactor));

    pedTSShape = new QComboBox(target);
    pedTSShape->setObjectName(QStringLiteral("pedTSShape"));
    // The position of an entry is the shape value itself: the index goes to the item unchanged and
    // comes back through Shape(). Inserting or reordering entries would change what existing plans
    // show.
    pedTSShape->addItems({QStringLiteral("Linie"), QStringLiteral("Rechteck (Vollsperrung)"),
                          QStringLiteral("Polygon (mit zunehmender Sperrung)"),
                          QStringLiteral("Polygon (mit abnehmender Sperrung)")});
    form->addRow(QStringLiteral("Darstellungsart"), pedTSShape);
    iedPenStyle = new QComboBox(target);
    iedPenStyle->setObjectName(QStringLiteral("iedPenStyle"));
    FillPenStyleItems(iedPenStyle);
    form->addRow(QStringLiteral("Linien Typ"), iedPenStyle);
    sedPenWidth = new QSpinBox(target);
    sedPenWidth->setObjectName(QStringLiteral("sedPenWidth"));
    sedPenWidth->setRange(1, 10);
    sedPenWidth->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Linien Stärke"), sedPenWidth);

    // Returns the line edit and hands the button back through the reference parameter. Neither is
    // in a layout yet; the caller adds both to the form row.
    const auto buttonEdit = [target](const char *name, const char *buttonName, QToolButton *&button) {
        auto *edit = new QLineEdit(target);
        edit->setObjectName(QLatin1String(name));
        button = new QToolButton(target);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(QStringLiteral("..."));
        return edit;
    };
    bedText = buttonEdit("bedText", "bedTextButton", bedTextButton);
    bedText->setToolTip(QStringLiteral("Beschriftung des Zeit-Wege Objektes, laden Sie den Text aus dem Vorgangsfeld "
                                       "durch einen Klick auf die Pfeiltaste."));
    bedTextButton->setArrowType(Qt::DownArrow);
    form->addRow(QStringLiteral("Beschriftungstext"), withUnit(bedText, nullptr));
    // The row just added is the last one, so its field item is the layout made by withUnit. This
    // has to run before the next addRow, or the button would land in another row.
    qobject_cast<QHBoxLayout *>(form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole)->layout())
        ->addWidget(bedTextButton);
    bedFontStr = buttonEdit("bedFontStr", "bedFontStrButton", bedFontStrButton);
    // The font text is changed through the button only, so what is stored here comes from
    // FontToText and not from free typing.
    bedFontStr->setReadOnly(true);
    form->addRow(QStringLiteral("Schriftart Beschriftungstext"), withUnit(bedFontStr, nullptr));
    qobject_cast<QHBoxLayout *>(form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole)->layout())
        ->addWidget(bedFontStrButton);
    cedTextVisible = new QCheckBox(QStringLiteral("Beschriftung sichtbar"), target);
    cedTextVisible->setObjectName(QStringLiteral("cedTextVisible"));
    form->addRow(QString(), cedTextVisible);

    // Way values are applied when their field is left (or its arrows are used), like the other
    // fields of the dialog.
    const std::pair<QDoubleSpinBox *, TKX_TimeSpaceField> numbers[] = {
        {sedWayStart, TKX_TimeSpaceField::WayStart},
        {sedWayEnd, TKX_TimeSpaceField::WayEnd},
        {sedWay, TKX_TimeSpaceField::WayLength},
        {sedTimeFactor, TKX_TimeSpaceField::Performance},
    };
    // The pair is copied into plain variables because a lambda cannot capture structured bindings
    // before C++20.
    for (const auto &[edit, field] : numbers) {
        QDoubleSpinBox *numberEdit = edit;
        const int key = int(field);
        connect(numberEdit, &QDoubleSpinBox::valueChanged, this,
                [this, numberEdit, key] { ApplyTimeSpace(key, numberEdit->value()); });
    }
    // activated reports only a choice made by the user, so ShowTimeSpace can set the index without
    // causing an edit. The spin boxes and the check box also signal when code sets them, and for
    // those ApplyTimeSpace relies on m_loading.
    connect(pedTSShape, &QComboBox::activated, this,
            [this](int index) { ApplyTimeSpace(int(TKX_TimeSpaceField::Shape), index); });
    connect(iedPenStyle, &QComboBox::activated, this,
            [this](int index) { ApplyTimeSpace(int(TKX_TimeSpaceField::PenStyle), index); });
    connect(sedPenWidth, &QSpinBox::valueChanged, this,
            [this](int width) { ApplyTimeSpace(int(TKX_TimeSpaceField::PenWidth), width); });
    connect(bedText, &QLineEdit::editingFinished, this,
            [this] { ApplyTimeSpace(int(TKX_TimeSpaceField::Text), bedText->text()); });
    connect(bedTextButton, &QToolButton::clicked, this, [this] {
        if (const TKX_TimeSpaceItem *item = CurrentTimeSpaceItem()) {
            // Setting the text in code does not emit editingFinished, so the value has to be
            // applied explicitly on the next line.
            bedText->setText(item->GetBarText());
            ApplyTimeSpace(int(TKX_TimeSpaceField::Text), bedText->text());
        }
    });
    connect(bedFontStrButton, &QToolButton::clicked, this, [this] {
        const TKX_TimeSpaceItem *item = CurrentTimeSpaceItem();
        // The same conditions as in ApplyTimeSpace, tested here already so that the user is not
        // asked for a font that would then be dropped.
        if (!item || m_loading || ReadOnly())
            return;
        TKX_Font font;
        // The chooser starts from the item's present font. If it is cancelled, or no AskFont is
        // set, the item stays untouched.
        TextToFont(font, item->FontText());
        if (AskFont && AskFont(font))
            ApplyTimeSpace(int(TKX_TimeSpaceField::FontText), FontToText(font));
    });
    connect(cedTextVisible, &QCheckBox::toggled, this,
            [this](bool on) { ApplyTimeSpace(int(TKX_TimeSpaceField::TextVisible), on); });

    // The page is there in time-space plans only; their bars all get their items first.
    if (m_document.Profile().ProfilType() != kTsTimeSpaceProfile) {
        // removeTab takes the page out of the tabs but does not delete it, hence the hide. From
        // then on indexOf gives -1 for it, which CurrentTimeSpaceItem takes as a sign that there
        // is no item to edit.
        pcEigenschaften->removeTab(pcEigenschaften->indexOf(page));
        page->hide();
        return;
    }
    // Cancel gives every item back with the plan's copy (a change of one bar can move others,
    // its successors, and their items with them).
    if (m_document.GetPlanType() == kTimeSpacePlanType)
        m_document.TimeSpaceItems().AddMissingBarItems();
    // The ends lie on the plan's route, the length within its length.
    const TKX_TimeSpaceList &list = m_document.TimeSpaceItems();
    const TKX_TimeSpaceItem *project = list.ProjectItem();
    // Without a project item, or with a route whose end is not beyond its start, the fields keep
    // their wide range. For a route from 10 to 25 both ends accept 10 to 25. The signals are
    // already connected, so a field lifted from 0 to 10 does call ApplyTimeSpace, which ignores it
    // while no bar is focused.
    if (project && project->WayEnd() > project->WayStart()) {
        for (QDoubleSpinBox *end : {sedWayStart, sedWayEnd})
            end->setRange(project->WayStart(), project->WayEnd());
        sedWay->setRange(0, project->Way());
    }
}

// Looks the item up afresh on each call instead of keeping a pointer, so a change of the focused
// bar needs no extra bookkeeping here.
TKX_TimeSpaceItem *TfrmEigenschaften::CurrentTimeSpaceItem() const
{
    if (!m_bar || pcEigenschaften->indexOf(tsTimeSpace) < 0 || m_document.GetPlanType() != kTimeSpacePlanType)
        return nullptr;
    return m_document.TimeSpaceItems().ItemOfBar(m_bar);
}

// Copies the current item into the controls, or empties and disables them when there is none.
// Setting the controls emits the same signals as user input; m_loading keeps those from being
// written back to the plan.
void TfrmEigenschaften::ShowTimeSpace()
{
    // The earlier value is put back at the end instead of false, so a call made during a larger
    // load does not lift that load's guard too soon.
    const bool wasLoading = m_loading;
    m_loading = true;
    TKX_TimeSpaceItem *item = CurrentTimeSpaceItem();
    const bool writable = item && !ReadOnly();
    for (QWidget *editor : std::initializer_list<QWidget *>{sedWayStart, sedWayEnd, sedWay, sedTimeFactor, pedTSShape,
                                                             iedPenStyle, sedPenWidth, bedText, bedTextButton,
                                                             bedFontStrButton, cedTextVisible})
        editor->setEnabled(writable);
    if (item) {
        sedWayStart->setValue(item->WayStart());
        sedWayEnd->setValue(item->WayEnd());
        sedWay->setValue(item->Way());
        sedTimeFactor->setValue(item->Performance());
        const QString unit = item->GetMeasurementText();
        lblMeasurement->setText(unit);
        lblTimeFactor->setText(QStringLiteral("%1 / Tag").arg(unit));
        FillPenStyleItems(iedPenStyle, m_bar->Color, 1);
        // Only the low seven bits select the entry: 0x82 gives 2. The clamp shows the last entry
        // for a number beyond the list, and it needs the list filled first because it uses its
        // count.
        iedPenStyle->setCurrentIndex(std::clamp(item->PenStyle & 0x7F, 0, iedPenStyle->count() - 1));
        pedTSShape->setCurrentIndex(std::clamp(item->Shape(), 0, pedTSShape->count() - 1));
        sedPenWidth->setValue(item->PenWidth);
        bedText->setText(item->Text());
        bedFontStr->setText(item->FontText());
        cedTextVisible->setChecked(item->TextVisible());
    } else {
        // The minimum is used instead of 0 because the range of the two end fields may begin at
        // the start of the route.
        for (QDoubleSpinBox *edit : {sedWayStart, sedWayEnd, sedWay, sedTimeFactor})
            edit->setValue(edit->minimum());
        lblMeasurement->clear();
        lblTimeFactor->clear();
        bedText->clear();
        bedFontStr->clear();
    }
    m_loading = wasLoading;
}

// The common way into the plan for the controls of this page; field is a TKX_TimeSpaceField passed
// as int. Calls made while the controls are being filled, without an item or on a read-only plan
// are dropped.
void TfrmEigenschaften::ApplyTimeSpace(int field, const QVariant &value)
{
    TKX_TimeSpaceItem *item = CurrentTimeSpaceItem();
    if (m_loading || !item || ReadOnly())
        return;
    // Has to be taken before Apply, since the edit works directly on the live item.
    const TKX_KeptTimeSpaceItem before(*item);
    const auto key = TKX_TimeSpaceField(field);
    if (!Apply([this, item, key, value] { return plan_commands::SetTimeSpaceValue(m_document, *item, key, value); })) {
        // The item goes back first; ShowTimeSpace would otherwise read the refused value into the
        // fields again.
        before.PutBack();
        ShowTimeSpace();
    }
    // Told after a refusal as well as after a success. The pointer is null when no diagram is
    // attached to the list.
    if (TKX_TimeSpaceView *diagram = m_document.TimeSpaceItems().Diagram)
        diagram->TimeSpaceItemsChanged();
}
