/*
 * Edits a plan's info boxes and their leader lines to bars in a dialog with a tree on the left and
 * the fields of the current box on the right. LoadLabels copies boxes and lines into an in-memory
 * table, and RowChanged turns the current row into m_label and m_link, which the field handlers
 * and the delete button work on. Edits go straight into the document, so Execute keeps copies of
 * the boxes before the dialog opens and puts them back on cancel. m_filling is set while code
 * fills the controls, so that the text and row handlers do not take this for input by the user.
 */
#include "shell/ui/frm_info_box.h"

#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/label_text.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "foundation/color_table.h"
#include "foundation/control_helpers.h"
#include "foundation/conversion_helpers.h"
#include "foundation/prompt.h"
#include "foundation/rtf_writer.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_settings_pickers.h"
#include "shell/ui/memory_table_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace
{

// The rows of the tree: a box row (ParentID -1, Index = the box's position in the plan's list) or
// a leader-line row under it (Index = the line's position in its box's lines).
std::vector<TKX_FieldDef> InfoBoxRowFields()
{
    // ParentIndex holds the box's position in both kinds of rows, so any row leads to its box
    // without a search for the parent row. ID links the rows as a tree, and an ImageIndex of -1
    // means no picture.
    return {{QStringLiteral("ID"), TKX_FieldType::AutoInc},
            {QStringLiteral("Index"), TKX_FieldType::Integer},
            {QStringLiteral("Subject"), TKX_FieldType::String, 60},
            {QStringLiteral("ParentID"), TKX_FieldType::Integer},
            {QStringLiteral("SerialNo"), TKX_FieldType::Float},
            {QStringLiteral("ParentIndex"), TKX_FieldType::Integer},
            {QStringLiteral("ImageIndex"), TKX_FieldType::Integer}};
}

// With autoExclusive, Qt treats the checkable buttons of the same parent as one group in which a
// single button is on. The alignment buttons use this; bold, italic and underline switch
// independently.
QToolButton *InfoBoxToggle(const QString &text, QWidget *parent, bool autoExclusive = false)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoExclusive(autoExclusive);
    return button;
}

} // namespace

