/*
 * Copies a plan document's layers, bookmarks, shapes and bars into four in-memory tables and
 * carries edits of the first three back into the document. Data runs out through the fill methods
 * and back through the table events wired in the constructor, which find an object again by the
 * list position stored in its record. After objects are added, removed or reordered, those
 * positions hold only once the table is filled again. While updates are paused, fills of layers,
 * bookmarks and shapes are only noted, and the outermost EndUpdate makes them. The bar table works
 * differently: its first fill opens it, and later fills rebuild it only when the document's stamp
 * differs.
 */
#include "shell/plan_tool_tables.h"

#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/col_book_list.h"
#include "document/plan/outline_numbers.h"
#include "document/plan/row_book_list.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"

#include <QPainter>
#include <QTextDocument>

#include <memory>
#include <unordered_map>
#include <utility>

namespace {

using F = TKX_FieldType;

// Layer table fields.
const QString kLayerNum = QStringLiteral("LayerNum");
const QString kActive = QStringLiteral("Active");
const QString kCaption = QStringLiteral("Caption");
// Bookmark table fields.
const QString kId = QStringLiteral("ID");
const QString kTyp = QStringLiteral("Typ");
// In the bookmark table this is the position in the document's column or row bookmark list, chosen
// by "Typ", and -1 on the two group records. In the bar table it is the bar's own Index().
const QString kIndex = QStringLiteral("Index");
const QString kDateFrom = QStringLiteral("DateFrom");
const QString kRowNum = QStringLiteral("RowNum");
// The editable text of a bookmark's position. BookmarkBeforePost reads it as a day number, a row
// number or a row title, depending on "Typ".
const QString kWert = QStringLiteral("Wert");
// The row's title as it was when the record was added; it restores "Wert" when a typed title
// matches no row.
const QString kRowStr = QStringLiteral("RowStr");

// The values are used as field numbers, so they must keep the order of LayerFields: lfCaption is 4
// because "Caption" is the fifth entry there. A field added to one must be added at the same place
// in the other.
enum LayerField {
    lfLayerNum,
    lfParentID,
    lfVisible,
    lfActive,
    lfCaption,
    lfColMeilenstein,
    lfColMultibalken,
    lfColor,
    lfColSammelbalken,
    lfColStandardbalken,
    lfColVerknuepfung,
    lfEnabled,
    lfTransparentColor,
    lfImageIndex,
};

// Field numbers of the shape table, tied to the order of ShapeFields in the same way.
enum ShapeField {
    sfID,
    sfColor,
    sfCaption,
    sfRowFrom,
    sfRowTo,
    sfDateFrom,
    sfDateTo,
    sfVisible,
    sfBrushStyle,
    sfVAlignment,
    sfHAlignment,
    sfShowCaption,
    sfPaintOrder,
    sfFontStr,
    sfUseAllRows,
};

std::vector<TKX_FieldDef> LayerFields()
{
    return {{kLayerNum, F::Integer},
            {QStringLiteral("ParentID"), F::Integer},
            {QStringLiteral("Visible"), F::Boolean},
            {kActive, F::Boolean},
            {kCaption, F::String, 50},
            {QStringLiteral("ColMeilenstein"), F::Integer},
            {QStringLiteral("ColMultibalken"), F::Integer},
            {QStringLiteral("Color"), F::Integer},
            {QStringLiteral("ColSammelbalken"), F::Integer},
            {QStringLiteral("ColStandardbalken"), F::Integer},
            {QStringLiteral("ColVerknuepfung"), F::Integer},
            {QStringLiteral("Enabled"), F::Boolean},
            {QStringLiteral("TransparentColor"), F::Boolean},
            {QStringLiteral("ImageIndex"), F::Integer}};
}

// "ID" is numbered by the table itself, because the group records need an ID that their children
// can name in "ParentID".
std::vector<TKX_FieldDef> BookmarkFields()
{
    return {{kId, F::AutoInc},          {QStringLiteral("ParentID"), F::Integer},
            {kTyp, F::Integer},         {kIndex, F::Integer},
            {kCaption, F::String, 50},  {kDateFrom, F::Date},
            {kRowNum, F::Integer},      {kWert, F::String, 20},
            {kRowStr, F::String, 20}};
}

// "ID" is a plain integer here, unlike in the bookmark table: the fill writes the shape's list
// position into it.
std::vector<TKX_FieldDef> ShapeFields()
{
    return {{kId, F::Integer},
            {QStringLiteral("Color"), F::Integer},
            {kCaption, F::String, 50},
            {QStringLiteral("RowFrom"), F::Integer},
            {QStringLiteral("RowTo"), F::Integer},
            {kDateFrom, F::Date},
            {QStringLiteral("DateTo"), F::Date},
            {QStringLiteral("Visible"), F::Boolean},
            {QStringLiteral("BrushStyle"), F::Integer},
            {QStringLiteral("VAlignment"), F::Integer},
            {QStringLiteral("HAlignment"), F::Integer},
            {QStringLiteral("ShowCaption"), F::Boolean},
            {QStringLiteral("PaintOrder"), F::Integer},
            {QStringLiteral("FontStr"), F::String, 100},
            {QStringLiteral("UseAllRows"), F::Boolean}};
}

// These fields are addressed by name and not through an enum, so AppendBarNodeRow also works on a
// caller's table that has the same names in another order.
std::vector<TKX_FieldDef> BarNodeFields()
{
    return {{kId, F::AutoInc},
            {kIndex, F::Integer},
            {QStringLiteral("ParentIndex"), F::Integer},
            {QStringLiteral("LayerIndex"), F::Integer},
            {kCaption, F::String, 255},
            {QStringLiteral("SiGeCaption"), F::String, 255},
            {QStringLiteral("ImageIndex"), F::Integer},
            {QStringLiteral("Row"), F::Integer}};
}

// Reopens a table empty.
void Reopen(TKX_MemTable &table)
{
    table.Close();
    table.Open();
}

// The picture of a bar kind in the bar's colour (16 x 16).
QImage BarKindPicture(const TKX_BarNode &bar)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the background must be cleared before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor color = TColorToQColor(bar.Color);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    switch (bar.Kind) {
    case bkStandard:
        // The outline adds one pixel to the width and height given: 13 x 6 covers columns 1 to 14
        // and rows 4 to 10.
        painter.drawRect(1, 4, 13, 6);
        break;
    case bkMilestone: {
        const QPoint diamond[] = {{8, 1}, {14, 7}, {8, 13}, {2, 7}};
        painter.drawPolygon(diamond, 4);
        // A fixed milestone gets a black dot in the middle of the diamond. QRect counts both
        // corner points as inside, so the dot's box is 3 wide and 6 high.
        if (bar.FixedMilestone) {
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRect(QPoint(7, 5), QPoint(9, 10)));
        }
        break;
    }
    case bkGroup:
    case bkMulti: {
        // A summary bar with its two hooks.
        const QPoint bracket[] = {{1, 3}, {14, 3}, {14, 11}, {12, 8}, {3, 8}, {1, 11}};
        painter.drawPolygon(bracket, 6);
        break;
    }
    default:
        // AppendBarNodeRow leaves undated kinds out, but AddBarNodeImage can be called for a bar
        // of any kind, so the remaining kinds still get a picture.
        painter.drawRect(1, 1, 13, 13);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return image;
}

