#pragma once

#include <QString>

// The start of the window toolkit, watched for a missing display. While it
// starts, its messages are held back; when it finds no display to open the
// window on (the toolkit would abort), the program says so in one line on
// standard error ("vellomar: no display to open the window on: DISPLAY is
// not set") and ends with ExitNoDisplay. Once it has started, the messages
// held back are passed on as they came.
class DisplayStartWatch {
public:
    DisplayStartWatch();
    ~DisplayStartWatch();
    DisplayStartWatch(const DisplayStartWatch &) = delete;
    DisplayStartWatch &operator=(const DisplayStartWatch &) = delete;

    // The toolkit has started: the held messages go on, the watch ends.
    void started();
};

// The line for a start that found no display, from what the toolkit said
// while it looked for one.
QString NoDisplayLine(const QString &toolkitMessage);
