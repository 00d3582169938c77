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

inline void Press(QWidget *control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {})
{
    QTest::mousePress(WindowOf(control), button, keys, InWindow(control, at));
}

inline void Release(QWidget *control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {})
{
    QTest::mouseRelease(WindowOf(control), button, keys, InWindow(control, at));
}

inline void Move(QWidget *control, QPoint at) { QTest::mouseMove(WindowOf(control), InWindow(control, at)); }

inline void Click(QWidget *control, QPoint at)
{
    Press(control, Qt::LeftButton, at);
    Release(control, Qt::LeftButton, at);
}

// Two clicks as quick as a user's: the second press comes within the double
// click time, so the window system makes it a double click (when `second`
// lies near enough to `first`). QTest's own clicks are always half a second
// apart; these take the next moments of its clock and leave it half a
// second on.
inline void QuickClicks(QWidget *control, Qt::MouseButton button, QPoint first, QPoint second)
{
    QWindow *window = WindowOf(control);
    const auto send = [&](QPoint at, Qt::MouseButtons held, QEvent::Type type) {
        const QPointF local = InWindow(control, at);
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, button, type, {},
                            ++QTest::lastMouseTimestamp);
    };
    send(first, button, QEvent::MouseButtonPress);
    send(first, {}, QEvent::MouseButtonRelease);
    send(second, button, QEvent::MouseButtonPress);
    send(second, {}, QEvent::MouseButtonRelease);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}

} // namespace WindowMouse
