/*
 * Turns the shapes, labels and leader lines of a document into key=value lines of the plan file
 * and applies such lines back to them. Writing walks the three lists in order and names each
 * section by its list index. Reading gets one key at a time: ReadKey picks the reader by the
 * section name, and that reader finds or appends the object and keeps it in m_section and
 * m_object, so that later keys of the section reach it. Leader lines refer to labels and bars by
 * serial number, so both must be loaded before the lines' keys arrive. FinishReading ends a pass
 * and forgets the remembered object.
 */
#include "document/planfile/annotation_sections.h"

#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_values.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/number_format.h"

namespace
{

// The value goes out as it stands, so it must not hold a line break; callers pass free text
// through EncodeLineText or EncodeCaption first.
QString KeyLine(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + value;
}

QString KeyLine(const char *key, int value)
{
    return KeyLine(key, QString::number(value));
}

QString BoolLine(const char *key, bool value)
{
    return KeyLine(key, BoolToDigit(value));
}

QString FloatLine(const char *key, double value)
{
    return KeyLine(key, FloatToStr(value));
}

// A prefix test, so a longer key is taken by the first branch whose name it begins with:
// "COLORLINK" counts as "Color" and never becomes an extra line. When adding a key that begins
// with an existing name, test the longer one first. Ignoring case lets the mixed-case names used
// for writing match the upper-case keys handed in.
bool Starts(const QString &key, const QString &name)
{
    return key.startsWith(name, Qt::CaseInsensitive);
}

bool Starts(const QString &key, const char *name)
{
    return Starts(key, QLatin1String(name));
}

int ToInt(const QString &value)
{
    return StrToIntSafe(value, 0);
}

// Any number other than 0 counts as true, not just the 1 of a digit flag; text that is no number
// falls back to 0 and so to false.
bool ToBool(const QString &value)
{
    return StrToIntSafe(value, 0) != 0;
}

// A stored code of an enumeration: an unknown one reads as the first member.
int ToCode(const QString &value, int last)
{
    // With last = 4, "3" gives 3, while "7", "-1" and "abc" all give 0. Callers therefore store or
    // cast the result without a range check of their own.
    const int code = ToInt(value);
    return code >= 0 && code <= last ? code : 0;
}

TKX_PaintOrder ToPaintOrder(const QString &value)
{
    return TKX_PaintOrder(ToCode(value, gNone));
}

// Mirrors ToPaintOrder: a value above gNone is written as 0, the same code the reader would fall
// back to, so writing and reading agree on the result.
int PaintOrderCode(TKX_PaintOrder order)
{
    return order <= gNone ? int(order) : 0;
}

// The lines are already complete "KEY=value" text built by ExtraLine when they were read, so they
// go out without further encoding.
void AppendExtraLines(const QStringList &extra, QStringList &lines)
{
    for (const QString &line : extra)
        lines << line;
}

// Keeps the value exactly as it was read, still encoded, because the meaning of an unknown key is
// not known here; writing it back then needs no encoding either.
QString ExtraLine(const QString &key, const QString &value)
{
    return key.toUpper() + QLatin1Char('=') + value;
}

} // namespace

// ---- writing -----------------------------------------------------------------------------------

void TKX_AnnotationSections::WriteShapeSection(int index, QStringList &lines) const
{
    // An index without a shape adds nothing, not even the heading, so no empty section appears in
    // the file.
    const TKX_Shape *shape = m_document.Annotations().Shapes().GetItem(index);
    if (!shape)
        return;
    lines << QStringLiteral("[Shape%1]").arg(index);
    // Each DT float line stands before its text line on purpose: ReadDate lets the later one win,
    // so swapping them would change which form decides when the file is read.
    lines << KeyLine("Color", shape->Color()) << BoolLine("Visible", shape->Visible())
          << KeyLine("BrushStyle", PatternToInt(shape->BrushStyle()))
          << FloatLine("DTDateFrom", shape->DateFrom()) << KeyLine("DateFrom", DateToStr(shape->DateFrom()))
          << FloatLine("DTDateTo", shape->DateTo()) << KeyLine("DateTo", DateToStr(shape->DateTo()))
          << KeyLine("RowFrom", shape->RowFrom()) << KeyLine("RowTo", shape->RowTo())
          << KeyLine("Caption", EncodeLineText(shape->Caption())) << KeyLine("Font", FontToText(shape->Font()))
          << KeyLine("VAlignment", shape->VAlignment()) << KeyLine("HAlignment", shape->HAlignment())
          << BoolLine("ShowCaption", shape->ShowCaption())
          << KeyLine("OrderOfPaint", PaintOrderCode(shape->OrderOfPaint()))
          << BoolLine("UseAllRows", shape->UseAllRows()) << BoolLine("Holliday", shape->Holliday());
    // Unlike the label and leader line sections, which close with an empty line every time, a
    // shape's section gets one only when it has extra lines.
    AppendExtraLines(shape->ExtraLines, lines);
    if (!shape->ExtraLines.isEmpty())
        lines << QString();
}

