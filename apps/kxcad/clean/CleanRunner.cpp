/*
 * Runs a batch of drawings through child processes of this same executable and gathers one result
 * per item. The main loop fills free slots with workers, waits for whichever child ends first,
 * then reads the two files that child left in a shared temporary folder: its JSON result and its
 * standard error. The `running` map ties a process id back to the item's index, so results land in
 * item order though workers finish in any order. An item that cannot be started gets a failure
 * result at once and takes no slot.
 */
#include "CleanRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "rx/KxRxTempFolder.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// What must be remembered about a live worker until it is reaped; the process id is the key of the
// map that holds it.
struct Running {
    size_t index;
    Clock::time_point started;
    std::string resultFile, errorFile;
};

// The link names the executable now running, so workers run the same program as the batch.
std::string selfPath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("kxcad") : p.string();
}

// -1 stands for a size that could not be read, which keeps it apart from an empty file's 0.
long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Starts a worker with standard output discarded and standard error kept in `errorFile`.
pid_t spawnWorker(const std::vector<std::string>& args, const std::string& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The pointers refer into the strings of `args`, so `args` must stay unchanged until
    // posix_spawn returns. The null at the end marks where the arguments stop.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Blank lines are dropped, and a file that cannot be opened gives an empty list.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Has the same shape as a worker's own result, with an empty `changes` array, so readers need no
// special case for failures.
nlohmann::json failure(std::string message) {
    return {{"status", "failed"}, {"message", std::move(message)}, {"changes", nlohmann::json::array()}};
}

// The worker's result file, or a failure that says how the worker ended.
nlohmann::json collect(const Running& r, int waitStatus, const std::vector<std::string>& warnings) {
    std::ifstream in(r.resultFile);
    // With exceptions off, an empty or cut-short file yields a discarded value instead of
    // throwing, and the next test turns that into a failure.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // A usable result file wins over the exit status: a worker that reports "failed" and exits
    // with 1 keeps its own message.
    if (in && !j.is_discarded() && j.is_object() && j.contains("status")) return j;
    std::string why = WIFSIGNALED(waitStatus)
                          ? std::string("the cleaning stopped with signal ") + strsignal(WTERMSIG(waitStatus))
                          : "the cleaning stopped without a result";
    // The last line on standard error is the one closest to the end, so it is added as the
    // likeliest reason.
    if (!warnings.empty()) why += ": " + warnings.back();
    return failure(why);
}

}  // namespace

void kxcadRunCleanWorkers(const std::vector<KxCadCleanItem>& items, const KxCadCleanOptions& o, unsigned jobs,
                          std::vector<KxCadCleanResult>& results, const std::function<void(size_t)>& done) {
    // Sized once here, so an index stays valid for the whole run and anything from an earlier run
    // is cleared.
    results.assign(items.size(), KxCadCleanResult{});
    KxRxTempFolder temp("kxcad-batch");
    const std::string self = selfPath();
    const std::vector<std::string> choices = kxcadCleanChoiceArguments(o);
    std::map<pid_t, Running> running;
    size_t next = 0;

    auto start = [&](size_t i) {
        const KxCadCleanItem& item = items[i];
        results[i].bytesBefore = fileSize(item.input);
        // The item's own problem is reported ahead of a missing temporary folder when both apply.
        if (!item.problem.empty() || temp.path().empty()) {
            results[i].worker =
                failure(item.problem.empty() ? "cannot make a temporary folder" : item.problem);
            done(i);
            return;
        }
        // The index keeps names apart within the shared folder: item 3 uses 3.json and 3.err.
        Running r{i, Clock::now(), temp.path() + "/" + std::to_string(i) + ".json",
                  temp.path() + "/" + std::to_string(i) + ".err"};
        std::vector<std::string> args = {self,       "clean",           "--worker-input",
                                         item.input, "--worker-result", r.resultFile};
        if (!item.output.empty()) args.insert(args.end(), {"--worker-output", item.output});
        if (!item.picture.empty()) args.insert(args.end(), {"--worker-picture", item.picture});
        args.insert(args.end(), choices.begin(), choices.end());
        pid_t pid = spawnWorker(args, r.errorFile);
        if (pid < 0) {
            results[i].worker = failure(std::string("cannot start a worker: ") + std::strerror(errno));
            done(i);
            return;
        }
        running.emplace(pid, std::move(r));
    };

    // `jobs` must be at least 1, since a worker starts only while fewer than `jobs` are running.
    // With 2 jobs and 3 items, items 0 and 1 start together and item 2 starts once either has been
    // reaped.
    while (next < items.size() || !running.empty()) {
        while (next < items.size() && running.size() < jobs) start(next++);
        // Nothing runs here only when the remaining items all failed to start; the loop condition
        // then ends the loop.
        if (running.empty()) continue;
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;  // no children left to wait for
        }
        auto it = running.find(pid);
        // Waiting for any child can also reap one that was not started here; it is ignored.
        if (it == running.end()) continue;
        Running r = std::move(it->second);
        running.erase(it);
        KxCadCleanResult& result = results[r.index];
        result.seconds = std::chrono::duration<double>(Clock::now() - r.started).count();
        // Read before `collect`, which quotes the last warning when there is no result.
        result.warnings = readLines(r.errorFile);
        result.worker = collect(r, status, result.warnings);
        done(r.index);
    }
    for (auto& [pid, r] : running) results[r.index].worker = failure("the worker was lost");
}
