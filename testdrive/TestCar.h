#pragma once

#include <cstdint>

// The computer-driven test car. One record lives for the whole run of the
// program (the window holds it as `TestCar`); every field starts at zero.
struct TestCarState {
    int32_t Speed = 0;
    int32_t SpeedLimit = 0;
    int32_t Heading = 0;       // heading units, 256 to a turn
    int32_t TargetHeading = 0;
    int32_t PosX = 0;          // 1/256 of a cell, 32 per map pixel
    int32_t PosY = 0;
    int32_t PrevX = 0;         // PosX before the current tick's move
    uint8_t TurnPhase = 0;     // 0 or 1, flipped by every tick

    bool operator==(const TestCarState &) const = default;
};
