/*
 * Maps link failures and caught exceptions to the program's exit statuses, and lays the status
 * table out as help text; it keeps no state.
 */
#include "app/ExitStatus.h"

#include "track/TrackProgram.h"

// A cancelled transfer shares the broken link's status: both leave the switch for the last return,
// as would a value no case names.
ExitStatus StatusOfLinkFailure(LinkFailure failure) noexcept
{
    switch (failure) {
    case LinkFailure::NoCalculator:
        return ExitNoCalculator;
    case LinkFailure::Refused:
        return ExitRefused;
    case LinkFailure::NoSuchProgram:
        return ExitNoSuchProgram;
    case LinkFailure::LinkBroken:
    case LinkFailure::Cancelled:
        break;
    }
    return ExitLinkBroken;
}

ExitStatus StatusOf(const std::exception &failure) noexcept
{
    // The pointer form of the cast yields null on another type instead of throwing, which a
    // noexcept function needs.
    if (const auto *program = dynamic_cast<const TrackProgramError *>(&failure))
        return program->kind() == TrackProgramError::Kind::Unreadable ? ExitInput : ExitNotATrack;
    const auto *command = dynamic_cast<const CommandFailure *>(&failure);
    return command ? command->status() : ExitOtherFailure;
}

QString ExitStatusHelp()
{
    QString lines;
    // Numbers are right-aligned to two places, so 3 and 12 line up.
    for (const ExitStatusMeaning &row : ExitStatusTable)
        lines += QStringLiteral("  %1  %2\n").arg(int(row.status), 2).arg(QString::fromUtf8(row.meaning));
    return lines;
}
