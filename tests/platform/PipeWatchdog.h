#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Guards a test that reads a named pipe: should the reader still wait after
// a few seconds, the watchdog opens the pipe's writing end (and closes it at
// once), so a reader stuck in open() or read() wakes up with nothing, and
// records that it had to. A test that hangs thus fails instead.
class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString &pipePath, std::chrono::seconds patience = std::chrono::seconds(5))
        : m_path(QFile::encodeName(pipePath))
        , m_thread([this, patience] { watch(patience); })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Whether the reader had to be woken up.
    bool fired() const { return m_fired; }

private:
    void watch(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            if (m_wake.wait_for(lock, patience, [this] { return m_done; }))
                return;
            m_fired = true;
            // Without a reader this fails at once (ENXIO) and is tried again.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            patience = std::chrono::seconds(1);
        }
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
