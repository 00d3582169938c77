/*
 * Shows a picture it does not own, either magnified by a whole zoom and scrolled, or stretched
 * over the control. Two opposite conversions carry the work: controlRect turns changed picture
 * pixels into the screen area to repaint, and pictureRectOf turns an exposed area back into the
 * picture pixels to draw. Both round outwards, so no partly covered pixel is left out. The setters
 * only store state and ask for a repaint; mouse events pass through pictureAt before they are
 * emitted as signals.
 */
#include "platform/widgets/PictureControl.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A copy of part of the picture in which white is fully transparent.
QImage WhiteTransparent(const QImage &picture, const QRect &part)
{
    // Works on a copy, so the caller's picture keeps its white. ARGB32 gives each pixel a 32-bit
    // value with an alpha byte, which the test below masks out.
    QImage piece = picture.copy(part).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < piece.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            if ((line[x] & 0x00ffffff) == 0x00ffffff)
                line[x] = 0;
    }
    return piece;
}

// floor(a * b / c) and ceil(a * b / c) for c > 0, a and b not negative.
int ScaleDown(int a, int b, int c) { return int(int64_t(a) * b / c); }
// Adding c - 1 before dividing rounds up: for 3 * 100 / 64 this gives 363 / 64 = 5, where
// ScaleDown gives 4. The 64-bit product keeps large sizes from overflowing.
int ScaleUp(int a, int b, int c) { return int((int64_t(a) * b + c - 1) / c); }

// floor(a / b) for b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

PictureControl::PictureControl(QWidget *parent)
    : QWidget(parent)
{
    // The control draws its picture over whatever its parent painted; it
    // never fills a background of its own.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

// Keeps only the pointer, and repaints even when it is the same one as before.
void PictureControl::setPicture(const QImage *picture)
{
    m_picture = picture;
    update();
}

void PictureControl::setStretch(bool stretch)
{
    if (m_stretch == stretch)
        return;
    m_stretch = stretch;
    update();
}

void PictureControl::setView(int zoom, QPoint offset)
{
    // Zoom is a divisor in pictureAt, so it must stay at least 1. Limiting it before the
    // comparison makes a zoom of 0 equal to 1.
    zoom = std::max(zoom, 1);
    if (m_zoom == zoom && m_offset == offset)
        return;
    m_zoom = zoom;
    m_offset = offset;
    update();
}

// With zoom 4 and offset 10, x = 5.7 gives (5 + 10) / 4 = 3, and x = -11 gives -1. The result is
// not limited to the picture, so receivers must check it before reading a pixel.
QPoint PictureControl::pictureAt(QPointF position) const
{
    // Floored, so -0.5 is -1; at zoom 1 unscrolled, the control's pixel.
    const int x = int(std::floor(position.x())) + m_offset.x();
    const int y = int(std::floor(position.y())) + m_offset.y();
    return {FloorDiv(x, m_zoom), FloorDiv(y, m_zoom)};
}

void PictureControl::setTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    update();
}

QRect PictureControl::controlRect(const QRect &pictureRect) const
{
    if (!m_picture || m_picture->isNull() || pictureRect.isEmpty())
        return {};
    if (!m_stretch) {
        const QRect part = pictureRect & m_picture->rect();
        if (part.isEmpty())
            return {};
        // Zoom 4 and offset 10 put picture columns 5 and 6 at x = 5 * 4 - 10 = 10, 8 pixels wide.
        const QRect shown(part.x() * m_zoom - m_offset.x(), part.y() * m_zoom - m_offset.y(), part.width() * m_zoom,
                          part.height() * m_zoom);
        return shown & rect();
    }
    const int pw = m_picture->width(), ph = m_picture->height();
    const QRect part = pictureRect & m_picture->rect();
    if (part.isEmpty())
        return {};
    // The left edge rounds down and the right edge up. A picture 64 wide on a control 100 wide
    // shows columns 3 to 5 from 300 / 64 = 4 up to, but not including, 600 / 64 rounded up = 10.
    // QRect's right() is the last column inside, hence the + 1 and - 1.
    const int left = ScaleDown(part.left(), width(), pw);
    const int top = ScaleDown(part.top(), height(), ph);
    const int right = ScaleUp(part.right() + 1, width(), pw);
    const int bottom = ScaleUp(part.bottom() + 1, height(), ph);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Reads m_picture without a test, so the caller must have made sure there is one, as paintEvent
// does.
QRect PictureControl::pictureRectOf(const QRect &area) const
{
    if (!m_stretch) {
        const QRect part = area & rect();
        if (part.isEmpty())
            return {};
        const QPoint first = pictureAt(part.topLeft());
        const QPoint last = pictureAt(part.bottomRight());
        return QRect(first, last) & m_picture->rect();
    }
    const int pw = m_picture->width(), ph = m_picture->height();
    const QRect part = area & rect();
    if (part.isEmpty() || width() == 0 || height() == 0)
        return {};
    const int left = ScaleDown(part.left(), pw, width());
    const int top = ScaleDown(part.top(), ph, height());
    const int right = ScaleUp(part.right() + 1, pw, width());
    const int bottom = ScaleUp(part.bottom() + 1, ph, height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & m_picture->rect();
}

void PictureControl::update(const QRect &pictureRect)
{
    const QRect area = controlRect(pictureRect);
    // The QWidget:: prefix is needed: a plain update(area) would call this same method again and
    // take screen pixels for picture pixels.
    if (!area.isEmpty())
        QWidget::update(area);
}

void PictureControl::paintEvent(QPaintEvent *event)
{
    if (!m_picture || m_picture->isNull())
        return;
    const QRect part = pictureRectOf(event->rect());
    if (part.isEmpty())
        return;
    QPainter painter(this);
    // Stretching copies pixels; it never blends neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Not controlRect when unstretched: that is cut to the control, and drawing the whole part
    // into a cut rectangle would squeeze it. The target may stick out past the edges, where the
    // painter clips it.
    const QRect target = m_stretch ? controlRect(part)
                                   : QRect(part.x() * m_zoom - m_offset.x(), part.y() * m_zoom - m_offset.y(),
                                           part.width() * m_zoom, part.height() * m_zoom);
    if (m_transparent)
        painter.drawImage(target, WhiteTransparent(*m_picture, part));
    else
        painter.drawImage(target, *m_picture, part);
}

void PictureControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = pictureAt(event->position());
    emit mousePressed(event->button(), event->modifiers(), at.x(), at.y());
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click as this event in place
    // of a press: it is a press like any other.
    mousePressEvent(event);
}

void PictureControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = pictureAt(event->position());
    emit mouseMoved(event->modifiers(), at.x(), at.y());
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = pictureAt(event->position());
    emit mouseReleased(event->button(), event->modifiers(), at.x(), at.y());
}

void PictureControl::wheelEvent(QWheelEvent *event)
{
    const QPointF at = event->position();
    emit wheelTurned(event->modifiers(), event->angleDelta(), {int(std::floor(at.x())), int(std::floor(at.y()))});
    // Accepting the event keeps it from going on to the parent widget, which might scroll as well.
    event->accept();
}
