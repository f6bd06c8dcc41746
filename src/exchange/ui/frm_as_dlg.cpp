/*
 * Runs the dialog that searches a contractor database by region and craft and can hand the chosen
 * address to a bar of the plan. Open drives one whole session: it creates the dialog, fills in
 * user, region and craft, shows it, transfers the selected address and finally refreshes the
 * window. Inside the dialog the list of crafts, not the text field, is what a search uses, and
 * UpdateSearchButton ties the search button to that list, the region and the state of the library
 * interface. StartSearch fills the result tree in the interface's order, which
 * GetSelectedEnterprise needs to get from a row back to its address.
 */
#include "exchange/ui/frm_as_dlg.h"

#include "document/bars/bar_node.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/bars/address_list.h"
#include "document/plan/bar_document.h"
#include "exchange/as_interface.h"
#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/help_system.h"
#include "foundation/prompt.h"

#include <QAction>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QString kAsOrText = QStringLiteral("ODER Verknüpfung der Leistungswerte");
const QString kAsAndText = QStringLiteral("UND Verknüpfung der Leistungswerte");
const QString kAsDataText = QStringLiteral("Daten von AS GmbH");
const QString kAsStlbText = QStringLiteral("Daten von Stlb");

QLabel *AsLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// expression. It needs nothing but setObjectName, which is why it serves the menu's actions too.
template <class Widget>
Widget *AsNamed(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The interface is created before the form, because UpdateSearchButton asks it whether it is
// active. The form in turn is built before the interface is activated, since the outcome goes into
// its label and its message page.
TfrmASDlg::TfrmASDlg(const QString &libraryFile, QWidget *parent)
    : QDialog(parent), m_interface(std::make_unique<TAS_ASInterface>(libraryFile))
{
    setObjectName(QStringLiteral("frmASDlg"));
    setWindowTitle(QStringLiteral("Unternehmer Recherche"));
    BuildForm();
    // Search mode until the opener says otherwise: without a library there is nothing to take.
    SetDialogMode(dmSearch);
    // Activation can fail, and Active tells the outcome. On success the dialog starts with ODER
    // and the AS data, that is m_logic 0 and m_craftSchema 1. On failure the interface's messages
    // are shown and no option is chosen.
    m_interface->SetActive(true);
    if (m_interface->Active()) {
        m_lblDLLVersion->setText(m_interface->VersionText());
        ShowResultPage();
        ChooseLogic(false);
        ChooseSchema(true);
    } else {
        m_lblDLLVersion->setText(m_interface->VersionText());
        AddMessageLine(QStringLiteral("F E H L E R"));
        for (const QString &message : m_interface->Messages())
            AddMessageLine(message);
        ShowMessagePage();
    }
    // After a failed activation this keeps the search button disabled, whatever is typed later.
    UpdateSearchButton();
}

// The interface goes with the dialog; the library it bound stays loaded.
TfrmASDlg::~TfrmASDlg() = default;

// The connections come last, after all the widgets exist, because their handlers touch several
// widgets at once. The parents given here own the widgets, so nothing has to be deleted by hand.
void TfrmASDlg::BuildForm()
{
    auto *layout = new QVBoxLayout(this);

    // Title panel.
    auto *title = AsNamed(new QLabel(QStringLiteral("Unternehmer Recherche"), this), "lblTitle");
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    auto *subtitle = AsNamed(
        new QLabel(QStringLiteral(
                       "Recherche von Unternehmen im angegebenen PLZ Gebiet in der Datenbank AS LEISTUNG am BAU Online"),
                   this),
        "lblSubTitle");
    subtitle->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(subtitle);

    // Region.
    auto *region = AsNamed(new QGroupBox(QStringLiteral(" Regionale Einschränkung "), this), "gbRegion");
    auto *regionLayout = new QGridLayout(region);
    m_edLand = AsNamed(new QLineEdit(QStringLiteral("D"), region), "edLand");
    m_edPLZ = AsNamed(new QLineEdit(region), "edPLZ");
    m_edOrt = AsNamed(new QLineEdit(region), "edOrt");
    m_edLand->setMaximumWidth(50);
    m_edPLZ->setMaximumWidth(90);
    regionLayout->addWidget(AsLabel(QStringLiteral("Land"), m_edLand, region), 0, 0);
    regionLayout->addWidget(AsLabel(QStringLiteral("PLZ"), m_edPLZ, region), 0, 1);
    regionLayout->addWidget(AsLabel(QStringLiteral("Ort"), m_edOrt, region), 0, 2);
    regionLayout->addWidget(m_edLand, 1, 0);
    regionLayout->addWidget(m_edPLZ, 1, 1);
    regionLayout->addWidget(m_edOrt, 1, 2);
    regionLayout->setColumnStretch(2, 1);
    layout->addWidget(region);

    // Crafts.
    m_gbCrafts = AsNamed(new QGroupBox(QStringLiteral(" Gesuchte Leistungsbereiche "), this), "gbGewerke");
    auto *craftLayout = new QGridLayout(m_gbCrafts);
    m_edGewerk = AsNamed(new QLineEdit(m_gbCrafts), "edGewerk");
    m_imgOptions = AsNamed(new QToolButton(m_gbCrafts), "imgOptions");
    m_imgOptions->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_imgOptions->setAutoRaise(true);
    // Without this, a click on the options button would take the focus from the craft field, and
    // eventFilter would treat that as the craft being entered.
    m_imgOptions->setFocusPolicy(Qt::NoFocus);
    m_lbxGewerke = AsNamed(new QListWidget(m_gbCrafts), "lbxGewerke");
    m_lbxGewerke->setMaximumHeight(80);
    m_btnAddCraft = AsNamed(new QPushButton(QStringLiteral("Eintag hinzufügen"), m_gbCrafts), "btnAddGewerk");
    m_btnDeleteCraft = AsNamed(new QPushButton(QStringLiteral("Eintrag löschen"), m_gbCrafts), "btnDelGewerk");
    // Both buttons start disabled, as the field and the list are empty. Text in the field enables
    // the first one; the second follows the list, when the list gets the focus or an entry is
    // deleted.
    for (QPushButton *button : {m_btnAddCraft, m_btnDeleteCraft}) {
        // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in
        // a line edit would press it. The other buttons of the form are switched off for the same
        // reason.
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    craftLayout->addWidget(AsLabel(QStringLiteral("Leistungsbereich / Gewerk"), m_edGewerk, m_gbCrafts), 0, 0, 1, 2);
    craftLayout->addWidget(m_edGewerk, 1, 0);
    craftLayout->addWidget(m_imgOptions, 1, 1);
    craftLayout->addWidget(m_lbxGewerke, 2, 0, 2, 1);
    auto *craftButtons = new QVBoxLayout;
    craftButtons->addWidget(m_btnAddCraft);
    craftButtons->addWidget(m_btnDeleteCraft);
    craftButtons->addStretch();
    craftLayout->addLayout(craftButtons, 2, 1, 2, 1);
    layout->addWidget(m_gbCrafts);

    // The result and message pages.
    m_pages = AsNamed(new QStackedWidget(this), "pcPages");
    m_resultPage = AsNamed(new QWidget(m_pages), "tsErgebnis");
    auto *resultPageLayout = new QVBoxLayout(m_resultPage);
    resultPageLayout->setContentsMargins(0, 0, 0, 0);
    auto *results = AsNamed(new QGroupBox(QStringLiteral(" Suchergebnis "), m_resultPage), "gbErgebnis");
    auto *resultLayout = new QVBoxLayout(results);
    m_btnSearch = AsNamed(new QPushButton(QStringLiteral("Suche starten"), results), "btnSearch");
    m_btnSearch->setAutoDefault(false);
    m_lbxErgebnis = AsNamed(new QTreeWidget(results), "lbxErgebnis");
    m_lbxErgebnis->setColumnCount(2);
    m_lbxErgebnis->setHeaderHidden(true);
    m_lbxErgebnis->setRootIsDecorated(false);
    // The name column takes the spare width and the address column fits its text. The header
    // stretches its last section by its own flag, which has to be off for this division to hold.
    m_lbxErgebnis->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lbxErgebnis->header()->setStretchLastSection(false);
    m_lbxErgebnis->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_btnSearch);
    searchRow->addStretch();
    resultLayout->addLayout(searchRow);
    resultLayout->addWidget(m_lbxErgebnis);
    resultPageLayout->addWidget(results);
    m_messagePage = AsNamed(new QWidget(m_pages), "tsMeldungen");
    auto *messagePageLayout = new QVBoxLayout(m_messagePage);
    messagePageLayout->setContentsMargins(0, 0, 0, 0);
    auto *messages = AsNamed(new QGroupBox(QStringLiteral(" Meldungen "), m_messagePage), "gbMeldungen");
    auto *messageLayout = new QVBoxLayout(messages);
    m_memo = AsNamed(new QPlainTextEdit(messages), "memMeldungen");
    m_memo->setReadOnly(true);
    m_btnCloseMessages = AsNamed(new QPushButton(QStringLiteral("Meldungen schließen"), messages), "btnCloseMessages");
    m_btnCloseMessages->setAutoDefault(false);
    messageLayout->addWidget(m_memo);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(m_btnCloseMessages);
    messageLayout->addLayout(closeRow);
    messagePageLayout->addWidget(messages);
    m_pages->addWidget(m_resultPage);
    m_pages->addWidget(m_messagePage);
    layout->addWidget(m_pages, 1);

    // Version and buttons.
    auto *bottom = new QHBoxLayout;
    m_lblDLLVersion = AsNamed(new QLabel(this), "lblDLLVersion");
    m_btnCancel = AsNamed(new QPushButton(QStringLiteral("Abbrechen"), this), "btnCancel");
    m_btnOk = AsNamed(new QPushButton(QStringLiteral("&Ok"), this), "btnOk");
    m_btnCancel->setAutoDefault(false);
    m_btnOk->setAutoDefault(false);
    bottom->addWidget(m_lblDLLVersion, 1);
    bottom->addWidget(m_btnOk);
    bottom->addWidget(m_btnCancel);
    layout->addLayout(bottom);

    // The options menu: two pairs of entries that exclude each other.
    m_pmOptions = AsNamed(new QMenu(this), "pmOptions");
    m_miOr = AsNamed(m_pmOptions->addAction(kAsOrText), "miOder");
    m_miAnd = AsNamed(m_pmOptions->addAction(kAsAndText), "miUnd");
    m_pmOptions->addSeparator();
    m_miASData = AsNamed(m_pmOptions->addAction(kAsDataText), "miASGmbH");
    m_miStlb = AsNamed(m_pmOptions->addAction(kAsStlbText), "miStlb");
    for (QAction *entry : {m_miOr, m_miAnd, m_miASData, m_miStlb})
        entry->setCheckable(true);
    // Qt flips the mark of a checkable entry before it emits triggered, so a click on the entry
    // already chosen would leave its pair without a mark. The handlers set both marks again. They
    // can do so without calling themselves, because setChecked does not emit triggered.
    connect(m_miOr, &QAction::triggered, this, [this] { ChooseLogic(false); });
    connect(m_miAnd, &QAction::triggered, this, [this] { ChooseLogic(true); });
    connect(m_miASData, &QAction::triggered, this, [this] { ChooseSchema(true); });
    connect(m_miStlb, &QAction::triggered, this, [this] { ChooseSchema(false); });
    // With a single craft the button does nothing, since the menu is offered only for a list of
    // crafts.
    connect(m_imgOptions, &QToolButton::clicked, this, [this] {
        if (m_craftListMode == cmCraftList)
            m_pmOptions->popup(m_imgOptions->mapToGlobal(QPoint(0, m_imgOptions->height())));
    });

    // The region and the crafts decide whether a search can start.
    for (QLineEdit *edit : {m_edLand, m_edPLZ, m_edOrt}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmASDlg::UpdateSearchButton);
        connect(edit, &QLineEdit::editingFinished, this, &TfrmASDlg::UpdateSearchButton);
    }
    // In the one-craft mode the list holds the craft entered from this field. As soon as the text
    // changes, that entry no longer matches, so it is removed and the search stays blocked until
    // the craft is entered again.
    connect(m_edGewerk, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_btnAddCraft->setEnabled(!text.isEmpty());
        if (m_craftListMode == cmOneCraft) {
            m_lbxGewerke->clear();
            UpdateSearchButton();
        }
    });
    connect(m_btnAddCraft, &QPushButton::clicked, this, &TfrmASDlg::AddCraftFromField);
    connect(m_btnDeleteCraft, &QPushButton::clicked, this, &TfrmASDlg::DeleteCraft);
    // The filter handles Enter, Tab and loss of focus in the craft field, and the focus reaching
    // the list.
    m_edGewerk->installEventFilter(this);
    m_lbxGewerke->installEventFilter(this);

    connect(m_btnSearch, &QPushButton::clicked, this, &TfrmASDlg::StartSearch);
    connect(m_btnCloseMessages, &QPushButton::clicked, this, &TfrmASDlg::ShowResultPage);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 560);
}