// Builds the controls first and connects them last, so the presets made here, such as the Arial
// font and size 8, reach no handler. The rows come later, with LoadLabels.
TfrmLabels::TfrmLabels(QWidget *parent) : QDialog(parent), m_rows(InfoBoxRowFields())
{
    setObjectName(QStringLiteral("frmLabels"));
    setWindowTitle(QStringLiteral("Infobox"));
    resize(700, 460);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_model = new TKX_MemTableModel(this);
    m_model->SetColumns({{QStringLiteral("Subject"), QStringLiteral("Betreff")}});
    // The model gets the address of m_rows, which is why LoadLabels can refill the table without
    // setting it again.
    m_model->SetTable(&m_rows);
    m_model->SetTree(QStringLiteral("ID"), QStringLiteral("ParentID"));
    m_tree = new QTreeView(split);
    m_tree->setObjectName(QStringLiteral("dbtlLabels"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setModel(m_model);
    m_tree->setIconSize(QSize(16, 16));
    auto *right = new QWidget(split);
    auto *form = new QFormLayout(right);
    m_subject = new QLineEdit(right);
    m_subject->setObjectName(QStringLiteral("edSubject"));
    // The same limit as the Subject field of the row table.
    m_subject->setMaxLength(60);
    form->addRow(QStringLiteral("&Betreff"), m_subject);
    m_email = new QLineEdit(right);
    m_email->setObjectName(QStringLiteral("edeMail"));
    form->addRow(QStringLiteral("&e-Mail Adresse"), m_email);

    auto *fonts = new QHBoxLayout;
    m_fontName = new QFontComboBox(right);
    m_fontName->setObjectName(QStringLiteral("Fonts"));
    m_fontName->setCurrentFont(QFont(QStringLiteral("Arial")));
    m_fontSize = new QComboBox(right);
    QStringList sizes;
    FillFontSizes(sizes);
    m_fontSize->addItems(sizes);
    m_fontSize->setCurrentText(QStringLiteral("8"));
    m_fontColor = new QComboBox(right);
    FillColorImageItems(m_fontColor);
    m_fontColor->removeItem(0); // a text colour is one of the standard colours
    fonts->addWidget(m_fontName, 2);
    fonts->addWidget(m_fontSize);
    fonts->addWidget(m_fontColor, 1);
    form->addRow(fonts);
    auto *styles = new QHBoxLayout;
    m_bold = InfoBoxToggle(QStringLiteral("Fett"), right);
    m_italic = InfoBoxToggle(QStringLiteral("Kursiv"), right);
    m_underline = InfoBoxToggle(QStringLiteral("Unterstrichen"), right);
    m_left = InfoBoxToggle(QStringLiteral("linksbündig"), right, true);
    m_center = InfoBoxToggle(QStringLiteral("zentriert"), right, true);
    m_right = InfoBoxToggle(QStringLiteral("rechtsbündig"), right, true);
    for (QToolButton *button : {m_bold, m_italic, m_underline, m_left, m_center, m_right})
        styles->addWidget(button);
    styles->addStretch(1);
    form->addRow(styles);
    m_text = new QTextEdit(right);
    m_text->setObjectName(QStringLiteral("redInfo"));
    // Pasted text arrives without its formatting; new formatting comes from the font controls.
    m_text->setAcceptRichText(false);
    m_text->setFont(QFont(QStringLiteral("Arial"), 8));
    form->addRow(QStringLiteral("&Infotext"), m_text);
    m_color = new QComboBox(right);
    m_color->setObjectName(QStringLiteral("iedColor"));
    FillColorImageItems(m_color);
    form->addRow(QStringLiteral("&Farbe"), m_color);
    m_pattern = new QComboBox(right);
    m_pattern->setObjectName(QStringLiteral("iedBrush"));
    FillBrushStyleItems(m_pattern);
    form->addRow(QStringLiteral("Füll&muster"), m_pattern);
    m_visible = new QCheckBox(QStringLiteral("Infobox &sichtbar"), right);
    m_visible->setObjectName(QStringLiteral("cedVisible"));
    m_internal = new QCheckBox(QStringLiteral("nicht aus&drucken"), right);
    m_internal->setObjectName(QStringLiteral("cedInternalLabel"));
    form->addRow(m_visible);
    form->addRow(m_internal);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setSizes({220, 480});
    layout->addWidget(split, 1);
    auto *buttons = AddOkCancelButtons(layout, this, m_ok, m_cancel);
    m_delete = new QPushButton(QStringLiteral("&Löschen"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_size = new QPushButton(QStringLiteral("Größe berechnen"), this);
    m_size->setObjectName(QStringLiteral("btnSizeHeight"));
    buttons->insertWidget(0, m_delete);
    buttons->insertWidget(1, m_size);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Has to run before the dialog closes: it sizes the box edited last or removes it if it is
        // empty, and Execute then looks at the result.
        FinishEditing();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &TfrmLabels::DeleteSelected);
    connect(m_size, &QPushButton::clicked, this, &TfrmLabels::SizeFromText);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { RowChanged(); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] {
        if (m_label)
            m_label->ScrollIntoView();
    });
    // textEdited, like clicked and activated further down, comes only from the user. ShowLabel can
    // therefore set these fields without writing into the box.
    connect(m_subject, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_label)
            return;
        m_label->SetSubject(text);
        // The mark makes RowChanged or FinishEditing compute the box's size once the user is done
        // with it.
        m_label->Modified = true;
        // A box row shows the box's short caption.
        if (const int recNo = CurrentRecord(); recNo >= 0 && RowField(recNo, "ParentID").toInt() < 0) {
            // The table changes first, then the model is told which record to show anew.
            m_rows.MoveTo(recNo);
            m_rows.SetValue(QStringLiteral("Subject"), m_label->GetShortCaption());
            m_rows.Post();
            m_model->RecordChanged(recNo);
        }
    });
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_label)
            return;
        m_label->SetEmail(text);
        m_label->Modified = true;
    });
    connect(m_text, &QTextEdit::textChanged, this, &TfrmLabels::TextChanged);
    connect(m_text, &QTextEdit::cursorPositionChanged, this, &TfrmLabels::MirrorSelection);
    connect(m_color, &QComboBox::activated, this, [this](int index) {
        if (!m_label)
            return;
        TColor color = TColor(m_color->itemData(index).toInt());
        // An entry with the value -1 has no colour of its own; SelectCustomColor then supplies
        // one, given the box's present colour.
        if (color == -1)
            color = SelectCustomColor(m_color, m_label->Color());
        m_label->SetColor(color);
    });
    connect(m_pattern, &QComboBox::activated, this, [this](int index) {
        // The list position is the pattern's number here, and ShowLabel goes the other way with
        // PatternToInt. The order of the entries must fit both.
        if (m_label)
            m_label->SetBrushStyle(IntToPattern(index));
    });
    connect(m_visible, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_label)
            m_label->SetVisible(checked);
    });
    connect(m_internal, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_label)
            m_label->InternalLabel = checked;
    });
    // The font bar changes only a selection; the alignment the current paragraph.
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        ApplyCharFormat([&font](QTextCharFormat &format) { format.setFontFamilies({font.family()}); });
    });
    connect(m_fontSize, &QComboBox::textActivated, this, [this](const QString &size) {
        ApplyCharFormat([&size](QTextCharFormat &format) { format.setFontPointSize(size.toDouble()); });
    });
    connect(m_fontColor, &QComboBox::activated, this, [this](int index) {
        const QColor color = TColorToQColor(TColor(m_fontColor->itemData(index).toInt()));
        ApplyCharFormat([&color](QTextCharFormat &format) { format.setForeground(color); });
    });
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        ApplyCharFormat([on](QTextCharFormat &format) { format.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) {
        ApplyCharFormat([on](QTextCharFormat &format) { format.setFontItalic(on); });
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) {
        ApplyCharFormat([on](QTextCharFormat &format) { format.setFontUnderline(on); });
    });
    const std::pair<QToolButton *, Qt::Alignment> alignments[] = {
        {m_left, Qt::AlignLeft}, {m_center, Qt::AlignHCenter}, {m_right, Qt::AlignRight}};
    for (const auto &[button, alignment] : alignments)
        connect(button, &QToolButton::clicked, this, [this, alignment = alignment](bool on) {
            if (on)
                m_text->setAlignment(alignment);
        });
}

