#pragma once

// The editor's window shown offscreen, with mouse events sent straight to a
// control as a user's would arrive.
#include "window/mm.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

struct ShownWindow {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();

    ShownWindow()
    {
        form->show();
        QApplication::processEvents();
    }

    void send(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = {})
    {
        QMouseEvent event(type, at, to->mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(to, &event);
    }
};
