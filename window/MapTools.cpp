#include "window/MapTools.h"

#include <array>

std::optional<SheetTile> PickTile(const TrackMap &map, const MapCell &cell)
{
    const std::optional<int32_t> code = map.read(cell.column, cell.row);
    if (!code || !HasTile(*code))
        return std::nullopt;
    return SheetTile::at(SheetColumnOf(*code), SheetRowOf(*code));
}

std::vector<MapCell> FillRegion(const TrackMap &map, const MapCell &cell)
{
    const std::optional<int32_t> code = map.read(cell.column, cell.row);
    if (!code)
        return {};
    // A cell joins the region when it is taken from the work list, and is
    // marked when it is put there, so each cell is looked at once.
    std::array<bool, TrackMap::CellCount> seen{};
    const auto mark = [&seen](const MapCell &c) { seen[TrackMap::CellIndex(c.column, c.row)] = true; };
    std::vector<MapCell> region;
    std::vector<MapCell> pending{cell};
    mark(cell);
    while (!pending.empty()) {
        const MapCell at = pending.back();
        pending.pop_back();
        region.push_back(at);
        const MapCell neighbours[4] = {
            {at.column + 1, at.row}, {at.column - 1, at.row}, {at.column, at.row + 1}, {at.column, at.row - 1}};
        for (const MapCell &next : neighbours)
            if (map.read(next.column, next.row) == code && !seen[TrackMap::CellIndex(next.column, next.row)]) {
                mark(next);
                pending.push_back(next);
            }
    }
    return region;
}
