/*
 * Builds and runs the dialog in which profiles, with their fields and print forms, are edited. The
 * constructor makes the widgets, and LoadProfiles then reads the folder and fills the tree. Tree
 * items carry a kind and a list index, from which NodeSelected finds the profile, field or form
 * and fills the page on the right. Commands change the profile list first, rebuild the whole tree
 * with LoadTree, which keeps NodeSelected quiet while it runs, and then call NodeSelected
 * themselves. Changes stay in the dialog's own list until SaveChanges writes them, and closing
 * without saving drops them.
 */
#include "printing/ui/frm_profile_parts.h"

#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_list.h"
#include "document/profiles/profil_types.h"
#include "foundation/help_system.h"
#include "foundation/prompt.h"
#include "printing/ui/rtf_label.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/font.h"

namespace
{

// Data roles on column 0 of a tree item: its NodeKind, and its position in the list it comes from
// (profiles, fields or forms). Caption nodes store -1. The positions go stale when a list changes,
// which is why adding and deleting end in LoadTree.
constexpr int kProfileKindRole = Qt::UserRole;
constexpr int kProfileIndexRole = Qt::UserRole + 1;

// Shown in the help panel when neither the control under the mouse nor a parent of it below the
// dialog has a status tip. The umlaut makes it UTF-8, so it is read with fromUtf8.
const char *const kProfileNoHint =
    "Bewegen Sie den Mauszeiger auf ein Eingabefeld oder ein Objekt um den dazugehörenden Hilfetext anzuzeigen!";

// The explanations of the two caption nodes, written as RTF as the program stores formatted text.
const char *const kProfileFieldsInfo =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}"
    "\\f0\\fs20\\b Felder des Profils\\b0\\par\\par "
    "Die Felder eines Profils beschreiben die Spalten der Vorgangstabelle eines Plans: welche Art von "
    "Werten sie aufnehmen (Text, Zahl, Datum, Zeit, formatierter Text), wie lang die Eingaben sein "
    "d\\'fcrfen, wie sie ausgerichtet werden und mit welchen Daten des Balkens sie verkn\\'fcpft sind. "
    "Die Reihenfolge der Spalten folgt der Feldposition.\\par\\par "
    "\\cf2\\b Achtung:\\b0  Eine \\'c4nderung am Profil wirkt sich auf alle Pl\\'e4ne aus, die mit diesem "
    "Profil erstellt wurden, auch auf bestehende. Soll nur ein Projekt andere Spalten erhalten, legen Sie "
    "daf\\'fcr eine Kopie des Profils an und \\'e4ndern Sie die Kopie.\\cf1\\par}";
// Umlauts are written as RTF escapes such as \'e4, which keeps the literal plain ASCII; BuildFrame
// can therefore convert it with fromLatin1. A new umlaut has to be escaped in the same way.
const char *const kProfileFormsInfo =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}"
    "\\f0\\fs20\\b Formulare des Profils\\b0\\par\\par "
    "Ein Formular bestimmt, wie der Ausdruck eines Plans aussieht. Beim Drucken w\\'e4hlen Sie eines der "
    "Formulare des Profils aus. Es legt die R\\'e4nder und die Ausrichtung des Blattes fest, die Kopf- "
    "und Fu\\'dfzeilen, den Adressblock, die Logos und den Platz der Legende. Ein Profil kann beliebig "
    "viele Formulare enthalten.\\par\\par "
    "\\cf2\\b Tipp:\\b0  \\'c4ndern Sie besser eine Kopie eines Formulars als das Formular selbst; so bleibt "
    "das bew\\'e4hrte Formular erhalten.\\cf1\\par}";

// The placeholder name for new and copied profiles and forms; number 3 gives "<Unbenannt 3>". The
// callers search for a number that is still free.
QString ProfileUnnamed(int number)
{
    return QStringLiteral("<Unbenannt %1>").arg(number);
}

// The image number of a node kind (the profile's picture is its type's).
int ProfileNodeImageOf(int kind)
{
    // The results index m_nodeImages, and SetNodeImage adds 5 for the selected look: a field node
    // uses 3, or 8 while selected. Profile nodes get -1, so callers must test for that before
    // indexing.
    switch (kind) {
    case TfrmProfile::nkFldCap:
        return 0;
    case TfrmProfile::nkFrmCap:
        return 1;
    case TfrmProfile::nkForm:
        return 2;
    case TfrmProfile::nkField:
        return 3;
    default:
        return -1;
    }
}

int ProfileHelpOfFormTab(int tab)
{
    // One context per tab of the form page, in tab order: tab 0 gives 38100 and tab 6 gives 38160.
    // An index outside the table, such as the -1 of a tab widget without a current tab, falls back
    // to the general 38000. A tab that is added or moved needs its entry here.
    static const int contexts[] = {38100, 38110, 38120, 38130, 38140, 38150, 38160};
    return tab >= 0 && tab < 7 ? contexts[tab] : 38000;
}

} // namespace

// A replaceable function, so the font question can be answered without the modal dialog. It
// returns false and leaves the font untouched on cancel. A QFont carries no colour, so the colour
// of the old font is handed on to the new one.
std::function<bool(QWidget *, TKX_Font &)> TfrmProfile::AskFont = [](QWidget *parent, TKX_Font &font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font.ToQFont(), parent);
    if (ok)
        font = TKX_Font::FromQFont(chosen, font.Color);
    return ok;
};

