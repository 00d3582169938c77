#pragma once

#include "link/LinkCable.h"
#include "link/LinkPipe.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

// One run of the link's own program, shared by every kind of transfer: the
// program started under its limits, the request written, its frames read
// with bounds and its end watched (its silence, a cancel, its death).

enum class FrameAnswer {
    More,    // a frame on the way
    Outcome, // the transfer's outcome: the run is over
    Garbled, // not what this transfer's program says
};

struct LinkRequestOptions {
    const LinkCable *cable = nullptr; // its hint and whether it is the virtual link
    std::string program;              // named in a failure that names none
    const std::atomic<bool> *cancel = nullptr;
    // How long the program may say nothing at all, and how long it may take
    // to stop once asked to.
    std::chrono::milliseconds silenceLimit = std::chrono::seconds(8);
    std::chrono::milliseconds cancelGrace = std::chrono::seconds(3);
    // Given the counts of the progress frames (bytes so far, bytes in all).
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// `onFrame` sees every frame but the heard, progress and failed ones. Returns once a
// frame was the outcome; throws LinkError otherwise.
void RunLinkRequest(const std::string &requestFrame, const LinkRequestOptions &options,
                    const std::function<FrameAnswer(const linkpipe::Frame &frame)> &onFrame);
