#ifndef VARNEL_DPHOTO_H
#define VARNEL_DPHOTO_H

#include "matchrows.h"
#include "matchrowsraster.h"
#include "palette.h"
#include "raster.h"
#include "rowcache.h"
#include "samplesource.h"
#include "viewgeometry.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

// The bit view: samples drawn as square points in rows of a fractional
// period, with a cursor, a selection and two scroll strips of its own.
// Everything is drawn into member images when the state changes; painting
// only copies them.
class DPhoto : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int pointSize MEMBER pointSize WRITE setPointSize)
    Q_PROPERTY(int colorCnt MEMBER colorCnt WRITE setColorCnt)

public:
    // The value sigCurPosChanged reports for a sample not read yet, as
    // SampleSource::valueAt gives it.
    static constexpr int pendingValue = -1;

    explicit DPhoto(QWidget *parent = nullptr);
    ~DPhoto() override;

    // The samples to draw; the view holds its own reference and reads only
    // what it shows. Null shows nothing.
    void setData(SampleSnapshot samples);
    // The same, with the cursor, anchor and offsets of `place` brought into
    // the new content: a reload keeps what was selected before it.
    void setData(SampleSnapshot samples, const ViewPlace &place);
    const SampleSnapshot &data() const { return source; }
    ViewPlace place() const { return {offsetX, offsetY, curPos, selAnchor}; }
    // Rebuilds both colour tables in the new palette and draws again.
    void setColorPalette(Palette palette);
    Palette colorPalette() const { return colorMap; }
    // The point sizes Ctrl+wheel steps between.
    void setPointSizeRange(int minimum, int maximum);

    // Samples drawn in the mark colours (search matches); null for none.
    void setMarks(std::shared_ptr<const SampleMarks> marks);
    const SampleMarks *marks() const { return sampleMarks.get(); }
    // Rows that start at matches instead of every period samples; null
    // returns to the period raster. The cursor stays on its sample and is
    // scrolled into view.
    void setMatchRows(std::shared_ptr<const MatchRows> rows);
    const MatchRows *matchRows() const { return rowsAtMatches.get(); }
    // Puts the cursor on `first` and the anchor on `last`, reports both as
    // the keys do, and scrolls the cursor into view: centred when it was
    // outside.
    void showSamples(qint64 first, qint64 last);

    qint64 cursorPosition() const { return curPos; }
    qint64 selectionAnchor() const { return selAnchor; }
    qint64 horizontalOffset() const { return offsetX; }
    qint64 verticalOffset() const { return offsetY; }
    double period() const { return strLen; }

    QRect viewArea() const { return viewRect; }
    QRect hBarArea() const { return hBarRect; }
    QRect vBarArea() const { return vBarRect; }
    const QImage &viewRaster() const { return viewImage; }
    const QImage &hBarRaster() const { return hBarImage; }
    const QImage &vBarRaster() const { return vBarImage; }
    const QPixmap &viewPicture() const { return viewPixmap; }
    // colorCnt entries each, or null before the first setColorCnt.
    const QRgb *colors() const { return colorTable.get(); }
    const QRgb *selectedColors() const { return selColorTable.get(); }

signals:
    // The cursor's column and row in points, its sample and that sample's
    // value (pendingValue while it is not read yet).
    void sigCurPosChanged(qint64 x, qint64 y, qint64 pos, int value);
    void sigSelChanged(qint64 pos, qint64 length);
    // The view changed its own point size (Ctrl+wheel).
    void sigPointSizeChanged(int size);