// Lets the caller set one property on an empty format and merges that into the selection, so the
// selection's other attributes stay. Without a selection nothing changes. The merge raises
// textChanged, and through TextChanged the new formatting gets into the box's caption.
void TfrmLabels::ApplyCharFormat(const std::function<void(QTextCharFormat &)> &change)
{
    QTextCursor cursor = m_text->textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format;
    change(format);
    cursor.mergeCharFormat(format);
    m_text->setTextCursor(cursor);
}

// Shows the format at the cursor in the font controls whenever the cursor moves, including moves
// caused by ShowLabel loading a text.
void TfrmLabels::MirrorSelection()
{
    const QTextCharFormat format = m_text->currentCharFormat();
    // The old value is put back at the end instead of false: when ShowLabel is in the middle of
    // filling, the flag must stay on until it has finished.
    const bool was = m_filling;
    m_filling = true;
    // currentFontChanged also fires when code sets the font, and ApplyCharFormat does not look at
    // m_filling. Without the blocker, moving through a selection with mixed fonts would give all
    // of it the font at the cursor.
    const QSignalBlocker blockName(m_fontName);
    const QSignalBlocker blockSize(m_fontSize);
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    const Qt::Alignment alignment = m_text->alignment();
    m_center->setChecked(alignment & Qt::AlignHCenter);
    m_right->setChecked(alignment & Qt::AlignRight);
    // Left takes whatever is neither centred nor right-aligned, justified text too, so one button
    // is always switched on. The group needs that: Qt does not let its checked button be unchecked
    // except by checking another.
    m_left->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    if (!format.fontFamilies().toStringList().isEmpty())
        m_fontName->setCurrentFont(QFont(format.fontFamilies().toStringList().front()));
    // The size is cut to a whole number, so 10.5 shows as 10. Without a point size in the format
    // the list keeps what it showed.
    if (format.fontPointSize() > 0)
        m_fontSize->setCurrentText(QString::number(int(format.fontPointSize())));
    m_filling = was;
}

