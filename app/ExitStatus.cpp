/*
 * Picks the exit status for a caught exception and writes the status list of --help from
 * ExitStatusTable.
 */
#include "app/ExitStatus.h"

ExitStatus StatusOf(const std::exception &failure) noexcept
{
    const auto *command = dynamic_cast<const CommandFailure *>(&failure);
    return command ? command->status() : ExitOtherFailure;
}

QString ExitStatusHelp()
{
    QString lines;
    // The width of 2 right-aligns the numbers, so 9 and 10 line up.
    for (const ExitStatusMeaning &row : ExitStatusTable)
        lines += QStringLiteral("  %1  %2\n").arg(int(row.status), 2).arg(QString::fromUtf8(row.meaning));
    return lines;
}
