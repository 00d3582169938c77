#pragma once

// A map walled at its edges with arrows round a ring two cells inside the
// walls: right along the bottom, up on the right, left along the top, down on
// the left.
#include "track/TrackMap.h"

inline TrackMap RingRoad()
{
    TrackMap map;
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y) {
            const bool edge = x < 2 || y < 2 || x >= TrackMap::Columns - 2 || y >= TrackMap::Rows - 2;
            map.write(x, y, edge ? 100 : 0);
        }
    for (int y = 4; y < 28; ++y) {
        map.write(60, y, 50); // up on the right
        map.write(3, y, 54);  // down on the left
    }
    for (int x = 4; x < 60; ++x) {
        map.write(x, 3, 52);  // left along the top
        map.write(x, 28, 48); // right along the bottom
    }
    return map;
}
