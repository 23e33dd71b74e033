// The SQLite file behind the key-value store: checked when opened, written one transaction per batch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteFile {
public:
    using Value = std::variant<std::int32_t, std::string>;

    struct Row {
        std::string key;
        Value value;
    };

    // One key's final state in a batch; a null value deletes the key.
    struct Change {
        std::string_view key;
        const Value* value;
    };

    // The file exists but is not a healthy store of ours. It was only read, never written.
    class Damaged : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The rows of the store file at `path` after checking it; nothing on disk changes. An absent
    // file has none. A file in a folder that cannot be written is read from a private copy.
    // Throws Damaged for a file that fails its check, std::runtime_error when it cannot be read.
    static std::vector<Row> read(const std::filesystem::path& path);

    // Opens the store file for writing. An absent (or empty) file is first built complete under
    // another name and then renamed into place, so a kill at any moment never leaves a
    // half-made store behind. Throws std::runtime_error when the file cannot be written.
    static std::unique_ptr<SqliteFile> open_for_writing(const std::filesystem::path& path);

    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // All changes land in one transaction or none do; throws std::runtime_error on failure,
    // whose message says "the disk is full" when that is why.
    void write(std::span<const Change> changes);

    const std::filesystem::path& path() const { return path_; }

private:
    explicit SqliteFile(std::filesystem::path path);
    void open_existing();
    sqlite3_stmt* prepare(std::string_view sql);
    void step_or_throw(sqlite3_stmt* statement);
    [[noreturn]] void fail(std::string_view doing);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

} // namespace engine
