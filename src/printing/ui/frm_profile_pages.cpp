// The profile page and the column page of the profile editor.
#include "printing/ui/frm_profile_parts.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/profil_bar_text.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_list.h"
#include "document/profiles/profil_types.h"
#include "foundation/control_helpers.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The position field counts the other way: its up arrow moves the column towards the front.
class ProfilePositionSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    // Arrow buttons, arrow keys and the mouse wheel all arrive here, so turning the sign covers
    // all three; a typed number or setValue does not pass through and keeps its meaning. From
    // position 3 one step up calls stepBy(1), which becomes -1 and gives 2.
    void stepBy(int steps) override { QSpinBox::stepBy(-steps); }
};

// Alignment codes in the order of the entries of m_alignment, so the picked index can be used
// directly as subscript: entry 1, the outline variant, stores 64. ProfileAlignmentIndex holds the
// reverse mapping; the combo entries, this table and that switch have to change together.
const int kProfileAlignmentCodes[] = {1, 64, 2, 4};

// Turns a stored alignment code back into the entry of m_alignment, the inverse of
// kProfileAlignmentCodes. Code 1 and any code without an entry show as entry 0, flush left;
// showing it that way does not change the column, because only a pick by the user writes a code.
int ProfileAlignmentIndex(int code)
{
    switch (code) {
    case 64:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

QWidget *ProfileInfoPanel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // A label normally leaves its background to the parent; without this the Window colour set
    // below would not be painted.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, LightBtnFaceColor(palette.color(QPalette::Button)));
    label->setPalette(palette);
    label->setMargin(6);
    return label;
}

} // namespace

// Creates the widgets of the profile page and wires them, but leaves them empty: the values come
// from FillProfilePage each time a profile is shown. The page is returned without a parent, so the
// caller has to place it in a container that takes ownership.
QWidget *TfrmProfile::BuildProfilePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgProfile"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ProfileInfoPanel(page, QStringLiteral("Ein Profil legt die Spalten der Vorgangstabelle und die "
                                                            "Druckformulare fest, mit denen Pläne arbeiten.")));
    auto *form = new QFormLayout;
    m_standard = NamedWithHint(new QCheckBox(QStringLiteral("&Standardprofil"), page), "chkStandard",
                              QStringLiteral("Neue Pläne verwenden das Standardprofil. Es kann immer nur ein Profil "
                                             "das Standardprofil sein."));
    form->addRow(m_standard);
    m_version = NamedWithHint(new QLabel(page), "lblVersion", QStringLiteral("Die Version der Profildatei."));
    form->addRow(QStringLiteral("Version"), m_version);
    m_type = NamedWithHint(new QComboBox(page), "cbProfilTyp",
                          QStringLiteral("Die Art der Pläne, für die das Profil gedacht ist."));
    const QStringList types = ProfilTypeNames();
    // The caption is only for display; the type name itself travels as item data and is what the
    // handler below stores in the profile. The order matters too, since FillProfilePage selects
    // the entry by the index the profile reports.
    for (const QString &type : types)
        m_type->addItem(QIcon(QPixmap::fromImage(ProfilTypeIcon(type))), GetProfilTypeCaption(type), type);
    form->addRow(QStringLiteral("Profil&typ"), m_type);
    m_profileName = NamedWithHint(new QLineEdit(page), "edtProfilName",
                                 QStringLiteral("Der Name des Profils, unter dem es bei neuen Plänen zur Wahl steht. "
                                                "Zwei Profile können nicht denselben Namen haben."));
    form->addRow(QStringLiteral("Bezeichnung"), m_profileName);
    m_fileName = NamedWithHint(new QLabel(page), "lblDateiname", QStringLiteral("Die Datei, in der das Profil steht."));
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Dateiname"), m_fileName);
    m_fileDate = NamedWithHint(new QLabel(page), "lblDateiDatum",
                              QStringLiteral("Wann die Profildatei zuletzt gespeichert wurde."));
    form->addRow(QStringLiteral("Datum und Uhrzeit der letzten Änderung"), m_fileDate);
    layout->addLayout(form);
    layout->addStretch();

    // This signal also fires when code changes the index, so m_filling keeps FillProfilePage from
    // writing the type back. An index of -1 means that nothing is selected and has no type to
    // store.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && m_profil && index >= 0)
            m_profil->SetProfilType(m_type->itemData(index).toString());
    });
    // Two steps for one name: textEdited passes each keystroke to the profile, editingFinished
    // checks the finished name for duplicates and either accepts it into the tree or takes it
    // back.
    connect(m_profileName, &QLineEdit::textEdited, this, &TfrmProfile::ProfileNameEdited);
    connect(m_profileName, &QLineEdit::editingFinished, this, &TfrmProfile::ProfileNameValidated);
    connect(m_standard, &QCheckBox::clicked, this, &TfrmProfile::StandardClicked);
    return page;
}

