/*
 * Offers two pick lists for a print form: one copies ticked profile columns into the form's
 * printed columns, the other places a printed item at a given line and alignment. Neither
 * constructor fills its grid, so the caller sets the target first (side, or area, line and
 * alignment) and then calls FillFields or FillKinds. The grids carry indexes or kinds as item
 * data, and accept() reads them back from there. The form is written in accept() alone, before the
 * dialog closes, so cancelling leaves it as it was.
 */
#include "printing/ui/frm_add_fields.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/help_system.h"
#include "printing/ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Holds a column's index in the profile, because a grid row number stops matching it as soon as
// one printed column is skipped.
constexpr int kAddFieldsIndexRole = Qt::UserRole;

QTableWidget *AddFieldsGrid(QWidget *parent, const QStringList &headers, const char *name)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void AddFieldsHelpKey(QDialog &dialog, int context)
{
    // The shortcut is a child of the dialog and goes away with it. The context is captured by
    // value because the lambda runs long after this function has returned.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [context] { ShowHelpContext(context); });
}

} // namespace

QString PrintAlignmentCaption(int alignment)
{
    // Any value outside 1 to 3, 0 included, reads as no alignment.
    switch (alignment) {
    case 1:
        return QStringLiteral("linksbündig");
    case 2:
        return QStringLiteral("zentriert");
    case 3:
        return QStringLiteral("rechtsbündig");
    default:
        return QStringLiteral("<keine>");
    }
}

// ---- columns --------------------------------------------------------------------------------

