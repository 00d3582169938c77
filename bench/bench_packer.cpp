// The packer's check of a full exported listing (every cell a code, 181
// lines), as asm.bat runs it before assembling.
#include "packer/ListingCheck.h"
#include "platform/LineBuffer.h"
#include "track/Export.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::string FullListing()
{
    TrackMap map;
    // 31 is odd, so the 64 codes of a row all differ; the modulo keeps them in a byte: x = 9, y =
    // 0 gives 279 % 256 = 23.
    for (int x = 0; x < TrackMap::Columns; ++x)
        for (int y = 0; y < TrackMap::Rows; ++y)
            map.write(x, y, (x * 31 + y * 17) % 256);
    TrackNumbers numbers{};
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    // The export gets a bare name, so a relative path resolves inside the temporary folder.
    QDir::setCurrent(dir.path());
    LineBuffer buffer;
    int32_t recordCount = 0;
    WriteExportListing(QStringLiteral("VLTRACK0"), buffer, map, QStringLiteral("Benchmark \"track\""), numbers, recordCount);
    // Must come before `dir` is destroyed, which deletes the folder.
    QDir::setCurrent(old);
    return buffer.toFileBytes().toStdString();
}

void BM_CheckListing(benchmark::State &state)
{
    // Built once outside the loop, so only the check is timed.
    const std::string listing = FullListing();
    for (auto _ : state) {
        const auto problems = CheckListing(listing);
        benchmark::DoNotOptimize(problems.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(listing.size()));
}
BENCHMARK(BM_CheckListing);

} // namespace
