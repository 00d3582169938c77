#pragma once

#include <thread>

// Reads the system's font configuration and font lists on a thread of its
// own, started before the application object, so that the window's first
// text does not wait for them: the application meanwhile loads its display
// plugin and connects to the display (which, on X, reads no fonts). wait()
// (or the destructor) joins the thread; call it once the application object
// exists and before the first widget, so Qt finds fontconfig ready. (Were it
// started from two threads at once, fontconfig would keep one of the two
// configurations, safely, and the gain would be lost.)
class FontPreload {
public:
    FontPreload();
    ~FontPreload();
    void wait();

    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

private:
    std::thread m_thread;
};
