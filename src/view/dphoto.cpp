#include "dphoto.h"
#include "errormarks.h"
#include "matchrowsraster.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Every pixel the view draws is opaque, so the same buffer read as RGB32
// shows the same pixels; a pixmap made from an RGB32 image shares its data
// instead of converting and allocating a copy on every render.
QPixmap opaquePicture(const QImage &image)
{
    return QPixmap::fromImage(
        QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32));
}

} // namespace

DPhoto::DPhoto(QWidget *parent)
    : QWidget(parent)
{
    // The paint handler covers every pixel itself, so Qt need not fill the
    // background first: at full HD that fill cost more than the copy.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

DPhoto::~DPhoto() = default;

void DPhoto::setData(SampleSnapshot data)
{
    source = std::move(data);
    rasterDrawn = false;
    rowCache.clear();
    clampToContent();
    renderAll();
    reportPlace();
}

void DPhoto::setData(SampleSnapshot data, const ViewPlace &place)
{
    offsetX = place.offsetX;
    offsetY = place.offsetY;
    curPos = place.cursor;
    selAnchor = place.anchor;
    setData(std::move(data));
}

void DPhoto::setStrLength(double length)
{
    strLen = length;
    clampToContent();
    renderAll();
    reportPlace();
}

void DPhoto::setPointSize(int size)
{
    pointSize = size;
    clampToContent();
    renderAll();
    reportPlace();
}

void DPhoto::clampToContent()
{
    const ViewPlace place = viewGeometry().clamped(ViewPlace{offsetX, offsetY, curPos, selAnchor});
    offsetX = place.offsetX;
    offsetY = place.offsetY;
    curPos = place.cursor;
    selAnchor = place.anchor;
}

void DPhoto::reportSelection()
{
    reportedSelFirst = selectionFirst();
    reportedSelLength = sampleCount() == 0 ? 0 : selectionLength();
    emit sigSelChanged(reportedSelFirst, reportedSelLength);
}

void DPhoto::reportSelectionIfChanged()
{
    if (selectionFirst() != reportedSelFirst || selectionLength() != reportedSelLength)
        reportSelection();
}

void DPhoto::emitCursor()
{
    // Without samples there is no cursor to describe: the readouts go back
    // to zero and the selection to nothing.
    if (sampleCount() == 0) {
        emit sigCurPosChanged(0, 0, 0, 0);
        return;
    }
    const PointCell cell = viewGeometry().readoutAt(double(curPos));
    emit sigCurPosChanged(cell.column, cell.row, curPos, sampleValue(curPos));
}

void DPhoto::reportPlace()
{
    emitCursor();
    reportSelection();
}

void DPhoto::setColorCnt(int cnt)
{
    colorCnt = cnt;
    const PaletteTables tables = paletteTables(colorMap, cnt);
    const size_t n = size_t(std::max(cnt, 0));
    colorTable.reset(new QRgb[n]);
    std::copy(tables.plain.cbegin(), tables.plain.cend(), colorTable.get());
    selColorTable.reset(new QRgb[n]);
    std::copy(tables.selected.cbegin(), tables.selected.cend(), selColorTable.get());

    colorLookup = ColorLookup::from(colorTable.get(), selColorTable.get(), cnt);
    rasterDrawn = false;
}

void DPhoto::setColorPalette(Palette palette)
{
    colorMap = palette;
    setColorCnt(colorCnt);
    renderView();
    update();
}

void DPhoto::setPointSizeRange(int minimum, int maximum)
{
    minimumPointSize = std::max(minimum, 1);
    maximumPointSize = std::max(maximum, minimumPointSize);
}

void DPhoto::renderAll()
{
    renderView();
    renderHBar();
    renderVBar();
    update();
}

ViewGeometry DPhoto::viewGeometry() const
{
    ViewGeometry g;
    g.period = strLen;
    g.pointSize = pointSize;
    g.sampleCount = sampleCount();
    g.viewWidth = viewRect.width();
    g.viewHeight = viewRect.height();
    // Rows made for other samples (a reload under way) are not used.
    if (rowsAtMatches && rowsAtMatches->sampleCount() == g.sampleCount && g.sampleCount > 0)
        g.matchRows = rowsAtMatches.get();
    return g;
}

qint64 DPhoto::sampleCount() const
{
    return source ? source->sampleCount() : 0;
}

int DPhoto::sampleValue(qint64 index) const
{
    return source->valueAt(index);
}

qint64 DPhoto::selectionFirst() const
{
    return std::min(curPos, selAnchor);
}

qint64 DPhoto::selectionLength() const
{
    return std::abs(curPos - selAnchor) + 1;
}

void DPhoto::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    hBarRect = QRect(0, h - barWidth, w - barWidth, barWidth);
    vBarRect = QRect(w - barWidth, 0, barWidth, h - barWidth);
    viewRect = QRect(0, 0, w - barWidth, h - barWidth);

    // The picture shares the old raster's buffer; a view too small for a new
    // one keeps its picture, so that one needs a buffer of its own first.
    if (w <= barWidth || h <= barWidth)
        viewPixmap = QPixmap::fromImage(viewPixmap.toImage().copy());
    backImage = QImage(w - barWidth, h - barWidth, QImage::Format_ARGB32);
    hBarImage = QImage(hBarRect.size(), QImage::Format_ARGB32);
    vBarImage = QImage(vBarRect.size(), QImage::Format_ARGB32);
    viewImage = QImage(viewRect.size(), QImage::Format_ARGB32);
    rasterDrawn = false;
    clampToContent();

    if (!backImage.isNull()) {
        backImage.fill(backColor.rgb());
        viewPixmap = opaquePicture(backImage);
    }
    renderHBar();
    renderVBar();
    renderView();
    QWidget::resizeEvent(event);
}

