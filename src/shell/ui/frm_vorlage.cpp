/*
 * Edits a template: its title, profile, calendar, settings file, model plan, time frame and two
 * start options. The constructor creates the widgets and then fills the three combo boxes from the
 * system data folder, with each file's path kept behind its visible name. SetTemplate copies a
 * template into the fields, and OK copies the fields back through WriteTemplate before the dialog
 * is accepted. An empty path stands for the default entry throughout, and a path without a name
 * part is treated alike. ChooseModelPlanFile supplies the file picker behind the browse button.
 */
#include "shell/ui/frm_vorlage.h"

#include "calendar/calendar_header.h"
#include "document/profiles/profil_header.h"
#include "foundation/path_macros.h"
#include "foundation/settings_header.h"
#include "foundation/ui/profile_image_combo.h"
#include "shell/kvt_file.h"
#include "shell/program_settings.h"
#include "shell/ui/dialog_parts.h"
#include "shell/user_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// The value (file path) of the combo's entry; empty for the default entry.
QString VorlageComboValue(const QComboBox *box)
{
    // currentData reads the user role, where addItem puts the path. The default entry holds an
    // empty string there, and a box without a current entry gives one too.
    return box->currentData().toString();
}

// Selects the entry of the path (letter case ignored); the default entry when none has it.
void VorlageSelectPath(QComboBox *box, const QString &path)
{
    // MatchFixedString compares the whole text without regard to case, so "C:/Data/X" finds
    // "c:/data/x". A failed search gives -1, which becomes entry 0, so the default entry must stay
    // first in each box.
    const int index = path.isEmpty() ? 0 : box->findData(path, Qt::UserRole, Qt::MatchFixedString);
    box->setCurrentIndex(index < 0 ? 0 : index);
}


} // namespace