// ---- modes ---------------------------------------------------------------------------------------

void TfrmASDlg::SetDialogMode(int mode)
{
    // Any value other than dmImport counts as search. Only the import mode shows the Ok button, so
    // only there can the user accept an address.
    m_mode = mode == dmImport ? dmImport : dmSearch;
    const bool import = m_mode == dmImport;
    m_btnOk->setVisible(import);
    m_btnCancel->setText(import ? QStringLiteral("Abbrechen") : QStringLiteral("Schließen"));
    setWindowTitle(import ? QStringLiteral("Unternehmer Import") : QStringLiteral("Unternehmer Recherche"));
}

// Any value other than cmOneCraft counts as the list mode. The list widget is only hidden in the
// one-craft mode: it still holds the craft, and Crafts and UpdateSearchButton keep reading it.
void TfrmASDlg::SetCraftListMode(int mode)
{
    m_craftListMode = mode == cmOneCraft ? cmOneCraft : cmCraftList;
    const bool list = m_craftListMode == cmCraftList;
    // The layout gives the form and the group the list's height back, or takes it.
    m_lbxGewerke->setVisible(list);
    m_btnAddCraft->setVisible(list);
    m_btnDeleteCraft->setVisible(list);
    // Before the dialog is shown, the size set at the end of BuildForm is left as it is.
    if (isVisible())
        adjustSize();
}

