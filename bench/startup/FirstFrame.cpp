/*
 * Times a program's start from outside, taking the X server's word for when a window is drawn
 * into. Construction starts a private Xvfb, learns its display number through a pipe and asks to
 * be told of new windows on the root. A run spawns the program on that display, attaches a Damage
 * object to a new window of fitting size and stops the clock at the first damage event. Runs share
 * the one connection and its event queue, so they must follow one another, not overlap.
 */
#include "FirstFrame.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program is looked up in this process's PATH, not in the one in `env`. An empty `folder`
// keeps the current one. The caller owns the returned pid and has to reap it.
pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &folder)
{
    // Both arrays only borrow the strings' characters and must end in a null pointer.
    std::vector<char *> args, vars;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &v : env)
        vars.push_back(const_cast<char *>(v.c_str()));
    vars.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno.
    if (failed)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    return pid;
}

// This process's environment with the given variables replaced.
std::vector<std::string> Environment(const std::vector<std::string> &replaced)
{
    std::vector<std::string> env;
    for (char **v = environ; *v; ++v) {
        const std::string var(*v);
        bool keep = true;
        // Compares names up to and including the '=', so "DISPLAY=:5" drops "DISPLAY=:0" (8
        // characters equal) but keeps "DISPLAYS=1". Every replacement must contain an '='.
        for (const std::string &r : replaced)
            keep = keep && var.compare(0, r.find('=') + 1, r, 0, r.find('=') + 1) != 0;
        if (keep)
            env.push_back(var);
    }
    env.insert(env.end(), replaced.begin(), replaced.end());
    return env;
}

} // namespace

FirstFrameClock::FirstFrameClock(std::string mainStamp)
    : m_mainStamp(std::move(mainStamp))
{
    // A constructor that throws gets no destructor call, so a half-made start has to be undone
    // here.
    try {
        startServer();
    } catch (...) {
        stop(); // what did start
        throw;
    }
}

void FirstFrameClock::startServer()
{
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe");
    // With -displayfd the server picks a free display itself and writes its number and a newline
    // to the pipe when ready.
    m_server = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                      "tcp"},
                     Environment({}), "");
    // While our copy of the write end stayed open, a server that died early would leave the read
    // below waiting forever.
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    m_display = ":" + number;

    m_connection = xcb_connect(m_display.c_str(), nullptr);
    // xcb_connect returns an object even on failure, so the error is asked for separately and
    // stop() still disconnects it.
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot connect to " + m_display);
    // This reply belongs to the connection's cache and must not be freed.
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present)
        throw std::runtime_error("the X server has no Damage extension");
    // The server assigns extension event numbers at run time, so run() adds this base to
    // XCB_DAMAGE_NOTIFY.
    m_damageEvent = damage->first_event;
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));

    // Every window made on the screen is reported to us.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

FirstFrameClock::~FirstFrameClock()
{
    stop();
}

void FirstFrameClock::stop()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
    // The test matters: kill with pid -1 would signal every process we may signal.
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
    m_server = -1;
}

FirstFrameClock::Start FirstFrameClock::run(const std::string &program, const std::string &folder, int width,
                                            int height)
{
    int stamp[2];
    if (pipe(stamp) != 0)
        throw std::runtime_error("pipe");
    // The child inherits only the write end.
    fcntl(stamp[0], F_SETFD, FD_CLOEXEC);
    // Taken before the spawn, so creating the process counts too.
    const auto began = Clock::now();
    const pid_t child = Spawn({program},
                              Environment({"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "LD_PRELOAD=" + m_mainStamp,
                                           "VL_MAIN_STAMP_FD=" + std::to_string(stamp[1])}),
                              folder);
    close(stamp[1]);

    Start start;
    bool drawn = false;
    const int fd = xcb_get_file_descriptor(m_connection);
    while (!drawn) {
        if (Clock::now() - began > std::chrono::seconds(30) || waitpid(child, nullptr, WNOHANG) == child) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            close(stamp[0]);
            throw std::runtime_error(program + " drew no frame");
        }
        pollfd p{fd, POLLIN, 0};
        // Wakes after 100 ms even without events, so the time limit and the child's exit are
        // checked again.
        poll(&p, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
            // The top bit only marks events sent by another client.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                // For 809 by 664, a window of 809 by 690 matches and one of 810 by 664 does not.
                if (created->width == width && created->height >= height) {
                    xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    // Polling for events does not send buffered requests.
                    xcb_flush(m_connection);
                }
            } else if (type == m_damageEvent + XCB_DAMAGE_NOTIFY && !drawn) {
                const auto frame = Clock::now();
                start.seconds = std::chrono::duration<double>(frame - began).count();
                // The stamp was written long before the frame (CLOCK_MONOTONIC
                // is the steady clock here).
                int64_t mainNs = 0;
                // A frame at 105.40 s with a stamp of 105250000000 ns gives 0.15 s. Without a full
                // 8-byte stamp the field stays 0.
                if (read(stamp[0], &mainNs, sizeof mainNs) == sizeof mainNs)
                    start.fromMainSeconds =
                        std::chrono::duration<double>(frame.time_since_epoch()).count() - mainNs / 1e9;
                // The inner loop still empties the queue, but later damage no longer changes the
                // result.
                drawn = true;
            }
        }
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("lost the X server");
    }

    close(stamp[0]);
    // What the program does right after its first frame counts to its peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGTERM);
    rusage usage{};
    int status = 0;
    // wait4 reaps the child and reports the usage of that child, not of all children so far.
    wait4(child, &status, 0, &usage);
    start.peakKiB = usage.ru_maxrss;
    start.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
                       + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return start;
}
