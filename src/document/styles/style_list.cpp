/*
 * Owns the styles of one group, draws their swatches and keeps them in the style file, in a
 * section named after the group's caption. Styles are identified by their serial: searching,
 * deleting, painting and the check against duplicates all go by it. Loading fills each style
 * before it joins the group, so that its setters do not repaint the chart. Saving reads the whole
 * file, replaces this group's section and writes everything back, since other groups keep their
 * styles in the same file.
 */
#include "document/styles/style_list.h"

#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/styles/group_list.h"
#include "document/styles/side_file.h"
#include "document/styles/swatch_painter.h"
#include "foundation/brush_bitmap.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/file_name_helpers.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRect>

#include <algorithm>

namespace
{

const QString kStylesCount = QStringLiteral("STYLESCOUNT");
// Ten empty column values.
const QString kEmptyColumnValues = QStringLiteral(";;;;;;;;;");
// A style holds at least this many column values after reading (indexes 0 to 10).
constexpr int kMinColumnValues = 11;

// Entry keys are the name plus a number counted from 0: Key("COLOR", 2) is "COLOR2".
QString Key(const char *name, int i)
{
    return QLatin1String(name) + QString::number(i);
}

} // namespace

TKX_StyleList::TKX_StyleList(TKX_BarDocument *document) : m_document(document) {}

TKX_StyleList::~TKX_StyleList() = default;

TKX_Style *TKX_StyleList::GetStyle(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

int TKX_StyleList::AddStyle(std::unique_ptr<TKX_Style> style)
{
    // The style must not be null. From here on its setters repaint the group's chart. Serials are
    // not checked; AddUnique does that.
    style->SetGroup(this);
    m_items.push_back(std::move(style));
    return Count() - 1;
}

int TKX_StyleList::AddUnique(std::unique_ptr<TKX_Style> &style)
{
    // A refused style stays with the caller, since ownership moves only in the call below.
    if (!style || FindBySerial(style->SerialNr))
        return -1;
    return AddStyle(std::move(style));
}

// An empty caption is made from the number and the prefix: in a group of 4 styles with the prefix
// "Stil" it becomes "005 Stil 5". A colour of -1 stands for DefaultColor, and a negative priority
// becomes 0.
int TKX_StyleList::NewStyle(const QString &caption, int priority, double serial, TColor color,
                            TKX_BrushStyle brushStyle, bool milestone, bool fixedMilestone,
                            const QString &columnValues)
{
    auto style = std::make_unique<TKX_Style>();
    const int number = Count() + 1;
    style->Caption = caption.isEmpty() ? QStringLiteral("%1 %2 %3")
                                             .arg(number, 3, 10, QLatin1Char('0'))
                                             .arg(CaptionPrefix)
                                             .arg(number)
                                       : caption;
    style->SerialNr = serial;
    style->Priority = std::max(priority, 0);
    // The group is set last, so that filling in the values repaints nothing.
    style->SetColor(color == -1 ? DefaultColor : color);
    style->SetBrushStyle(brushStyle);
    style->SetMilestone(milestone);
    style->SetFixedMilestone(fixedMilestone);
    style->SetColumnValuesText(columnValues);
    // One more than the styles present, so that saving puts the new style behind those with lower
    // indexes.
    style->SortIndex = number;
    const int index = AddStyle(std::move(style));
    // While EventsSuppressed is set, adding a style reports nothing.
    if (!EventsSuppressed)
        FireChanged();
    return index;
}

bool TKX_StyleList::DeleteStyle(double serial)
{
    // Serials are compared exactly, without tolerance, and the first match is taken.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [serial](const auto &style) { return style->SerialNr == serial; });
    const bool found = it != m_items.end();
    if (found)
        m_items.erase(it);
    // Depends on the bound chart alone: the repaint and the notices also run when no style had the
    // serial. The answer tells whether one was deleted.
    if (m_document && m_document->Chart().IsBound()) {
        RepaintChart();
        FireChanged();
        m_document->DocumentChanged();
    }
    return found;
}

// Gives the first match, or null. The group still owns the style, so the pointer ends with its
// deletion or a Clear.
TKX_Style *TKX_StyleList::FindBySerial(double serial) const
{
    for (const auto &style : m_items)
        if (style->SerialNr == serial)
            return style.get();
    return nullptr;
}

void TKX_StyleList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

void TKX_StyleList::PaintStyleSymbol(QPainter *painter, const QRect &rect, double serial) const
{
    // A serial of 0 means no style. Here and for an unknown serial the rectangle is left
    // unpainted.
    if (!painter || serial == 0)
        return;
    const TKX_Style *style = FindBySerial(serial);
    if (!style)
        return;
    const QColor window = TColorToQColor(clWindow);
    painter->save();
    painter->fillRect(rect, window);
    const QColor color = TColorToQColor(style->Color());
    const TKX_Fill fill{style->Color(), style->BrushStyle()};
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    // The rectangle's right and bottom edges lie outside it, as the swatch sizes were measured.
    const int left = rect.left();
    const int top = rect.top();
    // QRect::right() would be one less: a rectangle at 0 with width 40 gives 40 here, not 39.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    if (!style->Milestone() && !style->FixedMilestone()) {
        DrawOutlinedRect(*painter, left + 8, top + 3, right - 8, bottom - 3, fill);
    } else {
        const int centreX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        // For a 40 by 20 rectangle at 0,0 the centre is 20,10 and half is 10 - 3 = 7, so the
        // corners are (20,3), (27,10), (20,17) and (13,10).
        const int half = (bottom - top) / 2 - 3;
        const QPolygon diamond({{centreX, top + 3}, {centreX + half, middleY}, {centreX, bottom - 3},
                                {centreX - half, middleY}});
        QPainterPath area;
        area.addPolygon(QPolygonF(diamond));
        area.closeSubpath();
        // The fill goes first so that the outline, drawn next without a brush, stays visible on
        // top of it.
        FillArea(*painter, area, fill, PatternPitchPixels);
        painter->drawPolygon(diamond);
        // A black dot marks a style that is only a fixed milestone; with both flags set it is left
        // out. In the 40 by 20 example it spans from 17,7 to 24,14.
        if (!style->Milestone()) {
            painter->setPen(QPen(Qt::black, 1));
            painter->setBrush(Qt::black);
            DrawOutlinedEllipse(*painter, centreX - half + 4, top + 3 + 4, centreX + half - 3, bottom - 3 - 3);
        }
    }
    painter->restore();
}