// ---- crafts --------------------------------------------------------------------------------------

QStringList TfrmASDlg::Crafts() const
{
    QStringList crafts;
    for (int i = 0; i < m_lbxGewerke->count(); ++i)
        crafts << m_lbxGewerke->item(i)->text();
    return crafts;
}

// In the one-craft mode setText already empties the list through textChanged, so the new craft
// replaces the old one. If the text equals the one in the field, no signal comes, and the
// duplicate test keeps the entry single.
void TfrmASDlg::SetCraft(const QString &text)
{
    m_edGewerk->setText(text);
    AddCraftFromField();
}

void TfrmASDlg::AddCraftFromField()
{
    const QString text = m_edGewerk->text();
    // Empty text and a craft already listed are not added; the comparison respects letter case. A
    // refused duplicate stays in the field for correction.
    if (!text.isEmpty() && !Crafts().contains(text)) {
        m_lbxGewerke->addItem(text);
        // The field is emptied only in the list mode. In the one-craft mode clearing it would fire
        // textChanged, whose handler would remove the entry just added.
        if (m_craftListMode == cmCraftList)
            m_edGewerk->clear();
        m_edGewerk->setFocus();
    }
    UpdateSearchButton();
}

void TfrmASDlg::DeleteCraft()
{
    const int row = m_lbxGewerke->currentRow();
    // A list can have a current row that is not selected, and such a row is not deleted.
    if (row < 0 || !m_lbxGewerke->currentItem() || !m_lbxGewerke->currentItem()->isSelected())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_lbxGewerke->takeItem(row);
    if (m_lbxGewerke->count() > 0)
        m_lbxGewerke->setCurrentRow(0);
    m_btnDeleteCraft->setEnabled(m_lbxGewerke->count() > 0);
    m_lbxGewerke->setFocus();
    UpdateSearchButton();
}

