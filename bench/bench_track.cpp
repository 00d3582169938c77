// Drawing the whole map picture, beside a plain copy of a picture of the same
// size, and saving and loading a full track.
#include "track/TileSheet.h"
#include "track/TrackFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QImage Sheet()
{
    QImage sheet(SheetSize, SheetSize, QImage::Format_RGB32);
    for (int y = 0; y < SheetSize; ++y)
        for (int x = 0; x < SheetSize; ++x)
            sheet.setPixel(x, y, qRgb(x * 2, y * 2, (x ^ y) & 0xff));
    return sheet;
}

// Writes every cell, with codes that step by 17 down a column and 31 along a row, wrapping at 256:
// cell (10, 3) gets 310 + 51 = 361, stored as 105.
TrackMap FullMap()
{
    TrackMap map;
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y)
            map.write(x, y, (x * 31 + y * 17) % 256);
    return map;
}

void BM_RenderMap(benchmark::State &state)
{
    // Sheet, map and picture are made before the loop, so only the drawing is timed and each pass
    // draws over the same picture.
    const QImage sheet = Sheet();
    const TrackMap map = FullMap();
    QImage picture = NewMapPicture();
    for (auto _ : state) {
        RenderMap(picture, map, sheet);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}
BENCHMARK(BM_RenderMap);

// The floor for RenderMap: every byte of the picture copied once.
void BM_CopyMapPictureMemcpy(benchmark::State &state)
{
    const QImage source = NewMapPicture();
    QImage picture = NewMapPicture();
    for (auto _ : state) {
        // The source's size bounds the copy, which is right only because both pictures come from
        // NewMapPicture(). Should bits() have to detach a shared picture, that cost falls on the
        // first pass alone.
        std::memcpy(picture.bits(), source.constBits(), size_t(source.sizeInBytes()));
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}
BENCHMARK(BM_CopyMapPictureMemcpy);

void BM_CopyMapPictureQImage(benchmark::State &state)
{
    const QImage source = NewMapPicture();
    for (auto _ : state) {
        // Each pass also allocates a new picture and frees it at the end of the pass, a cost the
        // memcpy variant above does not have.
        QImage copy = source.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.SetBytesProcessed(state.iterations() * source.sizeInBytes());
}
BENCHMARK(BM_CopyMapPictureQImage);

// Runs in a temporary current folder, where the track's files lie.
class TrackFolder {
public:
    TrackFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_folder.path()); }
    // The destructor's body runs before the members are destroyed, so the process has left the
    // temporary folder by the time QTemporaryDir removes it.
    ~TrackFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

TrackNumbers Numbers()
{
    TrackNumbers numbers;
    for (int i = 0; i < NumberCount; ++i)
        numbers[i] = i;
    return numbers;
}

void BM_SaveTrack(benchmark::State &state)
{
    // Must come before the first save, since the track name is relative to the current folder.
    TrackFolder folder;
    const TrackMap map = FullMap();
    const TrackNumbers numbers = Numbers();
    LineBuffer buffer;
    for (auto _ : state)
        SaveTrack(QStringLiteral("VLTRACK0"), buffer, map, QStringLiteral("Benchmark track"), numbers);
}
BENCHMARK(BM_SaveTrack);

void BM_LoadTrack(benchmark::State &state)
{
    TrackFolder folder;
    LineBuffer buffer;
    // One save outside the timed loop gives every pass the same track to read.
    SaveTrack(QStringLiteral("VLTRACK0"), buffer, FullMap(), QStringLiteral("Benchmark track"), Numbers());
    for (auto _ : state) {
        LoadedTrack track = ReadTrack(QStringLiteral("VLTRACK0"), buffer);
        benchmark::DoNotOptimize(track.codes.data());
    }
}
BENCHMARK(BM_LoadTrack);

// Load with its map applied: read, convert, draw and store every cell.
void BM_LoadAndApplyTrack(benchmark::State &state)
{
    TrackFolder folder;
    LineBuffer buffer;
    SaveTrack(QStringLiteral("VLTRACK0"), buffer, FullMap(), QStringLiteral("Benchmark track"), Numbers());
    const QImage sheet = Sheet();
    QImage picture = NewMapPicture();
    // Map and picture live across the passes, while the loaded track is made anew in each.
    TrackMap map;
    for (auto _ : state) {
        const LoadedTrack track = ReadTrack(QStringLiteral("VLTRACK0"), buffer);
        ApplyLoadedMap(track, map, picture, sheet);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_LoadAndApplyTrack);

} // namespace