// The bar's activity text with its line breaks (as "\n"), formatted texts read as plain text.
QString ActivityLines(const TKX_BarNode &bar)
{
    QString text = bar.GetActivityText();
    if (TKX_BarDocument::IsRtfText(text)) {
        QTextDocument document;
        TKX_BarDocument::LoadRichEditText(document, text, false);
        text = document.toPlainText();
    }
    // Callers split or replace at "\n" alone; a "\r" left in the text would end up inside their
    // captions.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The caption with each line break followed by three blanks per break so far (1st: 3, 2nd: 6).
QString IndentedLines(const QString &caption)
{
    // Splitting an empty caption still gives one empty string, so front() is valid for every
    // input.
    const QStringList lines = caption.split(QLatin1Char('\n'));
    QString text = lines.front();
    // The indent grows with the line number: "A\nB\nC" becomes "A", then "B" after 3 blanks, then
    // "C" after 6. The breaks are written as "\r\n", unlike in the input.
    for (qsizetype n = 1; n < lines.size(); ++n)
        text += QStringLiteral("\r\n") + QString(3 * n, QLatin1Char(' ')) + lines[n];
    return text;
}

// The bar's outline number as its layer gives it.
QString OutlineNumber(const TKX_BarNode &bar)
{
    // Stays empty for a bar without a layer. Each call asks the layer anew, which suits a single
    // bar; FillBarNodeTable uses TKX_OutlineNumbers for many.
    QString outline;
    if (const TKX_CalendarLayer *layer = bar.GetLayer())
        layer->GetOutlineNumber(&bar, outline);
    return outline;
}

// "<outline number>. <activity lines>", the line breaks shown as ", ".
QString BarNodeCaption(const QString &outline, QString lines)
{
    // Outline "1.2" with lines "Dig\nPour" gives "1.2. Dig, Pour". Both texts go into one arg()
    // call, so a "%1" typed in an activity text is not taken for a placeholder.
    return QStringLiteral("%1. %2").arg(outline, lines.replace(QLatin1Char('\n'), QStringLiteral(", ")));
}

} // namespace