// Goes to the search button if a search can start, otherwise to the postal code as the likely
// missing entry. A disabled button could not take the focus.
void TfrmASDlg::FocusAfterCraft()
{
    ShowResultPage();
    if (m_btnSearch->isEnabled())
        m_btnSearch->setFocus(Qt::TabFocusReason);
    else
        m_edPLZ->setFocus(Qt::TabFocusReason);
}

// Clearing the list first makes the new text replace the single craft; in the list mode the text
// joins the others and the focus stays with the crafts.
void TfrmASDlg::CraftEntered()
{
    if (m_craftListMode == cmOneCraft)
        m_lbxGewerke->clear();
    AddCraftFromField();
    if (m_craftListMode == cmOneCraft)
        FocusAfterCraft();
}

// Returning true swallows a key; everything else passes on to QDialog, so normal editing and focus
// handling continue.
bool TfrmASDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edGewerk && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is swallowed even when the field is empty, so Enter in this field never reaches
        // the dialog's own handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CraftEntered();
            return true;
        }
        if (key == Qt::Key_Tab) {
            // Tab enters the text only in the one-craft mode. In the list mode it leaves the
            // field's text alone and jumps on if at least one craft is listed. With an empty list
            // the key is passed on and Tab moves the focus in the usual order.
            if (m_craftListMode == cmOneCraft) {
                m_lbxGewerke->clear();
                AddCraftFromField();
            }
            if (m_lbxGewerke->count() > 0) {
                FocusAfterCraft();
                return true;
            }
        }
    } else if (watched == m_edGewerk && event->type() == QEvent::FocusOut) {
        // Leaving the field for another control of the form; not when the window loses the focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Applies only while no craft is listed, so leaving the field does not add to a list that
        // already has entries. An opening popup does not count as leaving either.
        if (m_lbxGewerke->count() == 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            CraftEntered();
    } else if (watched == m_lbxGewerke && event->type() == QEvent::FocusIn) {
        m_btnDeleteCraft->setEnabled(m_lbxGewerke->count() > 0);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmASDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sets both marks so that exactly one of the pair is on, and keeps the number that Search
// receives: 1 for UND, 0 for ODER.
void TfrmASDlg::ChooseLogic(bool andLogic)
{
    m_miAnd->setChecked(andLogic);
    m_miOr->setChecked(!andLogic);
    m_logic = andLogic ? 1 : 0;
}

// Works like ChooseLogic for the source of the data, but the numbers are 1 for the AS data and 2
// for Stlb.
void TfrmASDlg::ChooseSchema(bool asData)
{
    m_miASData->setChecked(asData);
    m_miStlb->setChecked(!asData);
    m_craftSchema = asData ? 1 : 2;
}

// ---- region --------------------------------------------------------------------------------------

QString TfrmASDlg::Country() const
{
    return m_edLand->text();
}

QString TfrmASDlg::PostalCode() const
{
    return m_edPLZ->text();
}

QString TfrmASDlg::Town() const
{
    return m_edOrt->text();
}

// The form in which a plan keeps its search, for example "D;80331;München", and which
// SetLocationText takes apart again. The three texts are passed to one arg call, so a "%1" typed
// into a field is not replaced in turn.
QString TfrmASDlg::GetLocationText() const
{
    return QStringLiteral("%1;%2;%3").arg(Country(), PostalCode(), Town());
}

// Parts are assigned by position. "D;80331" gives two parts and clears the town; further parts are
// ignored. An empty text gives one empty part and clears all three fields, the country too, so
// Open does not call this without a saved search.
void TfrmASDlg::SetLocationText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    QLineEdit *fields[] = {m_edLand, m_edPLZ, m_edOrt};
    for (int i = 0; i < 3; ++i)
        fields[i]->setText(i < parts.size() ? parts[i] : QString());
    UpdateSearchButton();
}

// A search needs an active interface, at least one craft, a country, and a postal code or a town.
// "D" alone is not enough; "D" with "80331" is. Call this after every change to one of these
// inputs that sends no signal, as changes to the craft list do.
void TfrmASDlg::UpdateSearchButton()
{
    m_btnSearch->setEnabled(m_interface->Active() && m_lbxGewerke->count() > 0 && !Country().isEmpty() &&
                            (!PostalCode().isEmpty() || !Town().isEmpty()));
}

// ---- search --------------------------------------------------------------------------------------

void TfrmASDlg::AddMessageLine(const QString &text)
{
    m_memo->appendPlainText(QStringLiteral("%1  %2").arg(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), ClockNow()), text));
}

