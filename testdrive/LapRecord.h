#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The laps of a test drive, told from the checkpoint boxes the car enters.
// A lap runs from an entry of checkpoint 1 to its next one; it is in order
// when the car enters 2, 3 and 4 in between, once each and in that order.
// A box entered again right after the car left it (no other box between)
// counts once: the car wavered on its edge.
struct Lap {
    static constexpr int RouteLimit = 16;

    int64_t StartTick = 0; // the entry of checkpoint 1 it began with (0: the car started in box 1)
    int64_t EndTick = 0;   // the entry of checkpoint 1 that ended it
    int64_t Entries = 0;   // the boxes entered after its start, checkpoint 1 at its end included
    // The first RouteLimit of those boxes, in the order entered.
    std::array<int8_t, RouteLimit> Route{};
    std::array<bool, 3> Seen{}; // whether 2, 3 and 4 were entered
    bool Increasing = true;     // no box entered after one that comes later, nor twice

    bool inOrder() const noexcept { return Increasing && Seen[0] && Seen[1] && Seen[2]; }
    // Of 2, 3 and 4, those the lap never entered.
    std::vector<int> missed() const;
    // Whether it entered a box after one that comes later in 2, 3, 4, or one twice.
    bool outOfOrder() const noexcept { return !Increasing; }
    // The boxes of Route that were recorded.
    int routeLength() const noexcept { return Entries < RouteLimit ? int(Entries) : RouteLimit; }
};

class LapRecord {
public:
    // The laps kept whole; later ones are only counted, so a run of any
    // length keeps a bounded record.
    static constexpr std::size_t KeptLaps = 10000;

    // startsInBoxOne: the car stands in box 1 at the start, so its first lap
    // begins at once (tick 0).
    explicit LapRecord(bool startsInBoxOne);

    // The car entered box k (1..4) at this tick.
    void enter(int64_t tick, int k);

    // The first KeptLaps laps completed, in order of their end.
    const std::vector<Lap> &laps() const noexcept { return m_laps; }
    int64_t lapsCompleted() const noexcept { return m_completed; }
    int64_t lapsInOrder() const noexcept { return m_inOrder; }
    // Whether the car ever entered a box.
    bool anyEntered() const noexcept { return m_anyEntered; }
    // The boxes entered before the first lap began, the first RouteLimit of
    // them, and how many there were.
    const std::array<int8_t, Lap::RouteLimit> &beforeFirstLap() const noexcept { return m_before; }
    int64_t entriesBeforeFirstLap() const noexcept { return m_beforeCount; }
    // The lap under way, when one has begun.
    const Lap *current() const noexcept { return m_started ? &m_current : nullptr; }

private:
    std::vector<Lap> m_laps;
    Lap m_current;
    std::array<int8_t, Lap::RouteLimit> m_before{};
    int64_t m_beforeCount = 0;
    int64_t m_completed = 0;
    int64_t m_inOrder = 0;
    int m_last = 0; // the box entered last, 0 before any
    bool m_started = false;
    bool m_anyEntered = false;
};
