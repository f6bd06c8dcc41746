#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TKX_FormularDef;
class TKX_FormularPicture;
class TKX_PrintedField;
class TKX_PrintedFieldList;
class TKX_ProfilDef;
class TKX_ProfilField;
class TKX_ProfilList;
class TRTFLabel;
struct TKX_Font;

// What the profile editor works on and answers to, set by the one who opens it.
struct TKX_ProfileEditorSetup {
    QString SysDataFolder;
    // Nothing can be made, copied, deleted or saved.
    bool SysDataReadOnly = false;
    // The standard profile's file (per-user settings) and where a new standard is stored.
    QString StandardFile;
    std::function<bool(const QString &fileName)> StoreStandard;
    // The profile file of the plan the editor was opened for (empty: none).
    QString PlanProfileFile;
    // Only the plan's profile is loaded.
    bool PlanBound = false;
    // Only the print forms (from the print preview), with that form selected.
    bool FormsOnly = false;
    QString PreselectForm;
    // The user's own address: name, addition, street, town, telephone, fax, e-mail.
    std::array<QString, 7> OwnAddress;
    // How many values the open plans hold in a column of a profile file (asked before a column
    // goes, so that no value is dropped unasked).
    std::function<int(const QString &profileFile, const QString &intName)> ValuesInColumn;
    // The main window's status text and progress bar while profiles are read (text, position,
    // maximum); an empty text with position 0 clears them.
    std::function<void(const QString &text, int position, int maximum)> Progress;
};

// "Profile": edits the column profiles of the system data folder, their columns and their print
// forms, in a tree of profiles, columns and forms with one page for the kind of node selected.
// The editor works on its own copies read from the files and writes the changed ones back on
// "&Ok" or "Übernehmen"; the callers reload what was written.
class TfrmProfile : public QDialog
{
    Q_OBJECT
public:
    enum NodeKind { nkProfile, nkFldCap, nkField, nkFrmCap, nkForm };

    explicit TfrmProfile(TKX_ProfileEditorSetup setup, QWidget *parent = nullptr);
    ~TfrmProfile() override;

    // Reads the profiles and selects the first node (the standard's, the plan's or the form to
    // preselect).
    void LoadProfiles();
    // The file names (without folder) written by the saves of this run.
    QStringList SavedFiles() const { return m_savedFiles; }

    // Replaceable for scripted runs: the font, colour and picture file choosers.
    static std::function<bool(QWidget *parent, TKX_Font &font)> AskFont;
    static std::function<bool(QWidget *parent, QColor &color)> AskColor;
    static std::function<QString(QWidget *parent)> AskPictureFile;

    // ---- the parts, for tests and the callers ------------------------------------------------
    TKX_ProfilList &Profiles() const { return *m_profiles; }
    TKX_ProfilDef *CurrentProfile() const { return m_profil; }
    TKX_ProfilField *CurrentField() const { return m_field; }
    TKX_FormularDef *CurrentForm() const { return m_form; }
    QTreeWidget &Tree() const { return *m_tree; }
    QAction *Action(const char *name) const;
    QWidget *Page() const;
    // The caption path of a node's ancestors, outermost first, joined by " / ".
    QString NodePath(const QTreeWidgetItem *item) const;
    // Selects the node of a kind and index below the profile at that place in the list.
    bool SelectNode(int profileIndex, NodeKind kind, int index);
    // The text of the help panel.
    QString HelpText() const;
    int HelpContext() const;

    // The picture of a tree node by its image number: 0 column caption, 1 form caption, 2 form,
    // 3 column, and the same 5 places further for the selected node.
    QIcon NodeImage(int image) const { return m_nodeImages[size_t(image)]; }
    // The tool bar's picture of a command.
    static QIcon CommandImage(const char *name);

    // Commands.
    void NewProfile();
    void NewField();
    void NewFormular();
    void CopyNode();
    void DeleteNode();
    // Saves the changed profiles (Übernehmen); false when nothing could be saved.
    bool SaveChanges();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct LinePage;
    void BuildFrame();
    QWidget *BuildProfilePage();
    QWidget *BuildFieldPage();
    QWidget *BuildFormPage();
    QWidget *BuildGeneralTab();
    QWidget *BuildSheetTab();
    QWidget *BuildLinesTab(int area);
    QWidget *BuildAddressTab();
    QWidget *BuildLogoTab();
    QWidget *BuildLegendTab();
    QWidget *BuildInfoPage(const QString &rtf, const char *name);

    void LoadTree(int selectProfile = -1, NodeKind kind = nkProfile, int index = -1);
    QTreeWidgetItem *ProfileNode(int profileIndex) const;
    QTreeWidgetItem *FindChildNode(QTreeWidgetItem *parent, NodeKind kind, int index) const;
    QTreeWidgetItem *FindCaptionNode(NodeKind kind) const;
    void NodeSelected();
    int CurrentProfileIndex() const;
    NodeKind SelectedKind() const;
    void UpdateCommands();
    void MarkStandardNodes();

    // Profile and column pages.
    void FillProfilePage();
    void FillFieldPage();
    void ProfileNameEdited(const QString &name);
    void ProfileNameValidated();
    void StandardClicked(bool checked);
    void PositionEdited(int value);
    void BarTextPicked(int position);
    void HintTicked(bool checked);
    void HintPositionEdited(int value);
    void ShowHintPreview();

