/*
 * Sorts a stream of box entries into laps. Entries before the first lap go to a list of their own,
 * later ones to the lap under way, and box 1 both closes that lap and opens the next at the same
 * tick. Entries must come in tick order.
 */
#include "testdrive/LapRecord.h"

std::vector<int> Lap::missed() const
{
    std::vector<int> boxes;
    for (int k = 2; k <= 4; ++k)
        if (!Seen[k - 2])
            boxes.push_back(k);
    return boxes;
}

LapRecord::LapRecord(bool startsInBoxOne)
    : m_last(startsInBoxOne ? 1 : 0), m_started(startsInBoxOne)
{
}

void LapRecord::enter(int64_t tick, int k)
{
    m_anyEntered = true;
    // This also keeps a car wavering on the edge of box 1 from completing empty laps.
    if (k == m_last)
        return;
    m_last = k;
    if (!m_started) {
        if (k == 1) {
            m_started = true;
            m_current.StartTick = tick;
        } else {
            if (m_beforeCount < Lap::RouteLimit)
                m_before[m_beforeCount] = int8_t(k);
            // The count runs on when the array is full, so it can exceed RouteLimit.
            ++m_beforeCount;
        }
        return;
    }
    Lap &lap = m_current;
    if (lap.Entries < Lap::RouteLimit)
        lap.Route[lap.Entries] = int8_t(k);
    ++lap.Entries;
    if (k == 1) {
        lap.EndTick = tick;
        ++m_completed;
        m_inOrder += lap.inOrder();
        if (m_laps.size() < KeptLaps)
            m_laps.push_back(lap);
        m_current = Lap{};
        m_current.StartTick = tick;
        return;
    }
    // Entered twice in one lap, or after a box that comes later.
    bool increasing = !lap.Seen[k - 2];
    // For the route 2, 4, 3, box 4 is already seen when 3 arrives, so the lap stops being
    // increasing and stays so.
    for (int later = k + 1; later <= 4; ++later)
        increasing = increasing && !lap.Seen[later - 2];
    lap.Increasing = lap.Increasing && increasing;
    lap.Seen[k - 2] = true;
}
