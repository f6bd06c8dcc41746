/*
 * Lets the user maintain the currency list and pick its standard currency, on a settings page and
 * in two dialogs. The page edits the list it was given in place: each grid row carries its list
 * index, and after a currency is added, deleted or made standard FillCurrencyTable rebuilds the
 * rows so that these indexes fit again. Rate edits go through RateEdited instead, and m_filling
 * keeps the page's own cell changes from being taken for user input. TfrmNewCurr writes into an
 * item owned by the page, while TfrmStdCurrSelect sets the standard currency and saves the list
 * itself.
 */
#include "shell/ui/frm_currency.h"
#include "shell/ui/dialog_parts.h"

#include "foundation/color_table.h"
#include "foundation/currency_list.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{
// The rate cells: the standard currency in the tooltip colour, a rate of exactly 1.0 pale green
// (a currency that was never rated), others white.
const QColor kStdRateColor(0xFF, 0xFF, 0xE1);
const QColor kUnratedColor(0xC0, 0xDC, 0xC0);

// A missing country or one without a flag image gives an empty icon, so callers need no check of
// their own.
QIcon FlagIcon(const TKX_Country *country)
{
    if (!country || country->Flag.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(country->Flag));
}
} // namespace

// ---- the new-currency dialog ---------------------------------------------------------------------

TfrmNewCurr::TfrmNewCurr(const TKX_CurrList &list, TKX_CurrItem &item, QWidget *parent)
    : QDialog(parent), m_list(list), m_item(item)
{
    setObjectName(QStringLiteral("frmNewCurr"));
    setWindowTitle(QStringLiteral("Währung erfassen"));
    setProperty("helpContext", 22115);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_country = new QComboBox(this);
    m_country->setObjectName(QStringLiteral("iedCountry"));
    const TKX_CountryList &countries = list.Countries();
    for (int i = 0; i < countries.Count(); ++i) {
        const TKX_Country *country = countries.Country(i);
        m_country->addItem(FlagIcon(country), country->Name + QStringLiteral(" (") + country->Code + QLatin1Char(')'),
                           country->Code);
    }
    // A combo box selects the first item added to it. Clearing that makes the user choose a
    // country, since Changed keeps OK disabled while the index is -1.
    m_country->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Land"), m_country);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edCurrName"));
    form->addRow(QStringLiteral("Währungsbezeichnung"), m_name);
    m_short = new QLineEdit(this);
    m_short->setObjectName(QStringLiteral("edCurrShort"));
    form->addRow(QStringLiteral("Kurzbez."), m_short);
    m_symbol = new QLineEdit(this);
    m_symbol->setObjectName(QStringLiteral("edCurrSymbol"));
    form->addRow(QStringLiteral("Symbol"), m_symbol);
    m_exchange = new QDoubleSpinBox(this);
    m_exchange->setObjectName(QStringLiteral("cedExchange"));
    m_exchange->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // Decimals and range must be set before the value, because the spin box rounds and clamps on
    // setValue. With Qt's defaults of two decimals and a maximum of 99.99, a rate of 1.95583 would
    // turn into 1.96 and 250 into 99.99.
    m_exchange->setDecimals(8);
    m_exchange->setRange(0.0, 1.0e9);
    m_exchange->setValue(item.ExcValue);
    form->addRow(QStringLiteral("Umrechnungsfaktor auf Standardwährung"), m_exchange);
    layout->addLayout(form);
    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_country, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    for (QLineEdit *edit : {m_name, m_short, m_symbol})
        connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_exchange, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
    // The first call puts OK into its disabled state, as the fields start out empty. It also
    // overwrites the item's name, short name and symbol with those empty fields; only the rate is
    // taken over from the item.
    Changed();
}

// Copies all fields into the caller's item at every change, not just on OK, so after a cancel the
// item holds half-entered data and the caller must discard it. OK needs a country and a non-empty
// name, short name and symbol.
void TfrmNewCurr::Changed()
{
    m_item.SetCountry(m_list.Countries().FindByCode(m_country->currentData().toString()));
    m_item.SetCountryCode(m_country->currentData().toString());
    m_item.CurrName = m_name->text();
    m_item.CurrShort = m_short->text();
    m_item.CurrSign = m_symbol->text();
    m_item.ExcValue = m_exchange->value();
    m_ok->setEnabled(m_country->currentIndex() >= 0 && !m_item.CurrName.isEmpty() && !m_item.CurrShort.isEmpty() &&
                     !m_item.CurrSign.isEmpty());
}