// The handlers capture this and the document is held by reference, so the document must outlive
// this object.
TKX_PlanToolTables::TKX_PlanToolTables(TKX_BarDocument &document)
    : m_document(document), m_layers(LayerFields()), m_bookmarks(BookmarkFields()), m_shapes(ShapeFields()),
      m_barNodes(BarNodeFields())
{
    // Layer and shape edits reach the document as soon as a field changes, before the record is
    // posted. Bookmarks use both moments: the caption is written on change, the position on post.
    m_layers.OnFieldChange = [this](TKX_MemTable &, int field) { LayerFieldChanged(field); };
    m_bookmarks.OnFieldChange = [this](TKX_MemTable &, int field) { BookmarkFieldChanged(field); };
    m_bookmarks.BeforePost = [this](TKX_MemTable &) { BookmarkBeforePost(); };
    m_shapes.OnFieldChange = [this](TKX_MemTable &, int field) { ShapeFieldChanged(field); };
    m_shapes.AfterPost = [this](TKX_MemTable &) { ShapeAfterPost(); };
    // A record posted outside a fill takes over the document's present change count, so the change
    // that came with it does not make the next FillBarNodeTable rebuild the table. During a fill
    // the stamp must stay as it was taken at the start.
    m_barNodes.AfterPost = [this](TKX_MemTable &) {
        if (!m_fillingBarNodes)
            m_barNodeChangeCount = m_document.ChangeCount();
    };
    // The bar node table is left closed here. FillBarNodeTable opens it, and UpdateBarNodeImage
    // does nothing until then.
    m_layers.Open();
    m_bookmarks.Open();
    m_shapes.Open();
}

TKX_PlanToolTables::~TKX_PlanToolTables() = default;

// ---- layers --------------------------------------------------------------------------------------

void TKX_PlanToolTables::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the counter cannot go below 0. With two
    // nested pauses the first call takes it from 2 to 1 and returns; the second reaches 0 and goes
    // on. The counter has to be 0 before the fills below, or they would only note themselves as
    // held again.
    if (m_updating == 0 || --m_updating > 0)
        return;
    // Each held fill once, in the order the window fills them after a load.
    if (std::exchange(m_heldLayers, false))
        FillLayerTable();
    if (std::exchange(m_heldBookmarks, false))
        FillBookmarkTable();
    if (std::exchange(m_heldShapes, false))
        FillShapeTable();
}

void TKX_PlanToolTables::FillLayerTable()
{
    if (m_updating > 0) {
        m_heldLayers = true;
        return;
    }
    Reopen(m_layers);
    // From here on LayerFieldChanged ignores the SetValue calls, which would otherwise write each
    // value straight back into the layer it was read from.
    m_fillingLayers = true;
    m_layers.DisableControls();
    const TKX_CalendarLayerItems &layers = m_document.Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        const TKX_CalendarLayer &layer = *layers.GetItem(i);
        m_layers.Append();
        // The layer's position serves as its key: LayerFieldChanged hands it to GetItem, and
        // SetLayerActive locates the record by it.
        m_layers.SetValue(lfLayerNum, i);
        m_layers.SetValue(lfParentID, layer.ParentID);
        m_layers.SetValue(lfVisible, layer.Visible());
        m_layers.SetValue(lfActive, layer.Active());
        m_layers.SetValue(lfCaption, layer.Caption);
        m_layers.SetValue(lfColMeilenstein, int(layer.ColMeilenstein));
        m_layers.SetValue(lfColMultibalken, int(layer.ColMultibalken));
        m_layers.SetValue(lfColor, int(layer.Color()));
        m_layers.SetValue(lfColSammelbalken, int(layer.ColSammelbalken));
        m_layers.SetValue(lfColStandardbalken, int(layer.ColStandardbalken));
        m_layers.SetValue(lfColVerknuepfung, int(layer.ColVerknuepfung));
        m_layers.SetValue(lfEnabled, layer.Enabled);
        m_layers.SetValue(lfTransparentColor, layer.IsShaded());
        m_layers.SetValue(lfImageIndex, int(layer.Category));
        m_layers.Post();
    }
    m_layers.First();
    m_layers.EnableControls();
    // Cleared before the callback, so that a field set from there counts as an edit again.
    m_fillingLayers = false;
    if (OnLayerTableFilled)
        OnLayerTableFilled();
}

