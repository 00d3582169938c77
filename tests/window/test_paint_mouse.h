#pragma once

// Mouse events that enter at the window, as the platform's do: the window
// delivers them to the control under the pointer, or to the control that
// holds the mouse while a button is down. Positions are in the given
// control's pixels.

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace WindowMouse {

inline QWindow *WindowOf(QWidget *control) { return control->window()->windowHandle(); }
inline QPoint InWindow(QWidget *control, QPoint at) { return control->mapTo(control->window(), at); }

inline void Press(QWidget *control, Qt::MouseButton button, QPoint at)
{
    QTest::mousePress(WindowOf(control), button, {}, InWindow(control, at));
}

inline void Release(QWidget *control, Qt::MouseButton button, QPoint at)
{
    QTest::mouseRelease(WindowOf(control), button, {}, InWindow(control, at));
}

inline void Move(QWidget *control, QPoint at) { QTest::mouseMove(WindowOf(control), InWindow(control, at)); }

inline void Click(QWidget *control, QPoint at)
{
    Press(control, Qt::LeftButton, at);
    Release(control, Qt::LeftButton, at);
}

} // namespace WindowMouse