// Replaceable like AskFont and with the same contract. QColorDialog reports a cancel as an invalid
// colour, which must not reach the caller's value.
std::function<bool(QWidget *, QColor &)> TfrmProfile::AskColor = [](QWidget *parent, QColor &color) {
    const QColor chosen = QColorDialog::getColor(color, parent);
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
};

// Builds an empty dialog; the profiles come with LoadProfiles. The argument is moved into m_setup,
// so the body has to read m_setup and not setup. The event filter goes on the application, after
// BuildFrame has made the help label that eventFilter writes to.
TfrmProfile::TfrmProfile(TKX_ProfileEditorSetup setup, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup)), m_profiles(std::make_unique<TKX_ProfilList>())
{
    setObjectName(QStringLiteral("frmProfile"));
    setWindowTitle(QStringLiteral("Profile"));
    m_profiles->SetFolder(m_setup.SysDataFolder);
    BuildFrame();
    qApp->installEventFilter(this);
}

// Taking the filter off first keeps application events from reaching eventFilter while the
// dialog's members and child widgets are being destroyed.
TfrmProfile::~TfrmProfile()
{
    qApp->removeEventFilter(this);
}

// Looks the action up by the object name BuildFrame gave it and returns null for an unknown name.
// The callers here use the result unchecked, so a renamed action has to be renamed in
// LoadProfiles, UpdateCommands and DeleteNode too.
QAction *TfrmProfile::Action(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name));
}

QWidget *TfrmProfile::Page() const
{
    return m_pages->currentWidget();
}

