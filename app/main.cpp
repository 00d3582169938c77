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

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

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

// The module's full path in the program's own library search path (its
// run path, with $ORIGIN worked out by the loader), or the bare name when no
// folder there holds it. A module opened by its full path is found even when
// dlopen is called through a library of another search path, as the
// sanitizers' runtime does.
std::string ModulePath(const char *file)
{
    void *self = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size;
    if (!self || dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0)
        return file;
    const std::unique_ptr<void, decltype(&std::free)> buffer(std::malloc(size.dls_size), &std::free);
    auto *info = static_cast<Dl_serinfo *>(buffer.get());
    if (!info || dlinfo(self, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(self, RTLD_DI_SERINFO, info) != 0)
        return file;
    for (unsigned i = 0; i < info->dls_cnt; ++i) {
        const char *folder = info->dls_serpath[i].dls_name;
        if (folder[0] != '/') // a relative folder would depend on the current folder
            continue;
        std::string candidate = std::string(folder) + '/' + file;
        if (access(candidate.c_str(), F_OK) == 0)
            return candidate;
    }
    return file;
}

// Loads one of the program's modules and hands the run over to its entry.
int RunModule(const char *file, const char *entry, int argc, char **argv)
{
    void *module = dlopen(ModulePath(file).c_str(), RTLD_NOW | RTLD_LOCAL);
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
        // An export needs no application object: its construction alone
        // (the locale read from a dozen files, the event loop's set-up) takes
        // a fair part of the export's own time beside its tools.
        std::optional<QCoreApplication> app;
        if (command.mode != RunMode::Export)
            app.emplace(argc, argv);
        return RunWithoutWindow(command, out, err);
    }
    return RunModule(WindowModuleName, "VellomarWindowMain", argc, argv);
}
