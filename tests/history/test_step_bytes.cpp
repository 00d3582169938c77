// What a step of the history keeps: the bytes of the heap a stroke's, a
// fill's or a load's step holds (the step, its cells, its texts and its
// place in the history, as the allocator hands them out), and the codes of
// its cells kept exactly, those outside 0..255 too.
#include "BareTrack.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

namespace {

// The heap handed out and not yet given back, in the sizes the allocator
// really gives.
std::atomic<long> LiveBytes{0};

long Usable(void *memory)
{
    return memory ? long(malloc_usable_size(memory)) : 0;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps malloc to itself: only what new hands out is counted
// (not the texts of Qt's strings, which come from malloc).
void *operator new(std::size_t size)
{
    void *memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    LiveBytes += Usable(memory);
    return memory;
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *memory) noexcept
{
    LiveBytes -= Usable(memory);
    std::free(memory);
}
void operator delete[](void *memory) noexcept { operator delete(memory); }
void operator delete(void *memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void *memory, std::size_t) noexcept { operator delete(memory); }
#else
// Every allocation of the program, Qt's strings and new's alike, counted
// as the C library's allocator hands it out.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *memory, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *memory);

void *malloc(size_t size)
{
    void *memory = __libc_malloc(size);
    LiveBytes += Usable(memory);
    return memory;
}
void *calloc(size_t count, size_t size)
{
    void *memory = __libc_calloc(count, size);
    LiveBytes += Usable(memory);
    return memory;
}
void *realloc(void *memory, size_t size)
{
    const long before = Usable(memory);
    void *moved = __libc_realloc(memory, size);
    if (moved || size == 0)
        LiveBytes += Usable(moved) - before;
    return moved;
}
void *memalign(size_t alignment, size_t size)
{
    void *memory = __libc_memalign(alignment, size);
    LiveBytes += Usable(memory);
    return memory;
}
void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void **memory, size_t alignment, size_t size)
{
    *memory = memalign(alignment, size);
    return *memory ? 0 : ENOMEM;
}
void free(void *memory)
{
    LiveBytes -= Usable(memory);
    __libc_free(memory);
}
}
#endif