// A style list without a group list has no rivals and may read the common section.
bool TKX_StyleList::ReadsCommonSection(const TKX_IniFile &ini) const
{
    // Old style files kept one group's styles in a common section. Only one group takes them
    // over, or saving the groups would give the same styles (and serials) to each of them.
    return !m_groups || m_groups->CommonSectionReader(ini) == this;
}

void TKX_StyleList::ReadFrom(const TKX_IniFile &ini)
{
    // Styles held before are dropped even when the file turns out to have none for this group.
    Clear();
    QString section = Caption;
    // A damaged count reads no more styles than the section has lines.
    int count = ini.ReadCount(section, kStylesCount);
    // The common section is a fallback for a group whose own section has no styles.
    if (count == 0 && ReadsCommonSection(ini)) {
        section = QLatin1String(kCommonStylesSection);
        count = ini.ReadCount(section, kStylesCount);
    }
    for (int i = 0; i < count; ++i) {
        auto style = std::make_unique<TKX_Style>();
        style->Caption = ini.ReadString(section, Key("CAPTION", i), QStringLiteral("???"));
        const QString serial = ini.ReadString(section, Key("SERIALNR", i));
        // A style stored without a serial gets the current time as its identity, because 0 stands
        // for no style when painting.
        style->SerialNr = serial.trimmed().isEmpty() ? ClockNow() : StrToFloatSafe(serial);
        style->Priority = ini.ReadInteger(section, Key("PRIORITY", i), 0);
        style->SetColor(ini.ReadInteger(section, Key("COLOR", i), 0));
        style->SetBrushStyle(IntToPattern(ini.ReadInteger(section, Key("BRUSHSTYLE", i), 0)));
        style->SetMilestone(ini.ReadBool(section, Key("MILESTONE", i), false));
        style->SetFixedMilestone(ini.ReadBool(section, Key("FIXEDMILESTONE", i), false));
        style->SetColumnValuesText(ini.ReadString(section, Key("COLUMNVALUES", i), kEmptyColumnValues));
        // A style stored with 3 values gets 8 empty ones more, so indexes up to 10 can be used
        // without a check.
        while (style->ColumnValues.size() < kMinColumnValues)
            style->ColumnValues.append(QString());
        // The stored SORTINDEX is not read: the order in the file gives the order in the list, and
        // SortIndex stays 0. WriteTo sorts stably, so equal indexes keep that order.
        AddStyle(std::move(style));
    }
}