void TKX_PlanToolTables::LayerFieldChanged(int field)
{
    if (m_fillingLayers)
        return;
    // Looked up by the record's number at each change, since no pointer to a layer is kept. A
    // number that yields no layer drops the edit.
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(m_layers.Value(lfLayerNum).toInt());
    if (!layer)
        return;
    const QVariant value = m_layers.Value(field);
    switch (field) {
    case lfCaption:
        layer->Caption = value.toString();
        break;
    case lfColMeilenstein:
        layer->ColMeilenstein = TColor(value.toInt());
        break;
    case lfColMultibalken:
        layer->ColMultibalken = TColor(value.toInt());
        break;
    case lfColor:
        layer->SetColor(TColor(value.toInt()));
        break;
    case lfColSammelbalken:
        layer->ColSammelbalken = TColor(value.toInt());
        break;
    case lfColStandardbalken:
        layer->ColStandardbalken = TColor(value.toInt());
        break;
    case lfColVerknuepfung:
        layer->ColVerknuepfung = TColor(value.toInt());
        break;
    case lfEnabled:
        layer->Enabled = value.toBool();
        break;
    case lfTransparentColor:
        layer->SetShaded(value.toBool());
        break;
    default:
        // Number, parent, visibility, activation and kind are set by the layer commands.
        break;
    }
}

bool TKX_PlanToolTables::SetLayerActive(int layerIndex, bool active)
{
    if (!m_layers.Locate(kLayerNum, layerIndex))
        return false;
    // This passes through LayerFieldChanged too, but lfActive falls into its default branch, so
    // only the mark in the table changes and not the layer.
    m_layers.SetValue(lfActive, active);
    m_layers.Post();
    return true;
}

void TKX_PlanToolTables::MoveActiveMark(int oldLayerIndex, int newLayerIndex)
{
    // Paused: the records may not match the layers any more; the fill at the end marks the
    // active layer with the rest.
    if (m_updating > 0) {
        m_heldLayers = true;
        return;
    }
    // A negative old index means that no layer was active. If the old record is not found, the new
    // mark is not set either, so the table does not end up with two active layers.
    if (oldLayerIndex >= 0 && !SetLayerActive(oldLayerIndex, false))
        return;
    SetLayerActive(newLayerIndex, true);
}

// ---- bookmarks -----------------------------------------------------------------------------------

void TKX_PlanToolTables::FillBookmarkTable()
{
    if (m_updating > 0) {
        m_heldBookmarks = true;
        return;
    }
    // Dropping bookmarks outside the frame below announces a list change, on which the window
    // fills the table again: that inner call must not add the records a second time.
    if (m_fillingBookmarks)
        return;
    m_fillingBookmarks = true;
    // A table that is already open and empty is used as it is.
    if (!m_bookmarks.Active() || m_bookmarks.RecordCount() > 0)
        Reopen(m_bookmarks);
    m_bookmarks.DisableControls();
    // The sort order is taken off while records are added and set again once all of them are in.
    m_bookmarks.SetIndexFields({});

    // This must come before the loop: it can shorten the list, and the positions stored as "Index"
    // have to be those of the remaining marks.
    m_document.RemoveColBooksOutsideFrame();
    const TKX_ColBookList &dates = m_document.ColBookMarks();
    // The group is added first because its new ID becomes the "ParentID" of the date records. Its
    // index of -1 keeps the edit handlers away from it, and its own parent of -1 marks it as a top
    // record.
    const int dateGroup = AddBookmarkRow(-1, btGroup, -1, 0, QStringLiteral("Spalten-Lesezeichen"), -1);
    for (int i = 0; i < dates.Count(); ++i) {
        const TKX_ColBookMark *mark = dates.GetItem(i);
        AddBookmarkRow(dateGroup, btDate, -1, mark->DateFrom(), mark->Name(), i);
    }
    TKX_RowBookList &rows = m_document.RowBookMarks();
    // Invalid row marks go before the positions are stored, for the same reason as with the dates.
    rows.RemoveInvalid();
    const int rowGroup = AddBookmarkRow(-1, btGroup, -2, 0, QStringLiteral("Zeilen-Lesezeichen"), -1);
    for (int j = 0; j < rows.Count(); ++j) {
        const TKX_RowBookMark *mark = rows.GetItem(j);
        AddBookmarkRow(rowGroup, btRowByNumber, mark->RowFrom(), 0, mark->Name(), j);
    }

    m_bookmarks.SetIndexFields({kDateFrom, kRowNum});
    m_bookmarks.First();
    m_bookmarks.EnableControls();
    m_fillingBookmarks = false;
    if (OnBookmarkTableFilled)
        OnBookmarkTableFilled();
}

