// Runs the game executable as a child process and collects its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this. It is handed to the child, so changes a test
// makes with setenv or unsetenv reach the runner too.
extern char** environ;

namespace test {

// What run_runner() hands back once the child has ended; both texts are complete by then.
struct ChildResult {
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string read_whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The runner with these arguments; its output goes through files, so neither pipe can fill up.
inline ChildResult run_runner(const std::vector<std::string>& arguments) {
    // Process id and counter together give each call its own folder, across test processes and
    // threads alike.
    static std::atomic<int> counter{0};
    const auto folder =
        std::filesystem::temp_directory_path() / ("zm-runner-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    const std::string out_file = (folder / "out").string();
    const std::string err_file = (folder / "err").string();

    std::vector<std::string> words{ZM_RUNNER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the child
    // has been started.
    for (auto& word : words)
        argv.push_back(word.data());
    // The argument list has to end with a null pointer, as there is no count passed along.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // posix_spawn returns an error number and does not search PATH, so ZM_RUNNER_PATH must be a
    // path to the file. No shell is involved: spaces and semicolons in an argument arrive as they
    // are.
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + words[0]);
    int status = 0;
    // waitpid also returns -1 when a signal interrupts it, so the wait is taken up again.
    while (waitpid(child, &status, 0) < 0) {
    }

    ChildResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_whole_file(out_file);
    result.err = read_whole_file(err_file);
    std::filesystem::remove_all(folder);
    return result;
}

// A final line break adds no empty line: "a\nb\n" gives "a" and "b". Blank lines in between are
// kept.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace test
