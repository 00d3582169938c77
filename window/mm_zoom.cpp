// The map view's zoom: the keys, Ctrl+wheel about the pointer, and the
// wheel and the middle button scrolling a zoomed map.
#include "window/mm.h"

#include "window/MapMarks.h"

namespace {

// Screen pixels scrolled by one notch of the wheel (120 eighths of a degree).
constexpr int NotchPixels = 32;
constexpr int Notch = 120;

} // namespace

void TForm1::ViewChanged()
{
    Image2->setView(Zoom.zoom(), Zoom.offset());
    Image_element->setView(Zoom.zoom(), Zoom.offset());
    Image_marks->viewChanged();
    updateMapActions();
}

void TForm1::ZoomIn()
{
    if (Zoom.step(1))
        ViewChanged();
}

void TForm1::ZoomOut()
{
    if (Zoom.step(-1))
        ViewChanged();
}

void TForm1::ActualSize()
{
    if (Zoom.actualSize())
        ViewChanged();
}

void TForm1::ZoomWheel(Qt::KeyboardModifiers Shift, QPoint angle, QPoint at)
{
    // Some platforms turn Shift+wheel into a sideways turn of its own.
    const int turned = angle.y() != 0 ? angle.y() : angle.x();
    if (turned == 0)
        return;
    bool changed = false;
    if (Shift & Qt::ControlModifier)
        changed = Zoom.zoomAbout(Zoom.zoom() + (turned > 0 ? 1 : -1), at);
    else if (Shift & Qt::ShiftModifier)
        changed = Zoom.scrollBy({-turned * NotchPixels / Notch, 0});
    else
        changed = Zoom.scrollBy({-angle.x() * NotchPixels / Notch, -angle.y() * NotchPixels / Notch});
    if (changed)
        ViewChanged();
}

void TForm1::PanPress(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::MiddleButton)
        return;
    m_panning = true;
    m_panGrab = {X, Y};
}

void TForm1::PanMove(int X, int Y)
{
    // The map pixel pressed comes back under the pointer.
    if (m_panning && Zoom.scrollBy((m_panGrab - QPoint(X, Y)) * Zoom.zoom()))
        ViewChanged();
}

void TForm1::PanRelease(Qt::MouseButton Button)
{
    if (Button == Qt::MiddleButton)
        m_panning = false;
}
