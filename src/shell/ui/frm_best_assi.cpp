/*
 * Runs an order wizard of four pages (maker's address, delivery and invoice address, products,
 * summary) and ends in a printed form or a mail. TKX_OrderDlg::Execute creates it, loads the order
 * file, adds a recipient and runs it modally. All pages work on one order, m_order: a quantity
 * goes into it as soon as its cell is edited, while the address fields are copied in on each page
 * change and again before mailing, printing and closing. The printed form is laid out by a
 * separate function that depends only on the order and the date it is given.
 */
#include "shell/ui/frm_best_assi.h"

#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "platform/mail_handoff.h"
#include "platform/page_writer.h"
#include "printing/ui/frm_printout.h"
#include "shell/ui/dialog_parts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace
{

// These captions also serve as state: the click handlers compare a button's text with them to
// choose between paging and the summary page's action. A caption set anywhere else has to keep
// that in mind.
const QString kBestNext = QStringLiteral("&Weiter >");
const QString kBestBack = QStringLiteral("< &Zurück");

// One text per page, found by page number, so the order here must match the order of the pages in
// the stack.
const QStringList kBestPageTexts = {
    QStringLiteral("Hier können Sie eine Bestellung erfassen und dann per Fax oder e-mail an die untenstehende "
                   "Adresse senden"),
    QStringLiteral("Geben Sie bitte hier Ihre vollständige Postadresse ein, bei abweichender Rechnungsanschrift "
                   "erfassen Sie diese ebenfalls."),
    QStringLiteral("Tragen Sie hier die gewünschten Anzahl der Produkte ein die Sie bestellen möchten."),
    QStringLiteral("Sie haben die unten aufgeführten Produkte ausgewählt. Sie können nun die Bestellung ausdrucken, "
                   "oder direkt per eMail versenden.")};

// The colour of the group rows (orange) with white text.
const QColor kBestGroupColor(0xFF, 0xAD, 0x5B);
// Holds a product's index in the order's product list. Group rows carry no such data, and
// ProductChanged recognises them by that.
constexpr int kBestProductRole = Qt::UserRole;

// Used for the grids and their sums; the printed form formats its prices with FloatToStrFixed
// instead.
QString BestPrice(double value)
{
    return FloatToStrNumber(value, 2);
}

// An address tab: the fields with their labels, "Land / PLZ / Ort" three in a row.
QWidget *BestAddressPage(QWidget *parent, bool withContact, std::vector<std::pair<QString, QLineEdit *>> &fields,
                         const char *prefix)
{
    auto *page = new QWidget(parent);
    auto *form = new QFormLayout(page);
    // Each field is registered under its key, which is also the end of its object name: prefix
    // edDelivery and key PLZ give edDeliveryPLZ. The key must be one that the address's Field()
    // knows, because loading and TakeAddresses use the returned pointer without testing it.
    auto edit = [&](const QString &key) {
        auto *line = new QLineEdit(page);
        line->setObjectName(QLatin1String(prefix) + key);
        fields.emplace_back(key, line);
        return line;
    };
    form->addRow(QStringLiteral("&Vorname"), edit(QStringLiteral("Vorname")));
    form->addRow(QStringLiteral("&Name"), edit(QStringLiteral("Name")));
    form->addRow(QStringLiteral("&Zusatz"), edit(QStringLiteral("Zusatz")));
    form->addRow(QStringLiteral("&Straße"), edit(QStringLiteral("Strasse")));
    auto *place = new QWidget(page);
    auto *placeLayout = new QHBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    QLineEdit *country = edit(QStringLiteral("Land"));
    country->setMaximumWidth(50);
    QLineEdit *code = edit(QStringLiteral("PLZ"));
    code->setMaximumWidth(80);
    placeLayout->addWidget(country);
    placeLayout->addWidget(code);
    placeLayout->addWidget(edit(QStringLiteral("Ort")), 1);
    form->addRow(QStringLiteral("&Land / PLZ / Ort"), place);
    form->addRow(QStringLiteral("&Telefon"), edit(QStringLiteral("Telefon")));
    form->addRow(QStringLiteral("&Fax"), edit(QStringLiteral("Fax")));
    form->addRow(QStringLiteral("&e-Mail"), edit(QStringLiteral("eMail")));
    // The contact exists on the delivery tab only. The copy button goes through the invoice
    // fields, so it never looks for one.
    if (withContact)
        form->addRow(QStringLiteral("&Ansprechpartner"), edit(QStringLiteral("Ansprechpartner")));
    return page;
}

// Both grids share this column order. BestFillGrid and ProductChanged address the columns by
// number: 0 is the quantity, 3 the total of the row.
QTreeWidget *BestGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTreeWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHeaderLabels({QStringLiteral("Menge"), QStringLiteral("Bezeichnung"), QStringLiteral("Einzelpreis"),
                           QStringLiteral("Gesamtpreis")});
    grid->header()->resizeSection(0, 70);
    grid->header()->resizeSection(1, 310);
    grid->setWordWrap(true);
    return grid;
}

