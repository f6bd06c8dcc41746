/*
 * Offers the user three ways to begin work, namely a new plan from a template, a plan header made
 * in another dialog, or existing files, and also maintains the templates. Once built, the dialog
 * expects LoadFileLists, which fills both lists and selects their first entries. Each selection
 * change then prepares a result: TemplateSelected fills the one shared template header,
 * RecentSelected notes a file name. Closing the dialog decides which result stands, with mrYes
 * marking files or a header obtained through a second dialog. The lists hold bare pointers into
 * objects the dialog owns, so callers must read the results before it is destroyed.
 */
#include "shell/ui/frm_start_assistent.h"

#include "calendar/calendar_file.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "foundation/app_settings.h"
#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/resource_bitmaps.h"
#include "shell/kvt_file.h"
#include "shell/program_state.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_vorlage.h"
#include "shell/user_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Both roles store a bare void pointer to an object held by m_templates or m_recentHeaders. The
// value must be read back as void * and cast to the type that was stored; the list items do not
// own it.
constexpr int kStartAssiTemplateRole = Qt::UserRole;
constexpr int kStartAssiHeaderRole = Qt::UserRole + 1;


// The picture of a default entry in the preview: a green tick.
QImage StartAssiDefaultPicture()
{
    // A new QImage has undefined pixels, so it is filled with transparency before the tick is
    // drawn.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 150, 0), 2.5));
    painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
    return image;
}

// A null image gives a null pixmap, so a label shows nothing and an icon stays empty.
QPixmap StartAssiPixmap(const QImage &image)
{
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QToolButton *StartAssiToolButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

// Enlarged without smoothing, so a 16 x 16 picture becomes crisp 2 x 2 blocks. The aspect ratio is
// kept: 16 x 12 would give 32 x 24. A null picture is passed on as null rather than scaled.
QImage TfrmStartAssistent::TemplateIcon(const QString &profileType)
{
    const QImage small = ProfilTypeIcon(profileType);
    return small.isNull() ? QImage() : small.scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation);
}

TfrmStartAssistent::TfrmStartAssistent(TfrmHaupt &window)
    : QDialog(&window), m_window(window), m_templates(std::make_unique<TKX_KVTFileList>()),
      m_templateHeader(std::make_unique<TKX_PlanHeader>())
{
    setObjectName(QStringLiteral("frmStartAssistent"));
    setWindowTitle(QStringLiteral("Start Assistent"));
    setProperty("helpContext", kHelpContext);
    m_templateHeader->SetProjectActive(true);
    BuildForm();
    m_pages->setCurrentWidget(m_newPage);
}

// The check box is still alive here, because child widgets are destroyed later by the base class.
// It starts unchecked and gets the stored value in LoadFileLists, so a dialog destroyed without
// that call stores false. When LoadFileLists returns false the setting was already false, so
// writing it again changes nothing. The main window's state must still exist at this point.
TfrmStartAssistent::~TfrmStartAssistent()
{
    m_window.State().UserSettings.WriteBool(TKX_UserSettings::kStandard, QStringLiteral("ShowStartAssist"),
                                            m_showAtStart->isChecked());
}

QString TfrmStartAssistent::SystemDataFolder() const
{
    return ExpandPathMacros(m_window.State().Folders().SysData);
}

