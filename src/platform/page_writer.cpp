/*
 * Records pages as lists of painter commands and plays them back on a QPainter, so that a page
 * laid out once can go to several outputs. NewPage opens a painter on a recording device, whose
 * engine appends each draw call, with the index of the painter state it needs, to the newest entry
 * of Pages; EndPage closes it. RenderPage first lets the pending source record up to the wanted
 * page, then Render scales reference pixels to the target's resolution and repeats the commands.
 * WritePagesToPdf drives that page by page. Painter, engine target and preview flag are shared, so
 * only one page is open at a time.
 */
#include "platform/page_writer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QTextItem>

#include <climits>
#include <cmath>
#include <variant>

namespace {

constexpr double kMmPerInch = 25.4;
// About 47.24 reference pixels per millimetre. The page painter multiplies by it and the text
// measures divide by it, so both have to use this one constant.
constexpr double kRefPerMm = TKX_PageWriter::ReferenceDpi / kMmPerInch;

// The painter state a recorded command is drawn with. Coordinates of the commands are the
// painter's user units; the transform maps them to reference pixels, the clip is kept in
// reference pixels.
struct State {
    QPen Pen;
    QBrush Brush;
    QPointF BrushOrigin;
    QTransform Transform;
    QPainter::RenderHints Hints;
    bool Clip = false;
    QPainterPath ClipPath;
    qreal Opacity = 1;
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    QFont Font;
};

// The payloads own copies of their geometry, because the arrays handed to the engine need not
// outlive the call. Images and pixmaps are held through Qt's implicit sharing, so painting on the
// caller's object later does not change the recording.
struct PathOp {
    QPainterPath Path;
};
struct PolygonOp {
    QPolygonF Polygon;
    QPaintEngine::PolygonDrawMode Mode;
};
struct RectsOp {
    std::vector<QRectF> Rects;
};
struct LinesOp {
    std::vector<QLineF> Lines;
};
struct PointsOp {
    std::vector<QPointF> Points;
};
struct EllipseOp {
    QRectF Rect;
};
struct ImageOp {
    QRectF Target;
    QImage Image;
    QRectF Source;
};
struct PixmapOp {
    QRectF Target;
    QPixmap Pixmap;
    QRectF Source;
};
struct TiledOp {
    QRectF Target;
    QPixmap Pixmap;
    QPointF Offset;
};
struct TextOp {
    QPointF Position;
    QString Text;
    QFont Font;
};
// Filled at render time; the baseline in millimetres.
struct PlaceholderOp {
    QPointF Baseline;
    QString Pattern;
    QFont Font;
    QColor Color;
};

using Payload = std::variant<PathOp, PolygonOp, RectsOp, LinesOp, PointsOp, EllipseOp, ImageOp, PixmapOp, TiledOp,
                             TextOp, PlaceholderOp>;

// StateIndex refers to the States of the same page; an index stays valid when that vector grows, a
// pointer would not. Ops are kept in drawing order, since later commands cover earlier ones.
struct Op {
    quint32 StateIndex = 0;
    bool PreviewOnly = false;
    Payload Data;
};

struct Page {
    QSizeF Size;
    std::vector<State> States;
    std::vector<Op> Ops;
};

// The font a text recorded at the reference resolution is drawn with on a device of dpi pixels
// per inch, under a transform that scales reference pixels to device pixels: its pixel size is
// then the reference pixel size, so the text is laid out as it was measured.
QFont FontForDevice(QFont font, double deviceDpi)
{
    double points = font.pointSizeF();
    // A font set by pixel size reports no point size here. Its pixels count as reference pixels:
    // 100 of them become 100 * 72 / 1200 = 6 points.
    if (points <= 0)
        points = font.pixelSize() * 72.0 / TKX_PageWriter::ReferenceDpi;
    // For a 600 dpi device 12 points become 24, which is 200 pixels there, just as 12 points are
    // 200 pixels at 1200 dpi. The render transform then halves them to the proper size. The lower
    // bound keeps the size positive, which QFont requires.
    font.setPointSizeF(std::max(0.01, points * TKX_PageWriter::ReferenceDpi / deviceDpi));
    return font;
}

// Turns QPainter's calls into Ops on Target. As it claims the transform and path features,
// QPainter hands over user units with the state beside them instead of converting beforehand.
// updateState only notes a change; Add stores it once something is drawn.
class RecordingEngine final : public QPaintEngine
{
public:
    // Everything but blend modes: the recorded pages also go to PDF files and printers, which
    // cannot blend, so drawing code must take its way without them (a multiplied fill would
    // cover what lies under it there).
    RecordingEngine() : QPaintEngine(QPaintEngine::PaintEngineFeatures(QPaintEngine::AllFeatures) & ~QPaintEngine::BlendModes) {}

