// A run without a window from the start of its process to its end, beside a
// bare Qt Core application started the same way (spawned, its output
// thrown away, waited for), in turn: --check of the sample track for one
// tick, --help, and --picture of its tiles. The figures are medians of the
// runs.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts the program in `folder` with its output to /dev/null and waits for
// it: the wall time in milliseconds, or a negative one when it failed.
double Run(const std::vector<std::string> &arguments, const std::string &folder)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder));
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    QDir::setCurrent(before);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_HeadlessBesideBareCore(benchmark::State &state)
{
    QTemporaryDir folder;
    QFile::copy(QStringLiteral(VL_EXAMPLES_DIR "/VLTRACK1.vlt"), folder.filePath("VLTRACK1.vlt"));
    const std::vector<std::vector<std::string>> runs = {
        {VL_EDITOR, "--check", "VLTRACK1", "--ticks", "1"},
        {VL_EDITOR, "--help"},
        {VL_EDITOR, "--picture", "VLTRACK1", "tiles.png"},
    };
    const std::vector<std::string> &run = runs[size_t(state.range(0))];
    std::vector<double> bare, editor;
    for (auto _ : state) {
        const double b = Run({VL_BARE_CORE}, folder.path().toStdString());
        const double e = Run(run, folder.path().toStdString());
        if (b < 0 || e < 0) {
            state.SkipWithError("a program failed");
            return;
        }
        bare.push_back(b);
        editor.push_back(e);
        state.SetIterationTime(e / 1000);
    }
    state.counters["bare_ms"] = Median(bare);
    state.counters["editor_ms"] = Median(editor);
    state.counters["ratio"] = Median(editor) / Median(bare);
}
BENCHMARK(BM_HeadlessBesideBareCore)
    ->ArgName("run") // 0 --check --ticks 1, 1 --help, 2 --picture
    ->DenseRange(0, 2)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