void DPhoto::renderView()
{
    const qint64 n = sampleCount();
    if (viewImage.isNull())
        return;
    if (n == 0) {
        // No samples show nothing: an empty load must not leave the last
        // raster standing until the next resize.
        viewImage.fill(backColor.rgb());
        rasterDrawn = false;
        rasterChanged |= viewRect;
        viewPixmap = opaquePicture(viewImage);
        return;
    }

    if (viewGeometry().matchRows) {
        renderMatchRowsView();
        return;
    }

    RasterInput input;
    input.sampleCount = n;
    input.readySamples = source->readySamples();
    input.period = strLen;
    input.pointSize = pointSize;
    input.offsetX = offsetX;
    input.offsetY = offsetY;
    input.selectionFirst = selectionFirst();
    input.selectionLast = std::max(curPos, selAnchor);
    input.colors = &colorLookup;
    input.background = backColor.rgb();
    input.marks = sampleMarks.get();
    fetchVisibleRows(input);
    input.errorMarks = errorMarksOf(input.rowWindows, input.windowCount);
    // A change of the selection, a vertical scroll or both reuse the pixels
    // already drawn; anything else draws the whole raster.
    const RasterInput &d = drawnRaster;
    const ViewGeometry g = viewGeometry();
    const bool reusable = rasterDrawn && drawnSource == source.get() && d.sampleCount == input.sampleCount &&
                          d.period == input.period && d.pointSize == input.pointSize && d.offsetX == input.offsetX &&
                          d.marks == input.marks && !drawnRows;
    // Rows past the content stay background wherever the content is, so
    // only a raster that fills the view's height may move.
    const bool movable = qint64(pointSize) * g.rowCount() >= viewImage.height();
    // A move by the view's height or more leaves nothing to keep.
    const int height = viewImage.height();
    const int dy =
        int(std::clamp<qint64>(std::max<qint64>(input.offsetY, 0) - std::max<qint64>(d.offsetY, 0), -height, height));
    RowSpan written;
    if (reusable && (dy == 0 || movable)) {
        PartialRedraw redraw = scrollRows(viewImage.bits(), viewImage.bytesPerLine(), viewImage.height(), dy);
        redraw.changed = selectionChange(d.selectionFirst, d.selectionLast, input.selectionFirst, input.selectionLast);
        written = renderRaster(input, viewImage.bits(), viewImage.bytesPerLine(), viewImage.width(), viewImage.height(),
                               &redraw);
        // Moved rows changed on screen too.
        if (dy != 0)
            written = RowSpan{0, viewImage.height()};
    } else {
        written =
            renderRaster(input, viewImage.bits(), viewImage.bytesPerLine(), viewImage.width(), viewImage.height());
    }
    rasterChanged |=
        QRect(viewRect.left(), viewRect.top() + written.first, viewRect.width(), written.end - written.first);
    drawnRaster = input;
    drawnSource = source.get();
    drawnRows = nullptr;
    rasterDrawn = true;

    viewPixmap = opaquePicture(viewImage);
}