void TfrmProfile::BuildFrame()
{
    DrawImages();
    auto *layout = new QVBoxLayout(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setObjectName(QStringLiteral("tbProfile"));
    // The name passed in does double duty: Action() finds the action by it, and the loop below
    // passes it to CommandImage to get the icon.
    auto action = [this](const char *name, const char *caption) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction *acNew = action("acNew", "&Neu");
    QAction *acNewProfil = action("acNewProfil", "Neues &Profil");
    QAction *acNewField = action("acNewField", "Neues &Feld");
    QAction *acNewFormular = action("acNewFormular", "Neues F&ormular");
    QAction *acCopy = action("acCopy", "&Kopieren");
    QAction *acDelete = action("acDelete", "&Löschen");
    for (QAction *a : {acNew, acNewProfil, acCopy, acDelete})
        a->setIcon(CommandImage(a->objectName().toLatin1().constData()));
    acNewField->setIcon(NodeImage(3));
    acNewFormular->setIcon(NodeImage(2));
    auto *newMenu = new QMenu(this);
    newMenu->addActions({acNewProfil, acNewField, acNewFormular});
    auto *newButton = new QToolButton(this);
    newButton->setObjectName(QStringLiteral("tbtNew"));
    newButton->setDefaultAction(acNew);
    newButton->setMenu(newMenu);
    // A click on the button itself runs its default action acNew, which makes a profile; the arrow
    // beside it opens the menu with the three kinds of new entry.
    newButton->setPopupMode(QToolButton::MenuButtonPopup);
    newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addWidget(newButton);
    m_toolBar->addAction(acCopy);
    m_toolBar->addAction(acDelete);
    connect(acNew, &QAction::triggered, this, &TfrmProfile::NewProfile);
    connect(acNewProfil, &QAction::triggered, this, &TfrmProfile::NewProfile);
    connect(acNewField, &QAction::triggered, this, &TfrmProfile::NewField);
    connect(acNewFormular, &QAction::triggered, this, &TfrmProfile::NewFormular);
    connect(acCopy, &QAction::triggered, this, &TfrmProfile::CopyNode);
    connect(acDelete, &QAction::triggered, this, &TfrmProfile::DeleteNode);
    layout->addWidget(m_toolBar);

    auto *splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("dbtlProfile"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setStatusTip(QStringLiteral("Die Profile mit ihren Feldern und Formularen. Wählen Sie einen Eintrag, "
                                        "um ihn rechts zu bearbeiten; die rechte Maustaste bietet Neu, Kopieren "
                                        "und Löschen an."));
    // NodeSelected returns at once while LoadTree is running, so during a rebuild this handler
    // changes pictures and no pages. Whoever calls LoadTree has to call NodeSelected afterwards.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // The selected node shows its picture of a selected node, also while the tree is built.
        SetNodeImage(m_imageSelected, false);
        SetNodeImage(current, true);
        m_imageSelected = current;
        NodeSelected();
    });
    // The actions are captured by value because the lambda outlives this method's local pointers.
    // The menu is a local that exec() keeps alive until it closes; the actions belong to the
    // dialog and stay.
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this, acNewProfil, acNewField, acNewFormular,
                                                                      acCopy, acDelete](const QPoint &at) {
        QMenu menu(this);
        menu.addActions({acNewProfil, acNewField, acNewFormular});
        menu.addSeparator();
        menu.addActions({acCopy, acDelete});
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *titlePanel = new QWidget(right);
    titlePanel->setAutoFillBackground(true);
    titlePanel->setBackgroundRole(QPalette::Base);
    auto *titleLayout = new QVBoxLayout(titlePanel);
    m_title = new QLabel(titlePanel);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_title->setFont(bold);
    m_subTitle = new QLabel(titlePanel);
    m_subTitle->setObjectName(QStringLiteral("lblSubTitle"));
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_subTitle);
    rightLayout->addWidget(titlePanel);

    m_pages = new QStackedWidget(right);
    m_profilePage = BuildProfilePage();
    m_fieldPage = BuildFieldPage();
    m_formPage = BuildFormPage();
    m_fieldsInfo = BuildInfoPage(QString::fromLatin1(kProfileFieldsInfo), "pgFieldsInfo");
    m_formsInfo = BuildInfoPage(QString::fromLatin1(kProfileFormsInfo), "pgFormsInfo");
    // The stack takes ownership of the pages, among them the info pages that BuildInfoPage creates
    // without a parent. NodeSelected and HelpContext go by the page pointers, so the order here
    // does not matter to them.
    for (QWidget *page : {m_profilePage, m_fieldPage, m_formPage, m_fieldsInfo, m_formsInfo})
        m_pages->addWidget(page);
    rightLayout->addWidget(m_pages, 1);

    m_help = new QLabel(right);
    m_help->setObjectName(QStringLiteral("lblHelp"));
    m_help->setWordWrap(true);
    m_help->setMinimumHeight(44);
    m_help->setMargin(6);
    m_help->setAutoFillBackground(true);
    QPalette tip = m_help->palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    m_help->setPalette(tip);
    m_help->setText(QString::fromUtf8(kProfileNoHint));
    rightLayout->addWidget(m_help);
    // Index 1 is the right-hand side: it takes the extra width when the window grows, while the
    // tree keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 620});
    layout->addWidget(splitter, 1);

    m_saving = new QLabel(QStringLiteral("Änderungen werden gespeichert ..."), this);
    m_saving->setObjectName(QStringLiteral("lblSaving"));
    m_saving->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saving);
    buttons->addStretch();
    auto button = [this, buttons](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Enter in an input field would press one
        // of them, possibly saving and closing the dialog. This switches that off.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *ok = button("btnOk", "&Ok");
    QPushButton *cancel = button("btnCancel", "Abbrechen");
    QPushButton *apply = button("btnApply", "Übernehmen");
    QPushButton *help = button("btnHelp", "&Hilfe");
    // Ok closes the dialog whatever SaveChanges returns, so with a read-only folder it closes
    // after the message about missing rights. "Übernehmen" saves in the same way and leaves the
    // dialog open.
    connect(ok, &QPushButton::clicked, this, [this] {
        SaveChanges();
        accept();
    });
    // Goes through the overridden reject(), which asks before it drops changes.
    connect(cancel, &QPushButton::clicked, this, &TfrmProfile::reject);
    connect(apply, &QPushButton::clicked, this, [this] { SaveChanges(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { ShowHelpContext(HelpContext()); });
    layout->addLayout(buttons);
    resize(900, 640);
}

// Makes a page that shows one RTF text. The page has no parent here; it must be added to m_pages,
// which then owns it.
QWidget *TfrmProfile::BuildInfoPage(const QString &rtf, const char *name)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    auto *label = new TRTFLabel(page);
    label->setObjectName(QStringLiteral("rtf") + QString::fromLatin1(name));
    label->SetRichText(rtf);
    label->SetTransparent(false);
    label->SetColor(Qt::white);
    layout->addWidget(label);
    return page;
}

// ---- the tree -------------------------------------------------------------------------------

void TfrmProfile::LoadProfiles()
{
    // Paired with the restoreOverrideCursor at the end. Override cursors stack, so a return added
    // in between would leave the wait cursor showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_standardFile = m_setup.StandardFile;
    if (m_setup.Progress)
        m_setup.Progress(QStringLiteral("Profile werden gesucht ..."), 15, 100);
    m_profiles->SetActiveFile(m_standardFile);
    // Binding to a plan needs both the flag and a file name. If the name is empty the flag is
    // cleared too, because UpdateCommands looks at the flag alone and would go on refusing to
    // delete profiles.
    const bool bound = m_setup.PlanBound && !m_setup.PlanProfileFile.isEmpty();
    if (bound)
        m_profiles->SetSingleFile(m_setup.PlanProfileFile);
    else
        m_setup.PlanBound = false;
    // Editing is off when just the forms are shown or when the folder is read-only. UpdateCommands
    // repeats this test and narrows it further for deleting, so the two must be changed together.
    const bool editable = !m_setup.FormsOnly && !m_setup.SysDataReadOnly;
    for (const char *name : {"acNew", "acCopy", "acDelete"})
        Action(name)->setEnabled(editable);
    m_profiles->LoadFolder();
    // Set again now that the profiles are loaded and before LoadTree, whose MarkStandardNodes
    // reads Active() of the profiles to make the standard one bold.
    m_profiles->SetActiveFile(m_standardFile);
    LoadTree();
    m_tree->collapseAll();

    // The node to start on is, for a bound plan, the form asked for by name, or without such a
    // name the plan's own profile with its captions opened. Without a plan it is the standard
    // profile. When the search finds nothing, the first profile in the tree is taken.
    QTreeWidgetItem *first = nullptr;
    if (!m_setup.PreselectForm.isEmpty() && bound) {
        m_tree->expandAll();
        for (int p = 0; p < m_profiles->Count() && !first; ++p) {
            const TKX_FormularList &forms = m_profiles->GetProfil(p)->Formulars();
            for (int f = 0; f < forms.Count() && !first; ++f)
                if (SameNameIgnoringCase(forms.GetFormular(f)->FormName(), m_setup.PreselectForm))
                    first = FindChildNode(FindChildNode(ProfileNode(p), nkFrmCap, -1), nkForm, f);
        }
    } else if (bound) {
        for (int p = 0; p < m_profiles->Count() && !first; ++p)
            if (m_profiles->GetProfil(p)->FileName().compare(m_setup.PlanProfileFile, Qt::CaseInsensitive) == 0)
                first = ProfileNode(p);
        if (first) {
            first->setExpanded(true);
            for (int i = 0; i < first->childCount(); ++i)
                first->child(i)->setExpanded(true);
        }
    } else if (m_profiles->ActiveIndex() >= 0) {
        first = ProfileNode(m_profiles->ActiveIndex());
    }
    if (!first)
        first = m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
    if (first) {
        m_tree->setCurrentItem(first);
        m_tree->scrollToItem(first, QAbstractItemView::PositionAtTop);
    }
    // Needed even after setCurrentItem. LoadTree has already made the first profile current with
    // NodeSelected suppressed; if that is also the node wanted here, the tree sends no change
    // signal and the page would stay unfilled.
    NodeSelected();
    m_fieldTabs->setCurrentIndex(0);
    QApplication::restoreOverrideCursor();
}

// Rebuilds the whole tree from m_profiles and makes the given node current, opening its parents.
// If selectProfile is negative or the node does not exist, the first profile is selected. It never
// fills the pages: m_loading holds NodeSelected back, so callers follow up with a call of their
// own.
void TfrmProfile::LoadTree(int selectProfile, NodeKind kind, int index)
{
    m_loading = true;
    m_tree->setUpdatesEnabled(false);
    // clear() deletes the items. The selection handler would otherwise use this pointer to change
    // the picture of an item that is gone.
    m_imageSelected = nullptr;
    m_tree->clear();
    auto node = [this](QTreeWidgetItem *item, const QString &caption, NodeKind kind, int index) {
        item->setText(0, caption);
        item->setData(0, kProfileKindRole, int(kind));
        item->setData(0, kProfileIndexRole, index);
        // A profile has no number in m_nodeImages: its -1, cast to size_t, would be a huge index.
        // Its icon is set separately from the profile itself.
        if (kind != nkProfile)
            item->setIcon(0, m_nodeImages[size_t(ProfileNodeImageOf(kind))]);
        return item;
    };
    // The main window's status bar counts the profiles while their nodes are made.
    const int count = m_profiles->Count();
    if (m_setup.Progress)
        m_setup.Progress(QStringLiteral("Profile werden geladen ..."), 0, count);
    for (int p = 0; p < m_profiles->Count(); ++p) {
        TKX_ProfilDef *profil = m_profiles->GetProfil(p);
        auto *top = node(new QTreeWidgetItem(m_tree), profil->ProfilName(), nkProfile, p);
        top->setIcon(0, QIcon(QPixmap::fromImage(profil->Icon())));
        // With FormsOnly there is no "Felder" node at all. Code that looks for nkFldCap must
        // therefore cope with null, as NewField does.
        if (!m_setup.FormsOnly) {
            auto *fields = node(new QTreeWidgetItem(top), QStringLiteral("Felder"), nkFldCap, -1);
            for (int c = 0; c < profil->Count(); ++c)
                node(new QTreeWidgetItem(fields), profil->GetField(c)->Name(), nkField, c);
        }
        auto *forms = node(new QTreeWidgetItem(top), QStringLiteral("Formulare"), nkFrmCap, -1);
        for (int f = 0; f < profil->Formulars().Count(); ++f)
            node(new QTreeWidgetItem(forms), profil->Formulars().GetFormular(f)->FormName(), nkForm, f);
        if (m_setup.Progress)
            m_setup.Progress(QStringLiteral("Profile werden geladen ..."), p + 1, count);
    }
    MarkStandardNodes();
    m_tree->setUpdatesEnabled(true);
    QTreeWidgetItem *select = nullptr;
    if (selectProfile >= 0) {
        select = ProfileNode(selectProfile);
        if (select && kind != nkProfile) {
            // A field or form hangs two levels down, so its caption node is found first. Example:
            // kind nkForm with index 2 goes from the profile to "Formulare" (stored index -1) and
            // on to the child with index 2. A missing caption leaves select null, and the fallback
            // below applies.
            const NodeKind caption = (kind == nkField || kind == nkFldCap) ? nkFldCap : nkFrmCap;
            QTreeWidgetItem *captionNode = FindChildNode(select, caption, -1);
            select = (kind == caption || !captionNode) ? captionNode : FindChildNode(captionNode, kind, index);
        }
    }
    if (!select && m_tree->topLevelItemCount() > 0)
        select = m_tree->topLevelItem(0);
    if (select) {
        for (QTreeWidgetItem *up = select->parent(); up; up = up->parent())
            up->setExpanded(true);
        m_tree->setCurrentItem(select);
    }
    m_loading = false;
    if (m_setup.Progress)
        m_setup.Progress(QString(), 0, 100);
}

// Switches a node between its normal and its selected picture; the selected set lies 5 places
// further on, so a form goes from 2 to 7. Profile nodes keep their own icon. The item is null at
// the first selection and after a rebuild.
void TfrmProfile::SetNodeImage(QTreeWidgetItem *item, bool selected)
{
    if (!item)
        return;
    const int image = ProfileNodeImageOf(item->data(0, kProfileKindRole).toInt());
    if (image >= 0)
        item->setIcon(0, m_nodeImages[size_t(image + (selected ? 5 : 0))]);
}

void TfrmProfile::MarkStandardNodes()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        const TKX_ProfilDef *profil = m_profiles->GetProfil(item->data(0, kProfileIndexRole).toInt());
        // Starts from the tree's font for each node, so a profile that is no longer the standard
        // loses its bold type again.
        QFont font = m_tree->font();
        font.setBold(profil && profil->Active());
        item->setFont(0, font);
    }
}