// Creates the two tabs of the column page and connects their widgets. Simple attributes go
// straight to the current column through onField; position, bar text and hint have methods of
// their own, because a change there also affects other columns or other widgets.
QWidget *TfrmProfile::BuildFieldPage()
{
    m_fieldTabs = new QTabWidget;
    m_fieldTabs->setObjectName(QStringLiteral("pgField"));
    auto *attributes = new QWidget;
    auto *layout = new QVBoxLayout(attributes);
    layout->addWidget(ProfileInfoPanel(attributes, QStringLiteral("Ein Feld ist eine Spalte der Vorgangstabelle. "
                                                                  "Hier legen Sie fest, was die Spalte aufnimmt und "
                                                                  "wie sie angezeigt und gedruckt wird.")));
    auto *form = new QFormLayout;
    m_fieldName = NamedWithHint(new QLineEdit(attributes), "edtFeldname",
                               QStringLiteral("Die Spaltenüberschrift in der Vorgangstabelle und im Ausdruck."));
    form->addRow(QStringLiteral("Feld&name"), m_fieldName);
    m_position = NamedWithHint(new ProfilePositionSpin(attributes), "spnPosition",
                              QStringLiteral("Die Stelle der Spalte in der Tabelle, von 0 an gezählt. Der Pfeil nach "
                                             "oben rückt die Spalte nach vorn."));
    form->addRow(QStringLiteral("Position"), m_position);
    m_dataType = NamedWithHint(new QComboBox(attributes), "cbDatentyp",
                              QStringLiteral("Welche Art von Werten die Spalte aufnimmt."));
    // The index of an entry is itself the data type code that SetDataType receives, so entries
    // must not be reordered, and a new one needs the upper bound of 6 in FillFieldPage raised.
    m_dataType->addItems({QStringLiteral("Text"), QStringLiteral("numerisch Ganzzahl"), QStringLiteral("numerisch"),
                          QStringLiteral("Datum"), QStringLiteral("Grafik"), QStringLiteral("Zeit"),
                          QStringLiteral("formatierter Text")});
    form->addRow(QStringLiteral("Datentyp"), m_dataType);
    m_alignment = NamedWithHint(new QComboBox(attributes), "cbAusrichtung",
                               QStringLiteral("Wie die Werte in der Zelle stehen. \"linksbündig Gliederung\" rückt "
                                              "untergeordnete Vorgänge ein."));
    m_alignment->addItems({QStringLiteral("linksbündig"), QStringLiteral("linksbündig Gliederung"),
                           QStringLiteral("rechtsbündig"), QStringLiteral("zentriert")});
    form->addRow(QStringLiteral("Ausrichtung"), m_alignment);
    m_length = NamedWithHint(new QSpinBox(attributes), "spnFeldlaenge",
                            QStringLiteral("Wie viele Zeichen ein Wert haben darf; danach richtet sich auch die "
                                           "Breite der Spalte."));
    m_length->setRange(0, 9999);
    form->addRow(QStringLiteral("Feldlänge"), m_length);
    m_decimals = NamedWithHint(new QSpinBox(attributes), "spnNachkomma",
                              QStringLiteral("Die Stellen nach dem Komma, mit denen eine Zahl angezeigt wird."));
    m_decimals->setRange(0, 15);
    form->addRow(QStringLiteral("Nachkomma"), m_decimals);
    m_link = NamedWithHint(new QComboBox(attributes), "cbBalkenLink",
                          QStringLiteral("Mit welchem Wert des Balkens die Spalte verbunden ist. Spalten für Termine "
                                         "und Dauer sind Systemfelder und können nicht gelöscht werden."));
    // The index picked here is stored unchanged as the link code, so the captions have to come in
    // the order of those codes.
    m_link->addItems(LinkKindCaptions());
    m_link->setMaxVisibleItems(20);
    form->addRow(QStringLiteral("Datenverknüpfung mit Balken"), m_link);
    m_barText = NamedWithHint(new QComboBox(attributes), "cbBalkentext",
                             QStringLiteral("Wo der Wert der Spalte an jedem Balken als Text erscheint. Jede Stelle "
                                            "kann nur eine Spalte zeigen."));
    // Six entries, 0 to 5, with the index equal to the bar text position. BarTextPicked treats 0
    // as no position and clears the field name for it.
    for (int p = 0; p <= 5; ++p)
        m_barText->addItem(TKX_ProfilBarText::PositionCaption(p));
    form->addRow(QStringLiteral("Balkentext"), m_barText);
    m_visible = NamedWithHint(new QCheckBox(QStringLiteral("sichtbar"), attributes), "chkSichtbar",
                             QStringLiteral("Ob die Spalte in der Vorgangstabelle gezeigt wird."));
    m_readOnly = NamedWithHint(new QCheckBox(QStringLiteral("nur lesen"), attributes), "chkNurLesen",
                              QStringLiteral("Werte dieser Spalte können in der Tabelle nicht geändert werden."));
    m_merge = NamedWithHint(new QCheckBox(QStringLiteral("kombinierte Zelle"), attributes), "chkKombiniert",
                           QStringLiteral("Gleiche Werte untereinander stehender Zeilen werden zu einer Zelle "
                                          "zusammengefasst."));
    m_autoSize = NamedWithHint(new QCheckBox(QStringLiteral("autom. Größenanpassung beim Laden"), attributes),
                              "chkAutoSize", QString());
    // The box is not offered to the user, yet it stays filled and connected like the others, so
    // code that toggles it still reaches the column.
    m_autoSize->hide();
    form->addRow(m_visible);
    form->addRow(m_readOnly);
    form->addRow(m_merge);
    form->addRow(m_autoSize);
    m_intName = NamedWithHint(new QLabel(attributes), "lblInternerName",
                             QStringLiteral("Unter diesem Namen speichert der Plan die Werte der Spalte."));
    form->addRow(QStringLiteral("Interner Feldname"), m_intName);
    layout->addLayout(form);
    layout->addStretch();
    m_fieldTabs->addTab(attributes, QStringLiteral("Feldattribute"));

    auto *hint = new QWidget;
    auto *hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(ProfileInfoPanel(hint, QStringLiteral("Der Hinweis eines Balkens zeigt die Werte von bis zu "
                                                                "vier Spalten, wenn der Mauszeiger auf dem Balken "
                                                                "ruht.")));
    m_hint = NamedWithHint(new QCheckBox(QStringLiteral("das Feld im Hinweistext anzeigen"), hint), "chkHinweis",
                          QStringLiteral("Der Wert der Spalte erscheint im Hinweis des Balkens."));
    m_hintName = NamedWithHint(new QCheckBox(QStringLiteral("Feldname in Hinweis anzeigen"), hint), "chkHinweisName",
                              QStringLiteral("Vor den Wert wird der Name der Spalte gesetzt."));
    m_hintPos = NamedWithHint(new QSpinBox(hint), "spnHinweisPos",
                             QStringLiteral("In welcher Zeile des Hinweises der Wert steht."));
    // Only 0 is possible until the number of hint columns is known; FillProfilePage and HintTicked
    // raise the maximum. 0 stands for a column that is not in the hint, real places count from 1.
    m_hintPos->setRange(0, 0);
    auto *hintForm = new QFormLayout;
    hintForm->addRow(m_hint);
    hintForm->addRow(m_hintName);
    hintForm->addRow(QStringLiteral("Anzeige des Feldes an Position"), m_hintPos);
    hintLayout->addLayout(hintForm);
    m_hintPreview = NamedWithHint(new QLabel(hint), "lblHinweisVorschau",
                                 QStringLiteral("So sieht der Hinweis eines Balkens aus."));
    // Needed for the pale yellow Window colour set below to be painted behind the text.
    m_hintPreview->setAutoFillBackground(true);
    QPalette tip = m_hintPreview->palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    m_hintPreview->setPalette(tip);
    m_hintPreview->setMinimumHeight(80);
    m_hintPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintLayout->addWidget(m_hintPreview);
    hintLayout->addStretch();
    m_fieldTabs->addTab(hint, QStringLiteral("Hinweistext"));

    // Wraps a setter into a slot that does nothing while a page is being filled or no column is
    // selected. m_field is read when the signal arrives, not when it is connected, so one
    // connection serves whichever column is current. The setter is captured by copy because the
    // slot outlives this method, and the generic value parameter lets the same wrapper take text,
    // numbers and flags.
    auto onField = [this](auto &&apply) {
        return [this, apply](auto value) {
            if (!m_filling && m_field)
                apply(*m_field, value);
        };
    };
    // Besides the column itself, the current tree node and the page title show the name and follow
    // each keystroke. This relies on the current node being the one of m_field.
    connect(m_fieldName, &QLineEdit::textEdited, this, onField([this](TKX_ProfilField &field, const QString &text) {
                field.SetName(text);
                if (QTreeWidgetItem *item = m_tree->currentItem())
                    item->setText(0, text);
                m_title->setText(text);
            }));
    connect(m_dataType, &QComboBox::activated, this,
            onField([](TKX_ProfilField &field, int index) { field.SetDataType(index); }));
    // activated fires only for a choice by the user, so the index is a real entry and fits the
    // table: picking entry 3, centred, stores code 4.
    connect(m_alignment, &QComboBox::activated, this,
            onField([](TKX_ProfilField &field, int index) { field.SetAlignment(kProfileAlignmentCodes[index]); }));
    connect(m_length, &QSpinBox::valueChanged, this, onField([](TKX_ProfilField &field, int v) { field.SetLength(v); }));
    connect(m_decimals, &QSpinBox::valueChanged, this,
            onField([](TKX_ProfilField &field, int v) { field.SetDecimals(v); }));
    connect(m_link, &QComboBox::activated, this, onField([this](TKX_ProfilField &field, int v) {
                field.SetLink(v);
                // The link text column is never shown in the table: it cannot be made visible.
                const bool linkInfo = v == lkLinkInfo;
                // Unticking happens while m_filling is off, so the toggled signal runs on and
                // stores the column as not visible. FillFieldPage unticks the same box under
                // m_filling and therefore leaves the stored flag alone.
                if (linkInfo)
                    m_visible->setChecked(false);
                m_visible->setEnabled(!linkInfo);
            }));
    connect(m_visible, &QCheckBox::toggled, this, onField([](TKX_ProfilField &field, bool v) { field.SetVisible(v); }));
    connect(m_readOnly, &QCheckBox::toggled, this,
            onField([](TKX_ProfilField &field, bool v) { field.SetReadOnly(v); }));
    connect(m_merge, &QCheckBox::toggled, this, onField([](TKX_ProfilField &field, bool v) { field.SetMergeCol(v); }));
    connect(m_autoSize, &QCheckBox::toggled, this,
            onField([](TKX_ProfilField &field, bool v) { field.SetAutoSize(v); }));
    connect(m_position, &QSpinBox::valueChanged, this, &TfrmProfile::PositionEdited);
    connect(m_barText, &QComboBox::activated, this, &TfrmProfile::BarTextPicked);
    connect(m_hint, &QCheckBox::clicked, this, &TfrmProfile::HintTicked);
    connect(m_hintPos, &QSpinBox::valueChanged, this, &TfrmProfile::HintPositionEdited);
    connect(m_hintName, &QCheckBox::toggled, this, onField([this](TKX_ProfilField &field, bool v) {
                field.SetUseNameInCapt(v);
                ShowHintPreview();
            }));
    return m_fieldTabs;
}