// The products in groups (ascending by number), the groups open, in an orange row.
void BestFillGrid(QTreeWidget *grid, std::vector<TKX_OrderProduct> &products, bool orderedOnly, bool editable)
{
    grid->clear();
    // The map sorts by group number first and name second, so group 2 comes before group 10. Two
    // groups with the same number but different names stay apart.
    std::map<std::pair<int, QString>, QTreeWidgetItem *> groups;
    for (TKX_OrderProduct &product : products) {
        // Tested before the group is looked up, so a group without ordered products gets no row in
        // the summary.
        if (orderedOnly && product.Menge <= 0)
            continue;
        // A reference into the map: the first product of a group finds null here, and the row
        // created below is stored for those that follow.
        QTreeWidgetItem *&group = groups[{product.GroupNo, product.Group}];
        if (!group) {
            group = new QTreeWidgetItem;
            group->setText(0, product.Group);
            group->setFirstColumnSpanned(true);
            for (int column = 0; column < 4; ++column) {
                group->setBackground(column, kBestGroupColor);
                group->setForeground(column, Qt::white);
            }
        }
        auto *item = new QTreeWidgetItem(group);
        // The index counts in the whole product list, not among the rows shown, so it is right in
        // the filtered summary too. The third product of the list gets 2 wherever its row stands.
        // It holds as long as the list is not reordered while the grid is filled.
        item->setData(0, kBestProductRole, int(&product - products.data()));
        item->setText(0, QString::number(product.Menge));
        item->setText(1, product.Bezeichnung);
        item->setText(2, BestPrice(product.Preis));
        item->setText(3, BestPrice(product.PosPreis()));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        if (editable)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The groups enter the grid only now, in sorted order, and the grid takes ownership of them
    // and their rows.
    for (auto &[key, group] : groups) {
        grid->addTopLevelItem(group);
        // Spanning and expanding are kept by the view, so they take effect only for a row that is
        // already in the grid. The spanning set when the row was created does not replace this
        // call.
        group->setFirstColumnSpanned(true);
        group->setExpanded(true);
    }
}

} // namespace

// The form must exist before ShowPage, which writes to its buttons, title and stack. ShowPage also
// copies the still empty address fields into m_order; LoadOrderFile replaces both with the file's
// values.
TfrmBestAssi::TfrmBestAssi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBestAssi"));
    setWindowTitle(QStringLiteral("Bestellassistent"));
    BuildForm();
    ShowPage(OrderInfo);
}

TfrmBestAssi::~TfrmBestAssi() = default;