// Goes by the index stored in the item, not by the item's place in the tree. Returns null for an
// index without a node, such as -1.
QTreeWidgetItem *TfrmProfile::ProfileNode(int profileIndex) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, kProfileIndexRole).toInt() == profileIndex)
            return m_tree->topLevelItem(i);
    return nullptr;
}

// Searches direct children and compares both kind and index, since an index alone says nothing
// about which list it belongs to. Captions are found with index -1.
QTreeWidgetItem *TfrmProfile::FindChildNode(QTreeWidgetItem *parent, NodeKind kind, int index) const
{
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->data(0, kProfileKindRole).toInt() == kind && child->data(0, kProfileIndexRole).toInt() == index)
            return child;
    }
    return nullptr;
}

// Selects without rebuilding. Unlike LoadTree it has no fallback: if the node is missing it
// returns false and the current node stays. The pages follow through the tree's change signal.
bool TfrmProfile::SelectNode(int profileIndex, NodeKind kind, int index)
{
    QTreeWidgetItem *item = ProfileNode(profileIndex);
    if (item && kind != nkProfile) {
        const NodeKind caption = (kind == nkField || kind == nkFldCap) ? nkFldCap : nkFrmCap;
        item = FindChildNode(item, caption, -1);
        if (item && kind != caption)
            item = FindChildNode(item, kind, index);
    }
    if (!item)
        return false;
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->setCurrentItem(item);
    return true;
}