// Returns the path of one existing file, or an empty string on cancel, which the browse button
// takes as no change.
QString ChooseModelPlanFile(QWidget *owner, const TKX_ProgramFolders &folders)
{
    QFileDialog dialog(owner, QStringLiteral("Datei öffnen"), folders.StdProject);
    // The side bar entries set below take effect only in Qt's own dialog, not in the native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("Korvina Datei (*.kvd)"), QStringLiteral("Microsoft Project Datenbank (*.mdb)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The program's path favourites stand beside the folders while the dialog is open; the
    // user's own side bar is not changed.
    if (!folders.Recent.isEmpty())
        dialog.setSidebarUrls(dialog.sidebarUrls() << QUrl::fromLocalFile(folders.Recent));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

TfrmVorlage::TfrmVorlage(const TKX_ProgramFolders &folders, const TKX_UserSettings &userSettings, QWidget *parent)
    : QDialog(parent), m_folders(folders), m_userSettings(userSettings),
      m_calendars(std::make_unique<TKX_CalendarHeaderList>()), m_profiles(std::make_unique<TKX_ProfilHeaderList>())
{
    setObjectName(QStringLiteral("frmVorlage"));
    setWindowTitle(QStringLiteral("Vorlage erfassen"));
    setProperty("helpContext", kHelpContext);
    // The browse button reads this member at each click, so another picker assigned later takes
    // effect.
    ChooseModelPlan = [this](QWidget *owner) { return ChooseModelPlanFile(owner, m_folders); };
    // Must come before FillLists, which adds entries to the combo boxes created here.
    BuildForm();
    FillLists();
}

// Defined here because the header lists held by unique_ptr can be deleted only where their full
// types are known.
TfrmVorlage::~TfrmVorlage() = default;

// Creates the widgets and connects them, but leaves the three combo boxes empty. The model plan
// field is read-only, so its path comes from a template or the picker and is removed by the clear
// button.
void TfrmVorlage::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // Captures the row counter by reference, so each call moves on to the next grid row. The field
    // spans columns 1 and 2, which the months row below uses separately for the number and its
    // unit.
    auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    };
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("edTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    addRow(QStringLiteral("Bezeichnung"), m_title);

    m_profile = new QComboBox(this);
    m_profile->setObjectName(QStringLiteral("iedProfil"));
    addRow(QStringLiteral("Profil"), m_profile);
    m_calendar = new QComboBox(this);
    m_calendar->setObjectName(QStringLiteral("iedCalendar"));
    addRow(QStringLiteral("&Kalender"), m_calendar);
    m_settingFile = new QComboBox(this);
    m_settingFile->setObjectName(QStringLiteral("iedSettingFile"));
    addRow(QStringLiteral("Einstellungen"), m_settingFile);

    auto *modelBox = new QWidget(this);
    auto *modelLayout = new QHBoxLayout(modelBox);
    modelLayout->setContentsMargins(0, 0, 0, 0);
    m_modelPlan = new QLineEdit(modelBox);
    m_modelPlan->setObjectName(QStringLiteral("bedVorlage"));
    m_modelPlan->setReadOnly(true);
    m_browse = new QToolButton(modelBox);
    m_browse->setObjectName(QStringLiteral("bedVorlageBrowse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Datei öffnen"));
    m_clear = new QToolButton(modelBox);
    m_clear->setObjectName(QStringLiteral("bedVorlageClear"));
    m_clear->setText(QStringLiteral("X"));
    modelLayout->addWidget(m_modelPlan, 1);
    modelLayout->addWidget(m_browse);
    modelLayout->addWidget(m_clear);
    addRow(QStringLiteral("Vorlagedatei"), modelBox);

    m_months = new QSpinBox(this);
    m_months->setObjectName(QStringLiteral("sedMonths"));
    // The spin box limits whatever is set: a template with 0 months shows 1, one with 400 shows
    // 300, and OK writes the shown number.
    m_months->setRange(1, 300);
    m_months->setValue(12);
    grid->addWidget(new QLabel(QStringLiteral("Projektzeitrahmen"), this), row, 0);
    grid->addWidget(m_months, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Monate"), this), row, 2);
    ++row;
    grid->setColumnStretch(1, 1);

    m_startSiGe = new QCheckBox(QStringLiteral("Salvana starten"), this);
    m_startSiGe->setObjectName(QStringLiteral("cedStartSiGe"));
    m_openNewDlg = new QCheckBox(QStringLiteral("Dialog für neue Projektdatei öffnen"), this);
    m_openNewDlg->setObjectName(QStringLiteral("cedStartNewDoc"));
    layout->addWidget(m_startSiGe);
    layout->addWidget(m_openNewDlg);
    layout->addStretch(1);
    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    // The title starts empty and a template needs one; from here on the textChanged handler keeps
    // the button in step.
    m_ok->setEnabled(false);

    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_browse, &QToolButton::clicked, this, [this] {
        // An empty result means that the picker was cancelled, or that none is set, and the
        // earlier path stays.
        const QString chosen = ChooseModelPlan ? ChooseModelPlan(this) : QString();
        if (!chosen.isEmpty())
            m_modelPlan->setText(chosen);
    });
    connect(m_clear, &QToolButton::clicked, m_modelPlan, &QLineEdit::clear);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Written before accept(), so the template already holds the new values when the caller
        // sees the dialog end.
        WriteTemplate();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 300);
}

