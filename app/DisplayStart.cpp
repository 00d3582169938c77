/*
 * Holds back Qt's messages while the toolkit starts and turns its abort for want of a platform
 * into one line on standard error and an exit status. The constructor installs Hold as the message
 * handler; started(), called directly or by the destructor, puts the previous handler back and
 * replays what was held. Since a Qt message handler is a plain function, the state sits in the one
 * Watch of TheWatch(), so two DisplayStartWatch objects must not overlap.
 */
#include "app/DisplayStart.h"

#include "app/ExitStatus.h"
#include "app/ProgramMessages.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// QMessageLogContext carries bare pointers, so the strings are copied to outlast the handler call.
struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

struct Watch {
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    bool active = false;
};

Watch &TheWatch()
{
    static Watch watch;
    return watch;
}

void PassOn(const HeldMessage &m, QtMessageHandler to)
{
    // An empty copy goes back to a null pointer, which is how Qt marks an absent file, function or
    // category.
    const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                     m.function.isEmpty() ? nullptr : m.function.constData(),
                                     m.category.isEmpty() ? nullptr : m.category.constData());
    if (to)
        to(m.type, context, m.text);
}

void Hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    Watch &watch = TheWatch();
    // The toolkit's abort when no platform could start: no display.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // The earliest message of the platform layer is the one quoted.
        QString said;
        for (const HeldMessage &m : watch.held)
            if (m.category.startsWith("qt.qpa") && said.isEmpty())
                said = m.text;
        const QByteArray line = (StandardErrorLine(NoDisplayLine(said)) + u'\n').toLocal8Bit();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        std::fflush(stdout);
        std::fflush(stderr);
        // The toolkit is half made: nothing of it may be torn down.
        std::_Exit(ExitNoDisplay);
    }
    watch.held.push_back({type, QByteArray(context.category), QByteArray(context.file), QByteArray(context.function),
                          context.line, text});
    // Qt ends the program once the handler returns from a fatal message, so the held ones, this
    // one last, have to go out now.
    if (type == QtFatalMsg) {
        // Any other abort keeps the toolkit's own words.
        for (const HeldMessage &m : watch.held)
            PassOn(m, watch.previous);
        watch.held.clear();
    }
}

} // namespace

QString NoDisplayLine(const QString &toolkitMessage)
{
    const QString line = QStringLiteral("no display to open the window on");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return line + QStringLiteral(": DISPLAY is not set");
    // Only the first line is used, to keep the report to a single line.
    const QString said = toolkitMessage.section(u'\n', 0, 0).trimmed();
    return said.isEmpty() ? line : line + QStringLiteral(": ") + said;
}

DisplayStartWatch::DisplayStartWatch()
{
    Watch &watch = TheWatch();
    watch.held.clear();
    watch.active = true;
    watch.previous = qInstallMessageHandler(Hold);
}

DisplayStartWatch::~DisplayStartWatch()
{
    started();
}

void DisplayStartWatch::started()
{
    Watch &watch = TheWatch();
    // Makes a second call harmless: the destructor calls this again after an explicit started().
    if (!watch.active)
        return;
    watch.active = false;
    // Restored before the replay, so a message raised meanwhile goes straight out instead of
    // growing the list being walked.
    qInstallMessageHandler(watch.previous);
    for (const HeldMessage &m : watch.held)
        PassOn(m, watch.previous);
    watch.held.clear();
}