// Copies the current profile into the widgets of the profile page. It also sets the maximum of the
// hint position on the column page, so it has to run before FillFieldPage, which shows 0 for any
// place above that maximum.
void TfrmProfile::FillProfilePage()
{
    if (!m_profil)
        return;
    // The setters below emit change signals; while this flag is set the handlers ignore them, so
    // that showing a profile does not count as editing it.
    m_filling = true;
    m_standard->setChecked(m_profil->Active());
    m_version->setText(m_profil->Version());
    m_type->setCurrentIndex(m_profil->GetProfilTypeIndex());
    m_profileName->setText(m_profil->ProfilName());
    m_fileName->setText(m_profil->FileName().isEmpty() ? QString()
                                                       : ExpandPathMacros(m_profil->GetFullFileName()));
    // A date of 0 means that no time is known; converting it would show a meaningless day instead.
    if (m_profil->FileDate() == 0) {
        m_fileDate->setText(QStringLiteral("<unbekannt>"));
    } else {
        const QDateTime stamp = DateTimeToQDateTime(m_profil->FileDate());
        m_fileDate->setText(stamp.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                            stamp.toString(QStringLiteral("HH:mm:ss")));
    }
    // As many places as there are columns in the hint: with three of them the field accepts 0 to
    // 3.
    m_hintPos->setMaximum(int(m_profil->CaptionList().size()));
    // The list is built anew for each profile because the third form type is offered only to
    // time-distance profiles.
    m_formType->clear();
    m_formType->addItems({QStringLiteral("Balkenplan"), QStringLiteral("nur Vorgangstabelle")});
    if (m_profil->ProfilType() == QLatin1String(kPtTimeSpace))
        m_formType->addItem(QStringLiteral("Zeit-Wege Diagramm"));
    m_filling = false;
    ShowHintPreview();
}