// Looks upwards from the current node first, counting the node itself, and then below the current
// profile. With a form selected, asking for nkFldCap finds nothing on the way up, and the
// profile's "Felder" child is returned. Null when nothing is selected or the caption does not
// exist.
QTreeWidgetItem *TfrmProfile::FindCaptionNode(NodeKind kind) const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    for (QTreeWidgetItem *up = item; up; up = up->parent())
        if (up->data(0, kProfileKindRole).toInt() == kind)
            return up;
    QTreeWidgetItem *top = item;
    while (top && top->parent())
        top = top->parent();
    return top ? FindChildNode(top, kind, -1) : nullptr;
}

// Climbs from any depth to the top-level node, which is always a profile, and returns its list
// index; -1 when nothing is selected.
int TfrmProfile::CurrentProfileIndex() const
{
    QTreeWidgetItem *top = m_tree->currentItem();
    while (top && top->parent())
        top = top->parent();
    return top ? top->data(0, kProfileIndexRole).toInt() : -1;
}

// Also returns nkProfile when nothing is selected, so callers that act on the node must check the
// current item separately, as CopyNode and DeleteNode do.
TfrmProfile::NodeKind TfrmProfile::SelectedKind() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? NodeKind(item->data(0, kProfileKindRole).toInt()) : nkProfile;
}

// The captions of the parents from the profile down, without the node itself: a field shows its
// profile's name followed by " / Felder". For a profile node the result is empty.
QString TfrmProfile::NodePath(const QTreeWidgetItem *item) const
{
    QStringList parts;
    for (const QTreeWidgetItem *up = item ? item->parent() : nullptr; up; up = up->parent())
        parts.prepend(up->text(0));
    return parts.join(QStringLiteral(" / "));
}

// A profile node cannot be deleted while the editor is bound to a plan; its fields and forms still
// can. This depends on the selection, so NodeSelected calls it each time.
void TfrmProfile::UpdateCommands()
{
    const bool editable = !m_setup.FormsOnly && !m_setup.SysDataReadOnly;
    Action("acDelete")->setEnabled(editable && !(SelectedKind() == nkProfile && m_setup.PlanBound));
}

// Brings title, page and the pointers m_profil, m_field and m_form in line with the current node.
// The pointers refer to objects owned by the profile list, so this has to run after each change to
// that list, before anything uses them again.
void TfrmProfile::NodeSelected()
{
    if (m_loading)
        return;
    QTreeWidgetItem *item = m_tree->currentItem();
    m_title->setText(item ? item->text(0) : QString());
    m_subTitle->setText(NodePath(item));
    const NodeKind kind = SelectedKind();
    switch (kind) {
    case nkFldCap:
        m_pages->setCurrentWidget(m_fieldsInfo);
        break;
    case nkField:
        m_pages->setCurrentWidget(m_fieldPage);
        break;
    case nkFrmCap:
        m_pages->setCurrentWidget(m_formsInfo);
        break;
    case nkForm:
        m_pages->setCurrentWidget(m_formPage);
        break;
    default:
        m_pages->setCurrentWidget(m_profilePage);
    }
    UpdateCommands();
    // The index is -1 when nothing is selected; the null check below covers that case as well as a
    // profile that is not found.
    m_profil = m_profiles->GetProfil(CurrentProfileIndex());
    m_field = nullptr;
    m_form = nullptr;
    if (!item || !m_profil)
        return;
    // Filled for every kind of node, not just for a profile node; the field or form page comes on
    // top of it.
    FillProfilePage();
    const int index = item->data(0, kProfileIndexRole).toInt();
    if (kind == nkField) {
        m_field = m_profil->GetField(index);
        FillFieldPage();
    } else if (kind == nkForm) {
        m_form = m_profil->Formulars().GetFormular(index);
        // Cleared before the form pages are filled, so that the picture chosen in the previous
        // form is not carried over to this one.
        m_picture = nullptr;
        FillFormPages();
    }
}

