#pragma once

#include <QDialog>
#include <QWidget>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TKX_CurrItem;
class TKX_CurrList;
class TKX_SysCountrySetting;

// The dialog that enters a new currency; every change goes into the currency at once.
class TfrmNewCurr : public QDialog
{
    Q_OBJECT
public:
    // The countries come from the list's country list; the item is edited in place.
    TfrmNewCurr(const TKX_CurrList &list, TKX_CurrItem &item, QWidget *parent = nullptr);

    QComboBox *CountryBox() const { return m_country; }
    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *ShortEdit() const { return m_short; }
    QLineEdit *SymbolEdit() const { return m_symbol; }
    QDoubleSpinBox *ExchangeEdit() const { return m_exchange; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

private:
    void Changed();

    const TKX_CurrList &m_list;
    TKX_CurrItem &m_item;
    QComboBox *m_country = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_short = nullptr;
    QLineEdit *m_symbol = nullptr;
    QDoubleSpinBox *m_exchange = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The page "Währungen" of the settings dialog: the currencies of the list, the standard
// currency and the rate of every other one against it.
class TKX_CurrencyPage : public QWidget
{
    Q_OBJECT
public:
    explicit TKX_CurrencyPage(TKX_CurrList &list, QWidget *parent = nullptr);

    // Refills the page from the list.
    void FillCurrencyTable();
    // Takes a rate being edited over into the list.
    void PostPendingEdit();

    QComboBox *StdCurrencyBox() const { return m_std; }
    QTableWidget *Grid() const { return m_grid; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *DeleteButton() const { return m_delete; }

    // The grid's columns.
    enum Column { ColFlag, ColName, ColShort, ColSign, ColExchange };

private:
    void PaintRates();
    void StdChosen(int index);
    void RateEdited(int row, int column);
    void AddCurrency();
    void DeleteCurrency();

    TKX_CurrList &m_list;
    QComboBox *m_std = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_filling = false;
};

// Asks once at start for the standard currency when the list has none, proposing the currency
// of the system's country.
class TfrmStdCurrSelect : public QDialog
{
    Q_OBJECT
public:
    TfrmStdCurrSelect(TKX_SysCountrySetting &setting, QWidget *parent = nullptr);

    QComboBox *CurrencyBox() const { return m_currency; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // Shows the dialog when the currency list has no standard currency and the system country
    // is known. True when it was shown.
    static bool ExecuteWhenNeeded(TKX_SysCountrySetting &setting, QWidget *parent = nullptr);

private:
    void Ok();

    TKX_SysCountrySetting &m_setting;
    QComboBox *m_currency = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
