// The durable key-value store: 32-bit ints and texts by key, committed once per frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class SqliteFile;

// Reads and writes go to an in-memory table and are visible at once; commit() writes
// every key changed since the last commit to the backing file in one transaction.
// Without a backing file (open_in_memory) the store simply forgets on exit.
class KeyValueStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    // Outcome of opening a store file. `store` is always usable; `error` is set when the
    // file was damaged and set aside (the message names both paths), could not be opened, or
    // could be read but not written (`store` then holds what was saved, and keeps no change).
    struct OpenResult {
        std::unique_ptr<KeyValueStore> store;
        std::optional<std::string> error;
    };

    static OpenResult open(const std::filesystem::path& file);
    static std::unique_ptr<KeyValueStore> open_in_memory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    void set_int(std::string_view key, std::int32_t value);
    std::string get_text(std::string_view key, std::string_view fallback = {}) const;
    void set_text(std::string_view key, std::string_view value);
    bool has(std::string_view key) const;
    void remove(std::string_view key);

    // Every key and its value, in key order.
    std::vector<std::pair<std::string, Value>> entries() const;

    // Writes pending changes in one transaction; does nothing when nothing changed.
    // Throws std::runtime_error when the file cannot be written (its message says "the disk
    // is full" when that is why); the changes stay pending for the next commit.
    void commit();
    bool has_pending_changes() const { return !dirty_.empty(); }

    // Where the store lives; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

private:
    KeyValueStore();
    void mark_dirty(std::string_view key);

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> dirty_;
    std::unique_ptr<SqliteFile> backing_;
    std::filesystem::path file_;
};

} // namespace engine