// ---- the currency page ---------------------------------------------------------------------------

TKX_CurrencyPage::TKX_CurrencyPage(TKX_CurrList &list, QWidget *parent) : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("tsPrgWaehrungen"));
    setProperty("helpContext", 22110);
    auto *layout = new QVBoxLayout(this);
    auto *stdRow = new QHBoxLayout;
    stdRow->addWidget(new QLabel(QStringLiteral("Standardwährung"), this));
    m_std = new QComboBox(this);
    m_std->setObjectName(QStringLiteral("iedStdCurrency"));
    m_std->setPlaceholderText(QStringLiteral("<keine Standardwährung>"));
    stdRow->addWidget(m_std, 1);
    layout->addLayout(stdRow);
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("dbgCurrency"));
    m_grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Währungsbezeichnung"), QStringLiteral("WKZ"), QStringLiteral("WZ"),
         QStringLiteral("Wechselkurs")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    m_grid->setColumnWidth(ColFlag, 28);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Hinzu"), this);
    m_add->setObjectName(QStringLiteral("bbtAddCurr"));
    m_delete = new QPushButton(QStringLiteral("Löschen"), this);
    m_delete->setObjectName(QStringLiteral("bbtDelCurr"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Uses activated, which fires only on a user's choice. FillCurrencyTable clears and resets
    // this combo box, and with currentIndexChanged each refill would run StdChosen.
    connect(m_std, &QComboBox::activated, this, [this](int index) { StdChosen(index); });
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) { RateEdited(row, column); });
    connect(m_add, &QPushButton::clicked, this, [this] { AddCurrency(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteCurrency(); });
    FillCurrencyTable();
}

// Rebuilds grid and combo box from the list. Inserting cells and changing their flags or colours
// raises cellChanged, so m_filling stays set until the end; otherwise RateEdited would run on rows
// that are only half built.
void TKX_CurrencyPage::FillCurrencyTable()
{
    m_filling = true;
    m_grid->setRowCount(0);
    m_std->clear();
    const TKX_CurrItem *standard = m_list.StdCurrency();
    for (int i = 0; i < m_list.Count(); ++i) {
        const TKX_CurrItem *item = m_list.GetItem(i);
        m_grid->insertRow(i);
        auto *flag = new QTableWidgetItem(FlagIcon(item->Country()), QString());
        // The flag cell carries the list index for its row. RateEdited, PaintRates and
        // DeleteCurrency find their item through it, so any change to the order or number of
        // currencies must be followed by a refill.
        flag->setData(Qt::UserRole, i);
        flag->setToolTip(item->CountryCode());
        m_grid->setItem(i, ColFlag, flag);
        m_grid->setItem(i, ColName, new QTableWidgetItem(item->CurrName));
        m_grid->setItem(i, ColShort, new QTableWidgetItem(item->CurrShort));
        m_grid->setItem(i, ColSign, new QTableWidgetItem(item->CurrSign));
        auto *rate = new QTableWidgetItem(FloatToStrFixed(item->ExcValue, 8));
        // Only the rates of currencies other than the standard one are edited.
        if (item == standard)
            rate->setFlags(rate->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(i, ColExchange, rate);
        // The columns before the rate are for display only; the loop relies on ColExchange coming
        // after all of them.
        for (int column = ColFlag; column < ColExchange; ++column) {
            QTableWidgetItem *cell = m_grid->item(i, column);
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            cell->setBackground(kStdRateColor);
        }
        m_std->addItem(FlagIcon(item->Country()), item->GetDisplayName(), item->GetKey());
    }
    // Without a standard currency the index is -1, and the combo box shows its placeholder text.
    m_std->setCurrentIndex(standard ? m_std->findData(standard->GetKey()) : -1);
    m_std->setEnabled(m_list.Count() > 0);
    m_delete->setEnabled(m_list.Count() > 0);
    if (m_list.Count() > 0)
        m_grid->setCurrentCell(0, ColExchange);
    // Still under m_filling, because setting a background raises cellChanged as well.
    PaintRates();
    m_filling = false;
}

// The test for the standard currency comes first, so a standard currency with a rate of 1.0 gets
// the tooltip colour and not the green.
void TKX_CurrencyPage::PaintRates()
{
    const TKX_CurrItem *standard = m_list.StdCurrency();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const TKX_CurrItem *item = m_list.GetItem(m_grid->item(row, ColFlag)->data(Qt::UserRole).toInt());
        QTableWidgetItem *rate = m_grid->item(row, ColExchange);
        if (!item || !rate)
            continue;
        rate->setBackground(item == standard ? kStdRateColor : item->ExcValue == 1.0 ? kUnratedColor : QColor(Qt::white));
    }
}