    // Null between pages; Add then drops what it is given. It points into a vector of pages, so it
    // has to be set again whenever that vector has grown.
    Page *Target = nullptr;
    // Read again for each command, so the flag can be switched while a page is open.
    const bool *PreviewOnly = nullptr;

    bool begin(QPaintDevice *) override
    {
        // A new painter starts from default state, so pen, clip and transform of the previous page
        // must not carry over.
        m_current = State();
        m_dirty = true;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &s) override
    {
        // Only the flagged parts are copied; the others keep what earlier calls left in m_current.
        const DirtyFlags flags = s.state();
        if (flags & DirtyPen)
            m_current.Pen = s.pen();
        if (flags & DirtyBrush)
            m_current.Brush = s.brush();
        if (flags & DirtyBrushOrigin)
            m_current.BrushOrigin = s.brushOrigin();
        if (flags & DirtyFont)
            m_current.Font = s.font();
        if (flags & DirtyHints)
            m_current.Hints = s.renderHints();
        if (flags & DirtyOpacity)
            m_current.Opacity = s.opacity();
        if (flags & DirtyCompositionMode)
            m_current.Mode = s.compositionMode();
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath clip;
            if (flags & DirtyClipPath)
                clip = s.clipPath();
            else
                clip.addRegion(s.clipRegion());
            // The clip is given in the user units of the transform it was set under.
            clip = s.transform().map(clip);
            // Clips are already in reference pixels here, so those set under different transforms
            // can be intersected. With no clip in force, an intersection simply takes the new path
            // as the clip.
            switch (s.clipOperation()) {
            case Qt::NoClip:
                m_current.Clip = false;
                m_current.ClipPath = QPainterPath();
                break;
            case Qt::ReplaceClip:
                m_current.Clip = true;
                m_current.ClipPath = clip;
                break;
            case Qt::IntersectClip:
                m_current.ClipPath = m_current.Clip ? m_current.ClipPath.intersected(clip) : clip;
                m_current.Clip = true;
                break;
            }
        }
        // Switching clipping off keeps ClipPath, so switching it on again brings the last path
        // back.
        if (flags & DirtyClipEnabled)
            m_current.Clip = s.isClipEnabled() && !m_current.ClipPath.isEmpty();
        if (flags & DirtyTransform)
            m_current.Transform = s.transform();
        m_dirty = true;
    }

    void drawPath(const QPainterPath &path) override { Add(PathOp{path}); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        Add(PolygonOp{QPolygonF(QList<QPointF>(points, points + count)), mode});
    }
    // Integer rectangles and lines arrive here too: the base class converts them and calls the
    // floating point versions.
    void drawRects(const QRectF *rects, int count) override { Add(RectsOp{std::vector<QRectF>(rects, rects + count)}); }
    void drawLines(const QLineF *lines, int count) override { Add(LinesOp{std::vector<QLineF>(lines, lines + count)}); }
    void drawPoints(const QPointF *points, int count) override
    {
        Add(PointsOp{std::vector<QPointF>(points, points + count)});
    }
    void drawEllipse(const QRectF &rect) override { Add(EllipseOp{rect}); }
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        Add(PixmapOp{target, pixmap, source});
    }
    void drawImage(const QRectF &target, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        Add(ImageOp{target, image, source});
    }
    void drawTiledPixmap(const QRectF &target, const QPixmap &pixmap, const QPointF &offset) override
    {
        Add(TiledOp{target, pixmap, offset});
    }
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        // Glyph positions are not kept, only the text, its font and its start. Render lays the
        // text out again, and FontForDevice makes that happen at the reference pixel size.
        Add(TextOp{position, item.text(), item.font()});
    }

    // A command of the page writer itself, drawn in the state the painter has now.
    void AddDirect(Payload data) { Add(std::move(data)); }

