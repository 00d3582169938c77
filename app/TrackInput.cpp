/*
 * Enters a folder and reads a slot's track into a LimitedTrack, passing failures on as
 * CommandFailure with ExitInput; a track in another folder needs EnterFolder before ReadSlotTrack.
 */
#include "app/TrackInput.h"

#include "platform/SystemNames.h"
#include "platform/FileAccess.h"

LimitedTrack LimitTrack(const LoadedTrack &loaded)
{
    LimitedTrack limited;
    limited.map = LoadedMap(loaded);
    limited.title = loaded.title;
    limited.numbers = LimitedNumbers(loaded.numbers);
    return limited;
}

LimitedTrack ReadSlotTrack(const QString &slot)
{
    LineBuffer buffer;
    try {
        return LimitTrack(ReadTrack(slot, buffer));
    } catch (const EditorError &error) {
        throw CommandFailure(ExitInput, error);
    }
}

void EnterFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // Asked first, so a problem found here is reported in its own words and not by the general
    // message below.
    if (const QString problem = FolderProblem(folder); !problem.isEmpty())
        throw CommandFailure(ExitInput, problem);
    if (!EnterSystemFolder(folder))
        throw CommandFailure(ExitInput, QStringLiteral("cannot enter the folder %1").arg(folder));
}
