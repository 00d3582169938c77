// --export end to end beside its floor: the assembler, objcopy and the
// packer run alone on the same listing, one after the other as asm.bat needs
// them. The two are timed in turn, round after round, so that both meet the
// same machine; the counters give each one's median and their ratio.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const std::string Editor = VL_EDITOR;
const std::string PackerDir = VL_PACKER_DIR;

// Runs the program (found on PATH) in `folder` and waits; true on status 0.
bool Run(const std::string &folder, std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_ExportBesideItsTools(benchmark::State &state)
{
    QTemporaryDir tracks, work;
    QFile::copy(QStringLiteral(VL_EXAMPLES_DIR "/VLTRACK1.vlt"), tracks.filePath("VLTRACK1.vlt"));
    const std::string folder = QFile::encodeName(tracks.path()).toStdString();
    const std::string scratch = QFile::encodeName(work.path()).toStdString();
    // asm.bat and vellomar-pack of the build first on PATH, as an installed
    // editor finds its own.
    const std::string path = PackerDir + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!Run(folder, {Editor, "--export", "VLTRACK1"})) {
        state.SkipWithError("--export fails");
        return;
    }
    QFile::copy(tracks.filePath("VLTRACK1.asm"), work.filePath("listing.s"));
    const std::string packer = PackerDir + "/vellomar-pack";
    const auto tools = [&] {
        return Run(scratch, {"z80-unknown-coff-as", "--fatal-warnings", "-o", "listing.o", "listing.s"})
            && Run(scratch, {"z80-unknown-coff-objcopy", "-O", "binary", "listing.o", "listing.bin"})
            && Run(scratch, {packer, "pack", "VLTRACK1", "listing.bin", "VLTRACK1.8xp"});
    };
    using Clock = std::chrono::steady_clock;
    const auto millis = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> exports, floors;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool floorDone = tools();
        const auto between = Clock::now();
        const bool exportDone = Run(folder, {Editor, "--export", "VLTRACK1"});
        const auto end = Clock::now();
        if (!floorDone || !exportDone) {
            state.SkipWithError("a run failed");
            return;
        }
        floors.push_back(millis(between - start));
        exports.push_back(millis(end - between));
    }
    state.counters["floor_ms"] = Median(floors);
    state.counters["export_ms"] = Median(exports);
    state.counters["ratio"] = Median(exports) / Median(floors);
}
BENCHMARK(BM_ExportBesideItsTools)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
