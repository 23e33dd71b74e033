// Child processes with posix_spawn, their output read through pipes with poll so that no
// child blocks on a full pipe while another is being waited for.
#include "app/process_pool.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app {

namespace {

struct Running {
    ChildJob* job = nullptr;
    pid_t pid = -1;
    int out_fd = -1;
    int err_fd = -1;
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

Running start(const std::filesystem::path& executable, ChildJob& job) {
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    std::vector<std::string> words{executable.string()};
    words.insert(words.end(), job.arguments.begin(), job.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (failed != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        throw std::runtime_error("cannot start " + executable.string() + ": " + std::strerror(failed));
    }
    return Running{&job, pid, out_pipe[0], err_pipe[0]};
}

// Reads what is there; false at the end of the pipe.
bool drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

void reap(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Ends the children still running, so that none is left behind when the pool gives up.
void kill_and_reap(std::vector<Running>& running) {
    for (Running& r : running) {
        ::kill(r.pid, SIGKILL);
        close_fd(r.out_fd);
        close_fd(r.err_fd);
        int status = 0;
        reap(r.pid, status);
    }
    running.clear();
}

void run_children_in(const std::filesystem::path& executable, std::vector<ChildJob>& jobs, int parallel,
                     const std::function<void(const ChildJob&)>& done, std::vector<Running>& running) {
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < std::max(parallel, 1))
            running.push_back(start(executable, jobs[next++]));
        std::vector<pollfd> fds;
        for (const Running& r : running) {
            if (r.out_fd >= 0) fds.push_back({r.out_fd, POLLIN, 0});
            if (r.err_fd >= 0) fds.push_back({r.err_fd, POLLIN, 0});
        }
        if (!fds.empty() && ::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            for (Running& r : running) {
                if (r.out_fd == p.fd && !drain(r.out_fd, r.job->out)) close_fd(r.out_fd);
                if (r.err_fd == p.fd && !drain(r.err_fd, r.job->err)) close_fd(r.err_fd);
            }
        }
        for (auto r = running.begin(); r != running.end();) {
            if (r->out_fd >= 0 || r->err_fd >= 0) {
                ++r;
                continue;
            }
            int status = 0;
            reap(r->pid, status);
            r->job->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Out of the running list before `done`, which may throw: this child is reaped already.
            ChildJob& job = *r->job;
            r = running.erase(r);
            done(job);
        }
    }
}

} // namespace

void run_children(const std::filesystem::path& executable, std::vector<ChildJob>& jobs, int parallel,
                  const std::function<void(const ChildJob&)>& done) {
    std::vector<Running> running;
    try {
        run_children_in(executable, jobs, parallel, done, running);
    } catch (...) {
        kill_and_reap(running);
        throw;
    }
}

} // namespace app
