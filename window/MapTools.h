#pragma once

#include "track/TrackMap.h"
#include "window/Painting.h"
#include "window/SheetTile.h"

#include <optional>
#include <vector>

// The map's two tools beside painting, read-only on the map: the tile picker
// and the region a fill covers.

// The sheet tile whose code `cell` holds, or nothing for a cell off the map
// or a code that names no sheet tile (outside 0..255, which only a loaded
// file can bring).
std::optional<SheetTile> PickTile(const TrackMap &map, const MapCell &cell);

// The cells of the 4-connected region of equal codes that holds `cell`,
// `cell` first; empty for a cell off the map.
std::vector<MapCell> FillRegion(const TrackMap &map, const MapCell &cell);