private:
    void Add(Payload data)
    {
        if (!Target)
            return;
        // Storing the state here rather than in updateState means that several pen changes before
        // one line add a single State, and commands without a change between them share it. The
        // empty test guarantees that the index size - 1 below is valid for a page's first command.
        if (m_dirty || Target->States.empty()) {
            Target->States.push_back(m_current);
            m_dirty = false;
        }
        Target->Ops.push_back(Op{quint32(Target->States.size() - 1), PreviewOnly && *PreviewOnly, std::move(data)});
    }

    State m_current;
    bool m_dirty = true;
};

// The sheet the pages are recorded on: the page's size at the reference resolution.
class RecordingDevice final : public QPaintDevice
{
public:
    QSizeF SizeMm{210, 297};
    RecordingEngine *Engine = nullptr;

    QPaintEngine *paintEngine() const override { return Engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Qt derives the painter's extent and the pixel size of fonts from these values. A sheet
        // of 210 by 297 mm gives 9921 by 14031 pixels; the resolution is fixed, whatever the sheet
        // size.
        switch (metric) {
        case PdmWidth:
            return int(std::lround(SizeMm.width() * kRefPerMm));
        case PdmHeight:
            return int(std::lround(SizeMm.height() * kRefPerMm));
        case PdmWidthMM:
            return int(std::lround(SizeMm.width()));
        case PdmHeightMM:
            return int(std::lround(SizeMm.height()));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(TKX_PageWriter::ReferenceDpi);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

// The device the measures are taken on (it is never painted on).
const RecordingDevice &MeasuringDevice()
{
    // The sheet size stays at its default, because text measures depend on the resolution alone.
    static const RecordingDevice device;
    return device;
}

qsizetype StateMemory(const State &state)
{
    // An estimate: the clip path's elements are counted, but not data that a pen, brush or font
    // holds elsewhere.
    return qsizetype(sizeof(State)) + state.ClipPath.elementCount() * qsizetype(sizeof(QPainterPath::Element));
}

qsizetype OpMemory(const Op &op)
{
    qsizetype bytes = sizeof(Op);
    // The branch is chosen by payload type at compile time; an ellipse has no outside data and
    // adds nothing to sizeof(Op). A pixmap of 100 by 50 at 32 bits adds 20000 bytes. An image used
    // by several commands is counted for each, though Qt may share its pixels.
    std::visit(
        [&bytes](const auto &data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, PathOp>)
                bytes += data.Path.elementCount() * qsizetype(sizeof(QPainterPath::Element));
            else if constexpr (std::is_same_v<T, PolygonOp>)
                bytes += data.Polygon.size() * qsizetype(sizeof(QPointF));
            else if constexpr (std::is_same_v<T, RectsOp>)
                bytes += qsizetype(data.Rects.size() * sizeof(QRectF));
            else if constexpr (std::is_same_v<T, LinesOp>)
                bytes += qsizetype(data.Lines.size() * sizeof(QLineF));
            else if constexpr (std::is_same_v<T, PointsOp>)
                bytes += qsizetype(data.Points.size() * sizeof(QPointF));
            else if constexpr (std::is_same_v<T, ImageOp>)
                bytes += data.Image.sizeInBytes();
            else if constexpr (std::is_same_v<T, PixmapOp> || std::is_same_v<T, TiledOp>)
                bytes += qsizetype(data.Pixmap.width()) * data.Pixmap.height() * data.Pixmap.depth() / 8;
            else if constexpr (std::is_same_v<T, TextOp>)
                bytes += data.Text.size() * qsizetype(sizeof(QChar));
            else if constexpr (std::is_same_v<T, PlaceholderOp>)
                bytes += data.Pattern.size() * qsizetype(sizeof(QChar));
        },
        op.Data);
    return bytes;
}

} // namespace

// The engine keeps a pointer to PreviewOnly and the device one to the engine, both inside this
// object, so an Impl must not be copied or moved after construction.
struct TKX_PageWriter::Impl {
    std::vector<Page> Pages;
    RecordingEngine Engine;
    RecordingDevice Device;
    std::unique_ptr<QPainter> Painter;
    bool PreviewOnly = false;
    // Above zero only while Source is set; SetPendingPages, RecordPendingPage and DropPendingPages
    // change the two together.
    int Pending = 0;
    QSizeF PendingSize;
    PageSource Source;
    bool Recording = false;