void TfrmASDlg::ShowResultPage()
{
    m_pages->setCurrentWidget(m_resultPage);
}

void TfrmASDlg::ShowMessagePage()
{
    m_pages->setCurrentWidget(m_messagePage);
}

void TfrmASDlg::StartSearch()
{
    // The button's state stands for all the conditions of a search, so they are not tested again
    // here.
    if (!m_btnSearch->isEnabled())
        return;
    m_lbxErgebnis->clear();
    ShowMessagePage();
    // Locked until the interface's messages have been written, so the page cannot be closed
    // halfway. The search button is locked as well, against a second start while Search runs.
    m_btnCloseMessages->setEnabled(false);
    m_memo->clear();
    AddMessageLine(QStringLiteral("Starte suche ..."));
    m_btnSearch->setEnabled(false);

    // Search leaves its outcome in the interface: the messages are read first, then the addresses
    // through Count and GetEnterprise.
    m_interface->Search(Country(), PostalCode(), Town(), Crafts(), m_logic, m_craftSchema);

    AddMessageLine(QStringLiteral("Suchergebnis"));
    for (const QString &message : m_interface->Messages())
        AddMessageLine(message);
    m_btnCloseMessages->setEnabled(true);

    // Each line: the name in the first column; country code, postal code and town in the second.
    for (int i = 0; i < m_interface->Count(); ++i) {
        // Row i of the tree must stay address i of the interface, because GetSelectedEnterprise
        // uses the row number as the index. Sorting the tree or skipping an address would break
        // that link.
        const TAS_EnterpriseAddress &e = *m_interface->GetEnterprise(i);
        new QTreeWidgetItem(m_lbxErgebnis,
                            {e.Name, QStringLiteral("%1 %2 %3").arg(e.CountryCode, e.PostalCode, e.City)});
    }
    // Works out the state anew instead of simply enabling the button that was locked above.
    UpdateSearchButton();
    // With no hit the message page stays open, so that the user sees what the interface reported.
    // With hits the first one is selected, and in the import mode the focus on Ok lets it be taken
    // at once.
    if (m_lbxErgebnis->topLevelItemCount() > 0) {
        ShowResultPage();
        m_lbxErgebnis->setCurrentItem(m_lbxErgebnis->topLevelItem(0));
        if (m_btnOk->isVisible())
            m_btnOk->setFocus();
    }
}