// Copies the current column into both tabs under m_filling, so that none of the setters writes
// back. Values outside a combo's range are clamped for display only; the column keeps what it has
// stored.
void TfrmProfile::FillFieldPage()
{
    if (!m_field)
        return;
    m_filling = true;
    m_fieldName->setText(m_field->Name());
    // The range must come before the value, otherwise the spin box would cut the position to the
    // range of the profile shown before. With 8 columns it is 0 to 7; an empty profile gives 0 to
    // 0 instead of a negative maximum.
    m_position->setRange(0, std::max(0, m_profil->Count() - 1));
    m_position->setValue(m_field->Position());
    // Seven entries, 0 to 6: a stored type of 9 would show as entry 6.
    m_dataType->setCurrentIndex(qBound(0, m_field->DataType(), 6));
    m_alignment->setCurrentIndex(ProfileAlignmentIndex(m_field->Alignment()));
    m_length->setValue(m_field->Length());
    m_decimals->setValue(m_field->Decimals());
    m_link->setCurrentIndex(qBound(0, m_field->Link(), 42));
    const bool linkInfo = m_field->Link() == lkLinkInfo;
    // A link text column shows as not visible whatever its flag says, and the disabled box keeps
    // the user from ticking it.
    m_visible->setChecked(m_field->Visible() && !linkInfo);
    m_visible->setEnabled(!linkInfo);
    m_readOnly->setChecked(m_field->ReadOnly());
    m_merge->setChecked(m_field->MergeCol());
    m_autoSize->setChecked(m_field->AutoSize());
    m_intName->setText(m_field->IntName());
    m_barText->setCurrentIndex(m_field->BarText().PositionIndex());
    m_hint->setChecked(m_field->Caption());
    m_hintName->setChecked(m_field->UseNameInCapt());
    m_hintName->setEnabled(m_field->Caption());
    m_hintPos->setEnabled(m_field->Caption());
    // The hint list counts from 0, the field from 1: index 2 is shown as place 3. A column outside
    // the hint, or a place above the current maximum, shows 0.
    const int place = m_field->GetIndexInCapt() + 1;
    m_hintPos->setValue(m_field->Caption() && place <= m_hintPos->maximum() ? place : 0);
    m_filling = false;
    ShowHintPreview();
}