void DPhoto::renderMatchRowsView()
{
    const ViewGeometry g = viewGeometry();
    RowCache::Rows rows;
    rows.pointSize = pointSize;
    rows.offsetX = offsetX;
    rows.width = viewImage.width();
    rows.matchRows = g.matchRows;
    const qint64 top = std::max<qint64>(offsetY, 0);
    rows.firstRow = top / pointSize;
    const qint64 lastRow = std::min((top + viewImage.height() - 1) / pointSize, g.rowCount() - 1);
    rows.rows = std::max<qint64>(lastRow - rows.firstRow + 1, 0);
    const std::vector<RowWindow> &windows = rowCache.windows(source, rows);

    MatchRowsInput input;
    input.rows = g.matchRows;
    input.rowWindows = windows.data();
    input.firstWindowRow = rows.firstRow;
    input.windowCount = qint64(windows.size());
    input.readySamples = source->readySamples();
    input.pointSize = pointSize;
    input.offsetX = offsetX;
    input.offsetY = offsetY;
    input.colors = &colorLookup;
    input.background = backColor.rgb();
    input.markContinuations = true;
    input.selectionFirst = selectionFirst();
    input.selectionLast = std::max(curPos, selAnchor);
    input.marks = sampleMarks.get();
    input.errorMarks = errorMarksOf(windows.data(), qint64(windows.size()));
    // As with the period raster: a change of the selection, a vertical
    // scroll or both keep the pixels already drawn.
    const MatchRowsInput &d = drawnRowsInput;
    const bool reusable = rasterDrawn && drawnRows == g.matchRows && drawnSource == source.get() &&
                          d.pointSize == input.pointSize && d.offsetX == input.offsetX && d.marks == input.marks &&
                          d.readySamples == input.readySamples;
    const int height = viewImage.height();
    const bool movable = qint64(pointSize) * g.rowCount() >= height;
    const int dy =
        int(std::clamp<qint64>(std::max<qint64>(input.offsetY, 0) - std::max<qint64>(d.offsetY, 0), -height, height));
    RowSpan written;
    if (reusable && (dy == 0 || movable)) {
        PartialRedraw redraw = scrollRows(viewImage.bits(), viewImage.bytesPerLine(), height, dy);
        redraw.changed = selectionChange(d.selectionFirst, d.selectionLast, input.selectionFirst, input.selectionLast);
        written =
            renderMatchRows(input, viewImage.bits(), viewImage.bytesPerLine(), viewImage.width(), height, &redraw);
        if (dy != 0)
            written = RowSpan{0, height};
    } else {
        written = renderMatchRows(input, viewImage.bits(), viewImage.bytesPerLine(), viewImage.width(), height);
    }
    rasterChanged |=
        QRect(viewRect.left(), viewRect.top() + written.first, viewRect.width(), written.end - written.first);
    drawnRowsInput = input;
    drawnRows = g.matchRows;
    drawnSource = source.get();
    rasterDrawn = true;
    viewPixmap = opaquePicture(viewImage);
}

