// A virtual X display of our own for the tests that open the game's window, on whatever number is free.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test {

// A virtual X display of our own, on whatever number is free; gone with the object.
class VirtualDisplay {
public:
    static std::optional<std::string> program() {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::filesystem::path xvfb = std::filesystem::path(folder) / "Xvfb";
            if (!folder.empty() && ::access(xvfb.c_str(), X_OK) == 0) return xvfb.string();
        }
        return std::nullopt;
    }

    explicit VirtualDisplay(const std::string& xvfb) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("no pipe for Xvfb");
        const std::string fd = std::to_string(ready[1]);
        std::vector<std::string> words{xvfb, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (failed != 0) {
            ::close(ready[0]);
            throw std::runtime_error("cannot start " + xvfb);
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        name_ = ":" + number;
    }

    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }

    const std::string& name() const { return name_; }

    // The game started after this opens its window here, with no sound device and no leak check
    // (Mesa and the X client library keep allocations for the life of the process).
    void use_for_children() const {
        ::setenv("DISPLAY", name_.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

private:
    pid_t pid_ = 0;
    std::string name_;
};

} // namespace test