void TKX_AnnotationSections::WriteLabelSection(int index, QStringList &lines) const
{
    const TKX_Label *label = m_document.Annotations().Labels().GetItem(index);
    if (!label)
        return;
    lines << QStringLiteral("[Label%1]").arg(index);
    // The caption uses EncodeCaption, while subject and email use EncodeLineText; ReadLabelKey
    // decodes each with the matching function, so a change of encoding has to be made on both
    // sides.
    lines << KeyLine("Caption", EncodeCaption(label->Caption())) << KeyLine("Color", label->Color())
          << BoolLine("Visible", label->Visible()) << KeyLine("BrushStyle", PatternToInt(label->BrushStyle()))
          << FloatLine("DTDateFrom", label->DateFrom) << KeyLine("DateFrom", DateToStr(label->DateFrom))
          << KeyLine("RowFrom", label->RowFrom) << KeyLine("Subject", EncodeLineText(label->Subject()))
          << KeyLine("Email", EncodeLineText(label->Email())) << BoolLine("ShowSubject", label->ShowSubject)
          << BoolLine("ShowEmail", label->ShowEmail) << BoolLine("ChangeRowTo", label->ChangeRowTo)
          << BoolLine("ChangeDateTo", label->ChangeDateTo) << KeyLine("MinDiffX", label->MinDiffX)
          << KeyLine("MinDiffY", label->MinDiffY) << KeyLine("DiffX", label->DiffX) << KeyLine("DiffY", label->DiffY)
          << KeyLine("smDifY", label->smDifY) << KeyLine("ZCoord", label->ZCoord())
          << KeyLine("LabelPosition", label->LabelPosition) << BoolLine("InternalLabel", label->InternalLabel)
          << FloatLine("SerialNo", label->SerialNo)
          << KeyLine("OrderOfPaint", PaintOrderCode(label->OrderOfPaint()));
    AppendExtraLines(label->ExtraLines, lines);
    lines << QString();
}

void TKX_AnnotationSections::WriteLabelLinkSection(int index, QStringList &lines) const
{
    const TKX_LabelLink *link = m_document.Annotations().LabelLinks().GetItem(index);
    if (!link)
        return;
    lines << QStringLiteral("[LLabelLink%1]").arg(index);
    // An end that is not resolved to an object is written with the serial it was read with, so the
    // reference is not lost. BarLayer must stay ahead of BarNode, because the reader looks the bar
    // up in the layer known at that moment.
    lines << KeyLine("Color", link->Color)
          << FloatLine("Label", link->Label() ? link->Label()->SerialNo : link->LabelSerial)
          << KeyLine("BarLayer", link->BarLayer)
          << FloatLine("BarNode", link->Bar() ? link->Bar()->Serial() : link->BarSerial)
          << FloatLine("WaitingTime", link->WaitingTime())
          << KeyLine("WaitingRow", link->WaitingRow())
          // The anchor on the bar, kept with the line.
          << FloatLine("DTBarLinkStart", link->BarLinkStart()) << KeyLine("ConType", link->ConType)
          << KeyLine("BarConType", link->BarConType) << KeyLine("LineDist", link->LineDist);
    AppendExtraLines(link->ExtraLines, lines);
    lines << QString();
}

void TKX_AnnotationSections::WriteSections(QStringList &lines) const
{
    // Labels go before leader lines because ReadLabelLinkKey looks up the label as soon as it
    // meets the serial; with the lines first, the labels would not be there yet.
    const TKX_PlanAnnotations &annotations = m_document.Annotations();
    for (int i = 0; i < annotations.Shapes().Count(); ++i)
        WriteShapeSection(i, lines);
    for (int i = 0; i < annotations.Labels().Count(); ++i)
        WriteLabelSection(i, lines);
    for (int i = 0; i < annotations.LabelLinks().Count(); ++i)
        WriteLabelLinkSection(i, lines);
}