// The date decides first, then the row: a date above 0 makes a date record, otherwise the row is
// shown by title or by number. The type passed in may therefore be changed below.
int TKX_PlanToolTables::AddBookmarkRow(int parentId, int type, int row, TDateTime date, const QString &caption,
                                       int index)
{
    if (!m_bookmarks.Active())
        return -1;
    QString title;
    m_document.GetRowTitle(row, title);
    QString value;
    if (date > 0) {
        // The day number is written with up to 15 significant digits, so 45000.5 becomes
        // "45000.5", a form that BookmarkBeforePost turns back into a number.
        value = QString::number(date, 'g', 15);
    } else if (row > 0 && m_document.Chart().Table().HierarchicalNumbering()) {
        value = title;
        // Turns btRowByNumber (4) into btRowByTitle (6), so that an edited value is later looked
        // up as a title. This relies on the distance of 2 between the enum values. Group records
        // have a negative row and do not get here.
        type += 2;
    } else {
        value = QString::number(row);
    }
    m_bookmarks.Append();
    m_bookmarks.SetValue(QStringLiteral("ParentID"), parentId);
    m_bookmarks.SetValue(kTyp, type);
    m_bookmarks.SetValue(kIndex, index);
    m_bookmarks.SetValue(kCaption, caption);
    m_bookmarks.SetValue(kDateFrom, date);
    m_bookmarks.SetValue(kRowNum, row);
    m_bookmarks.SetValue(kRowStr, title);
    m_bookmarks.SetValue(kWert, value);
    m_bookmarks.Post();
    // Read after the post, while the new record is still the current one.
    return m_bookmarks.AsInteger(kId);
}

void TKX_PlanToolTables::BookmarkFieldChanged(int field)
{
    if (m_fillingBookmarks)
        return;
    const QString &name = m_bookmarks.Field(field).Name;
    if (name == kCaption) {
        const int index = m_bookmarks.AsInteger(kIndex);
        // Group records have no bookmark behind them, so a changed group caption stays in the
        // table only.
        if (index < 0)
            return;
        const QString caption = m_bookmarks.AsString(kCaption);
        if (m_bookmarks.AsInteger(kTyp) == btDate) {
            if (TKX_ColBookMark *mark = m_document.ColBookMarks().GetItem(index))
                mark->SetName(caption);
        } else if (TKX_RowBookMark *mark = m_document.RowBookMarks().GetItem(index)) {
            mark->SetName(caption);
        }
    } else if (name == kWert && m_bookmarks.GetState() == TKX_MemTable::dsEdit && !m_writingBookmark) {
        // Posts at once, so that BookmarkBeforePost moves the bookmark without waiting for the
        // user to leave the record. m_writingBookmark blocks this when that handler itself sets
        // "Wert"; otherwise a post would start inside a post.
        m_bookmarks.Post();
    }
}