public slots:
    void setStrLength(double length);
    void setPointSize(int size);
    void setColorCnt(int cnt);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void renderView();
    // renderView with rows at matches: always the whole raster.
    void renderMatchRowsView();
    void renderHBar();
    void renderVBar();
    void renderAll();
    // Asks for a repaint of the raster rows drawn since the last call and of
    // both strips: a cursor step then copies a few rows, not the whole view.
    void repaintChanged();

    ViewGeometry viewGeometry() const;
    qint64 sampleCount() const;
    int sampleValue(qint64 index) const;
    qint64 selectionFirst() const;
    qint64 selectionLength() const;
    // The samples of the rows the raster shows, for renderRaster.
    void fetchVisibleRows(RasterInput &input);
    // The decode errors of the samples in `input`'s row windows.
    const SampleMarks *errorMarksOf(const RowWindow *windows, qint64 count);
    // The one clamp after any change of the samples, period, point size or
    // view size: offsets back into the content, cursor and anchor into the
    // data.
    void clampToContent();
    // Reports the selection through sigSelChanged and remembers it, so that
    // a change that no handler reported (a plain step collapsing it) can be
    // told apart.
    void reportSelection();
    void reportSelectionIfChanged();
    // Cursor and selection again, after the data, the period or the point
    // size changed what they describe.
    void reportPlace();

    // Keyboard
    // (helpers of keyPressEvent)
    void jumpToStart();
    void moveToRowStart(const QKeyEvent *event);
    void jumpToEnd();
    void moveToRowEnd(const QKeyEvent *event);
    void pageLeft();
    void stepLeft(const QKeyEvent *event);
    void pageRight();
    void stepRight(const QKeyEvent *event);
    void stepUp(const QKeyEvent *event);
    void stepDown(const QKeyEvent *event);
    void selectionStep(const QKeyEvent *event);
    void reportCursor();
    void emitCursor();

    // Mouse
    // (helpers of the mouse handlers)
    void pressInView(QPoint pos);
    void stretchSelectionTo(QPoint pos);
    void dragHorizontally(QPoint pos);
    void dragVertically(QPoint pos);
    // A press in a strip's track beside the thumb pages by one view;
    // returns false for a press on the thumb, which starts a drag.
    bool pageFromTrack(QPoint pos);
    void scrollBy(qint64 dx, qint64 dy);
    void zoomAt(int steps, QPoint pos);

    QRect viewRect;
    const QColor backColor = QColor(viewBackground);
    QImage backImage;
    QImage viewImage;
    QImage hBarImage;
    QImage vBarImage;
    QPixmap viewPixmap;
    SampleSnapshot source;
    RowCache rowCache;
    double strLen = 2.0;
    int pointSize = 5;
    int colorCnt = 0;
    QRect hBarRect;
    QRect vBarRect;
    const int barWidth = 12;
    bool hBarDrag = false;
    bool vBarDrag = false;
    QPoint hDragPos;
    QPoint vDragPos;
    qint64 offsetX = 0;
    qint64 offsetY = 0;
    qint64 curPos = 0;
    qint64 selAnchor = 0;
    // The selection last reported through sigSelChanged.
    qint64 reportedSelFirst = 0;
    qint64 reportedSelLength = 1;
    Palette colorMap = Palette::HueWheel;
    int minimumPointSize = 1;
    int maximumPointSize = 40;
    // Parts of a wheel notch not yet turned into whole pixels or steps, so
    // that high-resolution wheels scroll and zoom smoothly.
    double wheelRestX = 0;
    double wheelRestY = 0;
    int zoomRest = 0;
    std::unique_ptr<QRgb[]> colorTable;
    std::unique_ptr<QRgb[]> selColorTable;
    // Both tables padded to every byte value, for the raster's lookups.
    ColorLookup colorLookup = ColorLookup::from(nullptr, nullptr, 0);
    // What viewImage shows, so that a change of the selection alone draws
    // again only the point rows it touches.
    RasterInput drawnRaster;
    const SampleSource *drawnSource = nullptr;
    bool rasterDrawn = false;
    QRect rasterChanged;
    std::shared_ptr<const SampleMarks> sampleMarks;
    // The decode errors of the samples drawn last, gathered once for them.
    struct ShownErrors
    {
        const SampleSource *source = nullptr;
        qint64 first = 0;
        qint64 last = -1;
        std::shared_ptr<const SampleMarks> marks;
    };
    ShownErrors shownErrors;
    std::shared_ptr<const MatchRows> rowsAtMatches;
    // What viewImage shows when it shows rows at matches; drawnRows is
    // null when it shows the period raster.
    MatchRowsInput drawnRowsInput;
    const MatchRows *drawnRows = nullptr;
};

#endif // VARNEL_DPHOTO_H