QString TKX_AnnotationSections::EncodeCaption(const QString &caption)
{
    QString text = caption;
    // The bars of the text must be escaped before line breaks turn into bars, or both would become
    // the same escape. The text a|b, line break, c becomes a\'7cb|c.
    text.replace(QLatin1Char('|'), QLatin1String("\\'7c"));
    // The pair is replaced before the single characters; otherwise one CR LF would give two bars
    // and come back as two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("|"));
    // A lone line end would end the file's line.
    text.replace(QLatin1Char('\r'), QLatin1Char('|'));
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return text;
}

// Undoes EncodeCaption in reverse order: bars become line breaks first, and only then does the
// escape become a bar, which would otherwise be taken for a line break. Every break comes back as
// CR LF, also one that was a lone CR or LF before writing.
QString TKX_AnnotationSections::DecodeCaption(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
    // A rich text reads the escape itself; a plain one gets its "|" back here.
    if (!TKX_BarDocument::IsRtfText(text))
        text.replace(QLatin1String("\\'7c"), QLatin1String("|"));
    return text;
}

// Takes the first run of digits before the closing bracket, or in the whole text when there is no
// bracket. For "[LLABELLINK3]" the bracket is at 12 and the digit at 11, so mid(11, 1) gives 3.
// Later digits are ignored.
int TKX_AnnotationSections::SectionNumber(const QString &section)
{
    int start = -1;
    int end = section.indexOf(QLatin1Char(']'));
    if (end < 0)
        end = section.size();
    for (int i = 0; i < end; ++i) {
        if (section.at(i).isDigit()) {
            start = i;
            while (i < end && section.at(i).isDigit())
                ++i;
            return section.mid(start, i - start).toInt();
        }
    }
    return -1;
}

// ---- reading -----------------------------------------------------------------------------------

bool TKX_AnnotationSections::ReadDate(const QString &key, const QString &name, const QString &value,
                                      double &date) const
{
    // The float form under "DT" + name, the text form under the name itself; the text comes
    // after the float and decides. The float is rounded to the millisecond, so that a time read
    // back is the time that was written, not a hair before it.
    if (Starts(key, QStringLiteral("DT") + name)) {
        date = RoundToMillisecond(StrToFloatSafe(value));
        return true;
    }
    // True means that the key belonged to this date, not that its text could be parsed. Text that
    // does not match DateFormat leaves date as the caller passed it, and the caller must not try
    // the key elsewhere.
    if (Starts(key, name)) {
        if (const auto parsed = TryParseDateTime(value.trimmed(), DateFormat))
            date = *parsed;
        return true;
    }
    return false;
}

TKX_Shape *TKX_AnnotationSections::ShapeOfSection(const QString &section)
{
    // The cast from void* relies on the section name: one name must always go to the same reader,
    // since the pointer carries no type. The object must also stay alive until another section
    // starts or FinishReading runs.
    if (section == m_section)
        return static_cast<TKX_Shape *>(m_object);
    TKX_ShapeList &shapes = m_document.Annotations().Shapes();
    const int n = SectionNumber(section);
    // A number already in the list selects the existing shape, whose values the keys then
    // overwrite. Otherwise one shape is appended, whatever the number: with two shapes, "[SHAPE7]"
    // adds just one.
    TKX_Shape *shape = n >= 0 ? shapes.GetItem(n) : nullptr;
    if (!shape) {
        const bool quiet = shapes.Quiet;
        shapes.Quiet = true;
        shape = shapes.AddShape(QStringLiteral("__"), 1, 1, 0, 0, true, bsSolid, -1);
        // The earlier value is put back instead of false, so a caller that had set Quiet for a
        // longer load keeps it set.
        shapes.Quiet = quiet;
    }
    // Remembering the name is what stops a number beyond the list from appending another shape for
    // every key line of the same section.
    m_section = section;
    m_object = shape;
    return shape;
}

TKX_Label *TKX_AnnotationSections::LabelOfSection(const QString &section)
{
    if (section == m_section)
        return static_cast<TKX_Label *>(m_object);
    TKX_LabelList &labels = m_document.Annotations().Labels();
    const int n = SectionNumber(section);
    TKX_Label *label = n >= 0 ? labels.GetItem(n) : nullptr;
    // Same scheme as for shapes: placeholder values that the keys replace, added under Quiet. A
    // value whose key is missing from the section keeps its placeholder.
    if (!label) {
        const bool quiet = labels.Quiet;
        labels.Quiet = true;
        label = labels.AddLabelWithValues(QStringLiteral("__"), 0, 0, 0, 0, true, bsSolid, -1);
        labels.Quiet = quiet;
    }
    m_section = section;
    m_object = label;
    return label;
}

