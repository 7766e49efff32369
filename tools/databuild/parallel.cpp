/*
 * Splits numbered jobs over forked processes and gathers their bytes through temporary files. The
 * parent opens one file per worker before forking it, waits for all the children, and only then
 * reads the files, so reading never overlaps writing. Each record carries its job number, which
 * puts the results in job order whichever worker made them.
 */
#include "databuild/parallel.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace qxdata {
namespace {

// A single write may take only part of the buffer, so the loop moves on by what was taken and
// retries after a signal. With n = 0 it succeeds without a call, which is how an empty job result
// passes.
bool writeAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// End of file gives false, and the parent's record loop relies on that to stop after the last
// record.
bool readAll(int fd, uint8_t* data, size_t n) {
    while (n > 0) {
        const ssize_t r = read(fd, data, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        data += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// A worker runs every job whose number leaves `worker` as remainder and writes, per job,
// its number, its length and its bytes into a temporary file.
[[noreturn]] void runWorker(int worker, int workers, size_t count, FILE* out,
                            const std::function<std::vector<uint8_t>(size_t)>& job) {
    int status = 0;
    try {
        // With 3 workers and 8 jobs, worker 1 runs jobs 1, 4 and 7.
        for (size_t i = static_cast<size_t>(worker); i < count; i += static_cast<size_t>(workers)) {
            const std::vector<uint8_t> bytes = job(i);
            const uint64_t header[2] = {i, bytes.size()};
            if (!writeAll(fileno(out), reinterpret_cast<const uint8_t*>(header), sizeof header) ||
                !writeAll(fileno(out), bytes.data(), bytes.size()))
                throw std::runtime_error("cannot write a job result");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker %d: %s\n", worker, e.what());
        status = 1;
    }
    // _exit skips the flushing of stdio buffers, so it is done by hand first.
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace

std::vector<std::vector<uint8_t>> runInWorkers(size_t count, int workers,
                                               const std::function<std::vector<uint8_t>(size_t)>& job) {
    std::vector<std::vector<uint8_t>> results(count);
    if (workers < 1) workers = 1;
    if (static_cast<size_t>(workers) > count) workers = static_cast<int>(count ? count : 1);
    // Text still buffered here would be copied into each child by fork and printed again by the
    // child's own flush.
    std::fflush(nullptr);
    std::vector<FILE*> files;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        FILE* file = std::tmpfile();
        if (!file) throw std::runtime_error("cannot create a worker file");
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start a worker");
        // runWorker does not return, so a child never goes on to fork workers itself.
        if (pid == 0) runWorker(w, workers, count, file, job);
        files.push_back(file);
        pids.push_back(pid);
    }
    bool failed = false;
    // The loop goes on after a failure so that every child is reaped.
    for (pid_t pid : pids) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    for (FILE* file : files) {
        // The child wrote through the same open file, so the shared offset stands at the end of
        // its records.
        std::rewind(file);
        uint64_t header[2];
        while (!failed && readAll(fileno(file), reinterpret_cast<uint8_t*>(header), sizeof header)) {
            if (header[0] >= count) { failed = true; break; }
            results[header[0]].resize(header[1]);
            if (!readAll(fileno(file), results[header[0]].data(), header[1])) failed = true;
        }
        std::fclose(file);
    }
    if (failed) throw std::runtime_error("a worker failed");
    return results;
}

}  // namespace qxdata