// Null when nothing is selected, as after a search without hits. Otherwise the address comes from
// the interface, which ends with the dialog, so it must be used before that.
const TAS_EnterpriseAddress *TfrmASDlg::GetSelectedEnterprise() const
{
    QTreeWidgetItem *item = m_lbxErgebnis->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return m_interface->GetEnterprise(m_lbxErgebnis->indexOfTopLevelItem(item));
}

// Country and craft are often filled in beforehand, so typing starts at the postal code.
void TfrmASDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_edPLZ->setFocus();
}

// ---- opening from the main window ----------------------------------------------------------------

void TfrmASDlg::Open(const Start &start, QWidget *parent)
{
    TKX_BarDocument *document = start.Document;
    // The popup's bar, when it still stands in the plan.
    TKX_BarNode *bar = document ? ASLiveBar(*document, start.Bar) : nullptr;
    {
        // The inner block ends the dialog and its interface before the window is refreshed at the
        // end. The transfer has to stay inside it, since it uses an address from that interface.
        TfrmASDlg dialog(start.LibraryFile, parent);
        // Without a working library these steps are skipped, but the dialog is still shown: it
        // then displays the error messages in search mode, without an Ok button.
        if (dialog.Interface().Active()) {
            // Has to come before SetCraft, because the mode decides whether the craft stays in the
            // field after it is added.
            dialog.SetCraftListMode(cmOneCraft);
            dialog.SetDialogMode(start.DialogMode);
            // A reference, so the assignments below reach the interface directly. They are made
            // before exec and are therefore in place for the first search.
            TAS_InitData &init = dialog.Interface().InitData();
            init.szCoopKey = start.PartnerKey;
            init.szProgramNameAndVersion = QStringLiteral("korvina3");
            init.iOnlineOffline = 0;
            init.iTestMode = 0;
            FillASUserIdentification(init.User, start.UserAddress);
            // The system's country only fills the gap when the user's address names none.
            if (init.User.szCountryCode.isEmpty())
                init.User.szCountryCode = start.SystemCountry;
            // A plan that was never searched keeps the form's own country.
            if (document && !document->AddressList().SearchString.isEmpty())
                dialog.SetLocationText(document->AddressList().SearchString);
            if (bar) {
                const QString craft = bar->GetValueTextByLink(kASCraftLink, true);
                if (!craft.isEmpty())
                    dialog.SetCraft(craft);
            }
        }
        if (dialog.exec() == QDialog::Accepted && document) {
            bool transferred = false;
            // An exception during the transfer or the redraw of the bar's cells counts as a failed
            // transfer, so it ends in the message below and does not leave this method.
            try {
                // Kept in a local variable because the transfer receives a pointer to it. Outside
                // the import mode the pointer is null and no location is handed over.
                const QString location = dialog.GetLocationText();
                transferred = TransferEnterpriseToBar(*document, bar, dialog.GetSelectedEnterprise(),
                                                      dialog.DialogMode() == dmImport ? &location : nullptr);
                if (bar)
                    document->Chart().Table().UpdateBarCells(bar);
            } catch (...) {
                transferred = false;
            }
            if (!transferred)
                CurrentPrompt().Tell(
                    pkInformation,
                    QStringLiteral("Fehler bei der Adressübertragung! Adresse wurde möglicherweise nicht übernommen."));
        }
    }
    // Runs after a cancelled dialog and after a failed transfer too, since part of an address may
    // already have been written.
    if (document && start.RefreshWindow)
        start.RefreshWindow();
}
