#pragma once

#include "app/ExitStatus.h"
#include "track/TrackFile.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QString>

// The track as the runs without a window take it in: from a slot's track
// file, or from a calculator program file.

// A track as the window holds it once loaded: the map, the title, and the
// numbers limited as the fields limit them (each to its range, the heading
// wrapped).
struct LimitedTrack {
    TrackMap map;
    QString title;
    TrackNumbers numbers{};
};
LimitedTrack LimitTrack(const LoadedTrack &loaded);

// The slot's track file of the current folder, as "Load" reads it.
// CommandFailure ExitInput with the load's message.
LimitedTrack ReadSlotTrack(const QString &slot);

// Enters the folder of the runs (nothing for an empty name).
// CommandFailure ExitInput when it cannot be entered.
void EnterFolder(const QString &folder);