void TKX_PlanToolTables::BookmarkBeforePost()
{
    const int index = m_bookmarks.AsInteger(kIndex);
    if (m_fillingBookmarks || index < 0)
        return;
    // A move the document refuses (a taken day or row) is reported by the document itself; the
    // table keeps the typed value until it is filled again.
    m_writingBookmark = true;
    const QString value = m_bookmarks.AsString(kWert);
    switch (m_bookmarks.AsInteger(kTyp)) {
    case btDate:
        if (TKX_ColBookMark *mark = m_document.ColBookMarks().GetItem(index)) {
            const double date = StrToFloatSafe(value);
            // Zero and negative days are not passed on, so such an entry leaves the bookmark where
            // it is.
            if (date > 0)
                mark->SetDateFrom(date);
        }
        break;
    case btRowByNumber:
        if (TKX_RowBookMark *mark = m_document.RowBookMarks().GetItem(index)) {
            const int row = StrToIntSafe(value, 0);
            // Row numbers below 1 are not passed on either.
            if (row > 0)
                mark->SetRowFrom(row);
        }
        break;
    case btRowByTitle:
        if (TKX_RowBookMark *mark = m_document.RowBookMarks().GetItem(index)) {
            const int row = m_document.FindRowByTitle(value);
            // An unknown title is replaced by the one the record was filled with. This SetValue
            // raises BookmarkFieldChanged again, which is why m_writingBookmark is set around the
            // switch.
            if (row < 0)
                m_bookmarks.SetValue(kWert, m_bookmarks.AsString(kRowStr));
            else
                mark->SetRowFrom(row);
        }
        break;
    default:
        break;
    }
    m_writingBookmark = false;
}

// ---- shapes --------------------------------------------------------------------------------------

void TKX_PlanToolTables::FillShapeTable()
{
    if (m_updating > 0) {
        m_heldShapes = true;
        return;
    }
    if (m_fillingShapes)
        return;
    m_fillingShapes = true;
    // The current shape is noted before the table is emptied; -1 means there was none to return
    // to.
    int keptId = -1;
    int keptCount = 0;
    if (m_shapes.RecordCount() > 0) {
        keptId = m_shapes.Value(sfID).toInt();
        keptCount = m_shapes.RecordCount();
    }
    Reopen(m_shapes);
    m_shapes.DisableControls();
    const TKX_ShapeList &shapes = m_document.Annotations().Shapes();
    for (int i = 0; i < shapes.Count(); ++i) {
        const TKX_Shape &shape = *shapes.GetItem(i);
        m_shapes.Append();
        // The list position again serves as the key, both for ShapeFieldChanged and for finding
        // the current shape after a new fill.
        m_shapes.SetValue(sfID, i);
        m_shapes.SetValue(sfColor, int(shape.Color()));
        m_shapes.SetValue(sfCaption, shape.Caption());
        m_shapes.SetValue(sfRowFrom, shape.RowFrom());
        m_shapes.SetValue(sfRowTo, shape.RowTo());
        m_shapes.SetValue(sfDateFrom, shape.DateFrom());
        m_shapes.SetValue(sfDateTo, shape.DateTo());
        m_shapes.SetValue(sfVisible, shape.Visible());
        m_shapes.SetValue(sfBrushStyle, int(shape.BrushStyle()));
        m_shapes.SetValue(sfVAlignment, shape.VAlignment());
        m_shapes.SetValue(sfHAlignment, shape.HAlignment());
        m_shapes.SetValue(sfShowCaption, shape.ShowCaption());
        m_shapes.SetValue(sfPaintOrder, int(shape.OrderOfPaint()));
        m_shapes.SetValue(sfFontStr, FontToText(shape.Font()));
        m_shapes.SetValue(sfUseAllRows, shape.UseAllRows());
        m_shapes.Post();
    }
    // With 5 shapes before and after, the cursor returns to the noted ID, say 2. If there are now
    // 6, position 2 may be another shape, so the cursor goes to the last record, which is also
    // where a shape appended to the list appears.
    if (keptId < 0 || keptCount != m_shapes.RecordCount() || !m_shapes.Locate(kId, keptId))
        m_shapes.Last();
    m_shapes.EnableControls();
    m_fillingShapes = false;
    if (OnShapeTableFilled)
        OnShapeTableFilled();
}