    Impl()
    {
        Engine.PreviewOnly = &PreviewOnly;
        Device.Engine = &Engine;
    }

    void Render(const Page &page, QPainter &painter, bool preview, int number, int count) const;
};

TKX_PageWriter::TKX_PageWriter() : d(std::make_unique<Impl>()) {}

TKX_PageWriter::~TKX_PageWriter()
{
    // The painter has to end while the engine and device it works on still exist.
    EndPage();
}

QPainter &TKX_PageWriter::NewPage(QSizeF sizeMm)
{
    // The old painter must be gone before the push below, which can move the pages in memory.
    // Target and sheet size are then set before the QPainter is made, because its constructor
    // begins painting at once and reads the device's metrics.
    EndPage();
    d->Pages.push_back(Page{sizeMm, {}, {}});
    d->Engine.Target = &d->Pages.back();
    d->Device.SizeMm = sizeMm;
    d->Painter = std::make_unique<QPainter>(&d->Device);
    // From here on user units are millimetres: x = 10 lands on reference pixel 472.4.
    d->Painter->scale(kRefPerMm, kRefPerMm);
    return *d->Painter;
}

void TKX_PageWriter::EndPage()
{
    // The painter goes first, while the engine still has its page. Clearing PreviewOnly keeps a
    // flag left on from hiding the next page's content in print. With no page open only that flag
    // changes.
    d->Painter.reset();
    d->Engine.Target = nullptr;
    d->PreviewOnly = false;
}

QPainter *TKX_PageWriter::Painter() const
{
    return d->Painter.get();
}

void TKX_PageWriter::Clear()
{
    // The engine's target has to be released before the page it points to is destroyed.
    EndPage();
    d->Pages.clear();
    DropPendingPages();
}

void TKX_PageWriter::SetPendingPages(int count, QSizeF sizeMm, PageSource source)
{
    // A missing source or a count of zero or less leaves nothing pending. Pages already recorded
    // stay, and the pending ones are numbered after them.
    d->Pending = source ? std::max(0, count) : 0;
    d->PendingSize = sizeMm;
    d->Source = d->Pending > 0 ? std::move(source) : PageSource();
}

bool TKX_PageWriter::RecordPendingPage() const
{
    // A source that renders while it records would ask for itself again.
    if (d->Pending <= 0 || d->Recording)
        return false;
    // Recording on demand works like filling a cache, which is why const methods such as
    // RenderPage can trigger it. Callers must still expect Pages to grow, so references into it do
    // not survive this call.
    auto &self = const_cast<TKX_PageWriter &>(*this);
    const size_t before = d->Pages.size();
    d->Recording = true;
    const bool recorded = d->Source(self);
    d->Recording = false;
    // The source may leave its page open; it is closed here whether or not the source succeeded.
    self.EndPage();
    if (!recorded || d->Pages.size() != before + 1) {
        // A source that records no page or several has lost its way: what it recorded stays,
        // the rest is given up.
        self.DropPendingPages();
        return false;
    }
    // One page moves from pending to recorded, so PageCount stays the same: 3 + 5 becomes 4 + 4.
    // After the last one the source is released together with what it captured.
    if (--d->Pending == 0)
        d->Source = PageSource();
    return true;
}

void TKX_PageWriter::RecordPagesUpTo(int index) const
{
    // With 2 pages recorded and 5 pending, index 4 records three more. A refusal also ends the
    // loop, so callers have to compare their index with RecordedPageCount afterwards.
    while (index >= RecordedPageCount() && RecordPendingPage()) {
    }
}

void TKX_PageWriter::DropPendingPages()
{
    d->Pending = 0;
    d->Source = PageSource();
}

int TKX_PageWriter::RecordedPageCount() const
{
    // A page counts from NewPage on, even while it is still being drawn.
    return int(d->Pages.size());
}

int TKX_PageWriter::PendingPageCount() const
{
    return d->Pending;
}

int TKX_PageWriter::PageCount() const
{
    return int(d->Pages.size()) + d->Pending;
}

QSizeF TKX_PageWriter::PageSize(int index) const
{
    if (index >= 0 && index < RecordedPageCount())
        return d->Pages[size_t(index)].Size;
    // A pending page reports the size announced for it without being recorded. Outside the range
    // the size is empty, which RenderImage uses as its test.
    return index >= 0 && index < PageCount() ? d->PendingSize : QSizeF();
}

qsizetype TKX_PageWriter::PageMemory(int index) const
{
    if (index < 0 || index >= RecordedPageCount())
        return 0;
    const Page &page = d->Pages[size_t(index)];
    qsizetype bytes = sizeof(Page);
    for (const State &state : page.States)
        bytes += StateMemory(state);
    for (const Op &op : page.Ops)
        bytes += OpMemory(op);
    return bytes;
}

void TKX_PageWriter::PlaceholderText(QPointF baseline, const QString &pattern, const QFont &font)
{
    if (!d->Painter)
        return;
    // This command bypasses QPainter, so position and colour are read from the painter here. If
    // the page painter was moved 5 mm to the right, baseline (10, 20) is stored as (15, 20). Only
    // the point is transformed: a rotated painter does not turn the text.
    d->Engine.AddDirect(PlaceholderOp{d->Painter->transform().map(baseline) / kRefPerMm, pattern, font,
                                      d->Painter->pen().color()});
}

void TKX_PageWriter::SetPreviewOnly(bool previewOnly)
{
    // Affects commands recorded from now on. Set it after NewPage, which clears it through
    // EndPage.
    d->PreviewOnly = previewOnly;
}

bool TKX_PageWriter::PreviewOnly() const
{
    return d->PreviewOnly;
}

void TKX_PageWriter::DrawText(QPainter &painter, QPointF baseline, const QString &text, const QFont &font)
{
    // The point is mapped while the transform still holds; the text is then drawn in device
    // pixels. A scaled or rotated painter therefore moves the text but neither enlarges nor turns
    // it.
    const QPointF device = painter.transform().map(baseline);
    painter.save();
    painter.resetTransform();
    painter.setFont(font);
    painter.drawText(device, text);
    painter.restore();
}

double TKX_PageWriter::TextWidth(const QString &text, const QFont &font)
{
    // The advance comes in reference pixels: 472 of them are about 10 mm.
    return QFontMetricsF(font, &MeasuringDevice()).horizontalAdvance(text) / kRefPerMm;
}

double TKX_PageWriter::TextHeight(const QFont &font)
{
    return QFontMetricsF(font, &MeasuringDevice()).height() / kRefPerMm;
}

double TKX_PageWriter::TextAscent(const QFont &font)
{
    return QFontMetricsF(font, &MeasuringDevice()).ascent() / kRefPerMm;
}

void TKX_PageWriter::Impl::Render(const Page &page, QPainter &painter, bool preview, int number, int count) const
{
    QPaintDevice *device = painter.device();
    const double dpiX = device ? device->logicalDpiX() : ReferenceDpi;
    const double dpiY = device ? device->logicalDpiY() : ReferenceDpi;
    painter.save();
    const QTransform base = painter.transform();
    // QTransform products apply from left to right: reference pixels are scaled first, by 0.25 for
    // a 300 dpi device, then the transform the caller's painter came with places the page. Without
    // a device the scale is 1.
    const QTransform toDevice = QTransform::fromScale(dpiX / ReferenceDpi, dpiY / ReferenceDpi) * base;
    // No state index equals -1, so the first command drawn applies its state.
    qint64 applied = -1;
    for (const Op &op : page.Ops) {
        if (op.PreviewOnly && !preview)
            continue;
        const State &state = page.States[op.StateIndex];
        if (applied != op.StateIndex) {
            applied = op.StateIndex;
            // The clip path is in reference pixels, so it has to be set under toDevice and not
            // under a command's own transform. The page's clip setting replaces the caller's until
            // the final restore.
            painter.setTransform(toDevice);
            if (state.Clip)
                painter.setClipPath(state.ClipPath);
            else
                painter.setClipping(false);
            painter.setRenderHints(state.Hints | QPainter::SmoothPixmapTransform);
            painter.setOpacity(state.Opacity);
            painter.setCompositionMode(state.Mode);
            painter.setPen(state.Pen);
            painter.setBrush(state.Brush);
            painter.setBrushOrigin(state.BrushOrigin);
        }
        // Leads from user units to reference pixels and on to device pixels. It is set for each
        // command but placeholders, since the state block above leaves toDevice in place.
        const QTransform transform = state.Transform * toDevice;
        std::visit(
            [&](const auto &data) {
                using T = std::decay_t<decltype(data)>;
                if constexpr (!std::is_same_v<T, PlaceholderOp>)
                    painter.setTransform(transform);
                if constexpr (std::is_same_v<T, PathOp>) {
                    painter.drawPath(data.Path);
                } else if constexpr (std::is_same_v<T, PolygonOp>) {
                    switch (data.Mode) {
                    case QPaintEngine::PolylineMode:
                        painter.drawPolyline(data.Polygon);
                        break;
                    case QPaintEngine::WindingMode:
                        painter.drawPolygon(data.Polygon, Qt::WindingFill);
                        break;
                    case QPaintEngine::ConvexMode:
                        painter.drawConvexPolygon(data.Polygon);
                        break;
                    default:
                        painter.drawPolygon(data.Polygon, Qt::OddEvenFill);
                        break;
                    }
                } else if constexpr (std::is_same_v<T, RectsOp>) {
                    painter.drawRects(data.Rects.data(), int(data.Rects.size()));
                } else if constexpr (std::is_same_v<T, LinesOp>) {
                    painter.drawLines(data.Lines.data(), int(data.Lines.size()));
                } else if constexpr (std::is_same_v<T, PointsOp>) {
                    painter.drawPoints(data.Points.data(), int(data.Points.size()));
                } else if constexpr (std::is_same_v<T, EllipseOp>) {
                    painter.drawEllipse(data.Rect);
                } else if constexpr (std::is_same_v<T, ImageOp>) {
                    painter.drawImage(data.Target, data.Image, data.Source);
                } else if constexpr (std::is_same_v<T, PixmapOp>) {
                    painter.drawPixmap(data.Target, data.Pixmap, data.Source);
                } else if constexpr (std::is_same_v<T, TiledOp>) {
                    painter.drawTiledPixmap(data.Target, data.Pixmap, data.Offset);
                } else if constexpr (std::is_same_v<T, TextOp>) {
                    // Qt turns point sizes into pixels by the vertical resolution, hence dpiY.
                    painter.setFont(FontForDevice(data.Font, dpiY));
                    painter.drawText(data.Position, data.Text);
                } else if constexpr (std::is_same_v<T, PlaceholderOp>) {
                    // On the third of twelve pages "%p / %c" becomes "3 / 12". The inserted page
                    // number has no percent sign, so the second replacement cannot touch it.
                    QString text = data.Pattern;
                    text.replace(QLatin1String("%p"), QString::number(number));
                    text.replace(QLatin1String("%c"), QString::number(count));
                    // Without the save, the placeholder's pen would stay set for following
                    // commands with the same StateIndex, which do not apply their state again.
                    painter.save();
                    painter.setTransform(toDevice);
                    painter.setPen(data.Color);
                    painter.setFont(FontForDevice(data.Font, dpiY));
                    painter.drawText(data.Baseline * kRefPerMm, text);
                    painter.restore();
                }
            },
            op.Data);
    }
    painter.restore();
}

void TKX_PageWriter::RenderPage(int index, QPainter &painter, bool preview) const
{
    // Recording comes before the range test and before PageCount is read, because a source that
    // gives up shrinks the count.
    RecordPagesUpTo(index);
    if (index < 0 || index >= RecordedPageCount())
        return;
    d->Render(d->Pages[size_t(index)], painter, preview, index + 1, PageCount());
}

QImage TKX_PageWriter::RenderImage(int index, double dpi, bool preview) const
{
    const QSizeF size = PageSize(index);
    if (size.isEmpty() || dpi <= 0)
        return QImage();
    // A sheet of 210 by 297 mm at 96 dpi gives 794 by 1123 pixels.
    QImage image(int(std::lround(size.width() / kMmPerInch * dpi)), int(std::lround(size.height() / kMmPerInch * dpi)),
                 QImage::Format_RGB32);
    // Render takes its scale from the image's resolution, so this has to be set before painting;
    // 96 dpi is stored as 3780 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / kMmPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined pixels, and the page draws only its own marks.
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(index, painter, preview);
    return image;
}

namespace {

// A page layout of the sheet size, in the orientation the size has, without margins.
QPageLayout SheetLayout(QSizeF sizeMm)
{
    // The size is passed upright and the orientation turns it: 297 by 210 mm becomes 210 by 297
    // with Landscape. A square sheet counts as portrait.
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

TKX_OutputOutcome WritePagesToPdf(const TKX_PageWriter &pages, const QString &fileName, const QString &title,
                                  int first, int last, const TKX_OutputProgress &progress)
{
    // The range is cut to the pages there are: -1 to 100 on eight pages writes 0 to 7. A range
    // with nothing left is reported as a failure.
    first = std::max(first, 0);
    last = std::min(last, pages.PageCount() - 1);
    if (first > last)
        return {TKX_OutputResult::Failed, QStringLiteral("Es gibt keine Seiten auszugeben.")};
    // Data goes to a temporary file that replaces the target only in commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {TKX_OutputResult::Failed,
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName)};
    {
        // Writer and painter live in this inner block so that both are finished with the file
        // before commit.
        QPdfWriter writer(&file);
        // At the reference resolution the render scale is 1 and fonts keep their point size.
        writer.setResolution(int(TKX_PageWriter::ReferenceDpi));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Korvina 3"));
        writer.setPageLayout(SheetLayout(pages.PageSize(first)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return {TKX_OutputResult::Failed,
                    QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName)};
        }
        const int total = last - first + 1;
        for (int i = first; i <= last; ++i) {
            // For pages 3 to 5 the calls are (0, 3), (1, 3) and (2, 3); no call reports all pages
            // done.
            if (progress && !progress(i - first, total)) {
                // Ending the painter can still write to the file, so it comes before writing is
                // cancelled.
                painter.end();
                file.cancelWriting();
                return {TKX_OutputResult::Cancelled, QString()};
            }
            // A page still pending is recorded now; one whose source has gone is not output
            // as a blank page.
            pages.RecordPagesUpTo(i);
            if (i >= pages.RecordedPageCount()) {
                painter.end();
                file.cancelWriting();
                return {TKX_OutputResult::Failed, QStringLiteral("Die Seiten des Ausdrucks sind nicht mehr vorhanden.")};
            }
            if (i > first) {
                // The layout has to be set before newPage, as it applies to pages started
                // afterwards; the first page got its layout before the painter began.
                writer.setPageLayout(SheetLayout(pages.PageSize(i)));
                writer.newPage();
            }
            pages.RenderPage(i, painter, false);
        }
        painter.end();
    }
    if (!file.commit())
        return {TKX_OutputResult::Failed,
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName)};
    return {};
}