// Chooses the help topic from the visible page; on the form page the current tab decides.
int TfrmProfile::HelpContext() const
{
    const QWidget *page = Page();
    if (page == m_formPage)
        return ProfileHelpOfFormTab(m_formTabs->currentIndex());
    if (page == m_profilePage)
        return 38010;
    if (page == m_fieldsInfo)
        return 38020;
    if (page == m_formsInfo)
        return 38030;
    if (page == m_fieldPage)
        return 38040;
    return 38000;
}

QString TfrmProfile::HelpText() const
{
    return m_help->text();
}

bool TfrmProfile::eventFilter(QObject *watched, QEvent *event)
{
    // The help panel shows the long hint of the control under the mouse pointer.
    if (event->type() == QEvent::Enter) {
        // The filter sees the events of the whole application; isAncestorOf narrows them to
        // controls inside this dialog. For the dialog itself it is false, so crossing its bare
        // surface leaves the last text standing.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && isAncestorOf(widget)) {
            QString hint;
            // The nearest parent with a tip speaks for a control that has none. Example: the mouse
            // enters the tree's viewport, which has no tip of its own, and the text of the tree is
            // shown.
            for (QWidget *w = widget; w && w != this && hint.isEmpty(); w = w->parentWidget())
                hint = w->statusTip();
            m_help->setText(hint.isEmpty() ? QString::fromUtf8(kProfileNoHint) : hint);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- commands -------------------------------------------------------------------------------

bool TfrmProfile::Ask(const QString &text)
{
    // No is the default answer, and anything other than Yes counts as a refusal, so a careless
    // Enter does not delete anything.
    return CurrentPrompt().Ask(pkConfirmation, text, pbYes | pbNo, prNo) == prYes;
}

void TfrmProfile::NewProfile()
{
    // Tries the names with the numbers 1 to 499 until the list accepts one; a negative index means
    // it did not. If the first two are refused, the profile becomes "<Unbenannt 3>". When all are
    // refused, nothing happens.
    for (int n = 1; n < 500; ++n) {
        const int index = m_profiles->AddNewProfile(ProfileUnnamed(n));
        if (index < 0)
            continue;
        m_profiles->GetProfil(index)->AddSystemColumns(true);
        LoadTree(index, nkProfile, -1);
        // LoadTree made the node current but held the page back, so the page is filled here,
        // before its name field gets the focus.
        NodeSelected();
        m_profileName->setFocus();
        return;
    }
}

void TfrmProfile::NewField()
{
    // The caption itself is not used further; its absence means that fields are not shown, and
    // then none may be added.
    QTreeWidgetItem *caption = FindCaptionNode(nkFldCap);
    if (!caption || !m_profil)
        return;
    const int profileIndex = CurrentProfileIndex();
    // The profile takes ownership of the field and hands back a plain pointer. The field's place
    // is asked with IndexOf and not assumed to be the last one.
    TKX_ProfilField *column = m_profil->AddField(std::make_unique<TKX_ProfilField>(m_profil));
    LoadTree(profileIndex, nkField, m_profil->IndexOf(column));
    NodeSelected();
    m_fieldTabs->setCurrentIndex(0);
    m_fieldName->setFocus();
}

namespace
{
// Returns the lowest free placeholder name: with forms numbered 1 and 3 it gives number 2. The
// loop needs no limit, since n forms can occupy at most n names and n + 1 is then free.
QString ProfileFreeFormName(const TKX_FormularList &forms)
{
    for (int n = 1;; ++n) {
        bool taken = false;
        for (int f = 0; f < forms.Count() && !taken; ++f)
            taken = forms.GetFormular(f)->FormName() == ProfileUnnamed(n);
        if (!taken)
            return ProfileUnnamed(n);
    }
}
} // namespace

void TfrmProfile::NewFormular()
{
    if (!FindCaptionNode(nkFrmCap) || !m_profil)
        return;
    const int profileIndex = CurrentProfileIndex();
    TKX_FormularList &forms = m_profil->Formulars();
    // The index returned by the list is what LoadTree needs to find the new node; the free name is
    // worked out before the form is added.
    const int index = forms.AddFormularDef(std::make_unique<TKX_FormularDef>(m_profil, ProfileFreeFormName(forms)));
    LoadTree(profileIndex, nkForm, index);
    NodeSelected();
    m_formTabs->setCurrentIndex(0);
    m_formName->setFocus();
}

// Copies what is selected after a question and selects the copy with the focus in its name field.
// The original is reached through m_form, m_field or m_profil, which NodeSelected must have set
// for the current node.
void TfrmProfile::CopyNode()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !m_profil)
        return;
    const int profileIndex = CurrentProfileIndex();
    const NodeKind kind = SelectedKind();
    if (kind == nkForm && m_form) {
        if (!Ask(QStringLiteral("Wollen Sie das Formular <%1> kopieren ?").arg(item->text(0))))
            return;
        TKX_FormularList &forms = m_profil->Formulars();
        auto copy = std::make_unique<TKX_FormularDef>(m_profil, ProfileFreeFormName(forms));
        copy->Assign(*m_form);
        const int index = forms.AddFormularDef(std::move(copy));
        LoadTree(profileIndex, nkForm, index);
        NodeSelected();
        m_formTabs->setCurrentIndex(0);
        m_formName->setFocus();
    } else if (kind == nkField && m_field) {
        if (!Ask(QStringLiteral("Wollen Sie das Feld <%1> kopieren ?").arg(item->text(0))))
            return;
        auto copy = std::make_unique<TKX_ProfilField>(m_profil);
        copy->Assign(*m_field);
        // Assign took over everything, including what identifies the original column. Both names
        // and the position are reset before the copy is added, because fields are looked up and
        // deleted by name, and a second one with the same name could be hit instead.
        copy->SetName(QString());
        copy->SetIntName(QString());
        copy->SetPosition(-1);
        TKX_ProfilField *added = m_profil->AddField(std::move(copy));
        LoadTree(profileIndex, nkField, m_profil->IndexOf(added));
        NodeSelected();
        m_fieldName->setFocus();
    } else {
        if (!Ask(QStringLiteral("Wollen Sie das Profil <%1> kopieren ???").arg(item->text(0))))
            return;
        auto copy = std::make_unique<TKX_ProfilDef>();
        copy->SetFolder(m_profiles->Folder());
        copy->Assign(*m_profil);
        // Without this the copy would still point to the original's file and saving it would write
        // there. A file name is given when the copy is saved.
        copy->SetFileName(QString());
        int n = 1;
        // Ends at the first name no profile in the list has; the list is finite, so one is always
        // found.
        while (m_profiles->ContainsName(ProfileUnnamed(n)))
            ++n;
        copy->SetProfilName(ProfileUnnamed(n));
        const int index = m_profiles->AddProfil(std::move(copy));
        LoadTree(index, nkProfile, -1);
        NodeSelected();
        m_profileName->setFocus();
    }
}