void TKX_PlanToolTables::ShapeFieldChanged(int field)
{
    if (m_fillingShapes)
        return;
    TKX_Shape *shape = m_document.Annotations().Shapes().GetItem(m_shapes.Value(sfID).toInt());
    if (!shape)
        return;
    const QVariant value = m_shapes.Value(field);
    switch (field) {
    case sfColor:
        shape->SetColor(TColor(value.toInt()));
        break;
    case sfCaption:
        shape->SetCaption(value.toString());
        break;
    case sfRowFrom:
        shape->SetRowFrom(value.toInt());
        break;
    case sfRowTo:
        shape->SetRowTo(value.toInt());
        break;
    case sfDateFrom:
        shape->SetDateFrom(value.toDouble());
        break;
    case sfDateTo:
        shape->SetDateTo(value.toDouble());
        break;
    case sfVisible:
        shape->SetVisible(value.toBool());
        break;
    case sfVAlignment:
        shape->SetVAlignment(value.toInt());
        break;
    case sfHAlignment:
        shape->SetHAlignment(value.toInt());
        break;
    case sfShowCaption:
        shape->SetShowCaption(value.toBool());
        break;
    case sfPaintOrder:
        shape->SetOrderOfPaint(TKX_PaintOrder(value.toInt()));
        break;
    case sfFontStr: {
        // TextToFont works on a copy of the shape's font, and the shape receives it only when the
        // text could be read. Unreadable text leaves the font unchanged.
        TKX_Font font = shape->Font();
        if (TextToFont(font, value.toString()))
            shape->SetFont(font);
        break;
    }
    case sfUseAllRows:
        shape->SetUseAllRows(value.toBool());
        break;
    default:
        // The number identifies the shape; the fill pattern is chosen elsewhere.
        break;
    }
}

void TKX_PlanToolTables::ShapeAfterPost()
{
    // The document may have clamped the rows or moved the other date along.
    if (!m_fillingShapes)
        RefreshShapeRows();
}

void TKX_PlanToolTables::RefreshShapeRows()
{
    // The posts in the loop below raise ShapeAfterPost, which would otherwise call this method
    // again for every record.
    if (m_fillingShapes)
        return;
    // Paused: the fill at the end reads rows and dates with the rest.
    if (m_updating > 0) {
        m_heldShapes = true;
        return;
    }
    m_shapes.DisableControls();
    m_fillingShapes = true;
    // The loop moves the cursor through all records, so the current shape is noted by its ID and
    // located again at the end.
    const int keptId = m_shapes.Value(sfID).toInt();
    const TKX_ShapeList &shapes = m_document.Annotations().Shapes();
    for (int i = 0; i < m_shapes.RecordCount(); ++i) {
        m_shapes.MoveTo(i);
        const TKX_Shape *shape = shapes.GetItem(m_shapes.Value(sfID).toInt());
        // A record whose shape is no longer in the list keeps its old values; only a new fill
        // removes it.
        if (!shape)
            continue;
        m_shapes.SetValue(sfRowFrom, shape->RowFrom());
        m_shapes.SetValue(sfRowTo, shape->RowTo());
        m_shapes.SetValue(sfDateFrom, shape->DateFrom());
        m_shapes.SetValue(sfDateTo, shape->DateTo());
        m_shapes.Post();
    }
    m_shapes.Locate(kId, keptId);
    m_fillingShapes = false;
    m_shapes.EnableControls();
}

// ---- bars ----------------------------------------------------------------------------------------

int TKX_PlanToolTables::FillBarNodeTable(const std::vector<TKX_BarNode *> *bars)
{
    // The table is kept as long as change count and file date match the stamp. The bars passed in
    // are not part of that comparison: a caller that wants another selection from an unchanged
    // document has to call InvalidateBarNodeTable first.
    if (m_barNodeStampValid && m_barNodes.Active() && m_barNodeChangeCount == m_document.ChangeCount()
        && m_barNodeFileDate == m_document.FileDate) {
        m_barNodes.First();
        return m_barNodes.RecordCount();
    }
    // The stamp is taken before the bars are read, so a change made during the fill leads to a
    // rebuild next time.
    m_barNodeStampValid = true;
    m_barNodeChangeCount = m_document.ChangeCount();
    m_barNodeFileDate = m_document.FileDate;
    ++m_barNodeFills;
    m_fillingBarNodes = true;
    m_barNodes.DisableControls();
    m_barNodes.SetIndexFields({});
    Reopen(m_barNodes);
    // The picture indexes start again at 0 with the new records, so the old pictures must go
    // together with the old records.
    m_barImages.clear();
    // The outline numbers of each layer are taken in one walk over its bars.
    std::unordered_map<const TKX_CalendarLayer *, std::unique_ptr<TKX_OutlineNumbers>> numbers;
    const auto append = [&](const TKX_BarNode &bar) {
        const TKX_CalendarLayer *layer = bar.GetLayer();
        QString outline;
        if (layer) {
            // The first bar of a layer creates an empty entry here, which is then filled with that
            // layer's numbers; later bars of the layer reuse it. A bar without a layer gets an
            // empty outline number.
            std::unique_ptr<TKX_OutlineNumbers> &layerNumbers = numbers[layer];
            if (!layerNumbers)
                layerNumbers = std::make_unique<TKX_OutlineNumbers>(*layer);
            outline = layerNumbers->Of(bar);
        }
        AppendBarNodeRow(m_barNodes, bar, outline);
    };
    if (bars) {
        // Bars given by the caller are taken from any layer; the layer filter below applies only
        // when no list is passed.
        for (const TKX_BarNode *bar : *bars)
            append(*bar);
    } else {
        const TKX_CalendarLayerItems &layers = m_document.Layers();
        for (int l = 0; l < layers.Count(); ++l) {
            const TKX_CalendarLayer &layer = *layers.GetItem(l);
            if (layer.Category == latSollIstLayer)
                continue;
            for (int b = 0; b < layer.Bars().Count(); ++b)
                append(*layer.Bars().GetItem(b));
        }
    }
    // Sorted by row only now, so the records are shown in plan order and not grouped by layer as
    // they were appended.
    m_barNodes.SetIndexFields({QStringLiteral("Row")});
    const int count = m_barNodes.RecordCount();
    m_barNodes.First();
    m_barNodes.EnableControls();
    m_fillingBarNodes = false;
    return count;
}

