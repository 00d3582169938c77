#pragma once

#include "packer/ProgramFile.h"
#include "platform/AsmScript.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <filesystem>
#include <optional>

// What an export's run of asm.bat came to, for the window and the command
// line alike: each words it once, in its own language. The export is done
// when the script succeeded and left the slot's program file new (not older
// than the listing the export wrote), whole, and holding exactly the
// track's block.

struct ExportOutcome {
    enum class Kind {
        Done,       // the new program file is in place
        NotSynced,  // the same, but it may not survive a power cut
        NoScript,   // no asm.bat in the current folder, on PATH or installed
        NotStarted, // found, but it would not start (`reason`)
        TimedOut,   // it ran past `limit` and was ended with all it started
        Crashed,    // a signal ended it
        Failed,     // it failed with `exitCode`
        DiskFull,   // it failed because the disk is full
        NoProgram,  // it succeeded, but left no new and whole program file of the track (`reason`)
    };
    Kind kind = Kind::Done;
    QString slot;
    QString script; // the asm.bat that ran (NotStarted: the one that would not)
    QString reason; // NotStarted: the system's reason; NoProgram: what is wrong, in English
    int startError = 0; // NotStarted: the system's error number
    ExportedProgramFault programFault = ExportedProgramFault::Missing; // NoProgram: what is wrong
    QString foundProgram; // NoProgram, OtherName: the program the file holds
    int exitCode = 0;
    std::chrono::milliseconds limit{};
    QByteArray messages;            // what the script wrote to standard error, as kept
    qint64 droppedMessageBytes = 0; // what it wrote beyond that

    bool succeeded() const noexcept { return kind == Kind::Done || kind == Kind::NotSynced; }
};

// The export's start as the file system keeps time: the modification time of
// the slot's listing in the current folder; nothing when it cannot be read.
std::optional<std::filesystem::file_time_type> ListingTime(const QString &slot);

// The outcome of a run that ended as `end`, for the export of `slot` in the
// current folder whose track's block is `block`, started at `notBefore`,
// under `limit`.
ExportOutcome ExportOutcomeOf(const AsmScriptEnd &end, const QString &slot, const QByteArray &block,
                              std::filesystem::file_time_type notBefore, std::chrono::milliseconds limit);