// Creates all widgets first and connects the signals last. The buttons that act on a selection
// start disabled and are switched on by the selection handlers.
void TfrmStartAssistent::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new TKX_TitlePanel(QStringLiteral("Was möchten Sie tun ?"),
                                         QStringLiteral("Wählen Sie hier bitte ob Sie eine neue Datei erstellen wollen, "
                                                        "oder eine bereits vorhandene Datei zur Bearbeitung öffnen."),
                                         this));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcStartAssi"));
    layout->addWidget(m_pages, 1);

    // The page of new files: tool bar, template list, preview.
    m_newPage = new QWidget(m_pages);
    m_newPage->setObjectName(QStringLiteral("tsFileNew"));
    m_newPage->setProperty("helpContext", kHelpNewFile);
    auto *newLayout = new QVBoxLayout(m_newPage);
    auto *newBar = new QHBoxLayout;
    m_newFile = StartAssiToolButton(QStringLiteral("Neue Datei"), "bbNewFile", m_newPage);
    m_newTemplate = StartAssiToolButton(QStringLiteral("Neue Vorlage"), "bbNewDot", m_newPage);
    m_editTemplate = StartAssiToolButton(QStringLiteral("Vorlage bearbeiten"), "bbEditDot", m_newPage);
    m_deleteTemplate = StartAssiToolButton(QStringLiteral("Vorlage löschen"), "bbDelDot", m_newPage);
    for (QToolButton *button : {m_newFile, m_newTemplate, m_editTemplate, m_deleteTemplate})
        newBar->addWidget(button);
    newBar->addStretch(1);
    m_editTemplate->setEnabled(false);
    m_deleteTemplate->setEnabled(false);
    newLayout->addLayout(newBar);
    auto *newBody = new QHBoxLayout;
    m_templateList = new QListWidget(m_newPage);
    m_templateList->setObjectName(QStringLiteral("lvNewFile"));
    m_templateList->setViewMode(QListView::IconMode);
    m_templateList->setIconSize(QSize(32, 32));
    m_templateList->setGridSize(QSize(110, 64));
    m_templateList->setResizeMode(QListView::Adjust);
    m_templateList->setMovement(QListView::Static);
    m_templateList->setWordWrap(true);
    // Sorting by title means that row 0, which LoadTemplates selects, is the first title in sort
    // order and not the first file loaded.
    m_templateList->setSortingEnabled(true);
    newBody->addWidget(m_templateList, 1);
    auto *preview = new QGroupBox(QStringLiteral("Vorschau"), m_newPage);
    preview->setObjectName(QStringLiteral("gbPreview"));
    auto *form = new QFormLayout(preview);
    // Builds a preview row of picture and text. The label pointers are passed by reference, so the
    // new labels land directly in the members that ShowPreview fills later. The fixed picture size
    // keeps the texts aligned even when a picture is empty.
    auto pictured = [&](const char *labelName, QLabel *&text, const char *imageName, QLabel *&image) {
        auto *row = new QWidget(preview);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        image = new QLabel(row);
        image->setObjectName(QLatin1String(imageName));
        image->setFixedSize(16, 16);
        text = new QLabel(row);
        text->setObjectName(QLatin1String(labelName));
        rowLayout->addWidget(image);
        rowLayout->addWidget(text, 1);
        return row;
    };
    auto plain = [&](const char *name, QLabel *&label) {
        label = new QLabel(preview);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    form->addRow(QStringLiteral("Profil"), pictured("lblProfil", m_lblProfil, "imgProfil", m_imgProfil));
    form->addRow(QStringLiteral("Kalender"), pictured("lblCalendar", m_lblCalendar, "imgCalendar", m_imgCalendar));
    form->addRow(QStringLiteral("Einstellungen"), pictured("lblSetting", m_lblSetting, "imgSetting", m_imgSetting));
    form->addRow(QStringLiteral("Projektzeitrahmen"), plain("lblMonths", m_lblMonths));
    form->addRow(QStringLiteral("Salvana ausführen"), plain("lblStartSiGe", m_lblStartSiGe));
    form->addRow(QStringLiteral("Projekt Neu Dialog öffnen"), plain("lblOpenNewDlg", m_lblOpenNewDlg));
    form->addRow(QStringLiteral("Vorlagedatei"), plain("lblTemplate", m_lblTemplate));
    preview->setMinimumWidth(250);
    newBody->addWidget(preview);
    newLayout->addLayout(newBody, 1);
    m_pages->addTab(m_newPage, QStringLiteral("Neue Datei"));

    // The page of existing files.
    m_openPage = new QWidget(m_pages);
    m_openPage->setObjectName(QStringLiteral("tsFileOpen"));
    m_openPage->setProperty("helpContext", kHelpOpenFile);
    auto *openLayout = new QVBoxLayout(m_openPage);
    auto *openBar = new QHBoxLayout;
    m_openFile = StartAssiToolButton(QStringLiteral("beliebige Datei öffnen"), "bbFileOpen", m_openPage);
    openBar->addWidget(m_openFile);
    openBar->addStretch(1);
    openLayout->addLayout(openBar);
    openLayout->addWidget(new QLabel(QStringLiteral("Zuletzt benutzte Dateien öffnen mit Doppelklick auf den Eintrag"),
                                     m_openPage));
    m_recentList = new QTreeWidget(m_openPage);
    m_recentList->setObjectName(QStringLiteral("lvRecentFiles"));
    m_recentList->setHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Datum"), QStringLiteral("Projekttitel")});
    m_recentList->setRootIsDecorated(false);
    m_recentList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recentList->header()->resizeSection(0, 290);
    m_recentList->header()->resizeSection(1, 135);
    openLayout->addWidget(m_recentList, 1);
    m_pages->addTab(m_openPage, QStringLiteral("Datei öffnen"));

    auto *bottom = new QHBoxLayout;
    m_showAtStart = new QCheckBox(QStringLiteral("Diesen Dialog bei jedem Programmstart anzeigen"), this);
    m_showAtStart->setObjectName(QStringLiteral("cedShowStartAssist"));
    bottom->addWidget(m_showAtStart, 1);
    m_ok = new QPushButton(QStringLiteral("Datei ö&ffnen"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Schließen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);

    // Connected only now because adding the first tab already emits currentChanged, and
    // PageChanged reads both lists and the OK button, which do not exist at that moment.
    connect(m_templateList, &QListWidget::itemSelectionChanged, this, &TfrmStartAssistent::TemplateSelected);
    // A double-click on a faulty template shows its errors and leaves the dialog open, whereas
    // OkClicked closes it. The file name is cleared here because a double-click on the template
    // already selected causes no selection change, so a recent file noted earlier would still be
    // set.
    connect(m_templateList, &QListWidget::itemDoubleClicked, this, [this] {
        if (!m_ok->isEnabled() || CheckTemplate())
            return;
        m_selectedFileName.clear();
        accept();
    });
    connect(m_recentList, &QTreeWidget::itemSelectionChanged, this, &TfrmStartAssistent::RecentSelected);
    connect(m_recentList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmStartAssistent::PageChanged);
    connect(m_ok, &QPushButton::clicked, this, &TfrmStartAssistent::OkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_newFile, &QToolButton::clicked, this, &TfrmStartAssistent::NewFile);
    connect(m_openFile, &QToolButton::clicked, this, &TfrmStartAssistent::OpenAnyFile);
    connect(m_newTemplate, &QToolButton::clicked, this, &TfrmStartAssistent::NewTemplate);
    connect(m_editTemplate, &QToolButton::clicked, this, &TfrmStartAssistent::EditTemplate);
    connect(m_deleteTemplate, &QToolButton::clicked, this, &TfrmStartAssistent::DeleteTemplate);
    // The finished signal comes with accept, reject and done alike, so the main window's progress
    // bar is reset however the dialog closes.
    connect(this, &QDialog::finished, this, [this] { m_window.StatusProgress()->setValue(0); });
    resize(720, 460);
}

// Decides from ForcedShow and the stored setting whether to load at all, so ForcedShow must be set
// before the call. Templates are loaded before recent files because the progress position of the
// recent files builds on the template count.
bool TfrmStartAssistent::LoadFileLists()
{
    QProgressBar *progress = m_window.StatusProgress();
    progress->setValue(0);
    const TKX_UserSettings &settings = m_window.State().UserSettings;
    const bool showAtStart = settings.ReadBool(TKX_UserSettings::kStandard, QStringLiteral("ShowStartAssist"), true);
    if (!ForcedShow && !showAtStart)
        return false;
    m_showAtStart->setChecked(showAtStart);
    m_window.SetStatusText(QStringLiteral("Start Assistent wird geladen ..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList recent = m_window.RecentFiles();
    // The maximum is at least 1, since a range of 0 to 0 turns a QProgressBar into a busy
    // indicator. LoadTemplates adds its count to it: with 5 recent files and 3 templates the
    // maximum is 4, then 7, and the last recent file sets 3 + 4 = 7.
    progress->setMaximum(std::max(int(recent.size()) - 1, 1));
    progress->setValue(0);
    LoadTemplates();
    LoadRecentFiles();
    progress->setMaximum(1000);
    progress->setValue(0);
    m_window.SetStatusText(QString());
    // Selecting the entry fires RecentSelected even while the page of new files is in front. That
    // enables OK and notes a file name, which is why the paths for a new plan clear
    // m_selectedFileName again.
    if (m_recentList->topLevelItemCount() > 0)
        m_recentList->setCurrentItem(m_recentList->topLevelItem(0));
    QApplication::restoreOverrideCursor();
    return true;
}

// Rebuilds the template list from the system data folder. It also runs after a template was made,
// edited or deleted, and each run moves the selection back to the first row.
void TfrmStartAssistent::LoadTemplates()
{
    const QString folder = SystemDataFolder();
    m_templates->BaseFolder = folder;
    // Both pointers are dropped before the reload, because the selected template belongs to the
    // list about to be refilled and the header describes that template.
    m_selectedTemplate = nullptr;
    m_newPlanHeader = nullptr;
    {
        // Blocked so that TemplateSelected does not run while the old items are being removed.
        const QSignalBlocker quiet(m_templateList);
        m_templateList->clear();
    }
    QProgressBar *progress = m_window.StatusProgress();
    if (m_templates->LoadFromFolder(folder) > 0) {
        progress->setMaximum(progress->maximum() + m_templates->Count());
        // Filling the list stays silent as well. The blocker ends with this block, so the
        // selection made further down does reach TemplateSelected.
        const QSignalBlocker quiet(m_templateList);
        for (int i = 0; i < m_templates->Count(); ++i) {
            progress->setValue(i);
            TKX_KVTFile *file = m_templates->GetFile(i);
            auto *item = new QListWidgetItem(file->Title());
            item->setData(kStartAssiTemplateRole, QVariant::fromValue(static_cast<void *>(file)));
            if (file->ProfileLoaded())
                item->setIcon(QIcon(StartAssiPixmap(TemplateIcon(file->ProfileInfo().ProfilType()))));
            m_templateList->addItem(item);
        }
    }
    // A template file that cannot be read is named, and the others are offered all the same.
    if (!m_templates->Rejected.isEmpty()) {
        QStringList names;
        for (const QString &name : m_templates->Rejected)
            names << QStringLiteral("<%1>").arg(name);
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Die Vorlagedatei(en) %1 konnte(n) nicht gelesen werden und "
                                                       "werden nicht angeboten.")
                                            .arg(names.join(QStringLiteral(", "))));
        m_templates->Rejected.clear();
    }
    progress->setValue(0);
    // Selecting the first row runs TemplateSelected through the signal. An empty list sends none,
    // so the handler is called directly to disable the buttons and leave no header for a new plan.
    if (m_templateList->count() > 0)
        m_templateList->setCurrentRow(0);
    else
        TemplateSelected();
}

// Adds one row for each recent file whose header can be read. Nothing is cleared first, so the
// list and m_recentHeaders are expected to be empty.
void TfrmStartAssistent::LoadRecentFiles()
{
    QStringList gone;
    const QStringList recent = m_window.RecentFiles();
    const QString sysData = SystemDataFolder();
    QProgressBar *progress = m_window.StatusProgress();
    for (int i = 0; i < recent.size(); ++i) {
        progress->setValue(m_templates->Count() + i);
        auto header = std::make_unique<TKX_PlanHeader>();
        header->SetFileName(recent.at(i));
        // Any result other than 0 counts as unreadable. The entry gets no row, and its name is
        // collected for removal from the main window's recent files once the loop is done.
        if (header->ReadHeader() != 0) {
            gone << recent.at(i);
            continue;
        }
        auto *item = new QTreeWidgetItem(m_recentList);
        // This column is more than display: RecentSelected takes the file to open from its text.
        item->setText(0, header->FileName());
        item->setText(1, DateTimeToStr(QDateTimeToDateTime(QFileInfo(recent.at(i)).lastModified())));
        item->setText(2, header->Title());
        item->setToolTip(0, header->FileName() + QLatin1Char('\n') + header->Title());
        item->setToolTip(2, item->toolTip(0));
        // The pointer stays valid when the header moves into m_recentHeaders below, since moving a
        // unique_ptr does not move the object it owns.
        item->setData(0, kStartAssiHeaderRole, QVariant::fromValue(static_cast<void *>(header.get())));
        TKX_ProfilDef profile;
        // The folder is handed over with exactly one slash added if it lacks one: "data" becomes
        // "data/", while "data/" stays as it is.
        profile.SetFolder(sysData.endsWith(QLatin1Char('/')) ? sysData : sysData + QLatin1Char('/'));
        profile.SetFileName(StoredFileName(header->ProfileFile()));
        // The icon comes from the plan's profile, looked up in the system data folder. An
        // unreadable profile or a type without a picture falls back to the picture for unknown
        // types.
        QImage icon = profile.ReadHeader() ? ProfilTypeIcon(profile.ProfilType()) : QImage();
        if (icon.isNull())
            icon = ProfilTypeIcon(QString::fromLatin1(kPtUnknown));
        item->setIcon(0, QIcon(StartAssiPixmap(icon)));
        m_recentHeaders.push_back(std::move(header));
    }
    for (const QString &name : gone)
        m_window.RemoveRecentFile(name);
}

// Turns the selected template into the header for a new plan: resolves its files, collects what is
// missing in the template's Errors, sets the project period and refreshes the preview. Without a
// selection only the header is withdrawn; m_selectedTemplate keeps the template chosen last.
void TfrmStartAssistent::TemplateSelected()
{
    QListWidgetItem *item = m_templateList->currentItem();
    const bool selected = item && item->isSelected();
    m_ok->setEnabled(selected);
    m_editTemplate->setEnabled(selected);
    m_deleteTemplate->setEnabled(selected);
    m_selectedFileName.clear();
    if (!selected) {
        m_newPlanHeader = nullptr;
        return;
    }
    m_selectedTemplate = static_cast<TKX_KVTFile *>(item->data(kStartAssiTemplateRole).value<void *>());
    TKX_KVTFile &file = *m_selectedTemplate;
    // Errors belong to the template object and outlast the selection, so they are emptied first;
    // otherwise selecting the same template again would list each missing file twice.
    file.Errors.clear();
    const QString sysData = SystemDataFolder();
    const TKX_UserSettings &settings = m_window.State().UserSettings;
    // The template's file, else the user's standard file of the system data folder.
    auto chosen = [&](const QString &own, const char *key, const char *fallback, const char *missing) {
        // The template's own path counts only if it has a file name part. If not, the name comes
        // from the user's setting, or from the given fallback when none is stored, and is placed
        // in the system data folder. A file that is not found is recorded as an error, but its
        // path is still returned so that the header and the message name the same file.
        QString path = own;
        if (TKX_KVTFile::NamePart(own).isEmpty())
            path = ExpandPathMacros(sysData, StoredFileName(settings.ReadString(
                                                 TKX_UserSettings::kStandard, QLatin1String(key), QLatin1String(fallback))));
        const QString found = FindExistingFile(path);
        if (found.isEmpty())
            file.Errors << QString::fromUtf8(missing).arg(path);
        return found.isEmpty() ? path : found;
    };
    TKX_PlanHeader &header = *m_templateHeader;
    header.SetCalendarFile(chosen(file.CalendarFile(), "Kalender", "D_BW.CAL", "Die Kalenderdatei <%1> wurde nicht gefunden!"));
    header.SetProfileFile(chosen(file.ProfileFile(), "Profil", "ZIVIZAV.KVF", "Die Profildatei <%1> wurde nicht gefunden!"));
    header.SetSettingFile(
        chosen(file.SettingFile(), "SettingFile", "BRENT.SET", "Die Einstellungendatei <%1> wurde nicht gefunden!"));
    // The model plan: macros expanded; a name without folder lies in the system data folder. A
    // model plan that is not there would silently give an empty plan, so it counts as an error.
    QString model;
    if (!TKX_KVTFile::NamePart(file.TemplateFile()).isEmpty()) {
        // The path is split at its last slash, so "a/b/model.kvd" gives the folder "a/b" and the
        // name "model.kvd". A plain "model.kvd" is looked up in the system data folder.
        const QString stored = NormalizeStoredPath(file.TemplateFile());
        model = stored.contains(QLatin1Char('/'))
                    ? ExpandPathMacros(stored.left(stored.lastIndexOf(QLatin1Char('/'))), TKX_KVTFile::NamePart(stored))
                    : ExpandPathMacros(sysData, stored);
        const QString found = FindExistingFile(model);
        if (found.isEmpty())
            file.Errors << QStringLiteral("Die Vorlagedatei <%1> wurde nicht gefunden!").arg(model);
        else
            model = found;
    }
    header.TemplateFile = model;
    header.TemplateProject = file.TemplateProject();
    // The new plan's window reads the model plan named as the header's file.
    header.SetFileName(model);
    // The period runs in whole months from the current one. With 3 months in mid-March, the start
    // is 1 March, two months on is 1 May, and the end is 31 May. A month count of 0 or less is
    // treated as 1, which gives just the current month.
    const TDateTime start = StartOfMonthDate(ClockNow());
    header.SetStartDate(start);
    header.SetEndDate(EndOfMonthDate(IncMonthClamped(std::max(file.Months(), 1) - 1, start)));
    // There is one header for all templates, overwritten at each selection. It is set even if
    // Errors has entries; CheckTemplate is what keeps such a template from being accepted.
    m_newPlanHeader = m_templateHeader.get();
    ShowPreview();
}

// Applies the same test as TemplateSelected: an entry without a file name part is shown as the
// standard one with the green tick, which is where the user's standard file is used. Other entries
// show the name and picture read from the template's own file.
void TfrmStartAssistent::ShowPreview()
{
    const TKX_KVTFile *file = m_selectedTemplate;
    if (!file)
        return;
    const QImage standard = StartAssiDefaultPicture();
    const QImage unknown = ProfilTypeIcon(QString::fromLatin1(kPtUnknown));
    if (!TKX_KVTFile::NamePart(file->ProfileFile()).isEmpty()) {
        m_lblProfil->setText(file->ProfileInfo().ProfilName());
        // A profile type without a picture gets the one for unknown types, so the row is not left
        // without an icon.
        const QImage icon = ProfilTypeIcon(file->ProfileInfo().ProfilType());
        m_imgProfil->setPixmap(StartAssiPixmap(icon.isNull() ? unknown : icon));
    } else {
        m_lblProfil->setText(QStringLiteral("<Standardprofil>"));
        m_imgProfil->setPixmap(StartAssiPixmap(standard));
    }
    if (!TKX_KVTFile::NamePart(file->CalendarFile()).isEmpty()) {
        m_lblCalendar->setText(file->CalendarInfo().Name());
        m_imgCalendar->setPixmap(StartAssiPixmap(file->CalendarInfo().Flag()));
    } else {
        m_lblCalendar->setText(QStringLiteral("<Standardkalender>"));
        m_imgCalendar->setPixmap(StartAssiPixmap(standard));
    }
    if (!TKX_KVTFile::NamePart(file->SettingFile()).isEmpty()) {
        m_lblSetting->setText(file->SettingsInfo().Name);
        const QImage icon = LoadBitmapResource(file->SettingsInfo().Typ);
        m_imgSetting->setPixmap(StartAssiPixmap(icon.isNull() ? unknown : icon));
    } else {
        m_lblSetting->setText(QStringLiteral("<Standardeinstellungen>"));
        m_imgSetting->setPixmap(StartAssiPixmap(standard));
    }
    m_lblMonths->setText(QStringLiteral("%1 Monate").arg(file->Months()));
    m_lblStartSiGe->setText(file->StartSiGe() ? QStringLiteral("<JA>") : QStringLiteral("<NEIN>"));
    m_lblOpenNewDlg->setText(file->OpenNewDlg() ? QStringLiteral("<JA>") : QStringLiteral("<NEIN>"));
    m_lblTemplate->setText(TKX_KVTFile::NamePart(file->TemplateFile()));
}

QStringList TfrmStartAssistent::PreviewTexts() const
{
    return {m_lblProfil->text(),    m_lblCalendar->text(),   m_lblSetting->text(), m_lblMonths->text(),
            m_lblStartSiGe->text(), m_lblOpenNewDlg->text(), m_lblTemplate->text()};
}

// Returns true for "cannot be used", so callers stop on true. It checks nothing on disk itself but
// reports the errors TemplateSelected collected at the last selection. With no template it returns
// true without a message.
bool TfrmStartAssistent::CheckTemplate()
{
    if (!m_selectedTemplate)
        return true;
    if (m_selectedTemplate->Errors.isEmpty())
        return false;
    QString text = QStringLiteral("Die Vorlage Datei hat folgende Fehler und kann nicht ausgeführt werden !!!\n\n");
    for (const QString &error : m_selectedTemplate->Errors)
        text += error + QLatin1Char('\n');
    CurrentPrompt().Tell(pkInformation, text);
    return true;
}

// Keeps OK and the file to open in step with the selection; an empty name means that no recent
// file is chosen.
void TfrmStartAssistent::RecentSelected()
{
    QTreeWidgetItem *item = m_recentList->currentItem();
    const bool selected = item && item->isSelected();
    m_ok->setEnabled(selected);
    m_selectedFileName = selected ? item->text(0) : QString();
}

void TfrmStartAssistent::PageChanged()
{
    const bool onNew = m_pages->currentWidget() == m_newPage;
    // On the page of new files this enables OK as soon as there is any template. On the other page
    // the value is provisional, because RecentSelected below sets it again from the actual
    // selection.
    m_ok->setEnabled(onNew ? m_templateList->count() > 0 : m_recentList->topLevelItemCount() > 0);
    setProperty("helpContext", onNew ? kHelpNewFile : kHelpOpenFile);
    if (onNew) {
        // Back on the templates: a new plan is wanted, not the recent file.
        m_selectedFileName.clear();
    } else {
        // No selection change happens on a page switch, so the handler is called directly to
        // restore the file name that was cleared when the templates were in front.
        RecentSelected();
    }
}

// Leaves one result for the caller: a template header without a file name, or a file name without
// a header. A template with errors ends the dialog as cancelled after the message.
void TfrmStartAssistent::OkClicked()
{
    if (m_pages->currentWidget() == m_newPage) {
        m_selectedFileName.clear();
        if (CheckTemplate()) {
            reject();
            return;
        }
    } else {
        // TemplateSelected has usually set this header already while loading, so it must be
        // dropped when a recent file is to be opened.
        m_newPlanHeader = nullptr;
    }
    accept();
}

// Runs the new-plan dialog through the main window's callback and does nothing if none is set. The
// header is kept only when that dialog succeeds; otherwise it is discarded and the assistant stays
// open.
void TfrmStartAssistent::NewFile()
{
    if (!m_window.PlanDialogs.NewPlan)
        return;
    auto header = std::make_unique<TKX_PlanHeader>();
    if (!m_window.PlanDialogs.NewPlan(this, nullptr, false, *header))
        return;
    m_madeHeader = std::move(header);
    done(mrYes);
}

// Uses the main window's file chooser callback if one is set, else Qt's own dialog. An empty
// choice leaves the assistant open and m_filesToOpen unchanged.
void TfrmStartAssistent::OpenAnyFile()
{
    const TKX_ProgramFolders &folders = m_window.State().Folders();
    const QString filter = QStringLiteral("Korvina Datei (*.kvd);;Microsoft Project Datenbank (*.mdb)");
    QStringList files;
    if (m_window.PlanDialogs.OpenFileNames) {
        files = m_window.PlanDialogs.OpenFileNames(this, QStringLiteral("Datei öffnen"), folders.StdProject, filter);
    } else {
        QFileDialog dialog(this, QStringLiteral("Datei öffnen"), folders.StdProject, filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // The sidebar entries added below take effect only in Qt's own dialog, so the native one
        // is switched off before they are set.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (!folders.Recent.isEmpty())
            dialog.setSidebarUrls(dialog.sidebarUrls() << QUrl::fromLocalFile(folders.Recent));
        if (dialog.exec() == QDialog::Accepted)
            files = dialog.selectedFiles();
    }
    if (files.isEmpty())
        return;
    m_filesToOpen = files;
    done(mrYes);
}

bool TfrmStartAssistent::EditInEditor(TKX_KVTFile &file, const QString &caption)
{
    TfrmVorlage editor(m_window.State().Folders(), m_window.State().UserSettings, this);
    editor.setWindowTitle(caption);
    editor.SetTemplate(&file);
    return editor.exec() == QDialog::Accepted;
}

// The new template is written to disk and then enters the list through the reload, so the local
// object can be dropped afterwards. Cancelling the editor writes nothing.
void TfrmStartAssistent::NewTemplate()
{
    auto file = std::make_unique<TKX_KVTFile>();
    file->SetBaseFolder(SystemDataFolder());
    if (!EditInEditor(*file, QStringLiteral("Neue Vorlage erfassen")))
        return;
    file->SaveToFile();
    LoadTemplates();
}

// The editor runs inside the condition, and the order matters: IsModified is asked only after it
// was closed with OK. Leaving early skips the reload too, so the current selection is kept.
void TfrmStartAssistent::EditTemplate()
{
    // Saved only when the editor changed something.
    if (!m_selectedTemplate || !EditInEditor(*m_selectedTemplate, QStringLiteral("Vorlage bearbeiten")) ||
        !m_selectedTemplate->IsModified())
        return;
    m_selectedTemplate->SaveToFile();
    // The reload resets m_selectedTemplate and selects the first row, so a pointer taken before
    // this call must not be used after it.
    LoadTemplates();
}

void TfrmStartAssistent::DeleteTemplate()
{
    if (!m_selectedTemplate)
        return;
    // No is the preset answer, and anything other than Yes keeps the file.
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie die Vorlagedatei <%1> wirklich löschen?").arg(m_selectedTemplate->Title()),
                            pbYes | pbNo, prNo) != prYes)
        return;
    // The stored file name is resolved against the template's base folder, so the deletion does
    // not depend on the program's working directory.
    QFile::remove(m_selectedTemplate->ResolveInBase(m_selectedTemplate->FileName()));
    LoadTemplates();
}

// The template list gets the focus at each showing, so the arrow keys choose a template straight
// away.
void TfrmStartAssistent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_templateList->setFocus();
}