void TKX_PlanToolTables::AppendBarNodeRow(TKX_MemTable &table, const TKX_BarNode &bar)
{
    AppendBarNodeRow(table, bar, OutlineNumber(bar));
}

void TKX_PlanToolTables::AppendBarNodeRow(TKX_MemTable &table, const TKX_BarNode &bar, const QString &outline)
{
    // Leaves out bkUndated and every kind declared after it, so the order of the kind enum
    // matters. The caller is not told; the record count can be lower than the number of bars.
    if (bar.Kind >= bkUndated)
        return;
    table.Append();
    table.SetValue(kIndex, bar.Index());
    // -1 stands for a bar without a parent, since 0 is a possible index.
    table.SetValue(QStringLiteral("ParentIndex"), bar.ParentBar ? bar.ParentBar->Index() : -1);
    table.SetValue(QStringLiteral("LayerIndex"), bar.GetLayerIndex());
    const QString lines = ActivityLines(bar);
    table.SetValue(kCaption, BarNodeCaption(outline, lines));
    const int planType = m_document.GetPlanType();
    // For other plan types "SiGeCaption" is not set. Both captions come from the same lines: this
    // one keeps the breaks with indents, while "Caption" joins them with commas.
    if (planType == 1 || planType == 2)
        table.SetValue(QStringLiteral("SiGeCaption"), QStringLiteral("%1. %2").arg(outline, IndentedLines(lines)));
    table.SetValue(QStringLiteral("ImageIndex"), AddBarNodeImage(bar));
    table.SetValue(QStringLiteral("Row"), bar.Row);
    table.Post();
}

QString TKX_PlanToolTables::GetBarNodeCaption(const TKX_BarNode &bar) const
{
    return BarNodeCaption(OutlineNumber(bar), ActivityLines(bar));
}

int TKX_PlanToolTables::AddBarNodeImage(const TKX_BarNode &bar)
{
    m_barImages.push_back(BarKindPicture(bar));
    // The index of the picture just added, so the first one after a fill gets 0.
    return int(m_barImages.size()) - 1;
}

void TKX_PlanToolTables::UpdateBarNodeImage(const TKX_BarNode &bar)
{
    if (!m_barNodes.Active())
        return;
    // Bars of different layers share collection indexes: the record is found by both.
    const int indexField = m_barNodes.FieldIndex(kIndex);
    const int layerField = m_barNodes.FieldIndex(QStringLiteral("LayerIndex"));
    const int layer = bar.GetLayerIndex();
    for (int i = 0; i < m_barNodes.RecordCount(); ++i) {
        if (m_barNodes.ValueAt(i, indexField).toInt() != bar.Index()
            || m_barNodes.ValueAt(i, layerField).toInt() != layer)
            continue;
        // Writing needs the bar's record to be the current one, so the cursor is moved there and
        // put back afterwards.
        const int kept = m_barNodes.RecNo();
        m_barNodes.MoveTo(i);
        // The new picture is added at the end of the list. The old one stays until the next
        // rebuild, so the indexes held by other records remain valid.
        m_barNodes.SetValue(QStringLiteral("ImageIndex"), AddBarNodeImage(bar));
        m_barNodes.Post();
        m_barNodes.MoveTo(kept);
        return;
    }
}
