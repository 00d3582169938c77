#pragma once

#include "platform/EditorError.h"

#include <QString>

#include <exception>
#include <functional>

// The application-wide error box: the program's title as caption, a stop
// icon, one OK button, and the message with a full stop added when its last
// character sorts after ".". Every handler of the window runs through
// RunGuarded, which ends the handler at the error, shows the box and lets the
// window go on with what the handler had already changed.

// The title of a program file: its name without folder and without
// everything from its first "." on, every character after the first in lower
// case ("/opt/VELLOMAR.EXE" gives "Vellomar").
QString ApplicationTitle(const QString &programPath);

// The box's text for a message.
QString ErrorBoxText(const QString &message);

// Shows a box; tests replace it with a recorder.
using ErrorBoxPresenter = std::function<void(const QString &caption, const QString &text)>;
// Installs a presenter and returns the one before; an empty one restores the
// real message box.
ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// The box for this message, captioned with the running program's title.
void ShowErrorBox(const QString &message);

template <class Handler>
void RunGuarded(Handler &&handler)
{
    try {
        handler();
    } catch (const EditorError &error) {
        ShowErrorBox(error.message());
    } catch (const std::exception &error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
}