void TfrmLabels::TextChanged()
{
    // Without the m_filling test, the clear() in ShowLabel would overwrite the caption of the box
    // that is about to be shown.
    if (m_filling || !m_label)
        return;
    // A text without characters is stored as an empty caption and not as an RTF document with
    // nothing in it.
    m_label->SetCaption(m_text->toPlainText().isEmpty() ? QString() : WriteRtfDocument(*m_text->document()));
}

int TfrmLabels::CurrentRecord() const
{
    return m_model->RecordOf(m_tree->currentIndex());
}

QVariant TfrmLabels::RowField(int recNo, const char *field) const
{
    // recNo has to be a valid record; the callers check CurrentRecord for a negative result first.
    return m_rows.ValueAt(recNo, m_rows.FieldIndex(QLatin1String(field)));
}

QString TfrmLabels::CurrentRowText() const
{
    const int recNo = CurrentRecord();
    return recNo >= 0 ? RowField(recNo, "Subject").toString() : QString();
}

// Rebuilds the rows from the plan, selects one and shows its box. The result counts boxes and
// lines together, so 0 means that no box is left. The positions stored in the rows hold only until
// a box or line is deleted, after which this has to run again.
int TfrmLabels::LoadLabels(TfrmPlan *plan, TKX_Label *select)
{
    m_plan = plan;
    m_filling = true;
    m_rows.Close();
    m_rows.Open();
    FillColorImageItems(m_color);
    int chosen = -1;
    // Icon 0 is the box's; a leader line's is its bar's picture after it.
    std::vector<QIcon> icons{style()->standardIcon(QStyle::SP_FileDialogInfoView)};
    if (plan) {
        TKX_LabelList &labels = plan->BarDocument().Annotations().Labels();
        TKX_PlanToolTables &tables = plan->ToolTables();
        for (int i = 0; i < labels.Count(); ++i) {
            TKX_Label &label = *labels.GetItem(i);
            m_rows.Append();
            m_rows.SetValue(QStringLiteral("Index"), i);
            m_rows.SetValue(QStringLiteral("Subject"), label.GetShortCaption());
            m_rows.SetValue(QStringLiteral("ParentID"), -1);
            m_rows.SetValue(QStringLiteral("SerialNo"), label.SerialNo);
            m_rows.SetValue(QStringLiteral("ParentIndex"), i);
            m_rows.SetValue(QStringLiteral("ImageIndex"), 0);
            // The table assigns the ID; it is read before Post because the line rows below need it
            // as their ParentID.
            const int boxId = m_rows.AsInteger(QStringLiteral("ID"));
            m_rows.Post();
            SetColorValue(m_color, label.Color());
            // The box is recognised by its serial number, and the record just posted is the last
            // one.
            if (select && label.SerialNo == select->SerialNo)
                chosen = m_rows.RecordCount() - 1;
            for (size_t k = 0; k < label.Links().size(); ++k) {
                // A line can be without a bar; its row then has neither caption nor picture.
                const TKX_BarNode *bar = label.Links()[k]->Bar();
                int image = -1;
                if (bar) {
                    image = tables.AddBarNodeImage(*bar);
                    if (image >= 0 && size_t(image) < tables.BarNodeImages().size())
                        icons.emplace_back(QPixmap::fromImage(tables.BarNodeImages()[size_t(image)]));
                    else
                        image = -1;
                }
                m_rows.Append();
                m_rows.SetValue(QStringLiteral("Index"), int(k));
                m_rows.SetValue(QStringLiteral("Subject"), bar ? tables.GetBarNodeCaption(*bar) : QString());
                m_rows.SetValue(QStringLiteral("ParentID"), boxId);
                m_rows.SetValue(QStringLiteral("ParentIndex"), i);
                // The number counts within icons, not within the tool tables' pictures. With the
                // box's icon at 0, the first line that has a picture makes the vector two long and
                // gets 1.
                m_rows.SetValue(QStringLiteral("ImageIndex"), image >= 0 ? int(icons.size()) - 1 : -1);
                m_rows.Post();
            }
        }
    }
    m_model->SetIcons(QStringLiteral("ImageIndex"), std::move(icons));
    m_filling = false;
    m_tree->expandAll();
    // Without a box to select, the last box row.
    if (chosen < 0 && m_model->rowCount() > 0)
        chosen = m_model->RecordOf(m_model->index(m_model->rowCount() - 1, 0));
    // Stays disabled when no box was asked for, which is the case for a new box and after a
    // deletion.
    m_visible->setEnabled(select && chosen >= 0);
    // Forgets the earlier box, so that RowChanged below does not size one that may no longer
    // exist.
    m_label = nullptr;
    // Setting the index raises currentChanged, but only if the index differs. The flag mutes that
    // call, and the direct one below runs exactly once in either case.
    m_filling = true;
    m_tree->setCurrentIndex(m_model->IndexOfRecord(chosen));
    m_filling = false;
    RowChanged();
    return m_rows.RecordCount();
}