// Takes a typed rate over into the list's item. Signals from other columns and from the page's own
// filling are ignored.
void TKX_CurrencyPage::RateEdited(int row, int column)
{
    if (m_filling || column != ColExchange)
        return;
    TKX_CurrItem *item = m_list.GetItem(m_grid->item(row, ColFlag)->data(Qt::UserRole).toInt());
    if (!item)
        return;
    // Only a number above zero is stored. For "0" or "abc" the item keeps its rate, and the text
    // set below brings the old value back into the cell.
    const std::optional<double> value = TryStrToFloat(m_grid->item(row, ColExchange)->text());
    if (value && *value > 0)
        item->ExcValue = *value;
    // Writing the normalised text with eight decimals raises cellChanged again; the flag stops
    // that second pass.
    m_filling = true;
    m_grid->item(row, ColExchange)->setText(FloatToStrFixed(item->ExcValue, 8));
    m_filling = false;
    PaintRates();
}

// To be called before the list is used elsewhere, so that a rate still open in a cell editor
// reaches its item through RateEdited. Afterwards no cell is current.
void TKX_CurrencyPage::PostPendingEdit()
{
    // An open editor hands its text to the cell, which posts the rate.
    if (QWidget *editor = m_grid->focusWidget(); editor && editor != m_grid)
        m_grid->setFocus();
    m_grid->setCurrentCell(-1, -1);
}

void TKX_CurrencyPage::StdChosen(int index)
{
    // Choosing the current standard again changes nothing and skips the refill.
    TKX_CurrItem *chosen = m_list.FindByKey(m_std->itemData(index).toString());
    if (chosen && chosen != m_list.StdCurrency()) {
        QString error;
        if (!m_list.SetStdCurrency(chosen, &error) && !error.isEmpty())
            CurrentPrompt().Ask(pkError, error, pbOK, prOK);
        // Refills after a failure too, so that the combo box returns to the currency that really
        // is the standard.
        FillCurrencyTable();
    }
    m_grid->viewport()->update();
}

void TKX_CurrencyPage::AddCurrency()
{
    // Declared before the dialog because the dialog writes through a reference to it. After a
    // cancel the item is simply dropped with this method, and the list has not been touched.
    auto item = std::make_unique<TKX_CurrItem>();
    TfrmNewCurr dialog(m_list, *item, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A second currency of one country is not taken; the page stays as it was.
    if (m_list.AddCurrency(item) >= 0)
        FillCurrencyTable();
}

void TKX_CurrencyPage::DeleteCurrency()
{
    // With no current cell, as PostPendingEdit leaves it, the first row is meant. In an empty grid
    // that gives row 0 against a count of 0, and the method returns before it reads a cell.
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    if (row >= m_grid->rowCount())
        return;
    const int index = m_grid->item(row, ColFlag)->data(Qt::UserRole).toInt();
    const TKX_CurrItem *item = m_list.GetItem(index);
    if (!item)
        return;
    // Any answer other than yes keeps the currency. The name is read here, while the item still
    // exists; it must not be used after the deletion below.
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie die Währung <%1> wirklich löschen ?").arg(item->CurrName),
                            pbYes | pbNo, prNo) != prYes)
        return;
    m_list.DeleteCurrency(index);
    // The deletion can shift the list indexes kept in the remaining rows, so they are all written
    // anew.
    FillCurrencyTable();
}

// ---- the standard currency choice ----------------------------------------------------------------

