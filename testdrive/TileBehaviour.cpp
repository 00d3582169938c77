#include "testdrive/TileBehaviour.h"

#include "testdrive/RandomGenerator.h"

namespace {

// The arrow's heading minus 4, for codes 48..55: right, up-right, up,
// up-left, left, down-left, down, down-right.
constexpr int32_t SteeringBase[8] = {60, 92, 124, 156, 188, 220, 252, 28};

struct SpeedLimitRule {
    int32_t base;
    int32_t spread;
};

// Codes 56..60, the tiles showing the digits 1 to 5.
constexpr SpeedLimitRule SpeedLimitRules[5] = {{8, 2}, {24, 6}, {40, 10}, {56, 14}, {72, 18}};

void steer(TestCarState &car, uint32_t &randomState, int32_t steeringCode)
{
    // Only the down arrow's sum can pass 255.
    car.TargetHeading = (SteeringBase[steeringCode - 48] + NextRandom(randomState, 9)) % 256;
}

void slowDown(TestCarState &car)
{
    if (car.Speed > 12)
        car.Speed -= 5;
}

} // namespace

void collision_test(const TrackMap &map, TestCarState &car, uint32_t &randomState, int32_t column,
                    int32_t row) noexcept
{
    const std::optional<int32_t> cell = map.read(column, row);
    if (!cell)
        return;
    const int32_t code = *cell;

    if (code >= 48 && code <= 55) {
        steer(car, randomState, code);
    } else if (code >= 56 && code <= 60) {
        const SpeedLimitRule rule = SpeedLimitRules[code - 56];
        car.SpeedLimit = rule.base + NextRandom(randomState, rule.spread);
    } else if (code >= 64 && code <= 87) {
        slowDown(car);
    } else if (code >= 88 && code <= 95) {
        steer(car, randomState, code - 40);
        slowDown(car);
    } else if (code >= 96 && code <= 255) {
        car.Speed = 0;
        car.PosX = car.PrevX;
    }
}
