#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// A picture control: shows a picture owned by the caller, at its own size
// (top-left aligned), magnified pixel for pixel by a whole zoom and scrolled,
// or stretched to the control, optionally with white transparent so that
// what lies beneath shows through. The owner draws on
// the picture and then calls update(rect) with the changed pixels, so only
// that part of the screen is repainted. Mouse presses, moves and releases
// are reported in the picture's pixels (at zoom 1 and unscrolled, the
// control's own; the second press of a double click as a press like the
// first), the wheel in the control's pixels; while a button is held the
// control keeps the mouse, so moves outside it (negative positions
// included) keep arriving.
class PictureControl : public QWidget {
    Q_OBJECT
public:
    explicit PictureControl(QWidget *parent = nullptr);

    // The picture shown; nullptr shows nothing (the background). The picture
    // must outlive the control or be replaced first.
    void setPicture(const QImage *picture);
    const QImage *picture() const { return m_picture; }

    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }

    // Not stretched: each picture pixel shown as zoom x zoom screen pixels,
    // the magnified picture shown from `offset` (its pixel at the control's
    // top-left corner). Zoom 1 and offset (0, 0) show it at its size.
    void setView(int zoom, QPoint offset);
    int zoom() const { return m_zoom; }
    QPoint offset() const { return m_offset; }
    // The picture pixel under a position in the control (floored).
    QPoint pictureAt(QPointF position) const;

    // White pixels (RGB 255, 255, 255) let what lies beneath show.
    void setTransparent(bool transparent);
    bool transparent() const { return m_transparent; }

    // Repaints the part of the control that shows these picture pixels.
    void update(const QRect &pictureRect);
    using QWidget::update;

    // The control's rectangle that shows the given picture pixels.
    QRect controlRect(const QRect &pictureRect) const;

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMoved(Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // The wheel turned over the control: its angle (eighths of a degree) and
    // the position in the control's pixels.
    void wheelTurned(Qt::KeyboardModifiers modifiers, QPoint angle, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The picture pixels that a control rectangle shows (rounded outwards).
    QRect pictureRectOf(const QRect &controlRect) const;

    const QImage *m_picture = nullptr;
    bool m_stretch = false;
    bool m_transparent = false;
    int m_zoom = 1;
    QPoint m_offset;
};