void TKX_StyleList::LoadFromFile(const QString &folder)
{
    ReadFrom(TKX_IniFile(SideFilePath(folder, QLatin1String(kStyleFileName))));
}

void TKX_StyleList::WriteTo(TKX_IniFile &ini) const
{
    // Styles taken over from the common section are written to the group's own section below, so
    // the old one must not remain to be read again.
    ini.EraseSection(QLatin1String(kCommonStylesSection));
    ini.EraseSection(Caption);
    // An empty group leaves no section behind, which a later read takes as a count of 0.
    if (m_items.empty())
        return;
    std::vector<const TKX_Style *> ordered;
    ordered.reserve(m_items.size());
    for (const auto &style : m_items)
        ordered.push_back(style.get());
    // Ordered as texts of at least three digits, as the file has always been written.
    const auto sortKey = [](const TKX_Style *style) {
        // As text, 5 becomes "005" and sorts before "012". Beyond three digits the order is no
        // longer numeric: "1000" comes before "999".
        return QString::asprintf("%3.3d", style->SortIndex);
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const TKX_Style *a, const TKX_Style *b) { return sortKey(a) < sortKey(b); });
    // The count has to match the entries numbered from 0 below, since ReadFrom goes by it.
    ini.WriteInteger(Caption, kStylesCount, Count());
    int i = 0;
    for (const TKX_Style *style : ordered) {
        ini.WriteString(Caption, Key("CAPTION", i), style->Caption);
        ini.WriteString(Caption, Key("SERIALNR", i), FloatToStr(style->SerialNr));
        ini.WriteInteger(Caption, Key("PRIORITY", i), style->Priority);
        ini.WriteInteger(Caption, Key("COLOR", i), style->Color());
        ini.WriteInteger(Caption, Key("BRUSHSTYLE", i), PatternToInt(style->BrushStyle()));
        ini.WriteBool(Caption, Key("MILESTONE", i), style->Milestone());
        ini.WriteBool(Caption, Key("FIXEDMILESTONE", i), style->FixedMilestone());
        ini.WriteInteger(Caption, Key("SORTINDEX", i), style->SortIndex);
        ini.WriteString(Caption, Key("COLUMNVALUES", i), style->ColumnValuesText());
        ++i;
    }
}

bool TKX_StyleList::SaveToFile(const QString &folder)
{
    const QString path = SideFilePath(folder, QLatin1String(kStyleFileName));
    // Loaded before anything is replaced, so that the sections of other groups survive the save.
    TKX_IniFile ini(path);
    if (QFile::exists(path)) {
        const QString backup = BackupFileName(path);
        // QFile::copy does not overwrite, so the former backup has to go first. The copy holds the
        // state before this save; a first save has none to keep.
        QFile::remove(backup);
        QFile::copy(path, backup);
    }
    WriteTo(ini);
    return SaveSideFile(ini, path);
}

void TKX_StyleList::RepaintChart() const
{
    // A group without a document has no chart, so its styles can be changed without one.
    if (m_document)
        m_document->Chart().Canvas().Repaint();
}

void TKX_StyleList::FireChanged() const
{
    // The handler is optional and receives the document, not the group that changed.
    if (m_document && m_document->OnStyleListChanged)
        m_document->OnStyleListChanged(m_document);
}
