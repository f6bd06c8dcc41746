/*
 * Holds the settings of the time-space diagram together with the project item, and turns them into
 * section lines and back. Reading matches whole key names regardless of case and keeps unknown
 * lines, which writing puts after the known ones, so they survive a round trip. The scaling and
 * the label steps pass through setters that refuse bad values, and reading then falls back to a
 * fixed value. A new setting has to be added to Assign, ReadSection and WriteSection alike, or it
 * is lost on a copy or a save.
 */
#include "document/timespace/time_space_settings.h"

#include "document/timespace/time_space_item.h"
#include "foundation/conversion_helpers.h"
#include "foundation/number_format.h"

#include <cmath>

// The item belongs to no list, so its constructor gets a null bar and no owner. The type set here
// is the one the list's ReadSection demands of an item it copies into this one.
TKX_TSCalendarHeader::TKX_TSCalendarHeader() : m_item(std::make_unique<TKX_TimeSpaceItem>(nullptr))
{
    m_item->Type = TKX_TimeSpaceItem::kTypeProject;
}

// Defined here because unique_ptr needs the complete item type to destroy it, and that type is
// included above.
TKX_TSCalendarHeader::~TKX_TSCalendarHeader() = default;

bool TKX_TSCalendarHeader::SetScaling(double scaling)
{
    // NaN is not less than 0, so the finite test is what keeps it out. Zero is accepted; a refused
    // value leaves the former scaling in place.
    if (!std::isfinite(scaling) || scaling < 0)
        return false;
    m_scaling = scaling;
    return true;
}

bool TKX_TSCalendarHeader::SetLabelSteps(int steps)
{
    // Both limits are themselves allowed, and a refused number leaves the former steps unchanged.
    if (steps < kMinLabelSteps || steps > kMaxLabelSteps)
        return false;
    m_labelSteps = steps;
    return true;
}

void TKX_TSCalendarHeader::Assign(const TKX_TSCalendarHeader &other)
{
    Color = other.Color;
    ParentHeight = other.ParentHeight;
    TimePrintLines = other.TimePrintLines;
    TimeLabelFontText = other.TimeLabelFontText;
    Title = other.Title;
    TitleFontText = other.TitleFontText;
    m_scaling = other.m_scaling;
    m_labelSteps = other.m_labelSteps;
    LabelFontText = other.LabelFontText;
    PrintLines = other.PrintLines;
    WayGraphic = other.WayGraphic;
    WayGraphicGray = other.WayGraphicGray;
    PaintGraphic = other.PaintGraphic;
    PrintGraphic = other.PrintGraphic;
    Present = other.Present;
    ForeignKeys = other.ForeignKeys;
    // The values go into this object's own item, not the pointer, so the two headers stay
    // independent and references to this item remain valid.
    m_item->Assign(*other.m_item);
    // The copy belongs to no list, whatever owner the other item has. Font, text visibility and
    // text type are then set one by one beside Assign, as the list does when it takes over the
    // project item.
    m_item->SetOwner(nullptr);
    m_item->SetFontText(other.m_item->FontText());
    m_item->SetTextVisible(other.m_item->TextVisible());
    m_item->SetTextType(other.m_item->TextType());
}

namespace
{
QString TsFlag(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void TKX_TSCalendarHeader::ReadSection(const QStringList &lines)
{
    // Set even when the section has no lines. Settings whose key does not appear keep the value
    // they had before.
    Present = true;
    for (const QString &line : lines) {
        if (line.isEmpty())
            break;
        // The first equals sign divides the line, so a title such as a=b is read back in full. The
        // key is put in upper case, while the value keeps its case.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? line : line.left(equals)).toUpper();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        // Whole keys are compared, so WAYGRAPHIC cannot catch WAYGRAPHICGRAY and the order of
        // these tests is free.
        if (key == QLatin1String("COLOR"))
            Color = StrToIntSafe(value, 0xFFFFFF);
        else if (key == QLatin1String("PARENTHEIGHT"))
            ParentHeight = StrToIntSafe(value, 100);
        else if (key == QLatin1String("TRPRINTLINES"))
            TimePrintLines = DigitToBool(value);
        else if (key == QLatin1String("TRLABELFONTSTR"))
            TimeLabelFontText = value;
        else if (key == QLatin1String("WRTITLE"))
            Title = value;
        else if (key == QLatin1String("WRTITLEFONTSTR"))
            TitleFontText = value;
        else if (key == QLatin1String("WRSCALING")) {
            // A step that is no number or negative becomes automatic.
            if (!SetScaling(StrToFloatSafe(value)))
                m_scaling = 0;
        } else if (key == QLatin1String("WRLABELSTEPS")) {
            // A number outside the limits is refused by the setter and becomes 1, not the value
            // held before the read.
            if (!SetLabelSteps(StrToIntSafe(value, 1)))
                m_labelSteps = 1;
        } else if (key == QLatin1String("WRLABELFONTSTR"))
            LabelFontText = value;
        else if (key == QLatin1String("WRPRINTLINES"))
            PrintLines = DigitToBool(value);
        else if (key == QLatin1String("WAYGRAPHIC"))
            WayGraphic = value;
        else if (key == QLatin1String("WAYGRAPHICGRAY"))
            WayGraphicGray = DigitToBool(value);
        else if (key == QLatin1String("WAYGRAPHICPAINT"))
            PaintGraphic = DigitToBool(value);
        else if (key == QLatin1String("WAYGRAPHICPRINT"))
            PrintGraphic = DigitToBool(value);
        else
            ForeignKeys.append(line);
    }
}

// Writes the complete set in a fixed order, whether or not a section was read before. The mixed
// case of the names does not matter to ReadSection.
void TKX_TSCalendarHeader::WriteSection(QStringList &lines) const
{
    lines.append(QStringLiteral("[TimeSpaceCalendar]"));
    lines.append(QStringLiteral("Color=%1").arg(Color));
    lines.append(QStringLiteral("ParentHeight=%1").arg(ParentHeight));
    lines.append(QStringLiteral("TRPrintLines=") + TsFlag(TimePrintLines));
    lines.append(QStringLiteral("TRLabelFontStr=") + TimeLabelFontText);
    lines.append(QStringLiteral("WRTitle=") + Title);
    lines.append(QStringLiteral("WRTitleFontStr=") + TitleFontText);
    lines.append(QStringLiteral("WRScaling=") + FloatToStr(m_scaling));
    lines.append(QStringLiteral("WRLabelSteps=%1").arg(m_labelSteps));
    lines.append(QStringLiteral("WRLabelFontStr=") + LabelFontText);
    lines.append(QStringLiteral("WRPrintLines=") + TsFlag(PrintLines));
    lines.append(QStringLiteral("WayGraphic=") + WayGraphic);
    lines.append(QStringLiteral("WayGraphicGray=") + TsFlag(WayGraphicGray));
    lines.append(QStringLiteral("WayGraphicPaint=") + TsFlag(PaintGraphic));
    lines.append(QStringLiteral("WayGraphicPrint=") + TsFlag(PrintGraphic));
    // Unknown lines go out as they were read. None of them is empty, because reading stops at an
    // empty line, so they cannot end the section early.
    lines.append(ForeignKeys);
    lines.append(QString());
}
