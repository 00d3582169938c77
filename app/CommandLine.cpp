#include "app/CommandLine.h"

#include "app/ExitStatus.h"

#include "link/CalculatorLink.h"
#include "track/TrackValues.h"

#include <QCommandLineParser>

namespace {

const QCommandLineOption ExportOption(QStringLiteral("export"),
                                      QStringLiteral("Write the listing and the .8xp of the slot's track, "
                                                     "without a window."),
                                      QStringLiteral("SLOT"));
const QCommandLineOption CheckOption(QStringLiteral("check"),
                                     QStringLiteral("Drive the test car over the slot's track, without a window, "
                                                    "printing \"tick T: checkpoint K\" as it enters each box."),
                                     QStringLiteral("SLOT"));
const QCommandLineOption TicksOption(QStringLiteral("ticks"),
                                     QStringLiteral("Ticks of --check (default %1).").arg(DefaultCheckTicks),
                                     QStringLiteral("N"));
const QCommandLineOption ImportOption(QStringLiteral("import"),
                                      QStringLiteral("Write the track of a calculator program file as its "
                                                     "slot's track file."),
                                      QStringLiteral("FILE.8xp"));

const QCommandLineOption SendOption(QStringLiteral("send"),
                                    QStringLiteral("Send the slot's .8xp of FOLDER, or the program file "
                                                   "FILE.8xp, to the calculator on the link cable."),
                                    QStringLiteral("SLOT|FILE.8xp"));

QString CableNames()
{
    QStringList names;
    for (const std::string_view name : LinkCableNames())
        names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return names.join(QStringLiteral(", "));
}

const QCommandLineOption CableOption(
    QStringLiteral("cable"),
    QStringLiteral("The link cable of --send and of the window's \"Send\": %1 (default: usb, the USB cables "
                   "and the TI-84 Plus's own port, probed; tie is the virtual link of an emulator).")
        .arg(CableNames()),
    QStringLiteral("NAME"));

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser()
        : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral(
            "Vellomar Track Editor. Without an option the window opens: on FOLDER as the current folder,\n"
            "on a slot's track file FILE.vlt (in its folder, the slot selected, the track loaded) or on a\n"
            "calculator program FILE.8xp (its track loaded, unsaved). The options work in FOLDER, by\n"
            "default the current folder."));
        parser.addOptions({ExportOption, CheckOption, TicksOption, ImportOption, SendOption, CableOption});
        parser.addPositionalArgument(QStringLiteral("FOLDER|FILE"),
                                     QStringLiteral("The folder, or the file to open."), QStringLiteral("[FOLDER|FILE]"));
    }
};

Command OfMode(RunMode mode)
{
    Command command;
    command.mode = mode;
    return command;
}

Command Usage(QString error)
{
    Command command = OfMode(RunMode::Usage);
    command.error = std::move(error);
    return command;
}

} // namespace

Command ParseCommandLine(const QStringList &arguments)
{
    Parser p;
    QCommandLineParser &parser = p.parser;
    if (!parser.parse(arguments))
        return Usage(parser.errorText());
    if (parser.isSet(p.help) || parser.isSet(QStringLiteral("help-all")))
        return OfMode(RunMode::Help);
    if (parser.isSet(p.version))
        return OfMode(RunMode::Version);

    const bool exporting = parser.isSet(ExportOption), checking = parser.isSet(CheckOption),
               importing = parser.isSet(ImportOption), sending = parser.isSet(SendOption);
    if (int(exporting) + int(checking) + int(importing) + int(sending) > 1)
        return Usage(QStringLiteral("choose one of --export, --check, --import and --send"));
    if (parser.isSet(TicksOption) && !checking)
        return Usage(QStringLiteral("--ticks goes with --check"));
    if (parser.isSet(CableOption) && (exporting || checking || importing))
        return Usage(QStringLiteral("--cable goes with --send or the window"));
    if (parser.isSet(CableOption) && !LinkCableNamed(parser.value(CableOption).toStdString()))
        return Usage(QStringLiteral("\"%1\" is not a link cable (%2)").arg(parser.value(CableOption), CableNames()));
    for (const QCommandLineOption &option : {ExportOption, CheckOption, ImportOption, TicksOption, SendOption, CableOption})
        if (parser.values(option).size() > 1)
            return Usage(QStringLiteral("--%1 is given more than once").arg(option.names().constFirst()));
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return Usage(QStringLiteral("one folder or file at most, not \"%1\"").arg(positional.join(u' ')));

    Command command;
    command.cable = parser.value(CableOption);
    const QString rest = positional.value(0);
    if (!exporting && !checking && !importing && !sending) {
        command.path = rest;
        return command;
    }
    command.folder = rest;
    if (sending) {
        command.mode = RunMode::Send;
        const QString target = parser.value(SendOption);
        if (target.endsWith(QStringLiteral(".8xp"), Qt::CaseInsensitive)) {
            if (!rest.isEmpty())
                return Usage(QStringLiteral("--send FILE.8xp takes no folder"));
            command.file = target;
            return command;
        }
        command.slot = target;
        if (!TrackSlots().contains(command.slot))
            return Usage(QStringLiteral("\"%1\" is neither a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ) "
                                        "nor a program file (FILE.8xp)")
                             .arg(command.slot));
        return command;
    }
    if (importing) {
        command.mode = RunMode::Import;
        command.file = parser.value(ImportOption);
        return command;
    }
    command.mode = exporting ? RunMode::Export : RunMode::Check;
    command.slot = parser.value(exporting ? ExportOption : CheckOption);
    if (!TrackSlots().contains(command.slot))
        return Usage(QStringLiteral("\"%1\" is not a slot (VLTRACK0 to VLTRACK9, VLTRACKA to VLTRACKZ)")
                         .arg(command.slot));
    if (checking && parser.isSet(TicksOption)) {
        bool ok = false;
        command.ticks = parser.value(TicksOption).toLongLong(&ok);
        if (!ok || command.ticks < 0)
            return Usage(QStringLiteral("--ticks wants a number of ticks from 0 up, not \"%1\"")
                             .arg(parser.value(TicksOption)));
    }
    return command;
}

QString CommandLineHelp()
{
    Parser p;
    return p.parser.helpText() + QStringLiteral("\nExit statuses of --export, --check, --import and --send:\n") +
           ExitStatusHelp();
}