TKX_LabelLink *TKX_AnnotationSections::LinkOfSection(const QString &section)
{
    if (section == m_section)
        return static_cast<TKX_LabelLink *>(m_object);
    TKX_LabelLinkList &links = m_document.Annotations().LabelLinks();
    const int n = SectionNumber(section);
    // The new line starts with neither label nor bar; both are bound when their serial keys
    // arrive, and FinishReading drops the lines that stay unbound.
    TKX_LabelLink *link = n >= 0 ? links.GetItem(n) : nullptr;
    // A line read from a file keeps the anchor it was stored with (none until read).
    if (!link)
        link = links.AddLink(nullptr, nullptr, 0, 0, 0, 0, 0);
    m_section = section;
    m_object = link;
    return link;
}

void TKX_AnnotationSections::ReadShapeKey(const QString &section, const QString &key, const QString &value)
{
    TKX_Shape *shape = ShapeOfSection(section);
    double date = 0;
    if (ReadDate(key, QStringLiteral("DateFrom"), value, date))
        shape->SetDateFrom(date);
    else if (ReadDate(key, QStringLiteral("DateTo"), value, date))
        shape->SetDateTo(date);
    else if (Starts(key, "Color"))
        shape->SetColor(ToInt(value));
    else if (Starts(key, "Visible"))
        shape->SetVisible(ToBool(value));
    else if (Starts(key, "BrushStyle"))
        shape->SetBrushStyle(IntToPattern(ToInt(value)));
    else if (Starts(key, "RowFrom"))
        shape->SetRowFrom(ToInt(value));
    else if (Starts(key, "RowTo"))
        shape->SetRowTo(ToInt(value));
    else if (Starts(key, "Caption"))
        shape->SetCaption(DecodeLineText(value));
    else if (Starts(key, "Font")) {
        // The text is parsed into a copy of the current font, so a failed parse leaves the shape's
        // own font untouched.
        TKX_Font font = shape->Font();
        if (TextToFont(font, value))
            shape->SetFont(font);
    } else if (Starts(key, "VAlignment"))
        shape->SetVAlignment(ToCode(value, 4));
    else if (Starts(key, "HAlignment"))
        shape->SetHAlignment(ToCode(value, 4));
    else if (Starts(key, "ShowCaption"))
        shape->SetShowCaption(ToBool(value));
    else if (Starts(key, "OrderOfPaint"))
        shape->SetOrderOfPaint(ToPaintOrder(value));
    else if (Starts(key, "UseAllRows"))
        shape->SetUseAllRows(ToBool(value));
    else if (Starts(key, "Holliday"))
        shape->SetHolliday(ToBool(value));
    else
        shape->AddExtraLine(ExtraLine(key, value));
}

void TKX_AnnotationSections::ReadLabelKey(const QString &section, const QString &key, const QString &value)
{
    TKX_Label *label = LabelOfSection(section);
    // The label's own date fields are passed in, so text that cannot be parsed keeps the date
    // already there, such as the one from the DT key. DateTo, like RowTo below, is accepted
    // although WriteLabelSection writes neither.
    if (ReadDate(key, QStringLiteral("DateFrom"), value, label->DateFrom) ||
        ReadDate(key, QStringLiteral("DateTo"), value, label->DateTo))
        return;
    if (Starts(key, "Caption"))
        label->SetCaption(DecodeCaption(value));
    else if (Starts(key, "Color"))
        label->SetColor(ToInt(value));
    else if (Starts(key, "Visible"))
        label->SetVisible(ToBool(value));
    else if (Starts(key, "BrushStyle"))
        label->SetBrushStyle(IntToPattern(ToInt(value)));
    else if (Starts(key, "RowFrom"))
        label->RowFrom = ToInt(value);
    else if (Starts(key, "RowTo"))
        label->RowTo = ToInt(value);
    else if (Starts(key, "Subject"))
        label->SetSubject(DecodeLineText(value));
    else if (Starts(key, "Email"))
        label->SetEmail(DecodeLineText(value));
    else if (Starts(key, "ShowSubject"))
        label->ShowSubject = ToBool(value);
    else if (Starts(key, "ShowEmail"))
        label->ShowEmail = ToBool(value);
    else if (Starts(key, "ChangeRowTo"))
        label->ChangeRowTo = ToBool(value);
    else if (Starts(key, "ChangeDateTo"))
        label->ChangeDateTo = ToBool(value);
    else if (Starts(key, "MinDiffX"))
        label->MinDiffX = ToInt(value);
    else if (Starts(key, "MinDiffY"))
        label->MinDiffY = ToInt(value);
    else if (Starts(key, "DiffX"))
        label->SetWidth(ToInt(value));
    else if (Starts(key, "DiffY"))
        label->SetHeight(ToInt(value));
    else if (Starts(key, "smDifY"))
        label->smDifY = ToInt(value);
    else if (Starts(key, "ZCoord")) {
        // A stored 0 is skipped, which leaves the label the coordinate it already has.
        if (const int z = ToInt(value); z != 0)
            label->SetZCoord(z);
    } else if (Starts(key, "LabelPosition"))
        label->LabelPosition = ToCode(value, 2);
    else if (Starts(key, "InternalLabel"))
        label->InternalLabel = ToBool(value);
    else if (Starts(key, "SerialNo"))
        label->SerialNo = StrToFloatSafe(value);
    else if (Starts(key, "OrderOfPaint"))
        label->SetOrderOfPaint(ToPaintOrder(value));
    else
        label->AddExtraLine(ExtraLine(key, value));
}

