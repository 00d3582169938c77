// What a step of the history keeps: the bytes of the heap a stroke's or a
// fill's step holds (its command and its cells, as the allocator hands them
// out), and the codes of its cells kept exactly, those outside 0..255 too.
#include "track/TileSheet.h"
#include "window/CellChanges.h"
#include "window/MapCellsCommand.h"

#include <QUndoCommand>
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// The heap handed out through new and not yet given back, in the sizes the
// allocator really gives.
std::atomic<long> LiveBytes{0};

} // namespace

void *operator new(std::size_t size)
{
    void *memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    LiveBytes += long(malloc_usable_size(memory));
    return memory;
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *memory) noexcept
{
    if (memory)
        LiveBytes -= long(malloc_usable_size(memory));
    std::free(memory);
}
void operator delete[](void *memory) noexcept { operator delete(memory); }
void operator delete(void *memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void *memory, std::size_t) noexcept { operator delete(memory); }

namespace {

// A map with its picture and the target of the steps.
struct Track {
    QImage sheet = LoadBuiltInTileSheet();
    TrackMap map;
    QImage picture = NewMapPicture();
    TrackTarget target{
        .map = map,
        .picture = picture,
        .sheet = sheet,
        .repaint = [](const QRect &) {},
        .text = [](int) { return QString(); },
        .setText = [](int, const QString &) {},
        .setNumber = [](int, int64_t) {},
        .readout = [] { return QString(); },
        .setReadout = [](const QString &) {},
    };

    // The first cell's command, made as the stack makes it: its change made.
    std::unique_ptr<MapCellsCommand> change(MapCellsCommand::Kind kind, const std::vector<MapCell> &cells, int32_t code,
                                            Continues continues = Continues::No)
    {
        CellChanges noted;
        for (const MapCell &cell : cells)
            noted.note(map, picture, cell, code);
        auto command = std::make_unique<MapCellsCommand>(target, kind, std::move(noted), continues);
        command->redo();
        return command;
    }

    // A stroke over `cells`, one cell at a time as the window records it:
    // each next cell's command merged into the step and dropped, as the
    // stack does.
    std::unique_ptr<MapCellsCommand> stroke(const std::vector<MapCell> &cells, int32_t code)
    {
        auto step = change(MapCellsCommand::Stroke, {cells.front()}, code);
        for (size_t i = 1; i < cells.size(); ++i) {
            const auto next = change(MapCellsCommand::Stroke, {cells[i]}, code, Continues::Yes);
            EXPECT_TRUE(step->mergeWith(next.get()));
        }
        return step;
    }
};

std::vector<MapCell> Row(int count)
{
    std::vector<MapCell> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back({i % TrackMap::Columns, i / TrackMap::Columns});
    return cells;
}

// The heap a step made by `make` holds once made.
template <typename Make>
long BytesOf(Make make, std::unique_ptr<QUndoCommand> &kept)
{
    const long before = LiveBytes;
    kept = make();
    return LiveBytes - before;
}

TEST(StepBytes, AStrokeAndAFillKeepFourBytesAChangedCell)
{
    // What every step pays to Qt's undo command (the object's base and its
    // private part), whatever it holds.
    std::unique_ptr<QUndoCommand> bare, stroke, fill, wholeStroke;
    const long bareBytes = BytesOf([] { return std::make_unique<QUndoCommand>(); }, bare);

    Track track;
    const long strokeBytes = BytesOf([&] { return track.stroke(Row(10), 5); }, stroke);
    Track other;
    const long fillBytes = BytesOf([&] { return other.change(MapCellsCommand::Fill, Row(TrackMap::CellCount), 7); }, fill);
    Track long_;
    const long longStrokeBytes = BytesOf([&] { return long_.stroke(Row(1000), 9); }, wholeStroke);

    RecordProperty("bare_command_bytes", int(bareBytes));
    RecordProperty("stroke_10_bytes", int(strokeBytes));
    RecordProperty("fill_2048_bytes", int(fillBytes));
    std::printf("a bare undo command: %ld bytes; a 10-cell stroke's step: %ld bytes (%ld beyond the bare command); "
                "a whole-map fill's step: %ld bytes; a 1000-cell stroke's: %ld\n",
                bareBytes, strokeBytes, strokeBytes - bareBytes, fillBytes, longStrokeBytes);

    EXPECT_LE(strokeBytes - bareBytes, 120) << "a 10-cell stroke, its command and its cells";
    EXPECT_LE(fillBytes, 9 * 1024) << "a whole-map fill";
    // A changed cell costs 4 bytes, in a stroke as in a fill (give or take
    // the allocator's rounding to 16 bytes).
    EXPECT_LE(fillBytes - strokeBytes, 4 * (TrackMap::CellCount - 10) + 16);
    EXPECT_LE(longStrokeBytes - strokeBytes, 4 * (1000 - 10) + 16);
}

TEST(StepBytes, CodesOutsideAByteComeBackExactly)
{
    // Codes a loaded track file may bring (-99..-1, above 255) before and
    // after, with a cell changed twice by one stroke and one that does not
    // change, which the step drops.
    const int32_t codes[] = {-99, -1, 0, 255, 256, 100000, 17};
    Track track;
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