// Adds the pages to the stack in the order of their page numbers, since ShowPage uses the number
// directly as the stack index.
void TfrmBestAssi::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    m_title = new TKX_TitlePanel(QStringLiteral("Bestellassistent"), QString(), this);
    layout->addWidget(m_title);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    auto *info = new QGroupBox(QStringLiteral("Bestellanschrift"), m_pages);
    auto *infoLayout = new QVBoxLayout(info);
    m_maker = new QLabel(info);
    m_maker->setObjectName(QStringLiteral("lblMaker"));
    infoLayout->addWidget(m_maker);
    infoLayout->addStretch(1);
    m_pages->addWidget(info);

    auto *address = new QWidget(m_pages);
    auto *addressLayout = new QVBoxLayout(address);
    m_addressTabs = new QTabWidget(address);
    m_addressTabs->addTab(BestAddressPage(m_addressTabs, true, m_deliveryFields, "edDelivery"),
                          QStringLiteral("Lieferanschrift"));
    QWidget *invoice = BestAddressPage(m_addressTabs, false, m_invoiceFields, "edInvoice");
    m_copyDelivery = new QPushButton(QStringLiteral("von Lieferanschrift übernehmen"), invoice);
    m_copyDelivery->setObjectName(QStringLiteral("btnCopyDelivery"));
    // The cast relies on BestAddressPage giving its page a form layout.
    static_cast<QFormLayout *>(invoice->layout())->addRow(QString(), m_copyDelivery);
    m_addressTabs->addTab(invoice, QStringLiteral("Rechnungsanschrift"));
    addressLayout->addWidget(m_addressTabs);
    m_pages->addWidget(address);
    // Overwrites the invoice fields one by one, also with empty delivery texts. Only the input
    // fields change here; the order receives them at the next TakeAddresses.
    connect(m_copyDelivery, &QPushButton::clicked, this, [this] {
        for (const auto &[key, field] : m_invoiceFields)
            if (QLineEdit *delivery = DeliveryField(key))
                field->setText(delivery->text());
    });

    auto *products = new QWidget(m_pages);
    auto *productsLayout = new QVBoxLayout(products);
    m_priceList = new QLabel(products);
    m_priceList->setObjectName(QStringLiteral("lblPriceList"));
    productsLayout->addWidget(m_priceList);
    auto *note = new QLabel(QStringLiteral("Irrtümer und Preisänderungen vorbehalten. Sollten wir jedoch eine Bestellung "
                                           "mit falschen Preisen erhalten, dann rufen wir zurück bevor wir die Bestellung "
                                           "absenden."),
                            products);
    note->setWordWrap(true);
    productsLayout->addWidget(note);
    m_products = BestGrid(products, "grdProducts");
    productsLayout->addWidget(m_products, 1);
    m_sum = new QLabel(products);
    m_sum->setObjectName(QStringLiteral("lblSum"));
    m_sum->setAlignment(Qt::AlignRight);
    productsLayout->addWidget(m_sum);
    m_pages->addWidget(products);
    // itemChanged is emitted for changes made by code as well as by the user, and m_filling lets
    // ProductChanged tell them apart. The summary grid has no such connection because its rows
    // cannot be edited.
    connect(m_products, &QTreeWidget::itemChanged, this, &TfrmBestAssi::ProductChanged);

    auto *summary = new QWidget(m_pages);
    auto *summaryLayout = new QVBoxLayout(summary);
    m_summary = BestGrid(summary, "grdSummary");
    summaryLayout->addWidget(m_summary, 1);
    m_summarySum = new QLabel(summary);
    m_summarySum->setAlignment(Qt::AlignRight);
    summaryLayout->addWidget(m_summarySum);
    m_pages->addWidget(summary);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = new QPushButton(kBestBack, this);
    m_back->setObjectName(QStringLiteral("btnBack"));
    m_next = new QPushButton(kBestNext, this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Pages forward until ShowPage has put the print caption on this button; from then on a click
    // prints.
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_next->text() == kBestNext)
            ShowPage(CurrentPage() + 1);
        else
            Print();
    });
    // On the summary page this button sends the mail, so there is no way back to the earlier pages
    // from there.
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_back->text() == kBestBack)
            ShowPage(CurrentPage() - 1);
        else
            SendMail();
    });
    // The button keeps this action under its summary caption too. reject() ends in done(), so the
    // addresses are stored on this way out as well.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

// Reads the order file and fills all pages from it. On failure the user gets the loader's message,
// the fields stay as they were, and false tells Execute not to show the wizard.
bool TfrmBestAssi::LoadOrderFile(const QString &fileName)
{
    QString error;
    if (!m_order.Load(fileName, &error)) {
        CurrentPrompt().Tell(pkWarning, error);
        return false;
    }
    // value() gives an empty string for a missing entry, so a short address still produces eight
    // lines: four of address, a blank one, then phone, fax and e-mail.
    const QStringList maker = m_order.MakerAddress;
    m_maker->setText(QStringList{maker.value(0), maker.value(1), maker.value(2), maker.value(3), QString(),
                                 QStringLiteral("Telefon: ") + maker.value(4), QStringLiteral("Fax: ") + maker.value(5),
                                 QStringLiteral("e-Mail: ") + maker.value(6)}
                         .join(QLatin1Char('\n')));
    for (const auto &[key, field] : m_deliveryFields)
        field->setText(*m_order.Delivery.Field(key));
    for (const auto &[key, field] : m_invoiceFields)
        field->setText(*m_order.Invoice.Field(key));
    m_priceList->setText(m_order.PriceListLine());
    FillProducts();
    return true;
}

