// The durable key-value store: an in-memory table mirrored to a SQLite file at each commit.
#include "engine/store/key_value_store.hpp"

#include "engine/store/sqlite_file.hpp"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kMemoryOnly = "; progress is kept in memory only for this run";

// SQLite's own companions of a database file; they belong to it and move with it.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// Appends to the file name itself, so save.db becomes save.db-wal; operator/ would make a path
// inside a folder called save.db.
std::filesystem::path with_suffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

bool taken(const std::filesystem::path& path) {
    std::error_code ignored;
    // Looks at the link and not at what it points to, so a dangling symbolic link still counts as
    // a name in use.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::string local_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Writes 15 characters and the terminator, well within the buffer. The stamp is only exact to
    // the second, so unused_damaged_name adds a counter on a clash.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name beside `file` that nothing uses, so a damaged copy never replaces an earlier one.
std::filesystem::path unused_damaged_name(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + local_timestamp();
    // The first candidate is the bare name, and later ones end in -2, -3 and so on.
    for (int counter = 1;; ++counter) {
        const std::filesystem::path candidate = counter == 1 ? base : base + "-" + std::to_string(counter);
        bool free = !taken(candidate);
        for (std::string_view suffix : kSideSuffixes) {
            // set_aside adds the same suffixes to the chosen name, and a rename can replace an
            // existing file, so the companion names have to be free as well.
            free = free && !taken(with_suffix(candidate, suffix));
        }
        if (free) {
            return candidate;
        }
    }
}

// Returns the new path. A side file left behind would be read into the fresh store, so failing
// to move one is as fatal as failing to move the file itself.
std::filesystem::path set_aside(const std::filesystem::path& file) {
    const std::filesystem::path target = unused_damaged_name(file);
    // This overload of rename throws filesystem_error on failure; open catches it and falls back
    // to memory.
    std::filesystem::rename(file, target);
    for (std::string_view suffix : kSideSuffixes) {
        const std::filesystem::path side = with_suffix(file, suffix);
        if (taken(side)) {
            std::filesystem::rename(side, with_suffix(target, suffix));
        }
    }
    return target;
}

} // namespace

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::open_in_memory() { return std::unique_ptr<KeyValueStore>(new KeyValueStore()); }

KeyValueStore::OpenResult KeyValueStore::open(const std::filesystem::path& file) {
    const auto memory_only = [](std::string message) {
        message += kMemoryOnly;
        return OpenResult{open_in_memory(), std::move(message)};
    };

    if (file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return memory_only("could not create the folder " + file.parent_path().string() + " for saved store " + file.string() + ": " +
                               error.message());
        }
    }

    std::vector<SqliteFile::Row> rows;
    std::optional<std::string> notice;
    try {
        rows = SqliteFile::read(file);
    } catch (const SqliteFile::Damaged& damaged) {
        const std::string what_was_wrong = "saved store " + file.string() + " was damaged (" + damaged.what() + ")";
        std::filesystem::path moved;
        try {
            moved = set_aside(file);
        } catch (const std::filesystem::filesystem_error& error) {
            return memory_only(what_was_wrong + " and could not be moved aside: " + error.code().message());
        }
        notice = what_was_wrong + "; moved it to " + moved.string() + " and started from defaults";
    } catch (const std::runtime_error& error) {
        return memory_only(error.what());
    }

    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    const bool read_progress = !rows.empty();
    for (SqliteFile::Row& row : rows) {
        store->values_.insert_or_assign(std::move(row.key), std::move(row.value));
    }
    try {
        store->backing_ = SqliteFile::open_for_writing(file);
        store->file_ = file;
    } catch (const std::runtime_error& error) {
        // What was saved still counts for this run; only what changes in it is lost.
        std::string message = notice ? *notice + "; " + error.what() : std::string(error.what());
        message +=
            read_progress ? "; the saved progress was read, but nothing that changes in this run will be kept" : std::string(kMemoryOnly);
        return OpenResult{std::move(store), std::move(message)};
    }
    return OpenResult{std::move(store), std::move(notice)};
}

// A value of the other type counts as absent: a key holding the text "5" gives the fallback,
// although has() reports it as present.
std::int32_t KeyValueStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    const auto* number = std::get_if<std::int32_t>(&it->second);
    return number ? *number : fallback;
}

void KeyValueStore::set_int(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        const auto* current = std::get_if<std::int32_t>(&it->second);
        if (current && *current == value) {
            // An unchanged value is not marked, so setting the same number every frame causes no
            // write at commit.
            return;
        }
        // Also replaces a text stored under this key, which changes the type of the value.
        it->second = value;
    }
    mark_dirty(key);
}

std::string KeyValueStore::get_text(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(fallback);
    }
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string(fallback);
}

void KeyValueStore::set_text(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        const auto* current = std::get_if<std::string>(&it->second);
        if (current && *current == value) {
            return;
        }
        it->second = std::string(value);
    }
    mark_dirty(key);
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    std::vector<std::pair<std::string, Value>> all(values_.begin(), values_.end());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

bool KeyValueStore::has(std::string_view key) const { return values_.contains(key); }

void KeyValueStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return;
    }
    // Marked before erasing, since `key` may be a view of the stored key that erase destroys. The
    // mark without a value is what tells commit to delete the row.
    mark_dirty(key);
    values_.erase(it);
}

void KeyValueStore::mark_dirty(std::string_view key) {
    // The test avoids building a string for a key already marked. A key stays marked even if its
    // value returns to what was saved, as in 5, 6, 5, and is then written once more.
    if (!dirty_.contains(key)) {
        dirty_.emplace(key);
    }
}

void KeyValueStore::commit() {
    if (dirty_.empty()) {
        return;
    }
    if (backing_) {
        std::vector<SqliteFile::Change> changes;
        changes.reserve(dirty_.size());
        for (const std::string& key : dirty_) {
            const auto it = values_.find(key);
            // A null pointer stands for a removed key. The other pointers lead into values_, which
            // must not change until write returns.
            changes.push_back({key, it == values_.end() ? nullptr : &it->second});
        }
        backing_->write(changes);
    }
    // Reached only if write did not throw, so after a failed write the keys stay marked and the
    // next commit tries them again.
    dirty_.clear();
}

} // namespace engine
