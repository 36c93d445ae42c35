#ifndef VARNEL_DPHOTO_H
#define VARNEL_DPHOTO_H

#include "palette.h"
#include "raster.h"
#include "samplevector.h"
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
    explicit DPhoto(QWidget *parent = nullptr);
    ~DPhoto() override;

    // The vector stays owned by the caller and must outlive its use here.
    void setData(const SampleVector *samples);
    // The same, with the cursor, anchor and offsets of `place` brought into
    // the new content: a reload keeps what was selected before it.
    void setData(const SampleVector *samples, const ViewPlace &place);
    ViewPlace place() const { return {offsetX, offsetY, curPos, selAnchor}; }
    // Rebuilds both colour tables in the new palette and draws again.
    void setColorPalette(Palette palette);
    Palette colorPalette() const { return colorMap; }
    // The point sizes Ctrl+wheel steps between.
    void setPointSizeRange(int minimum, int maximum);

    // Samples drawn in the mark colours (search matches); null for none.
    void setMarks(std::shared_ptr<const SampleMarks> marks);
    const SampleMarks *marks() const { return sampleMarks.get(); }
    // Puts the cursor on `first` and the anchor on `last`, reports both as
    // the keys do, and scrolls the cursor into view: centred when it was
    // outside.
    void showSamples(int first, int last);

    int cursorPosition() const { return curPos; }
    int selectionAnchor() const { return selAnchor; }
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
    void sigCurPosChanged(int x, int y, int pos, int value);
    void sigSelChanged(int pos, int length);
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
    void renderHBar();
    void renderVBar();
    void renderAll();
    // Asks for a repaint of the raster rows drawn since the last call and of
    // both strips: a cursor step then copies a few rows, not the whole view.
    void repaintChanged();

    ViewGeometry viewGeometry() const;
    int sampleCount() const;
    int sampleValue(int index) const;
    int selectionFirst() const;
    int selectionLength() const;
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
    const SampleVector *samples = nullptr;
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
    int curPos = 0;
    int selAnchor = 0;
    // The selection last reported through sigSelChanged.
    int reportedSelFirst = 0;
    int reportedSelLength = 1;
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
    bool rasterDrawn = false;
    QRect rasterChanged;
    std::shared_ptr<const SampleMarks> sampleMarks;
};

#endif // VARNEL_DPHOTO_H