// Gives each box the default entry first and the files found after it. That order matters to
// VorlageSelectPath, which falls back on index 0.
void TfrmVorlage::FillLists()
{
    // The folder may contain path macros; it is expanded once and serves all three lists.
    const QString sysData = ExpandPathMacros(m_folders.SysData);
    m_calendar->addItem(QStringLiteral("<Standardkalender>"), QString());
    m_calendars->SetFolder(sysData);
    m_calendars->ScanFolder();
    for (int i = 0; i < m_calendars->Count(); ++i) {
        const TKX_CalendarHeader *header = m_calendars->GetHeader(i);
        m_calendar->addItem(QIcon(QPixmap::fromImage(header->Flag())), header->Name(), header->FileName());
    }

    m_profile->addItem(QStringLiteral("<Standardprofil>"), QString());
    m_profiles->SetFolder(sysData);
    m_profiles->SetActiveFile(m_userSettings.ReadString(TKX_UserSettings::kStandard, QStringLiteral("Profil")));
    m_profiles->ScanFolder();
    for (int i = 0; i < m_profiles->Count(); ++i) {
        const TKX_ProfilHeader *header = m_profiles->GetHeader(i);
        m_profile->addItem(QIcon(QPixmap::fromImage(header->Icon())), header->ProfilName(), header->FileName());
    }

    m_settingFile->addItem(QStringLiteral("<Standardeinstellungen>"), QString());
    m_settingFiles = std::make_unique<TKX_SettingFileHeaderList>(sysData);
    FillProfileImageCombo(m_settingFile, *m_settingFiles);
    // Puts the boxes on the default entry whatever filling them selected, so a dialog without a
    // template shows the defaults.
    for (QComboBox *box : {m_calendar, m_profile, m_settingFile})
        box->setCurrentIndex(0);
}

// Binding the same template again returns early and so keeps what the user has typed. Null unbinds
// the template but leaves the fields as they are; WriteTemplate then has no target.
void TfrmVorlage::SetTemplate(TKX_KVTFile *file)
{
    if (file == m_template)
        return;
    m_template = file;
    if (!file)
        return;
    m_title->setText(file->Title());
    // Set explicitly because textChanged is not emitted when the new title equals the text already
    // shown.
    m_ok->setEnabled(!file->Title().isEmpty());
    // A path without a name part is the default entry.
    VorlageSelectPath(m_profile, TKX_KVTFile::NamePart(file->ProfileFile()).isEmpty() ? QString() : file->ProfileFile());
    VorlageSelectPath(m_calendar, TKX_KVTFile::NamePart(file->CalendarFile()).isEmpty() ? QString() : file->CalendarFile());
    VorlageSelectPath(m_settingFile,
                      TKX_KVTFile::NamePart(file->SettingFile()).isEmpty() ? QString() : file->SettingFile());
    // Follows the rule of the combo boxes: a bare folder is shown as an empty field, not as a
    // chosen file.
    m_modelPlan->setText(TKX_KVTFile::NamePart(file->TemplateFile()).isEmpty() ? QString() : file->TemplateFile());
    m_months->setValue(file->Months());
    m_startSiGe->setChecked(file->StartSiGe());
    m_openNewDlg->setChecked(file->OpenNewDlg());
}

// Without a template nothing is written, though OK still closes the dialog as accepted.
void TfrmVorlage::WriteTemplate()
{
    if (!m_template)
        return;
    // The default entry stands for any path without a name part (a template read from its file
    // holds the base folder there): such a path stays, so that OK without changes changes nothing.
    auto keepDefault = [](const QString &value, const QString &current) {
        // With the default entry chosen, a current "Data/" is returned unchanged, while
        // "Data/x.kvd" has a name part and gives way to the empty value. A chosen file replaces
        // either one.
        return value.isEmpty() && TKX_KVTFile::NamePart(current).isEmpty() ? current : value;
    };
    m_template->SetTitle(m_title->text());
    // Each call must pass the current path of the very field it sets; mixing them up would store
    // another field's folder.
    m_template->SetCalendarFile(keepDefault(VorlageComboValue(m_calendar), m_template->CalendarFile()));
    m_template->SetProfileFile(keepDefault(VorlageComboValue(m_profile), m_template->ProfileFile()));
    m_template->SetSettingFile(keepDefault(VorlageComboValue(m_settingFile), m_template->SettingFile()));
    // A cleared model plan gives an empty text and so goes through the same rule as a default
    // entry.
    m_template->SetTemplateFile(keepDefault(m_modelPlan->text(), m_template->TemplateFile()));
    m_template->SetMonths(m_months->value());
    m_template->SetStartSiGe(m_startSiGe->isChecked());
    m_template->SetOpenNewDlg(m_openNewDlg->isChecked());
}