    // Form pages.
    void FillFormPages();
    void FillFormFields();
    void RenumberFormFields();
    void MoveFormField(int step);
    void SwapFormField();
    void AddFormFields();
    void DeleteFormField();
    void FormTypeChosen(int index);
    void ColoredTitlesTicked(bool checked);
    void ChooseColor(int which);
    void FillLineGrid(LinePage &page);
    void ShowLineItem(LinePage &page);
    void AddLineItem(LinePage &page);
    void DeleteLineItem(LinePage &page);
    void ChooseItemFont(TKX_PrintedField *item);
    TKX_PrintedFieldList &AddressList() const;
    void FillAddressGrid(int selectIndex = -1);
    void ShowAddressItem();
    void StoreAddressValues();
    void IndividualAddressTicked(bool checked);
    void AddAddressItem();
    void DeleteAddressItem();
    void EnableParts();
    void FillPictureGrid();
    void ShowPicture();
    void StorePictureRow(int row);
    void AddPicture();
    void ChoosePictureFile();
    void DeletePicture();
    void PictureSizeEdited(bool width);
    bool LoadPictureSize(TKX_FormularPicture &picture);
    void FillLegend();

    bool Ask(const QString &text);
    void DrawImages();
    // The node's picture, as selected or not (a profile keeps its type's picture).
    void SetNodeImage(QTreeWidgetItem *item, bool selected);

    TKX_ProfileEditorSetup m_setup;
    std::unique_ptr<TKX_ProfilList> m_profiles;
    TKX_ProfilDef *m_profil = nullptr;
    TKX_ProfilField *m_field = nullptr;
    TKX_FormularDef *m_form = nullptr;
    TKX_FormularPicture *m_picture = nullptr;
    TKX_PrintedField *m_addressItem = nullptr;
    double m_pictureAspect = 1;
    QString m_standardFile;
    QString m_tickedStandard;
    TKX_ProfilDef *m_tickedStandardProfile = nullptr;
    bool m_loading = false;
    bool m_filling = false;
    QStringList m_savedFiles;
    std::array<QIcon, 10> m_nodeImages;
    QTreeWidgetItem *m_imageSelected = nullptr;

    QTreeWidget *m_tree = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subTitle = nullptr;
    QLabel *m_help = nullptr;
    QLabel *m_saving = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_profilePage = nullptr;
    QWidget *m_fieldPage = nullptr;
    QWidget *m_formPage = nullptr;
    QWidget *m_fieldsInfo = nullptr;
    QWidget *m_formsInfo = nullptr;
    QTabWidget *m_fieldTabs = nullptr;
    QTabWidget *m_formTabs = nullptr;

    // Profile page.
    QCheckBox *m_standard = nullptr;
    QLabel *m_version = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_profileName = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_fileDate = nullptr;
    // Column page.
    QLineEdit *m_fieldName = nullptr;
    QSpinBox *m_position = nullptr;
    QComboBox *m_dataType = nullptr;
    QComboBox *m_alignment = nullptr;
    QSpinBox *m_length = nullptr;
    QSpinBox *m_decimals = nullptr;
    QComboBox *m_link = nullptr;
    QCheckBox *m_visible = nullptr;
    QCheckBox *m_readOnly = nullptr;
    QCheckBox *m_merge = nullptr;
    QCheckBox *m_autoSize = nullptr;
    QLabel *m_intName = nullptr;
    QComboBox *m_barText = nullptr;
    QCheckBox *m_hint = nullptr;
    QCheckBox *m_hintName = nullptr;
    QSpinBox *m_hintPos = nullptr;
    QLabel *m_hintPreview = nullptr;
    // Form: general.
    QLineEdit *m_formName = nullptr;
    QLineEdit *m_formTitle = nullptr;
    QTreeWidget *m_fieldPos = nullptr;
    // Form: page.
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QLabel *m_sheet = nullptr;
    std::array<QSpinBox *, 4> m_margins{}; // top, left, right, bottom
    QSpinBox *m_calDistance = nullptr;
    QComboBox *m_formType = nullptr;
    QCheckBox *m_tableOnly = nullptr;
    QCheckBox *m_coloredTitles = nullptr;
    std::array<QPushButton *, 3> m_colors{};
    QCheckBox *m_colLines = nullptr;
    QCheckBox *m_rowLines = nullptr;
    // Form: header and footer.
    std::unique_ptr<LinePage> m_header;
    std::unique_ptr<LinePage> m_footer;
    // Form: address.
    QTableWidget *m_address = nullptr;
    QLineEdit *m_addressMask = nullptr;
    QLineEdit *m_addressFont = nullptr;
    QPushButton *m_addressFontButton = nullptr;
    QCheckBox *m_individual = nullptr;
    QPushButton *m_addressAdd = nullptr;
    QPushButton *m_addressDelete = nullptr;
    QComboBox *m_addressHorz = nullptr;
    QComboBox *m_addressVert = nullptr;
    QCheckBox *m_noAddress = nullptr;
    // Form: pictures.
    QTableWidget *m_pictures = nullptr;
    QPushButton *m_pictureAdd = nullptr;
    QPushButton *m_pictureFile = nullptr;
    QPushButton *m_pictureDelete = nullptr;
    std::array<QSpinBox *, 4> m_pictureFields{}; // top, left, width, height
    QComboBox *m_pictureTopRef = nullptr;
    QComboBox *m_pictureLeftRef = nullptr;
    QLabel *m_picturePreview = nullptr;
    QLabel *m_pictureSize = nullptr;
    QCheckBox *m_noGraphics = nullptr;
    // Form: legend.
    std::array<QSpinBox *, 4> m_legendPos{};   // top, left, bottom, right
    std::array<QComboBox *, 4> m_legendRef{};
    QCheckBox *m_noLegend = nullptr;
};