namespace {

// Ten-cell strokes one after another, each a step of its own that changes
// its cells (the tile alternates from one pass over the map to the next).
void Strokes(BareTrack &track, int strokes)
{
    for (int i = 0; i < strokes; ++i)
        track.stroke(Cells(10, i / 32 % 6 * 10, i % 32), 1 + i / 192 % 2);
}

TEST(StepBytes, AStrokeStepWithItsPlaceInTheHistoryKeepsAtMost120Bytes)
{
    // A few strokes, a full history, and three times as many as it keeps
    // (the oldest given back as they go).
    for (const int strokes : {100, TrackHistory::StepLimit, 3 * TrackHistory::StepLimit}) {
        SCOPED_TRACE(strokes);
        BareTrack track;
        const long before = LiveBytes;
        Strokes(track, strokes);
        const long bytes = LiveBytes - before;
        const int steps = track.stack().count();
        ASSERT_EQ(steps, std::min(strokes, TrackHistory::StepLimit));
        std::printf("%d ten-cell strokes: %d steps, %ld bytes, %.1f a step\n", strokes, steps, bytes,
                    double(bytes) / steps);
        RecordProperty("stroke_10_bytes_" + std::to_string(strokes), int(bytes / steps));
        EXPECT_LE(bytes, 120L * steps) << "a 10-cell stroke, its step, its cells and its place in the history";
    }
}

TEST(StepBytes, AStrokeAndAFillKeepFourBytesAChangedCell)
{
    // Each the first step of a history: its place there included.
    const auto bytesOf = [](const std::function<void(BareTrack &)> &change) {
        BareTrack track;
        const long before = LiveBytes;
        change(track);
        EXPECT_EQ(track.stack().count(), 1);
        return LiveBytes - before;
    };
    const long strokeBytes = bytesOf([](BareTrack &t) { t.stroke(Cells(10), 5); });
    const long fillBytes = bytesOf([](BareTrack &t) { t.fill(Cells(TrackMap::CellCount), 7); });
    const long longStrokeBytes = bytesOf([](BareTrack &t) { t.stroke(Cells(1000), 9); });
    const long wholeStrokeBytes = bytesOf([](BareTrack &t) { t.stroke(Cells(TrackMap::CellCount), 9); });

    RecordProperty("fill_2048_bytes", int(fillBytes));
    std::printf("first step of a history: a 10-cell stroke %ld bytes; a whole-map fill %ld; a 1000-cell stroke "
                "%ld; a whole-map stroke %ld\n",
                strokeBytes, fillBytes, longStrokeBytes, wholeStrokeBytes);

    EXPECT_LE(fillBytes, 9 * 1024) << "a whole-map fill";
    // A changed cell costs 4 bytes, in a stroke as in a fill (give or take
    // the allocator's rounding to 16 bytes).
    EXPECT_LE(fillBytes - strokeBytes, 4 * (TrackMap::CellCount - 10) + 16);
    EXPECT_LE(longStrokeBytes - strokeBytes, 4 * (1000 - 10) + 16);
    EXPECT_LE(wholeStrokeBytes - fillBytes, 16) << "a stroke grown cell by cell keeps no spare room";
}

TEST(StepBytes, ALoadStepKeepsItsChangedCellsAndItsFieldsNotTheTrack)
{
    // A load over a map whose every cell is drawn, changing `changed` of
    // them: its step alone, as the heap it gives back when dropped.
    const auto bytesOf = [](int changed) {
        BareTrack track;
        track.drawAll();
        LoadedTrack loaded;
        loaded.label = QStringLiteral("VLTRACK3");
        for (int i = 0; i < TrackMap::CellCount; ++i)
            loaded.codes[size_t(i)] = i < changed ? 18 : 17;
        loaded.title = QStringLiteral("A loaded ring");
        for (int i = 0; i < NumberCount; ++i)
            loaded.numbers[size_t(i)] = 10 + i;
        track.history.applyTrack(loaded, loaded.label);
        EXPECT_EQ(track.stack().count(), 1);
        EXPECT_EQ(track.texts[TitleText], "A loaded ring");
        const long withStep = LiveBytes;
        track.history.stack()->clear();
        return withStep - LiveBytes;
    };
    const long none = bytesOf(0), some = bytesOf(100), all = bytesOf(TrackMap::CellCount);
    RecordProperty("load_0_bytes", int(none));
    RecordProperty("load_2048_bytes", int(all));
    std::printf("a load's step: changing no cell %ld bytes, 100 cells %ld, every cell %ld\n", none, some, all);

    EXPECT_LE(none, 1024) << "the fields before and after, and no track";
    EXPECT_LE(some - none, 4 * 100 + 16);
    EXPECT_GE(some - none, 4 * 100 - 16);
    EXPECT_LE(all - none, 4 * TrackMap::CellCount + 16);
    EXPECT_GE(all - none, 4 * TrackMap::CellCount - 16);
}

TEST(StepBytes, CodesOutsideAByteComeBackExactly)
{
    // Codes a loaded track file may bring (-99..-1, above 255) before and
    // after, with a cell changed twice by one stroke and one that does not
    // change, which the step drops.
    const int32_t codes[] = {-99, -1, 0, 255, 256, 100000, 17};
    BareTrack track;
    for (int i = 0; i < 7; ++i) {
        track.map.write(i, 3, codes[i]);
        PaintCell(track.picture, i, 3, codes[i], track.sheet);
    }
    const TrackMap before = track.map;
    const QImage pictureBefore = track.picture;

    CellChanges first, second;
    for (int i = 0; i < 7; ++i)
        first.note(track.map, track.picture, {i, 3}, codes[6 - i]);
    first.apply(true, true, track.map, track.picture, track.sheet);
    first.dropUnchanged();
    EXPECT_EQ(first.size(), 6u) << "the middle cell keeps its 255";
    second.note(track.map, track.picture, {0, 3}, -7);
    second.note(track.map, track.picture, {6, 3}, 300);
    second.apply(true, true, track.map, track.picture, track.sheet);
    first.absorb(second);
    const TrackMap after = track.map;
    EXPECT_EQ(after.read(0, 3), -7);
    EXPECT_EQ(after.read(1, 3), 100000);
    EXPECT_EQ(after.read(6, 3), 300);

    for (int round = 0; round < 2; ++round) {
        first.apply(false, true, track.map, track.picture, track.sheet);
        EXPECT_EQ(track.map, before);
        EXPECT_TRUE(track.picture == pictureBefore);
        first.apply(true, true, track.map, track.picture, track.sheet);
        EXPECT_EQ(track.map, after);
    }
    // A copy keeps its own wide codes.
    CellChanges copy = first;
    first = CellChanges();
    copy.apply(false, true, track.map, track.picture, track.sheet);
    EXPECT_EQ(track.map, before);
}

} // namespace
