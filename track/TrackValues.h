#pragma once

#include "platform/NumberFieldRules.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The track's numbers and their ranges; the rules by which a field's value
// is read and set are the number field's (platform/NumberFieldRules.h). The
// numbers travel in the order of the
// track file and the export: car x 1..8, car y 1..8, the start heading, then
// for checkpoints 1..4 xmin, xmax, ymin, ymax.

inline constexpr FieldRange PositionRange{0, 64, 1, 0};
inline constexpr FieldRange HeadingRange{-1, 256, 16, 0};

inline constexpr int NumberCount = 33;
using TrackNumbers = std::array<int32_t, NumberCount>;

// Index of a number in TrackNumbers. car and checkpoint count from 1.
constexpr int CarXIndex(int car) { return car - 1; }
constexpr int CarYIndex(int car) { return 8 + car - 1; }
inline constexpr int HeadingIndex = 16;
constexpr int CheckpointXMinIndex(int k) { return 17 + 4 * (k - 1); }
constexpr int CheckpointXMaxIndex(int k) { return 17 + 4 * (k - 1) + 1; }
constexpr int CheckpointYMinIndex(int k) { return 17 + 4 * (k - 1) + 2; }
constexpr int CheckpointYMaxIndex(int k) { return 17 + 4 * (k - 1) + 3; }

// What the number at an index of TrackNumbers is, for messages: "car 3's
// x", "the start heading", "checkpoint 2's ymin".
QString NumberName(int index);

// The range of the number at an index of TrackNumbers.
constexpr FieldRange NumberRange(int index) { return index == HeadingIndex ? HeadingRange : PositionRange; }

// The heading wrap, which the heading field applies on every change: above
// 250 is 0, below 0 is 240, anything else stays.
int32_t WrapHeading(int32_t heading) noexcept;

// The numbers as the window's fields hold them once set: each limited to its
// range, then the heading wrapped.
TrackNumbers LimitedNumbers(const TrackNumbers &numbers) noexcept;

inline const QString InitialTrackName = QStringLiteral("Edit_name");
inline constexpr int TrackNameTypingLimit = 21;

// The 36 slots "VLTRACK0" .. "VLTRACK9", "VLTRACKA" .. "VLTRACKZ".
QStringList TrackSlots();
