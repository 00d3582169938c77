// The editor: one window, until it is closed; or, with an option, one job
// without a window (see CommandLine.h). The program itself reads the command
// line and does the jobs without a window on Qt Core alone; the window and
// --picture are modules it loads for them (see ModuleEntry.h).
#include "app/BatchRuns.h"
#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/ModuleEntry.h"
#include "app/ProgramMessages.h"

#include "platform/SystemNames.h"

#include <QCoreApplication>
#include <QTextStream>

#include <dlfcn.h>

namespace {

// Whether an argument may be one of the window toolkit's own options, which
// take one dash (-platform, -style, ...); -h and -v are the program's own.
bool MayHoldToolkitOptions(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i].size() > 1 && arguments[i][0] == u'-' && arguments[i][1].isLetter() && arguments[i] != u"-h"
            && arguments[i] != u"-v")
            return true;
    return false;
}

// Loads one of the program's modules and hands the run over to its entry.
int RunModule(const char *file, const char *entry, int argc, char **argv)
{
    // dlmopen in the base namespace is dlopen, but the sanitizers do not
    // intercept it: the program's own library search path then applies.
    void *module = dlmopen(LM_ID_BASE, file, RTLD_NOW | RTLD_LOCAL);
    ModuleMain *run = module ? reinterpret_cast<ModuleMain *>(dlsym(module, entry)) : nullptr;
    if (!run) {
        const QString reason = QString::fromLocal8Bit(dlerror());
        QCoreApplication app(argc, argv); // the program's name comes from it
        QTextStream(stderr) << StandardErrorLine(QStringLiteral("the program is not installed whole (%1)")
                                                     .arg(reason))
                            << Qt::endl;
        return ExitOtherFailure;
    }
    return run(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    // Names of files and folders reach the system as they were given.
    KeepSystemNames(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION));

    const Command command = ParseCommandLine(arguments);
    if (command.mode == RunMode::Picture)
        return RunModule(PictureModuleName, "VellomarPictureMain", argc, argv);
    if (command.mode != RunMode::Window && !(command.mode == RunMode::Usage && MayHoldToolkitOptions(arguments))) {
        // No window, so no widgets and no display are needed.
        QTextStream out(stdout), err(stderr);
        QCoreApplication app(argc, argv);
        return RunWithoutWindow(command, out, err);
    }
    return RunModule(WindowModuleName, "VellomarWindowMain", argc, argv);
}