// Stores the name unchecked while it is typed. The tree node is deliberately left alone here: its
// text is the last accepted name, which ProfileNameValidated compares with and returns to.
void TfrmProfile::ProfileNameEdited(const QString &name)
{
    if (m_filling || !m_profil)
        return;
    m_profil->SetProfilName(name);
}

// Runs when the name field loses the focus or Enter is pressed. A new name is compared with the
// top level nodes of the tree; a free one goes to the node and the title, a taken one is replaced
// by the node's old text in both the field and the profile.
void TfrmProfile::ProfileNameValidated()
{
    if (m_loading || m_filling || !m_profil)
        return;
    QTreeWidgetItem *own = ProfileNode(CurrentProfileIndex());
    const QString name = m_profileName->text();
    if (own && own->text(0) == name)
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        // Case makes no difference: with a profile "Standard" in the tree, another cannot become
        // "STANDARD".
        if (SameNameIgnoringCase(m_tree->topLevelItem(i)->text(0), name)) {
            CurrentPrompt().Tell(pkError,
                                 QStringLiteral("Profilname existiert bereits! Bitte geben Sie einen anderen Namen ein."));
            // The focus may have been lost by moving to another page, so the profile page is
            // brought back first; a hidden field could not take the focus.
            m_pages->setCurrentWidget(m_profilePage);
            const QString old = own ? own->text(0) : QString();
            m_profileName->setText(old);
            m_profil->SetProfilName(old);
            m_profileName->setFocus();
            return;
        }
    }
    if (own)
        own->setText(0, name);
    m_title->setText(name);
}