void TfrmBestAssi::AddRecipient(const QString &address)
{
    m_order.AddRecipient(address);
}

// Splits the label's text back into its lines, with the blank line at index 4 and the captions
// such as "Telefon: " included.
QStringList TfrmBestAssi::ShownMakerAddress() const
{
    return m_maker->text().split(QLatin1Char('\n'));
}

// Finds a field by its key and gives null for an unknown one, which the copy button tests for. The
// field belongs to its page, not to the caller.
QLineEdit *TfrmBestAssi::DeliveryField(const QString &key) const
{
    for (const auto &[name, field] : m_deliveryFields)
        if (name == key)
            return field;
    return nullptr;
}

// Gives null for Ansprechpartner, since the invoice tab is built without that field.
QLineEdit *TfrmBestAssi::InvoiceField(const QString &key) const
{
    for (const auto &[name, field] : m_invoiceFields)
        if (name == key)
            return field;
    return nullptr;
}

int TfrmBestAssi::CurrentPage() const
{
    return m_pages->currentIndex();
}

QString TfrmBestAssi::PageText() const
{
    return m_title->Text()->text();
}

// Switches to a page and sets everything that depends on it: captions, title text and help
// context. The number is clamped first, so stepping past either end stays on the first or last
// page and the lookups below get a valid index.
void TfrmBestAssi::ShowPage(int page)
{
    page = std::clamp(page, int(OrderInfo), int(Summary));
    // Done on every page change, whichever page is being left, so the order does not fall behind
    // the input fields.
    TakeAddresses();
    // The paging captions are restored first and replaced again only for the summary. As the click
    // handlers read them, a caption left over would run the wrong action.
    m_next->setText(kBestNext);
    m_back->setText(kBestBack);
    m_cancel->setText(QStringLiteral("Abbrechen"));
    m_back->setEnabled(page != OrderInfo);
    if (page == Address)
        m_addressTabs->setCurrentIndex(0);
    if (page == Summary) {
        // Rebuilt on each visit, because the quantities may have changed since the last one.
        FillSummary();
        m_back->setText(QStringLiteral("&eMail"));
        m_next->setText(QStringLiteral("&Drucken"));
        m_cancel->setText(QStringLiteral("B&eenden"));
    }
    m_pages->setCurrentIndex(page);
    m_title->Text()->setText(kBestPageTexts.value(page));
    setProperty("helpContext", kHelpContexts[page]);
}

void TfrmBestAssi::FillProducts()
{
    // While this is set, ProductChanged ignores changes, so filling the grid is not taken for user
    // input.
    m_filling = true;
    BestFillGrid(m_products, m_order.Products, false, true);
    m_filling = false;
    UpdateSum();
}

void TfrmBestAssi::FillSummary()
{
    BestFillGrid(m_summary, m_order.Products, true, false);
    m_summarySum->setText(QStringLiteral("Summe: %1").arg(BestPrice(m_order.Total())));
}

// Takes an edited quantity into the order and refreshes the row and the sum. Changes made by the
// code itself, changes in other columns and group rows are ignored.
void TfrmBestAssi::ProductChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling || column != 0 || !item->data(0, kBestProductRole).isValid())
        return;
    TKX_OrderProduct &product = m_order.Products.at(size_t(item->data(0, kBestProductRole).toInt()));
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12, whereas "1,5" and "-3" do not
    // pass the test below.
    const int quantity = item->text(0).trimmed().toInt(&ok);
    // A quantity is a whole number of 0 or more; anything else leaves the one before.
    if (ok && quantity >= 0)
        product.Menge = quantity;
    // Writing the cells emits itemChanged again; without the guard the method would call itself.
    m_filling = true;
    // Written back even when the input was refused, so the cell returns to the quantity still in
    // force. An accepted "007" is shown as 7.
    item->setText(0, QString::number(product.Menge));
    item->setText(3, BestPrice(product.PosPreis()));
    m_filling = false;
    UpdateSum();
}