const SampleMarks *DPhoto::errorMarksOf(const RowWindow *windows, qint64 count)
{
    const PositionRange span = windowSpan(windows, count);
    if (span.end <= span.first)
        return nullptr;
    const qint64 first = span.first;
    const qint64 last = span.end - 1;
    // Rows moved by a scroll keep their pixels: the same source has the
    // same errors there.
    if (shownErrors.source != source.get() || shownErrors.first != first || shownErrors.last != last) {
        std::vector<qint64> samples = source->errorSamples(first, last);
        shownErrors = {source.get(), first, last,
                       samples.empty() ? nullptr : std::make_shared<const ErrorMarks>(std::move(samples))};
    }
    return shownErrors.marks.get();
}

void DPhoto::fetchVisibleRows(RasterInput &input)
{
    // The point rows that any pixel row of the view shows.
    RowCache::Rows rows;
    rows.period = input.period;
    rows.pointSize = input.pointSize;
    rows.offsetX = input.offsetX;
    rows.width = viewImage.width();
    const qint64 top = std::max<qint64>(input.offsetY, 0);
    rows.firstRow = top / pointSize;
    const qint64 lastRow = std::min((top + viewImage.height() - 1) / pointSize, viewGeometry().rowCount() - 1);
    rows.rows = std::max<qint64>(lastRow - rows.firstRow + 1, 0);
    const std::vector<RowWindow> &windows = rowCache.windows(source, rows);
    input.rowWindows = windows.data();
    input.firstWindowRow = rows.firstRow;
    input.windowCount = qint64(windows.size());
}

void DPhoto::repaintChanged()
{
    update(rasterChanged);
    update(hBarRect);
    update(vBarRect);
    rasterChanged = QRect();
}

namespace {

// The track, its edge lines and the framed thumb, shared by both strips.
// along/across: the strip's length and thickness; horizontal tells which
// image axis is "along".
void drawStrip(QImage &image, const Thumb &thumb, bool horizontal)
{
    image.fill(Qt::black);
    QPainter painter(&image);
    const int w = image.width();
    const int h = image.height();
    painter.setPen(Qt::gray);
    if (horizontal)
        painter.drawLine(0, h / 2, w, h / 2);
    else
        painter.drawLine(w / 2, 0, w / 2, h);
    painter.setPen(Qt::darkGray);
    if (horizontal) {
        painter.drawLine(0, 0, w, 0);
        painter.drawLine(0, h - 1, w, h - 1);
    } else {
        painter.drawLine(0, 0, 0, h);
        painter.drawLine(w - 1, 0, w - 1, h);
    }
    const QRect thumbRect =
        horizontal ? QRect(thumb.position, 0, thumb.length, h) : QRect(0, thumb.position, w, thumb.length);
    painter.fillRect(thumbRect, Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(thumbRect.adjusted(0, 0, -1, -1));
}

} // namespace

void DPhoto::renderHBar()
{
    if (hBarImage.isNull())
        return;
    if (sampleCount() == 0) {
        hBarImage.fill(backColor.rgb());
        return;
    }
    const Thumb thumb = thumbFor(hBarRect.width(), viewGeometry().contentWidth(), offsetX);
    drawStrip(hBarImage, thumb, true);
}

void DPhoto::renderVBar()
{
    if (vBarImage.isNull())
        return;
    if (sampleCount() == 0) {
        vBarImage.fill(backColor.rgb());
        return;
    }
    const Thumb thumb = thumbFor(vBarRect.height(), viewGeometry().contentHeight(), offsetY);
    drawStrip(vBarImage, thumb, false);
}

void DPhoto::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect &dirty = event->rect();
    if (dirty.intersects(viewRect))
        painter.drawPixmap(viewRect.topLeft(), viewPixmap);
    if (dirty.intersects(hBarRect))
        painter.drawImage(hBarRect.topLeft(), hBarImage);
    if (dirty.intersects(vBarRect))
        painter.drawImage(vBarRect.topLeft(), vBarImage);
    // What no image covers, the corner square among it, shows what lies
    // beneath the view, as it would if Qt had filled the background.
    const QWidget *beneath = parentWidget() ? parentWidget() : this;
    for (const QRect &uncovered : (QRegion(rect()) - viewRect - hBarRect - vBarRect) & event->region())
        painter.fillRect(uncovered, beneath->palette().window());
}