void TKX_AnnotationSections::ReadLabelLinkKey(const QString &section, const QString &key,
                                              const QString &value)
{
    TKX_LabelLink *link = LinkOfSection(section);
    if (Starts(key, "Color")) {
        // "ColorLink" of files from elsewhere is the colour too.
        link->Color = ToInt(value);
    } else if (Starts(key, "Label")) {
        // The serial is kept besides the pointer, so that WriteLabelLinkSection can still write
        // the reference when no label with that serial is found.
        link->LabelSerial = StrToFloatSafe(value);
        link->SetLabel(m_document.Annotations().Labels().FindBySerial(link->LabelSerial));
    } else if (Starts(key, "BarLayer")) {
        link->BarLayer = ToInt(value);
    } else if (Starts(key, "BarNode")) {
        const double serial = StrToFloatSafe(value);
        // Uses the layer index read so far, so a BarNode key ahead of BarLayer would search the
        // layer the line had before. A missing layer gives a null bar, not an error.
        const TKX_CalendarLayer *layer = m_document.Layers().GetItem(link->BarLayer);
        const int layerIndex = link->BarLayer;
        link->SetBar(layer ? layer->Bars().FindBySerial(serial) : nullptr);
        // Serial and layer are set again after SetBar so that the values from the file stand
        // whatever SetBar does to them, also when no bar was found.
        link->BarSerial = serial;
        link->BarLayer = layerIndex;
    } else if (Starts(key, "WaitingTime")) {
        link->SetWaitingTime(StrToFloatSafe(value));
    } else if (Starts(key, "WaitingRow")) {
        link->SetWaitingRow(ToInt(value));
    } else if (Starts(key, "DTBarLinkStart")) {
        link->SetBarLinkStart(StrToFloatSafe(value));
    } else if (Starts(key, "BarLinkStart")) {
        // The text form of older files, taken only while no float form was read.
        if (link->BarLinkStart() == 0)
            if (const auto parsed = TryParseDateTime(value.trimmed(), DateFormat))
                link->SetBarLinkStart(*parsed);
    } else if (Starts(key, "ConType")) {
        // Codes 0 to 3 are accepted here and 0 to 2 for BarConType; anything else becomes 0.
        link->ConType = ToCode(value, 3);
    } else if (Starts(key, "BarConType")) {
        link->BarConType = ToCode(value, 2);
    } else if (Starts(key, "LineDist")) {
        link->LineDist = ToInt(value);
    } else {
        link->AddExtraLine(ExtraLine(key, value));
    }
}

// The section test is case-sensitive, unlike the key tests, so the name has to arrive in upper
// case: "[Shape0]" as written would answer false.
bool TKX_AnnotationSections::ReadKey(const QString &section, const QString &key, const QString &value)
{
    // "[LLABELLINK" before "[LABEL" is not needed: "[LLABEL…" does not begin with "[LABEL".
    if (section.startsWith(QLatin1String("[SHAPE")))
        ReadShapeKey(section, key, value);
    else if (section.startsWith(QLatin1String("[LABEL")))
        ReadLabelKey(section, key, value);
    else if (section.startsWith(QLatin1String("[LLABELLINK")))
        ReadLabelLinkKey(section, key, value);
    else
        return false;
    // True also covers keys the reader did not know, since those are kept as extra lines of the
    // object.
    return true;
}

// Call it only once labels, bars and leader lines have all been read, because a line still waiting
// for an end is deleted here. Forgetting the section matters as well: the deletion may have
// removed the remembered line, and a further file starting with the same section name would
// otherwise be given the old pointer.
void TKX_AnnotationSections::FinishReading()
{
    m_document.Annotations().LabelLinks().DeleteUnbound();
    m_section.clear();
    m_object = nullptr;
}