void TfrmBestAssi::UpdateSum()
{
    m_sum->setText(QStringLiteral("Summe: %1").arg(BestPrice(m_order.Total())));
}

// Copies every address field into the order, whichever page is showing. It can be repeated at any
// time, as it only overwrites the order's values with the present texts.
void TfrmBestAssi::TakeAddresses()
{
    for (const auto &[key, field] : m_deliveryFields)
        *m_order.Delivery.Field(key) = field->text();
    for (const auto &[key, field] : m_invoiceFields)
        *m_order.Invoice.Field(key) = field->text();
}

void TfrmBestAssi::SendMail()
{
    // The fields are read once more so that the mail carries what they hold now, not what they
    // held at the last page change.
    TakeAddresses();
    TKX_MailMessage mail;
    // The mail program takes one recipient here; the first is the maker's order address.
    mail.To = m_order.Recipients.section(QLatin1Char(';'), 0, 0).trimmed();
    // Execute puts the caller's title on the window, so that title becomes the subject.
    mail.Subject = windowTitle();
    mail.Body = m_order.OrderText(DateTimeToQDate(ClockNow()));
    QString error;
    if (!HandOffMail(mail, &error)) {
        // Brings the wizard to the front first, so the message does not come up behind another
        // window.
        raise();
        activateWindow();
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Fehler bei Aufruf des Mail Programmes !!!"));
    }
}

void TfrmBestAssi::Print()
{
    TakeAddresses();
    TKX_PreviewSource source;
    source.FormName = QStringLiteral("Brentwick Bestellung");
    // The pages are laid out completely at this moment and handed over to the preview. show()
    // returns at once, so the wizard goes on while the preview is open, and each click lays out a
    // new form.
    auto *preview =
        new TfrmPrintout(this, LayOutOrderForm(m_order, DateTimeToQDate(ClockNow())), std::move(source));
    preview->show();
}

// OK, Cancel and closing the window all come through here in a QDialog, which makes it the one
// place to store the addresses. Without a loaded order there is nothing to write back.
void TfrmBestAssi::done(int result)
{
    // Closing writes the addresses back; a file that cannot be written is left as it was.
    if (!m_addressesStored && m_order.Loaded()) {
        // Set before the work, so a second call of done() does not write the file again.
        m_addressesStored = true;
        // Must come before SaveAddresses, or edits made since the last page change would be
        // missing from the file.
        TakeAddresses();
        m_order.SaveAddresses();
    }
    QDialog::done(result);
}