TfrmStdCurrSelect::TfrmStdCurrSelect(TKX_SysCountrySetting &setting, QWidget *parent)
    : QDialog(parent), m_setting(setting)
{
    setObjectName(QStringLiteral("frmStdCurrSelect"));
    setWindowTitle(QStringLiteral("Standardwährung auswählen"));
    setProperty("helpContext", 22120);
    auto *layout = new QVBoxLayout(this);
    auto *title = new TKX_TitlePanel(QStringLiteral("Standardwährung"),
                                     QStringLiteral("Sie haben für Korvina noch keine Standardwährung bestimmt. Bitte "
                                                    "wählen Sie nachstehend die gewünschte Standardwährung aus."),
                                     this);
    layout->addWidget(title);
    auto *info = new QHBoxLayout;
    auto *flag = new QLabel(this);
    flag->setObjectName(QStringLiteral("imgCountry"));
    const QImage bitmap = setting.GetCountryBitmap();
    if (!bitmap.isNull())
        flag->setPixmap(QPixmap::fromImage(bitmap));
    info->addWidget(flag, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *note = new QLabel(QStringLiteral("Die Standardwährung wird für alle neuen Balken benutzt und für Balken deren "
                                           "Kosten ohne Währungssymbol abgespeichert sind."),
                            this);
    note->setWordWrap(true);
    texts->addWidget(note);
    texts->addWidget(new QLabel(QStringLiteral("Ermittelte Landeseinstellung"), this));
    auto *country = new QLabel(setting.GetCountryName() + QStringLiteral(" (") + setting.Country + QLatin1Char(')'), this);
    country->setObjectName(QStringLiteral("lblCountry"));
    texts->addWidget(country);
    info->addLayout(texts, 1);
    layout->addLayout(info);
    auto *form = new QFormLayout;
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("iedCurrency"));
    m_currency->setEditable(true);
    m_currency->lineEdit()->setPlaceholderText(QStringLiteral("<keine Standardwährung>"));
    const TKX_CurrList &list = setting.CurrList();
    for (int i = 0; i < list.Count(); ++i) {
        const TKX_CurrItem *item = list.GetItem(i);
        // The list shows the display name, but the item data holds the short name, which is what
        // Ok looks up.
        m_currency->addItem(FlagIcon(item->Country()), item->GetDisplayName(), item->CurrShort);
    }
    // The proposal shows as the short name, also when the list does not have it.
    m_currency->setCurrentIndex(-1);
    // Must follow the reset of the index, which clears the edit text of an editable combo box.
    m_currency->setEditText(setting.Currency);
    form->addRow(QStringLiteral("Standardwährung"), m_currency);
    layout->addLayout(form);
    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    // On a choice the combo box puts the display name into its edit field. This replaces it with
    // the short name, since Ok would not find the currency by its display name.
    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { m_currency->setEditText(m_currency->itemData(index).toString()); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the standard currency and saves the list. Errors are reported one by one and do not keep
// the dialog open.
void TfrmStdCurrSelect::Ok()
{
    TKX_CurrList &list = m_setting.CurrList();
    // The text names the currency by its short name; a name the list lacks sets none.
    if (TKX_CurrItem *chosen = list.FindByShort(m_currency->currentText().trimmed())) {
        QString error;
        if (!list.SetStdCurrency(chosen, &error) && !error.isEmpty())
            CurrentPrompt().Ask(pkError, error, pbOK, prOK);
    }
    // Saves whether or not a currency was found above, but only for a list that has a file name; a
    // list without one is changed in memory only.
    QString error;
    if (!list.FileName().isEmpty() && !list.SaveToFile(QString(), &error))
        CurrentPrompt().Ask(pkError, error, pbOK, prOK);
    accept();
}

// Asks only while no standard currency is set and a country is known. True means that the dialog
// was shown, not that a currency was chosen: a cancel returns true as well, so callers must look
// at StdCurrency for the outcome.
bool TfrmStdCurrSelect::ExecuteWhenNeeded(TKX_SysCountrySetting &setting, QWidget *parent)
{
    if (setting.CurrList().StdCurrency() || setting.Country.isEmpty())
        return false;
    TfrmStdCurrSelect dialog(setting, parent);
    dialog.exec();
    return true;
}
