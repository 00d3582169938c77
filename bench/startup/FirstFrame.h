#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts programs under a private X server (Xvfb) and times each from its
// start to the first frame drawn into a top-level window of a given size, as
// the X server sees it (a Damage report), with the peak memory and the
// processor time of the process up to just after that frame. The processor
// time varies less than the wall time on a busy machine.
class FirstFrameClock {
public:
    struct Start {
        double seconds = 0;  // from the start of the process to its first frame
        double fromMainSeconds = 0; // from just before main() to the first frame
        long peakKiB = 0;    // the process's peak resident memory
        double cpuSeconds = 0; // processor time of all its threads, to its end
    };

    // Starts the X server; `mainStamp` is the library preloaded into each
    // program to stamp the moment before its main(). Throws std::runtime_error.
    explicit FirstFrameClock(std::string mainStamp);
    ~FirstFrameClock(); // stops it

    // Runs `program` (no arguments) in `folder` until its first frame in a
    // window `width` wide and at least `height` high (a client area of that
    // size with bars above or below it), then ends it. Throws on a program that
    // exits or draws nothing within 30 seconds.
    Start run(const std::string &program, const std::string &folder, int width, int height);

    FirstFrameClock(const FirstFrameClock &) = delete;
    FirstFrameClock &operator=(const FirstFrameClock &) = delete;

private:
    void startServer();
    void stop();

    std::string m_mainStamp;
    pid_t m_server = -1;
    std::string m_display;
    struct xcb_connection_t *m_connection = nullptr;
    unsigned char m_damageEvent = 0;
};
