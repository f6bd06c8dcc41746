#include "exchange/ie_bar_document.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/profiles/profil_field.h"
#include "exchange/csv_table.h"
#include "exchange/formatted_value_maker.h"
#include "exchange/zip_packer.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"
#include "platform/mail_handoff.h"
#include "platform/mem_table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace
{

// The characters a number or date of the import is read from.
const QString kIeKeptChars = QStringLiteral("0123456789.,/-+:");
// A row read from a file beyond this is refused: the plan would grow to it.
constexpr int kIeMaxImportRow = 100000;

QString IeKeptCharacters(const QString &text)
{
    QString kept;
    for (QChar c : text)
        if (kIeKeptChars.contains(c))
            kept += c;
    return kept;
}

TKX_CsvColumnType IeColumnTypeOf(int dataType)
{
    switch (dataType) {
    case 1: return TKX_CsvColumnType::Integer;
    case 2: return TKX_CsvColumnType::Float;
    case 3: return TKX_CsvColumnType::Date;
    case 5: return TKX_CsvColumnType::Time;
    case 6: return TKX_CsvColumnType::Memo;
    default: return TKX_CsvColumnType::Text;
    }
}

// The text a value exports: its shown text, trimmed. Formatted text goes as its plain text with
// its line breaks kept (the file encloses such a value), so that several lines come back as
// several lines.
QString IeExportedText(const TKX_CalendarField &value)
{
    if (value.DataType() != 6)
        return value.PlainText().trimmed();
    QString text = value.RichText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text.trimmed();
}

// A number as planners write it: the locale's form, else the same with thousands separators.
std::optional<double> IeNumberOf(const QString &text)
{
    if (std::optional<double> value = TryStrToFloat(text))
        return value;
    const QChar thousands = LocaleSettings().ThousandSeparator;
    if (thousands.isNull() || !text.contains(thousands))
        return std::nullopt;
    QString plain = text;
    plain.remove(thousands);
    return TryStrToFloat(plain);
}

// Whether a row column holds outline numbers, as the export writes the row titles of a plan
// with groups ("1", "1.1", "1.2", "2"): every record has one and one at least is dotted. Such a
// number names no row of the plan; the records stand in row order.
bool IeRowsAreOutlineNumbers(const TKX_CsvTable &table, int rowColumn)
{
    static const QRegularExpression outline(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    bool dotted = false;
    for (int record = 0; record < table.RowCount(); ++record) {
        const QString text = table.Cell(record, rowColumn).toString().trimmed();
        if (!outline.match(text).hasMatch())
            return false;
        dotted = dotted || text.contains(u'.');
    }
    return dotted;
}

} // namespace

TKX_IEBarDocument::TKX_IEBarDocument() : MailHandOff(HandOffMail) {}

TKX_IEBarDocument::~TKX_IEBarDocument() = default;

TKX_CsvSettings TKX_IEBarDocument::CsvSettings() const
{
    return TKX_CsvSettings::FromTexts(CSVQuote, CSVFieldDelimiter, CSVRecordDelimiter, CSVTrueString,
                                      CSVFalseString, FirstRowFields);
}

bool CsvFieldNamesColumn(const QString &csvField, const QString &columnName)
{
    const auto blanked = [](QString name) {
        name.replace(u'_', u' ');
        name.replace(u'~', u' ');
        return name;
    };
    if (csvField.compare(QLatin1String("ROW"), Qt::CaseInsensitive) == 0 &&
        columnName.compare(QLatin1String("Zeilennummer"), Qt::CaseInsensitive) == 0)
        return true;
    return blanked(csvField).compare(blanked(columnName), Qt::CaseInsensitive) == 0;
}

QString TKX_IEBarDocument::WriteFailureText()
{
    return QStringLiteral("Fehler beim Öffnen/Schreiben der Datei.\r\nMöglicherweise ist die Datei bereits geöffnet!");
}

QStringList TKX_IEBarDocument::MailClients()
{
    return {QStringLiteral("E-Mail-Programm des Desktops")};
}

int TKX_IEBarDocument::ExportFile(const QString &fileName)
{
    m_lastFileName = fileName;
    if (!BarDocument)
        return 0;
    int result = 0;
    switch (IEType) {
    case ieCSV:
        result = ExportCsv(fileName);
        break;
    case ieMDB:
        result = ExportMdb(fileName);
        break;
    case ieKVD:
        result = PackPlanFile(BarDocument->FileName(), m_lastFileName);
        break;
    case ieXML:
        return 0;
    }
    if (result == 0 && m_sendByEmail)
        result = SendFileByMail(m_lastFileName);
    return result;
}

int TKX_IEBarDocument::ExportCsv(const QString &fileName)
{
    TKX_CsvTable table;
    const int rowColumn = IncludeLineNumber ? table.AddColumn(QStringLiteral("ROW"), TKX_CsvColumnType::Text, 40) : -1;
    const int serialColumn =
        IncludeSerialNumber ? table.AddColumn(QStringLiteral("SERIAL"), TKX_CsvColumnType::Float) : -1;
    // The table columns by name: a value goes into every column of its column's shown name.
    QHash<QString, std::vector<int>> columnsByName;
    for (const TKX_ProfilField *field : ExportFields) {
        const QString name = field->Name().toUpper();
        const TKX_CsvColumnType type = IeColumnTypeOf(field->DataType());
        columnsByName[name].push_back(table.AddColumn(name, type, type == TKX_CsvColumnType::Text ? 255 : 0));
    }
    const TKX_CsvSettings settings = CsvSettings();
    TKX_CalendarLayer *layer = BarDocument->GetActiveLayer();
    const int count = layer ? layer->Bars().Count() : 0;
    // The bars of a plan share their columns' names: each shown name is looked up once.
    QHash<const QString *, const std::vector<int> *> columnsOfName;
    const std::vector<int> none;
    for (int index = 0; index < count; ++index) {
        const TKX_BarNode *bar = layer->Bars().GetItem(index);
        const int row = table.AppendRow();
        if (rowColumn >= 0) {
            QString title;
            BarDocument->GetRowTitle(bar->Row, title);
            table.SetCellText(row, rowColumn, title);
        }
        if (serialColumn >= 0)
            table.SetCell(row, serialColumn, bar->Serial());
        const TKX_CalendarFieldList &values = bar->FieldValues();
        for (int v = 0; v < values.Count(); ++v) {
            const TKX_CalendarField &value = *values.At(v);
            const QString &shownName = value.DisplayName();
            auto known = columnsOfName.constFind(&shownName);
            if (known == columnsOfName.constEnd()) {
                const auto found = columnsByName.constFind(shownName.toUpper());
                known = columnsOfName.insert(&shownName, found == columnsByName.constEnd() ? &none : &*found);
            }
            if ((*known)->empty())
                continue;
            const QString text = IeExportedText(value);
            // A text that is no value of the column's type is written as it stands: nothing
            // the plan holds is dropped.
            for (int column : **known)
                table.SetCellText(row, column, text);
        }
        if (onProgress)
            onProgress(index, count);
    }
    if (!WriteFileAtomic(fileName, EncodeCsvText(table.ToCsvText(settings)))) {
        CurrentPrompt().Tell(pkWarning, WriteFailureText());
        return -1;
    }
    return 0;
}

bool TKX_IEBarDocument::LoadCSVFile(const QString &fileName, bool useHeaderNames)
{
    if (!CSVTable)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = DecodeCsvBytes(file.readAll());
    bool unclosedQuote = false;
    const std::vector<TKX_CsvRecord> records = ReadCsvRecords(text, CsvSettings(), &unclosedQuote);
    // A quote that never closes swallows every line after it: the file holds no records that
    // could be told apart, and the table stays as it was.
    if (records.empty() || unclosedQuote)
        return false;
    TKX_CsvTable &table = *CSVTable;
    table.Clear();
    const TKX_CsvRecord &names = records.front();
    auto fieldName = [](size_t index) { return QStringLiteral("Field") + QString::number(index + 1); };
    for (size_t n = 0; n < names.size(); ++n) {
        QString name = names[n];
        // Blanks in a name become underscores; the values of the line stay as they are.
        name.replace(u' ', u'_');
        if (useHeaderNames && !name.isEmpty() && table.ColumnIndex(name) < 0)
            table.AddColumn(name, TKX_CsvColumnType::Memo);
        else
            table.AddColumn(fieldName(n), TKX_CsvColumnType::Memo);
    }
    for (size_t r = FirstRowFields ? 1 : 0; r < records.size(); ++r) {
        const TKX_CsvRecord &record = records[r];
        // A line with more values than the first one gets columns of its own: no value is lost.
        while (size_t(table.ColumnCount()) < record.size())
            table.AddColumn(fieldName(size_t(table.ColumnCount())), TKX_CsvColumnType::Memo);
        const int row = table.AppendRow();
        for (size_t c = 0; c < record.size(); ++c)
            if (!record[c].isEmpty())
                table.SetCell(row, int(c), record[c]);
    }
    return true;
}

int TKX_IEBarDocument::ImportFromFile(const QString &fileName)
{
    m_importProblems.clear();
    if (BarDocument && IEType == ieMDB)
        ImportMdb(fileName);
    if (!BarDocument || IEType != ieCSV)
        return 0;
    ImportCsv();
    return m_importProblems.empty() ? 0 : 1;
}

QString TKX_IEBarDocument::ImportProblemsText() const
{
    if (m_importProblems.empty())
        return QString();
    constexpr size_t shown = 20;
    QString text = QStringLiteral("Folgende Werte konnten nicht übernommen werden:");
    for (size_t i = 0; i < m_importProblems.size() && i < shown; ++i) {
        const TKX_ImportProblem &problem = m_importProblems[i];
        text += QStringLiteral("\r\nZeile %1, Spalte %2: \"%3\"").arg(problem.Row).arg(problem.Column, problem.Value);
    }
    if (m_importProblems.size() > shown)
        text += QStringLiteral("\r\n... und %1 weitere").arg(m_importProblems.size() - shown);
    return text;
}

int TKX_IEBarDocument::ImportedRow(int record, int rowColumn, bool outlineNumbers, int &counter)
{
    if (outlineNumbers) {
        // The bars of one row follow each other under the same number.
        const bool sameRow = record > 0 && counter > 0 &&
                             CSVTable->Cell(record, rowColumn).toString().trimmed() ==
                                 CSVTable->Cell(record - 1, rowColumn).toString().trimmed();
        return sameRow ? counter : ++counter;
    }
    if (rowColumn >= 0) {
        const QVariant &cell = CSVTable->Cell(record, rowColumn);
        const QString kept = IeKeptCharacters(cell.toString());
        if (!kept.isEmpty()) {
            const std::optional<int> row = TryStrToInt(kept);
            if (row && *row >= 1 && *row <= kIeMaxImportRow) {
                counter = *row;
                return counter;
            }
            // No row of the plan: the record takes the next row, and the user is told.
            m_importProblems.push_back({record + 1, CSVTable->Column(rowColumn).Name, cell.toString()});
        }
    }
    return ++counter;
}

void TKX_IEBarDocument::ImportCsv()
{
    TKX_CalendarLayer *layer = BarDocument->GetActiveLayer();
    if (!ImportTable || !CSVTable || !layer)
        return;
    TKX_MemTable &mapping = *ImportTable;
    if (!mapping.Active())
        mapping.Open();
    // The profile column of each CSV column (upper case), the first mapping of a name counting.
    QHash<QString, QString> profileOf;
    QString rowName;
    for (int r = 0; r < mapping.RecordCount(); ++r) {
        const QString csv = mapping.ValueAt(r, mapping.FieldIndex(QStringLiteral("CSVField"))).toString().toUpper();
        const QString profile =
            mapping.ValueAt(r, mapping.FieldIndex(QStringLiteral("ProfilField"))).toString().toUpper();
        if (!profileOf.contains(csv))
            profileOf.insert(csv, profile);
        if (rowName.isEmpty() && profile.compare(QStringLiteral("Zeilennummer"), Qt::CaseInsensitive) == 0)
            rowName = csv;
    }
    const TKX_CsvTable &table = *CSVTable;
    const int rowColumn = rowName.isEmpty() ? -1 : table.ColumnIndex(rowName);
    std::vector<QString> mapped(size_t(table.ColumnCount()));
    for (int c = 0; c < table.ColumnCount(); ++c)
        mapped[size_t(c)] = profileOf.value(table.Column(c).Name.toUpper());

    const bool wasUpdating = BarDocument->IsUpdating();
    BarDocument->SetUpdating(true);
    TKX_FormattedValueMaker formatted;
    const bool outlineNumbers = rowColumn >= 0 && IeRowsAreOutlineNumbers(table, rowColumn);
    int counter = 0;
    const int count = table.RowCount();
    for (int record = 0; record < count; ++record) {
        TKX_BarNode *bar = layer->Bars().AddBar();
        bar->SetRow(ImportedRow(record, rowColumn, outlineNumbers, counter));
        bar->SetBarStyle(bkStandard);
        for (int c = 0; c < table.ColumnCount(); ++c) {
            if (mapped[size_t(c)].isEmpty())
                continue;
            TKX_CalendarField *value = bar->FieldValues().FindByDisplayName(mapped[size_t(c)]);
            if (!value)
                continue;
            const QString text = table.Cell(record, c).toString();
            formatted.SetText(*value, text);
            const TKX_ProfilField *column = value->GetProfileField();
            if (!text.isEmpty() && column)
                ApplyLinkedValue(*bar, column->Link(), text, record, table.Column(c).Name);
        }
        if (bar->StartDate == 0 || bar->EndDate == 0)
            bar->SetBarStyle(bkUndated);
        if (onProgress)
            onProgress(record + 1, count);
    }
    BarDocument->SetUpdating(wasUpdating);
}

void TKX_IEBarDocument::ApplyLinkedValue(TKX_BarNode &bar, int linkKind, const QString &text, int record,
                                         const QString &column)
{
    const QString kept = IeKeptCharacters(text);
    bool taken = true;
    switch (linkKind) {
    case blkStartDate:
    case blkEndDate: {
        QString date = kept;
        const QChar separator = LocaleSettings().DateSeparator;
        for (QChar &c : date)
            if (c == u'.' || c == u'/' || c == u'-')
                c = separator;
        const std::optional<TDateTime> read = TryStrToDateTime(date);
        taken = read && *read > 0;
        if (taken) {
            const TDateTime loose = StrToDateLoose(kept, 0, 0);
            if (linkKind == blkStartDate)
                bar.SetStartDate(loose);
            else
                bar.SetEndDate(loose);
        }
        break;
    }
    case blkCosts:
    case blkSettledAmount:
    case blkSettledPercent: {
        const std::optional<double> number = IeNumberOf(kept);
        taken = number.has_value();
        if (taken && linkKind == blkCosts)
            bar.SetTotalAmount(*number);
        else if (taken && linkKind == blkSettledAmount)
            bar.SetSettledAmount(*number);
        else if (taken)
            bar.SetSettledPercent(*number);
        break;
    }
    case blkDurationMinutes: {
        const std::optional<int> minutes = TryStrToInt(kept);
        taken = minutes.has_value();
        if (taken)
            bar.SetDurationMinutes(*minutes);
        break;
    }
    case blkCoordination:
        // The symbol the bar draws ("QUADRAT;255") is kept apart from its column's text.
        bar.SetCoordination(text.trimmed());
        break;
    default:
        break;
    }
    if (!taken)
        m_importProblems.push_back({record + 1, column, text});
}

int TKX_IEBarDocument::PackPlanFile(const QString &planFile, QString &target)
{
    target = planFile;
    if (!Ziped && !ZipAsEXE)
        return 0;
    const QFileInfo plan(planFile);
    target = plan.path() + u'/' + plan.completeBaseName() + QStringLiteral(".zip");
    QFile file(planFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return WriteSingleFileZip(target, plan.fileName(), file.readAll()) ? 0 : -1;
}

int TKX_IEBarDocument::SendFileByMail(const QString &fileName)
{
    if (!OnMAPIProps)
        return 0;
    QString recipient;
    QString recipientName;
    QString subject;
    QString body;
    bool showMail = true;
    int clientIndex = 0;
    OnMAPIProps(recipient, recipientName, subject, body, showMail, MailClients(), clientIndex);
    TKX_MailMessage mail;
    // The mail program shows every mail before it goes; the recipient's name is not passed on,
    // only the plain address.
    mail.To = recipient;
    mail.Subject = subject;
    mail.Body = body;
    mail.Attachments = {QFileInfo(fileName).absoluteFilePath()};
    if (!QFileInfo::exists(fileName) || !MailHandOff || !MailHandOff(mail, nullptr))
        return -1;
    return 0;
}