// Draws the order as a fax form on A4 pages, from top to bottom. The small functions below share
// the painter, the position y and the current font by reference, so changing the font also changes
// how far the next newLine moves.
std::unique_ptr<TKX_PageWriter> TfrmBestAssi::LayOutOrderForm(const TKX_OrderFile &order, const QDate &today)
{
    // Millimetres on an A4 sheet: text runs from 20 to 200 across and from 20 to 277 down.
    constexpr double width = 210, height = 297, left = 20, right = 10, top = 20, bottom = 20;
    auto pages = std::make_unique<TKX_PageWriter>();
    const TKX_OrderAddress &d = order.Delivery;
    const QString sender = QStringList{d.Name, d.Zusatz, d.Strasse, d.PLZ + QLatin1Char(' ') + d.Ort}.join(
        QStringLiteral(" \u00B7 "));
    QFont font(QStringLiteral("Arial"), 10);
    QPainter *painter = nullptr;
    double y = top;
    int pageNumber = 0;
    auto line = [&](const QFont &f) { return TKX_PageWriter::TextHeight(f); };
    // x and y name the upper left corner of the text; the ascent is added because DrawText places
    // text by its baseline.
    auto text = [&](double x, const QString &value, const QFont &f) {
        TKX_PageWriter::DrawText(*painter, QPointF(x, y + TKX_PageWriter::TextAscent(f)), value, f);
    };
    // x is the right edge here, which lines up the figures of a column at their last digit.
    auto rightText = [&](double x, const QString &value, const QFont &f) {
        text(x - TKX_PageWriter::TextWidth(value, f), value, f);
    };
    // Each page comes with its own painter, so the pointer has to be renewed before anything is
    // drawn. From the second page on, a head with sender and page number is drawn and y moves
    // three lines below the top margin.
    auto newPage = [&] {
        painter = &pages->NewPage(QSizeF(width, height));
        y = top;
        if (++pageNumber > 1) {
            QFont head(QStringLiteral("Arial"), 10, QFont::Bold);
            text(left, QStringLiteral("Bestellung ") + sender, head);
            rightText(width - right, QString::number(pageNumber), head);
            y += 3 * line(head);
        }
    };
    // Moves down by lines of the current font, whatever font the text was drawn in; a count of 2
    // leaves one blank line.
    auto newLine = [&](int count = 1) {
        y += count * line(font);
        // Breaks as soon as one more line would not fit. With a line height of 4 the limit is 297
        // - 20 - 4 = 273. The new page starts at its own top, and the rest of the requested
        // spacing is dropped.
        if (y > height - bottom - line(font))
            newPage();
    };
    newPage();
    // The fax number as large as the page width allows.
    QFont headline(QStringLiteral("Arial"), 44, QFont::Bold);
    headline.setItalic(true);
    const QString fax = QStringLiteral("Fax ") + order.MakerValue(QStringLiteral("Fax"));
    // Shrinks the font point by point until the text fits into 210 - 20 - 10 = 180. The lower
    // bound of 1 point ends the loop for a text that never fits.
    while (headline.pointSize() > 1 && TKX_PageWriter::TextWidth(fax, headline) > width - left - right)
        headline.setPointSize(headline.pointSize() - 1);
    // Centred on the whole sheet, not between the margins: a text 150 wide starts at 30.
    text((width - TKX_PageWriter::TextWidth(fax, headline)) / 2, fax, headline);
    // Stepped by hand, because newLine would move by the much smaller current font.
    y += line(headline);
    font.setPointSize(8);
    newLine(3);
    QFont underlined = font;
    underlined.setUnderline(true);
    text(left, sender, underlined);
    text(120, QStringLiteral("Lieferanschrift :"), underlined);
    // Back to 10 points before moving on, so the spacing and the address rows below use the normal
    // size again.
    font.setPointSize(10);
    newLine(2);
    QStringList makerLines = {order.MakerValue(QStringLiteral("Name1")), order.MakerValue(QStringLiteral("Name2")),
                              order.MakerValue(QStringLiteral("Strasse"))};
    QStringList deliveryLines = {d.Vorname.isEmpty() ? d.Name : d.Name + QStringLiteral(", ") + d.Vorname, d.Zusatz,
                                 d.Strasse};
    // Maker and delivery address are drawn side by side, row by row, so both lists need exactly
    // three entries. An empty entry still takes its row, which keeps the two town lines below
    // level with each other.
    for (int i = 0; i < 3; ++i) {
        text(left, makerLines[i], font);
        text(120, deliveryLines[i], font);
        newLine();
    }
    newLine();
    QFont bold = font;
    bold.setBold(true);
    text(left, order.MakerValue(QStringLiteral("Ort")), bold);
    text(120, d.Land + QLatin1Char('-') + d.PLZ + QLatin1Char(' ') + d.Ort, bold);
    newLine(2);
    // These three rows are printed with their captions even when the value is empty; the invoice
    // block below leaves such rows out.
    for (const QString &entry : {QStringLiteral("Telefon ") + d.Telefon, QStringLiteral("Fax ") + d.Fax,
                                 QStringLiteral("e-Mail ") + d.eMail}) {
        text(120, entry, font);
        newLine();
    }
    if (!d.Ansprechpartner.isEmpty()) {
        newLine();
        text(120, QStringLiteral("Ansprechpartner : ") + d.Ansprechpartner, font);
        newLine();
    }
    // The invoice address takes space only when it differs. Everything after it is placed relative
    // to y and moves down accordingly.
    if (order.InvoiceDiffers()) {
        const TKX_OrderAddress &i = order.Invoice;
        newLine();
        QFont small = underlined;
        small.setPointSize(8);
        text(120, QStringLiteral("Rechnungsanschrift :"), small);
        newLine();
        text(120, i.Vorname.isEmpty() ? i.Name : i.Name + QStringLiteral(", ") + i.Vorname, font);
        newLine();
        // The addition only when there is one.
        if (!i.Zusatz.isEmpty()) {
            text(120, i.Zusatz, font);
            newLine();
        }
        text(120, i.Strasse, font);
        newLine();
        newLine();
        text(120, i.Land + QLatin1Char('-') + i.PLZ + QLatin1Char(' ') + i.Ort, bold);
        newLine();
        for (const QString &entry : {i.Telefon.isEmpty() ? QString() : QStringLiteral("Telefon ") + i.Telefon,
                                     i.Fax.isEmpty() ? QString() : QStringLiteral("Fax ") + i.Fax,
                                     i.eMail.isEmpty() ? QString() : QStringLiteral("e-Mail ") + i.eMail}) {
            if (entry.isEmpty())
                continue;
            text(120, entry, font);
            newLine();
        }
    }
    newLine(2);
    QFont title(QStringLiteral("Arial"), 16, QFont::Bold);
    text(left, QStringLiteral("Bestellung"), title);
    // Drawn before y moves, so the date stands on the same row as the title, at the right margin.
    rightText(width - right, DateToStr(QDateToDateTime(today)), font);
    y += line(title);
    newLine(2);
    text(left, order.PriceListLine(), font);
    newLine(2);
    // The headings start at 20, 40, 140 and 173. The figures below them are aligned by their right
    // edges instead, at 28, 155 and 190.
    QFont heads(QStringLiteral("Arial"), 8, QFont::Bold);
    text(left, QStringLiteral("Menge"), heads);
    text(left + 20, QStringLiteral("Bezeichnung"), heads);
    text(left + 120, QStringLiteral("Einzelpreis"), heads);
    text(left + 153, QStringLiteral("Gesamtpreis"), heads);
    newLine(2);
    QFont article(QStringLiteral("Arial"), 8);
    // Each product takes a row with quantity, name and prices, a row with its article number in
    // small type, and a blank one. The page may break at any of these steps, as newLine checks
    // each time.
    for (const TKX_OrderProduct *product : order.Ordered()) {
        rightText(left + 8, QString::number(product->Menge), font);
        text(left + 20, product->Product(), bold);
        rightText(left + 135, FloatToStrFixed(product->Preis, 2), font);
        rightText(left + 170, FloatToStrFixed(product->PosPreis(), 2), font);
        newLine();
        text(left + 20, product->ArtikelNo, article);
        newLine(2);
    }
    text(left + 20, QStringLiteral("GESAMT NETTO"), bold);
    // With a total of 0 the amount stays blank and only its caption is printed.
    if (order.Total() > 0)
        rightText(left + 170, FloatToStrFixed(order.Total(), 2), bold);
    newLine(2);
    const QStringList closing = {
        QStringLiteral("Alle Preise sind Nettopreise und verstehen sich zuzüglich der gesetzlichen Mehrwertsteuer"),
        QStringLiteral("und der Versandkosten. Preisänderungen und Irrtümer sind vorbehalten."), QString(),
        QStringLiteral("Sollten sich gegenüber diesen Preisen Preisänderungen ergeben haben, werden wir"),
        QStringLiteral("Sie auf jeden Fall darüber informieren, bevor diese Lieferung abgesandt wird.")};
    // The empty string in the list draws nothing but still moves on, which gives the blank line
    // between the two paragraphs.
    for (const QString &sentence : closing) {
        text(left, sentence, font);
        newLine();
    }
    newLine(3);
    text(left, QStringLiteral("Ort, Datum :"), font);
    text(100, QStringLiteral("Unterschrift :"), font);
    // Closes the last page; the painter must not be used after this.
    pages->EndPage();
    return pages;
}

// Runs the wizard and returns when it is closed. The title is set first because SendMail uses it
// as the subject, and the recipient is added to an order that is already loaded. If loading fails,
// the wizard is not shown; LoadOrderFile has told the user by then.
bool TKX_OrderDlg::Execute(QWidget *owner)
{
    TfrmBestAssi wizard(owner);
    wizard.setWindowTitle(Title);
    if (!wizard.LoadOrderFile(OrderFile))
        return false;
    wizard.AddRecipient(OrderMail);
    return wizard.exec() == QDialog::Accepted;
}
