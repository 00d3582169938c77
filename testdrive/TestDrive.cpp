#include "testdrive/TestDrive.h"

#include "testdrive/TileBehaviour.h"
#include "testdrive/Trigonometry.h"

#include <algorithm>

namespace {

// A car left driving runs off the map for as long as the user lets it, so
// the arithmetic is done wide and brought back into 32 bits by wrapping, never
// by overflow.
int32_t wrap32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

void StartTestCar(TestCarState &car, int32_t startColumn, int32_t startRow, int32_t startHeading) noexcept
{
    car.Speed = 0;
    car.SpeedLimit = 20;
    car.Heading = startHeading;
    car.TargetHeading = startHeading;
    car.PosX = wrap32(int64_t{startColumn} * 256);
    car.PosY = wrap32(int64_t{startRow} * 256);
}

int32_t SteerTowards(int32_t heading, int32_t target, int32_t turnStep) noexcept
{
    if (heading == target)
        return heading;
    // % keeps the dividend's sign, as the car's arithmetic wants.
    const int64_t d = (int64_t{heading} - target + 256) % 256;
    const int64_t turned = d > 127 ? int64_t{heading} + 256 + turnStep : int64_t{heading} + 256 - turnStep;
    return static_cast<int32_t>(turned % 256);
}

TrailColour SpeedColour(int32_t speed) noexcept
{
    const int64_t triple = int64_t{speed} * 3;
    const int64_t red = std::clamp<int64_t>(triple, 0, 255);
    const int64_t green = std::clamp<int64_t>(300 - triple, 0, 255);
    return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), 0};
}

TrailDot TestCarTick(const TrackMap &map, TestCarState &car, uint32_t &randomState) noexcept
{
    car.TurnPhase ^= 1;
    const int32_t turnStep = car.TurnPhase == 1 ? 2 : 3;

    car.Speed = wrap32(int64_t{car.Speed} - 2);
    if (car.Speed < car.SpeedLimit)
        car.Speed = wrap32(int64_t{car.Speed} + 3);

    car.Heading = SteerTowards(car.Heading, car.TargetHeading, turnStep);

    car.PrevX = car.PosX;
    // Integer division rounds towards zero, also when moving left or up.
    car.PosX = wrap32(car.PosX + int64_t{int_sinus(car.Heading)} * car.Speed / 64);
    car.PosY = wrap32(car.PosY + int64_t{int_cosinus(car.Heading)} * car.Speed / 64);

    const int32_t cx = static_cast<int32_t>((int64_t{car.PosX} + 112) / 256);
    const int32_t cy = static_cast<int32_t>((int64_t{car.PosY} + 112) / 256);
    collision_test(map, car, randomState, cx, cy);
    collision_test(map, car, randomState, cx, cy + 1);
    collision_test(map, car, randomState, cx + 1, cy + 1);
    collision_test(map, car, randomState, cx + 1, cy);

    const int32_t px = car.PosX / 32;
    const int32_t py = car.PosY / 32;
    return {px + 7, py + 7, px + 11, py + 11, SpeedColour(car.Speed)};
}