TfrmAddFields::TfrmAddFields(TKX_ProfilDef &profil, TKX_FormularDef &form, QWidget *parent)
    : QDialog(parent), m_profil(profil), m_form(form)
{
    setObjectName(QStringLiteral("frmAddFields"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bitte wählen Sie die gewünschten Felder zur Darstellung auf dem Formular aus."), this));
    m_grid = AddFieldsGrid(this, {QStringLiteral("Auswahl"), QStringLiteral("Feld")}, "dbgFields");
    layout->addWidget(m_grid);
    layout->addWidget(OkCancelButtons(*this));
    AddFieldsHelpKey(*this, kHelpContext);
    resize(360, 420);
    // Goes through the setter so that the stored side and the window title agree from the start.
    SetSide(0);
}

void TfrmAddFields::SetSide(int side)
{
    m_side = side;
    setWindowTitle(side == 0 ? QStringLiteral("links vom Balkenplan") : QStringLiteral("rechts vom Balkenplan"));
}

void TfrmAddFields::FillFields()
{
    // Starts from an empty grid, so the method can be called again after the form has changed;
    // ticks set before are lost.
    m_grid->setRowCount(0);
    const TKX_FieldList &printed = m_form.PrintedColumns();
    for (int i = 0; i < m_profil.Count(); ++i) {
        const TKX_ProfilField *column = m_profil.GetField(i);
        bool shown = false;
        // Stops at the first match. With profile columns A, B, C and B already printed, the grid
        // gets A in row 0 with index 0 and C in row 1 with index 2.
        for (int p = 0; p < printed.Count() && !shown; ++p)
            shown = printed.GetField(p)->IntName() == column->IntName();
        if (shown)
            continue;
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(kAddFieldsIndexRole, i);
        m_grid->setItem(row, 0, tick);
        auto *caption = new QTableWidgetItem(column->Name());
        // Without the checkable flag here, the first column holds the only tick of a row.
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(row, 1, caption);
    }
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(0);
}

void TfrmAddFields::AddSelected()
{
    TKX_FieldList &printed = m_form.PrintedColumns();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QTableWidgetItem *tick = m_grid->item(row, 0);
        if (tick->checkState() != Qt::Checked)
            continue;
        // Resolves the index stored by FillFields, so the profile's columns must keep their order
        // between filling the grid and pressing OK.
        const TKX_ProfilField *source = m_profil.GetField(tick->data(kAddFieldsIndexRole).toInt());
        if (!source)
            continue;
        // The form gets its own copy, so the side set below does not touch the profile's column.
        // The list takes ownership with the move.
        auto column = std::make_unique<TKX_ProfilField>(&printed);
        column->Assign(*source);
        // Set after Assign, so that these values stand whatever the copy brought along from the
        // profile.
        column->SetFieldPos(m_side);
        column->SetPosition(-1);
        printed.AddField(std::move(column));
    }
}

void TfrmAddFields::accept()
{
    // Must run before the base call, so that the form is already complete when the caller sees the
    // dialog accepted.
    AddSelected();
    QDialog::accept();
}

// ---- printed items --------------------------------------------------------------------------

TfrmAddPrintFields::TfrmAddPrintFields(TKX_ProfilDef &, TKX_FormularDef &form, QWidget *parent)
    : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("frmAddPrintFields"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Zeile :"), this));
    m_lineLabel = new QLabel(this);
    m_lineLabel->setObjectName(QStringLiteral("lblZeile"));
    head->addWidget(m_lineLabel);
    m_alignCaption = new QLabel(QStringLiteral("Ausrichtung :"), this);
    head->addWidget(m_alignCaption);
    m_alignLabel = new QLabel(this);
    m_alignLabel->setObjectName(QStringLiteral("lblAusrichtung"));
    head->addWidget(m_alignLabel);
    head->addStretch();
    layout->addLayout(head);
    m_grid = AddFieldsGrid(this, {QStringLiteral("Felder")}, "dbgKinds");
    layout->addWidget(m_grid);
    layout->addWidget(OkCancelButtons(*this));
    // A double click on a kind does the same as selecting it and pressing OK.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    AddFieldsHelpKey(*this, kHelpContext);
    resize(300, 400);
    SetArea(0);
}

void TfrmAddPrintFields::SetArea(int area)
{
    m_area = area;
    static const char *const captions[] = {"Kopfzeilen auswählen", "Fußzeilen auswählen", "Adresszeilen auswählen"};
    // Only the index into the captions is limited to 0 to 2; m_area keeps the value as passed.
    setWindowTitle(QString::fromUtf8(captions[qBound(0, area, 2)]));
}

void TfrmAddPrintFields::FillKinds()
{
    m_lineLabel->setText(QString::number(m_line));
    m_alignLabel->setText(PrintAlignmentCaption(m_alignment));
    // The alignment is shown for address lines only, although its text is set for the other areas
    // too.
    const bool address = m_area == paAddress;
    m_alignCaption->setVisible(address);
    m_alignLabel->setVisible(address);
    m_grid->setRowCount(0);
    // Both ranges run over consecutive kind values, so the order of the kind constants decides
    // what is offered and in which sequence.
    const int first = address ? pkName : pkFileName;
    const int last = address ? pkEMail : pkProjectLeader;
    for (int kind = first; kind <= last; ++kind) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto *item = new QTableWidgetItem(PrintedKindCaption(kind));
        // accept() reads the kind from here and does not derive it from the row, which starts at 0
        // for either range.
        item->setData(Qt::UserRole, kind);
        m_grid->setItem(row, 0, item);
    }
    // Also makes the first item current, so OK without any click places the first kind.
    m_grid->selectRow(0);
}

void TfrmAddPrintFields::PlaceItem(int kind)
{
    const bool address = m_area == paAddress;
    // An address item goes to the form's own address list if IndAdress() holds, otherwise to the
    // paAddress list. Header and footer use the list of their area.
    TKX_PrintedFieldList &list = address ? m_form.Area(m_form.IndAdress() ? paOwnAddress : paAddress) : m_form.Area(m_area);
    if (!address) {
        if (const TKX_PrintedField *old = list.FindItem(m_line, m_alignment))
            list.DeletePrintedField(old);
    } else if (list.FindItem(m_line, m_alignment)) {
        // The lines from this one on move down, the last first, so that none meets another.
        for (int row = 99; row >= m_line; --row)
            if (TKX_PrintedField *item = list.FindItem(row, m_alignment))
                item->SetRow(row + 1);
        list.RebuildKeys();
    }
    auto item = std::make_unique<TKX_PrintedField>(&list);
    item->SetKind(kind);
    item->SetRow(m_line);
    item->SetAlign(m_alignment);
    list.AddPrintedField(std::move(item));
}

void TfrmAddPrintFields::accept()
{
    const QTableWidgetItem *selected = m_grid->currentItem();
    // With nothing current there is no kind to place, so the dialog ends as cancelled and the form
    // stays unchanged.
    if (!selected)
        return QDialog::reject();
    PlaceItem(selected->data(Qt::UserRole).toInt());
    QDialog::accept();
}