// Makes the current profile the only standard. It is connected to clicked, which setChecked does
// not emit, so putting the tick back does not call this method again.
void TfrmProfile::StandardClicked(bool checked)
{
    if (!m_profil)
        return;
    if (!checked) {
        // The standard is changed by ticking another profile, never by unticking this one.
        m_standard->setChecked(true);
        return;
    }
    // Keeps hold of the ticked profile itself, because one with an empty file name cannot be
    // recorded through SetActiveFile below.
    m_tickedStandardProfile = m_profil;
    for (int i = 0; i < m_profiles->Count(); ++i)
        m_profiles->GetProfil(i)->SetActive(m_profiles->GetProfil(i) == m_profil);
    if (!m_profil->FileName().isEmpty())
        m_profiles->SetActiveFile(m_profil->FileName());
    MarkStandardNodes();
}

// Moves the column, then rebuilds the tree from the new order. A value equal to the stored
// position is ignored, which spares a rebuild when nothing would move.
void TfrmProfile::PositionEdited(int value)
{
    if (m_filling || !m_field || value == m_field->Position())
        return;
    m_field->SetPosition(qBound(0, value, m_profil->Count() - 1));
    // The column nodes follow the new order; the moved column stays selected.
    LoadTree(CurrentProfileIndex(), nkField, m_profil->IndexOf(m_field));
    NodeSelected();
    // Gives the focus back after the rebuild, so that the next arrow key moves the same column on.
    m_position->setFocus();
}