// Makes the box of the current row the edited one, and its line too if the row is a line. Moving
// between a box and its own lines keeps m_label, so the box is not sized until the user goes to
// another.
void TfrmLabels::RowChanged()
{
    if (m_filling || !m_plan)
        return;
    const int recNo = CurrentRecord();
    TKX_LabelList &labels = m_plan->BarDocument().Annotations().Labels();
    TKX_Label *next = recNo >= 0 ? labels.GetItem(RowField(recNo, "ParentIndex").toInt()) : nullptr;
    if (m_label && m_label != next && m_label->Modified) {
        // A changed box takes its size from its text when the user leaves it.
        m_label->AutoSize();
        // Cleared so that the size is not computed again without a new change.
        m_label->Modified = false;
    }
    m_label = next;
    // A box row has ParentID -1 and gives line -1, hence no m_link. The second line under a box
    // has Index 1 and gives Links()[1].
    const int line = recNo >= 0 && RowField(recNo, "ParentID").toInt() >= 0 ? RowField(recNo, "Index").toInt() : -1;
    m_link = m_label && line >= 0 && size_t(line) < m_label->Links().size() ? m_label->Links()[size_t(line)] : nullptr;
    ShowLabel();
}

void TfrmLabels::ShowLabel()
{
    // Covers the clearing and loading of the text, during which TextChanged must not write to
    // m_label, already the new box at this point.
    m_filling = true;
    m_text->clear();
    m_subject->setText(m_label ? m_label->Subject() : QString());
    m_email->setText(m_label ? m_label->Email() : QString());
    if (m_label) {
        LoadLabelText(*m_text->document(), m_label->Caption());
        m_visible->setChecked(m_label->Visible());
        m_internal->setChecked(m_label->InternalLabel);
        SetColorValue(m_color, m_label->Color());
        m_pattern->setCurrentIndex(PatternToInt(m_label->BrushStyle()));
    }
    // Plain false is enough, since RowChanged calls this only while the flag is off.
    m_filling = false;
}

// Sizes the box at once; with the mark cleared, leaving the box does not repeat it.
void TfrmLabels::SizeFromText()
{
    if (!m_label)
        return;
    m_label->AutoSize();
    m_label->Modified = false;
}