// Asks, deletes, rebuilds the tree and selects the caption the entry stood under. The early
// returns all come before anything is changed. The index of the profile is read first because
// LoadTree destroys the current item.
void TfrmProfile::DeleteNode()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // The state of the action is tested too, so the rules of UpdateCommands also hold when this
    // method is called by another route than the action.
    if (!item || !m_profil || !Action("acDelete")->isEnabled())
        return;
    const int profileIndex = CurrentProfileIndex();
    switch (SelectedKind()) {
    case nkForm:
        if (!Ask(QStringLiteral("Wollen Sie das Formular <%1> löschen ?").arg(item->text(0))))
            return;
        // The form is found by the node's caption, so the caption in the tree has to follow when a
        // form is renamed.
        m_profil->Formulars().DeleteFormular(item->text(0));
        LoadTree(profileIndex, nkFrmCap, -1);
        break;
    case nkFrmCap:
        if (!Ask(QStringLiteral("Wollen Sie alle Formulare des Profils <%1> löschen ?").arg(m_profil->ProfilName())))
            return;
        m_profil->Formulars().ClearFormulars();
        m_profil->Changed();
        LoadTree(profileIndex, nkFrmCap, -1);
        break;
    case nkField: {
        if (!Ask(QStringLiteral("Wollen Sie das Feld <%1> löschen ?").arg(item->text(0))))
            return;
        const TKX_ProfilField *column = m_profil->FindByName(item->text(0));
        // System columns are refused here after the first question, before any count of values is
        // made.
        if (column && column->Fixed()) {
            CurrentPrompt().Tell(pkInformation, QStringLiteral("Dieses Feld kann nicht gelöscht werden, da es sich "
                                                               "um ein Systemfeld handelt !!!"));
            return;
        }
        // Values that open plans hold in the column go when the plan takes the saved profile.
        const int values = column && m_setup.ValuesInColumn
                               ? m_setup.ValuesInColumn(m_profil->FileName(), column->IntName())
                               : 0;
        // A second question, asked just when open plans hold values in this column. Without the
        // ValuesInColumn callback, or when the column is not found, the count is 0 and the
        // deletion goes ahead.
        if (values > 0 &&
            CurrentPrompt().Ask(pkWarning,
                                QStringLiteral("Das Feld <%1> enthält in geöffneten Plänen %2 Wert(e).\r\nDiese Werte "
                                               "gehen verloren, sobald die Änderungen gespeichert werden.\r\n"
                                               "Wollen Sie das Feld trotzdem löschen?")
                                    .arg(item->text(0))
                                    .arg(values),
                                pbYes | pbNo, prNo) != prYes)
            return;
        m_profil->DeleteByName(item->text(0));
        LoadTree(profileIndex, nkFldCap, -1);
        break;
    }
    case nkFldCap: {
        if (!Ask(QStringLiteral("Wollen Sie alle Felder des Profils <%1> löschen ?").arg(m_profil->ProfilName())))
            return;
        int values = 0;
        // Adds up the values of all columns: 4, 0 and 2 give 6 in the question. The callback is
        // tested in the loop condition, so without it the sum stays 0 and the question is skipped.
        for (int i = 0; m_setup.ValuesInColumn && i < m_profil->Count(); ++i)
            values += m_setup.ValuesInColumn(m_profil->FileName(), m_profil->GetField(i)->IntName());
        if (values > 0 &&
            CurrentPrompt().Ask(pkWarning,
                                QStringLiteral("Die Felder des Profils <%1> enthalten in geöffneten Plänen %2 Wert(e).\r\n"
                                               "Diese Werte gehen verloren, sobald die Änderungen gespeichert werden.\r\n"
                                               "Wollen Sie die Felder trotzdem löschen?")
                                    .arg(m_profil->ProfilName())
                                    .arg(values),
                                pbYes | pbNo, prNo) != prYes)
            return;
        while (m_profil->Count() > 0)
            m_profil->DeleteByIntName(m_profil->GetField(m_profil->Count() - 1)->IntName());
        m_profil->Changed();
        LoadTree(profileIndex, nkFldCap, -1);
        break;
    }
    default: {
        if (!Ask(QStringLiteral("Wollen Sie das Profil <%1> wirklich löschen ???").arg(item->text(0))))
            return;
        // Copied before the deletion, because the messages below need the name when the profile
        // object may already be gone.
        const QString file = m_profil->FileName();
        // SaveChanges asks this pointer for its file name, so it must not outlive the profile.
        // Afterwards the standard falls back to m_standardFile.
        if (m_tickedStandardProfile == m_profil)
            m_tickedStandardProfile = nullptr;
        const int result = m_profiles->DeleteProfile(profileIndex);
        if (result == TKX_ProfilList::drNotFound)
            CurrentPrompt().Tell(pkWarning, QStringLiteral("Datei <%1> nicht gefunden !!!").arg(file));
        else if (result == TKX_ProfilList::drAccessDenied)
            CurrentPrompt().Tell(pkWarning, QStringLiteral("Zugriff auf Datei <%1> verweigert !!!").arg(file));
        // The pointer may refer to a deleted profile from here on. The tree is rebuilt even after
        // a failed deletion, so it shows what the list really holds.
        m_profil = nullptr;
        LoadTree();
    }
    }
    // Until this call m_field and m_form may still point to what was just deleted; it sets them
    // anew for the node LoadTree selected.
    NodeSelected();
}