// Gives the column a bar text position, which only one column may hold. Position 0 releases it and
// needs no search for another holder. If the user keeps the existing link, the method leaves
// before anything is stored.
void TfrmProfile::BarTextPicked(int position)
{
    if (m_filling || !m_field || !m_profil)
        return;
    // The entry's internal name decides which column holds the position; the column pointer of the
    // entry serves only when no column has that name.
    TKX_ProfilField *holder = nullptr;
    if (position > 0)
        for (TKX_ProfilBarText *text : m_profil->BarTexts())
            if (text->Position() == position && text->Column() != m_field)
                holder = m_profil->FindByIntName(text->FieldName()) ? m_profil->FindByIntName(text->FieldName())
                                                                    : text->Column();
    if (holder) {
        const QString question = QStringLiteral("Die Balkentext Position <%1> ist bereits mit dem Feld <%2> verbunden! "
                                                "Möchten Sie diese Verbindung lösen?")
                                     .arg(TKX_ProfilBarText::PositionCaption(position), holder->Name());
        // The preset answer is No, and any answer other than Yes puts the combo back to the stored
        // position.
        if (CurrentPrompt().Ask(pkWarning, question, pbYes | pbNo, prNo) != prYes) {
            m_filling = true;
            m_barText->setCurrentIndex(m_field->BarText().PositionIndex());
            m_filling = false;
            return;
        }
        // The old holder loses both name and position before the new one gets them, so the
        // position is never held twice when the bar texts are rebuilt below.
        holder->BarText().SetFieldName(QString());
        holder->BarText().SetPosition(0);
    }
    m_field->BarText().SetPosition(position);
    m_field->BarText().SetFieldName(position > 0 ? m_field->IntName() : QString());
    // Comes after both columns are updated, since the search above reads this list the next time a
    // position is picked.
    m_profil->RebuildBarTexts();
    m_profil->Changed();
}

// Adds the column to the bar hint or takes it out. When four columns are already there, the tick
// is removed again and the profile stays as it was.
void TfrmProfile::HintTicked(bool checked)
{
    if (m_filling || !m_field || !m_profil)
        return;
    if (checked && m_profil->CaptionList().size() >= 4) {
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Die maximale Anzahl von 4 Hinweistexten ist bereits "
                                                           "erreicht! Sie können keinen weiteren Hinweistext "
                                                           "hinzufügen."));
        m_hint->setChecked(false);
        return;
    }
    // Must come first: the list size and the column's index read below depend on it.
    m_field->SetCaption(checked);
    m_filling = true;
    m_hintName->setEnabled(checked);
    m_hintPos->setEnabled(checked);
    // Maximum before value, or the new place would be cut off: the last of three columns has index
    // 2 and needs place 3, which a maximum of 2 would not admit.
    m_hintPos->setMaximum(int(m_profil->CaptionList().size()));
    m_hintPos->setValue(checked ? m_field->GetIndexInCapt() + 1 : 0);
    m_filling = false;
    if (checked)
        m_hintPos->setFocus();
    ShowHintPreview();
}

// Moves the column within the hint; place 2 on screen is index 1 in the list.
void TfrmProfile::HintPositionEdited(int value)
{
    if (m_filling || !m_field || !m_field->Caption())
        return;
    if (value == 0) {
        // 0 is reserved for columns outside the hint. Setting 1 emits valueChanged again, and that
        // nested call stores index 0 and refreshes the preview, so nothing is left to do here.
        m_hintPos->setValue(1);
        return;
    }
    m_field->SetIndexInCapt(value - 1);
    ShowHintPreview();
}

// Draws the hint with column names in braces in place of values, at most four lines, the current
// column in bold. Callers run it after changing the hint list, a name option or the selection.
void TfrmProfile::ShowHintPreview()
{
    if (!m_profil)
        return;
    QStringList lines;
    const auto &captions = m_profil->CaptionList();
    for (size_t i = 0; i < captions.size() && i < 4; ++i) {
        const TKX_ProfilField *column = captions[i];
        // Both %1 are replaced by the one argument, so a column "Dauer" gives "Dauer: {Dauer}"
        // with its name and "{Dauer}" without. The name is escaped because the label receives
        // markup, and a character such as < must not start a tag.
        QString line = column->UseNameInCapt() ? QStringLiteral("%1: {%1}").arg(column->Name().toHtmlEscaped())
                                               : QStringLiteral("{%1}").arg(column->Name().toHtmlEscaped());
        if (column == m_field)
            line = QStringLiteral("<b>") + line + QStringLiteral("</b>");
        lines << line;
    }
    m_hintPreview->setText(lines.join(QStringLiteral("<br>")));
}