// Deletes what the current row stands for, after asking: on a line row just the connection to the
// bar, on a box row the box with all its lines.
void TfrmLabels::DeleteSelected()
{
    if (!m_label || !m_plan)
        return;
    TKX_BarDocument &document = m_plan->BarDocument();
    TKX_LabelList &labels = document.Annotations().Labels();
    if (m_link) {
        const QString bar = CurrentRowText();
        if (CurrentPrompt().Ask(pkConfirmation,
                                QStringLiteral("Wollen sie die Verknüpfung von Infobox <%1> zum Vorgang <%2> wirklich lösen?")
                                    .arg(m_label->Subject(), bar),
                                pbYes | pbNo, prNo) != prYes)
            return;
        document.Annotations().LabelLinks().DeleteLink(m_link);
    } else {
        if (CurrentPrompt().Ask(pkConfirmation,
                                QStringLiteral("Wollen sie die Infobox <%1> wirklich löschen?").arg(m_label->Subject()),
                                pbYes | pbNo, prNo) != prYes)
            return;
        TKX_Label *gone = m_label;
        // The editor lets go of the box before it goes, so that emptying it writes nowhere.
        m_label = nullptr;
        m_link = nullptr;
        m_text->clear();
        // The lines go first, while the box they are looked up by still exists.
        document.Annotations().LabelLinks().DeleteLinksOfLabel(*gone);
        labels.DeleteLabel(labels.IndexOf(gone));
    }
    // After removing a line the box still exists, but LoadLabels finds box and line afresh from
    // the new rows.
    m_label = nullptr;
    m_link = nullptr;
    // With no box left there is nothing to edit. The dialog closes as accepted, because a cancel
    // would make Execute bring the deleted boxes back.
    if (LoadLabels(m_plan, nullptr) == 0) {
        FinishEditing();
        accept();
    }
}

// Completes the box edited last. One without subject, e-mail and text is removed with its lines,
// and blanks alone do not count as text. An unmarked box is left as it is, even if empty.
void TfrmLabels::FinishEditing()
{
    if (!m_label || !m_label->Modified || !m_plan)
        return;
    TKX_LabelList &labels = m_plan->BarDocument().Annotations().Labels();
    if (m_label->Subject().isEmpty() && m_label->Email().isEmpty() && m_text->toPlainText().trimmed().isEmpty()) {
        m_plan->BarDocument().Annotations().LabelLinks().DeleteLinksOfLabel(*m_label);
        labels.DeleteLabel(labels.IndexOf(m_label));
        // The box is gone, so neither pointer may be used after this.
        m_label = nullptr;
        m_link = nullptr;
        return;
    }
    m_label->AutoSize();
    m_label->Modified = false;
}

// Runs the dialog on a plan's boxes. True means that the edits stand and, for a new box, that it
// still exists; false means cancelled, or that the new box is gone. For a new box that stays,
// DocumentChanged is not called here.
bool TfrmLabels::Execute(TfrmPlan &plan, TKX_Label *label, bool isNew, QWidget *parent)
{
    TKX_BarDocument &document = plan.BarDocument();
    // Noted before the dialog runs, because after a cancel the new box can only be found again by
    // its serial number; 0 means there is none to look for.
    const TDateTime newSerial = isNew && label ? label->SerialNo : 0;
    // Must come before the dialog touches anything, since its handlers change the document's own
    // boxes.
    KeepLabels(document);
    TfrmLabels dialog(parent);
    // A new box is not passed on: LoadLabels then takes the last box row, so the new box has to be
    // the last in the plan's list.
    dialog.LoadLabels(&plan, isNew ? nullptr : label);
    if (isNew && dialog.CurrentLabel())
        dialog.CurrentLabel()->Modified = true; // a new box left empty goes on OK
    dialog.m_text->setFocus();
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (!ok) {
        RestoreLabels(document);
        // The kept copies hold the box just placed: it goes with the cancelled creation.
        if (newSerial != 0) {
            TKX_LabelList &labels = document.Annotations().Labels();
            if (TKX_Label *copy = labels.FindBySerial(newSerial)) {
                document.Annotations().LabelLinks().DeleteLinksOfLabel(*copy);
                labels.DeleteLabel(labels.IndexOf(copy));
            }
        }
        return false;
    }
    // A new box deleted in the dialog (or left empty) is no creation: the caller lets go of it,
    // and the other boxes' edits are the step.
    if (isNew && document.Annotations().Labels().IndexOf(label) < 0) {
        document.DocumentChanged();
        return false;
    }
    // OK on existing boxes announces a change in any case, without comparing them with the kept
    // copies.
    if (!isNew)
        document.DocumentChanged();
    return true;
}
