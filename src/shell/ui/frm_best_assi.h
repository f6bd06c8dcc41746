#pragma once

#include "shell/order_form.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKX_PageWriter;
class TKX_TitlePanel;

// The order wizard "Bestellassistent": the user orders the maker's products by fax or e-mail.
// Four pages: the maker's order address, the user's delivery and invoice addresses, the
// quantities of the price list's products, and the summary of the products ordered, from which
// the order is mailed or its form printed. The addresses are written back into the order file
// when the wizard closes.
class TfrmBestAssi : public QDialog
{
    Q_OBJECT
public:
    enum Page { OrderInfo, Address, Products, Summary };
    static constexpr int kHelpContexts[4] = {1010, 1020, 1030, 1040};

    explicit TfrmBestAssi(QWidget *parent = nullptr);
    ~TfrmBestAssi() override;

    // Reads the order file; a failure is shown in a warning box and answers false.
    bool LoadOrderFile(const QString &fileName);
    void AddRecipient(const QString &address);
    TKX_OrderFile &Order() { return m_order; }

    int CurrentPage() const;
    // The title panel's text of the page shown.
    QString PageText() const;
    QPushButton *BackButton() const { return m_back; }
    QPushButton *NextButton() const { return m_next; }
    QPushButton *CancelButton() const { return m_cancel; }
    QTabWidget *AddressTabs() const { return m_addressTabs; }
    QPushButton *CopyDeliveryButton() const { return m_copyDelivery; }
    // The address fields by key ("Vorname", ..., "Ansprechpartner"); null for an unknown key.
    QLineEdit *DeliveryField(const QString &key) const;
    QLineEdit *InvoiceField(const QString &key) const;
    QTreeWidget *ProductGrid() const { return m_products; }
    QTreeWidget *SummaryGrid() const { return m_summary; }
    QLabel *SumLabel() const { return m_sum; }
    QLabel *PriceListLabel() const { return m_priceList; }
    // The maker's address as the first page shows it, line by line.
    QStringList ShownMakerAddress() const;

    // The order form as it is printed (A4, millimetres).
    static std::unique_ptr<TKX_PageWriter> LayOutOrderForm(const TKX_OrderFile &order, const QDate &today);

protected:
    void done(int result) override;

private:
    void BuildForm();
    void ShowPage(int page);
    void FillProducts();
    void FillSummary();
    void ProductChanged(QTreeWidgetItem *item, int column);
    void UpdateSum();
    void TakeAddresses();
    void SendMail();
    void Print();

    TKX_OrderFile m_order;
    bool m_addressesStored = false;
    TKX_TitlePanel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_maker = nullptr;
    QTabWidget *m_addressTabs = nullptr;
    std::vector<std::pair<QString, QLineEdit *>> m_deliveryFields;
    std::vector<std::pair<QString, QLineEdit *>> m_invoiceFields;
    QPushButton *m_copyDelivery = nullptr;
    QLabel *m_priceList = nullptr;
    QTreeWidget *m_products = nullptr;
    QTreeWidget *m_summary = nullptr;
    QLabel *m_sum = nullptr;
    QLabel *m_summarySum = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_filling = false;
};

// What the main window's help menu runs: the wizard with its caption, order file and the
// program's order mail address. False, without showing the wizard, when the order file cannot
// be read.
struct TKX_OrderDlg {
    QString Title;
    QString OrderFile;
    QString OrderMail;
    bool Execute(QWidget *owner);
};
