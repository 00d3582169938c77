// The hidden sprite listing tool: listing the sheet and loading pictures.
#include "platform/LineBuffer.h"
#include "tools/PictureLoader.h"
#include "tools/SpriteListing.h"
#include "track/TileSheet.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_ListSprites(benchmark::State &state)
{
    const QImage sheet = LoadBuiltInTileSheet();
    LineBuffer buffer;
    for (auto _ : state) {
        ListSprites(sheet, buffer);
        benchmark::DoNotOptimize(buffer.count());
    }
}
BENCHMARK(BM_ListSprites)->Unit(benchmark::kMicrosecond);

// The built-in sheet written into `dir` as a picture of the given format;
// empty when it cannot be written.
QString WrittenSheet(const QTemporaryDir &dir, const char *format, const char *name)
{
    const QString fileName = dir.filePath(QString::fromLatin1(name));
    return LoadBuiltInTileSheet().save(fileName, format, 90) ? fileName : QString();
}

// Loading a sheet-sized picture of the given format from a file.
void BM_LoadPicture(benchmark::State &state, const char *format, const char *name)
{
    QTemporaryDir dir;
    const QString fileName = WrittenSheet(dir, format, name);
    if (fileName.isEmpty()) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPicture(fileName).width());
}
BENCHMARK_CAPTURE(BM_LoadPicture, bmp, "BMP", "sheet.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadPicture, jpeg, "JPEG", "sheet.jpg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadPicture, ico, "ICO", "sheet.ico")->Unit(benchmark::kMicrosecond);

// Reading a picture's size from its header, as the dialog's preview does
// for every file the user highlights before it decodes one.
void BM_PictureSize(benchmark::State &state, const char *format, const char *name)
{
    QTemporaryDir dir;
    const QString fileName = WrittenSheet(dir, format, name);
    if (fileName.isEmpty()) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureSize(fileName));
}
BENCHMARK_CAPTURE(BM_PictureSize, bmp, "BMP", "sheet.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PictureSize, jpeg, "JPEG", "sheet.jpg")->Unit(benchmark::kMicrosecond);

} // namespace
