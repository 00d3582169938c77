/*
 * Turns the end of an asm.bat run into one verdict on the export. ExportOutcomeOf first copies
 * what every verdict carries, then lets the way the script ended decide, then its exit code, and
 * looks at the slot's program file only when both speak for success. ListingTime gives a file time
 * that can serve as its `notBefore`, so that listing and program are compared by the file system's
 * clock.
 */
#include "track/ExportOutcome.h"

#include "packer/ProgramFile.h"
#include "track/Export.h"

#include <QFile>

#include <span>
#include <system_error>

std::optional<std::filesystem::file_time_type> ListingTime(const QString &slot)
{
    // With an error_code passed, a listing that is missing or cannot be queried is reported here
    // instead of by an exception.
    std::error_code error;
    const auto time = std::filesystem::last_write_time(QFile::encodeName(ListingFileName(slot)).toStdString(), error);
    if (error)
        return std::nullopt;
    return time;
}

ExportOutcome ExportOutcomeOf(const AsmScriptEnd &end, const QString &slot, const QByteArray &block,
                              std::filesystem::file_time_type notBefore, std::chrono::milliseconds limit)
{
    using Kind = ExportOutcome::Kind;
    ExportOutcome outcome;
    outcome.slot = slot;
    outcome.script = end.script;
    outcome.exitCode = end.exitCode;
    outcome.limit = limit;
    outcome.messages = end.standardError;
    outcome.droppedMessageBytes = end.droppedErrorBytes;
    switch (end.kind) {
    case AsmScriptEnd::Kind::NotFound:
        outcome.kind = Kind::NoScript;
        return outcome;
    case AsmScriptEnd::Kind::NotStarted:
        outcome.kind = Kind::NotStarted;
        outcome.reason = end.error;
        outcome.startError = end.startError;
        return outcome;
    case AsmScriptEnd::Kind::TimedOut:
        outcome.kind = Kind::TimedOut;
        return outcome;
    case AsmScriptEnd::Kind::Crashed:
        outcome.kind = Kind::Crashed;
        return outcome;
    case AsmScriptEnd::Kind::Finished:
        break;
    }
    // The exit code counts only for a finished script. A full disk is picked out first, because
    // the next test would take it as a plain failure.
    if (end.exitCode == AsmBatDiskFull) {
        outcome.kind = Kind::DiskFull;
        return outcome;
    }
    // AsmBatNotSynced passes on as well: its program file has to stand the same check as that of a
    // complete success.
    if (end.exitCode != AsmBatDone && end.exitCode != AsmBatNotSynced) {
        outcome.kind = Kind::Failed;
        return outcome;
    }
    // The span borrows the bytes of `block` without copying them. A returned refusal overrides the
    // script's success code.
    if (auto refusal = RefusalOfExportedProgram(
            QFile::encodeName(ProgramFileName(slot)).toStdString(), slot.toStdString(),
            std::span(reinterpret_cast<const uint8_t *>(block.constData()), std::size_t(block.size())), notBefore)) {
        outcome.kind = Kind::NoProgram;
        outcome.programFault = refusal->fault;
        outcome.reason = QString::fromLocal8Bit(refusal->message);
        outcome.foundProgram = QString::fromLatin1(refusal->found);
        return outcome;
    }
    outcome.kind = end.exitCode == AsmBatNotSynced ? Kind::NotSynced : Kind::Done;
    return outcome;
}
