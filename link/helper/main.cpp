// vellomar-link: the editor's talk with a calculator, in a program of its
// own. The editor starts it for one transfer with a socket on descriptor 3,
// sends it one request in the link's frame format (link/LinkPipe.h), reads
// its progress and its outcome there, and may send a cancel. The calculator
// libraries are loaded here only, so whatever a calculator answers can at
// worst end this program, which the editor reports as a failed transfer.
#include "link/LinkPipe.h"
#include "link/helper/LinkSession.h"
#include "link/helper/ProgramExchange.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int Socket = 3;
// Heard frames at most this often: they only keep the editor's silence
// watch quiet.
constexpr auto HeardEvery = std::chrono::milliseconds(100);

bool Send(const std::string &frame)
{
    return linkpipe::WriteAll(Socket, frame);
}

// Reads the request: the first frame, whole.
std::optional<linkpipe::Frame> ReadRequest(linkpipe::FrameStream &stream)
{
    char buffer[8192];
    for (;;) {
        if (auto frame = stream.next())
            return frame;
        if (stream.broken())
            return std::nullopt;
        const ssize_t got = ::read(Socket, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        stream.feed(buffer, std::size_t(got));
    }
}

// Whether the editor asked to stop, or is gone: looked at without waiting.
class CancelWatch {
public:
    explicit CancelWatch(linkpipe::FrameStream &stream) : m_stream(stream) {}
    bool operator()()
    {
        while (!m_cancelled) {
            pollfd socket{Socket, POLLIN, 0};
            if (::poll(&socket, 1, 0) <= 0)
                break;
            char buffer[256];
            const ssize_t got = ::read(Socket, buffer, sizeof buffer);
            if (got <= 0) {
                m_cancelled = true; // the editor is gone
                break;
            }
            m_stream.feed(buffer, std::size_t(got));
            while (auto frame = m_stream.next())
                if (frame->kind == linkpipe::Kind::Cancel)
                    m_cancelled = true;
            if (m_stream.broken())
                m_cancelled = true;
        }
        return m_cancelled;
    }

private:
    linkpipe::FrameStream &m_stream;
    bool m_cancelled = false;
};

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    linkpipe::FrameStream stream;
    const auto request = ReadRequest(stream);
    if (!request || request->kind != linkpipe::Kind::TransferRequest) {
        std::fprintf(stderr, "vellomar-link: no request on descriptor %d\n", Socket);
        return 2;
    }
    const auto transfer = linkpipe::DecodeTransferRequest(request->payload);
    if (!transfer) {
        std::fprintf(stderr, "vellomar-link: a request not in the link's format\n");
        return 2;
    }

    CancelWatch cancel(stream);
    auto lastHeard = std::chrono::steady_clock::time_point{};
    SessionIo io;
    io.progress = [](std::size_t sent, std::size_t total) { Send(linkpipe::EncodeProgress(sent, total)); };
    io.heard = [&lastHeard] {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastHeard >= HeardEvery) {
            lastHeard = now;
            Send(linkpipe::FrameWriter(linkpipe::Kind::Heard).frame());
        }
    };
    io.cancelled = [&cancel] { return cancel(); };
    try {
        bool written = true;
        RunTransfer(*transfer, io, [&written](const std::string &frame) { written = Send(frame) && written; });
        return written ? 0 : 1;
    } catch (const LinkError &error) {
        return Send(linkpipe::Encode(error.problem())) ? 0 : 1;
    }
}
