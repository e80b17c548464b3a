// How long a run of the program takes from its start to its end, side by side with a C++
// program that does nothing (bench/start/minimal_main.cpp, built with the same flags): the
// dialogue quitting at its first question (no answer on standard input), and the batch
// command `design --format json`. Each run is a new process (posix_spawn, output to
// /dev/null), timed in wall-clock time, since what is measured is mostly the loader's work.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

void run_once(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    waitpid(pid, &status, 0);
}

void start(benchmark::State &state, const std::vector<std::string> &args) {
    for (auto _ : state) run_once(args);
}

const std::string program = RINGFOCUS_PROGRAM;

BENCHMARK_CAPTURE(start, minimal_main, {RINGFOCUS_MINIMAL_MAIN})->UseRealTime();
BENCHMARK_CAPTURE(start, dialogue_quits, {program})->UseRealTime();
BENCHMARK_CAPTURE(start, design_json,
                  {program, "design", "--focal-length", "12", "--diameter", "36", "--sub-diameter",
                   "4", "--fd", "0.4", "--format", "json"})
    ->UseRealTime();

} // namespace
