#pragma once

#include "testdrive/TestCar.h"
#include "track/TrackMap.h"

#include <cstdint>

// The run of the test car: its start values and one tick of its drive.

// A colour as red, green and blue.
struct TrailColour {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;

    bool operator==(const TrailColour &) const = default;
};

// The 4 x 4 dot a tick leaves on the map picture: the rectangle in picture
// pixels (right column and bottom row excluded) and the car's speed colour.
struct TrailDot {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    TrailColour Colour;

    bool operator==(const TrailDot &) const = default;
};

// Puts the car at the top-left corner of its start cell, standing, with the
// start heading as heading and target. TurnPhase and PrevX carry over.
void StartTestCar(TestCarState &car, int32_t startColumn, int32_t startRow, int32_t startHeading) noexcept;

// One steering step: `heading` turned by `turnStep` towards `target` the
// shorter way (increasing when the target is exactly opposite), or unchanged
// when it is already there.
int32_t SteerTowards(int32_t heading, int32_t target, int32_t turnStep) noexcept;

// Red rises and green falls with the speed: (0, 255, 0) standing, red at 255
// from speed 85 on.
TrailColour SpeedColour(int32_t speed) noexcept;

// One tick: turn, settle the speed, steer, move, apply the four cells under
// the car (top-left, bottom-left, bottom-right, top-right) and return the dot
// to draw. The map is only read.
TrailDot TestCarTick(const TrackMap &map, TestCarState &car, uint32_t &randomState) noexcept;