// ---- saving and cancelling ------------------------------------------------------------------

bool TfrmProfile::SaveChanges()
{
    // Writes the changed profiles and then the choice of the standard. Returns false when the
    // folder is read-only, where the user gets a message and nothing is written. Label and wait
    // cursor are taken back at the single exit, which a new early return would skip.
    m_saving->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = false;
    if (m_setup.SysDataReadOnly) {
        CurrentPrompt().Ask(pkWarning,
                            QStringLiteral("Sie verfügen nicht über ausreichende Benutzerrechte im SysData Verzeichnis:"
                                           "\r\n<%1>\r\n\r\nSie benötigen mindestens [Ändern Rechte] auf "
                                           "Verzeichnisebene.\r\nEs ist hier deshalb nicht möglich Ihre Änderungen "
                                           "zu speichern !")
                                .arg(m_profiles->Folder()),
                            pbOK, prOK);
    } else {
        // SavedFiles keeps growing over several saves, so the entries from the old size on belong
        // to this one: with 2 before and 5 after, the entries 2, 3 and 4 are new. They are
        // gathered in m_savedFiles without duplicates, ignoring case.
        const int before = int(m_profiles->SavedFiles().size());
        m_profiles->SaveChanged();
        const QStringList written = m_profiles->SavedFiles();
        for (qsizetype i = before; i < written.size(); ++i)
            if (!m_savedFiles.contains(written[i], Qt::CaseInsensitive))
                m_savedFiles << written[i];
        saved = true;
        // The standard: the profile last ticked (under the name its save gave it), else the one
        // read when the editor opened.
        QString standard = m_standardFile;
        // Must come after SaveChanged: a new profile has no file name before it is saved, and the
        // standard would then be stored under an empty one.
        if (m_tickedStandardProfile)
            standard = m_tickedStandardProfile->FileName();
        if (!standard.isEmpty() && m_setup.StoreStandard)
            m_setup.StoreStandard(standard);
        m_profiles->SetActiveFile(standard);
        // Remembered so that a later save, after "Übernehmen", starts from this standard if no
        // other profile has been ticked.
        m_standardFile = standard;
        // A page may show a file name given by this save.
        if (m_profil)
            FillProfilePage();
    }
    QApplication::restoreOverrideCursor();
    m_saving->hide();
    return saved;
}

void TfrmProfile::reject()
{
    // Counts profiles, not single changes: three edits in one profile give 1 in the question.
    int changed = 0;
    for (int i = 0; i < m_profiles->Count(); ++i)
        if (m_profiles->GetProfil(i)->IsModified())
            ++changed;
    m_profiles->CountChanges();
    // Any answer other than OK keeps the dialog open with the changes intact. Nothing has to be
    // undone on OK, as the changes exist just in the dialog's own list.
    if (changed > 0 &&
        CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Sie haben in %1 Profil(en) Änderung(en) gemacht.\r\nWollen Sie diese "
                                           "Änderungen verwerfen?")
                                .arg(changed),
                            pbOK | pbNo, prOK) != prOK)
        return;
    QDialog::reject();
}

void TfrmProfile::closeEvent(QCloseEvent *event)
{
    // The title bar's close button ends without asking.
    event->accept();
    // The base class's closeEvent would call reject() and so bring up the question about changes.
    // Calling done() directly ends the dialog with the same result code and passes that question
    // by.
    QDialog::done(QDialog::Rejected);
}
