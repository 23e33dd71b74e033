// SQLite access for the key-value store; the one file of the engine that talks to SQLite.
#include "engine/store/sqlite_file.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Long enough to ride out another process's checkpoint, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 2000;

constexpr std::string_view kCreateTable = "CREATE TABLE IF NOT EXISTS kv("
                                          "key TEXT PRIMARY KEY NOT NULL, "
                                          "int_value INTEGER, "
                                          "text_value TEXT, "
                                          "CHECK ((int_value IS NULL) <> (text_value IS NULL))"
                                          ") STRICT";

// sqlite3_close refuses to close while statements are still open, so a Statement must be destroyed
// before the DbHandle it was prepared on. The helpers below keep to this by finalizing their
// statements before they return.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Names a store file's own companions and the name a new store is built under.
std::filesystem::path with_suffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// SQLite derives these names from the database's file name, so a copied or renamed store needs
// companions with the same stem.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};
// Added to the store's full path, so the new file sits in the same folder and the final rename
// stays within one file system.
constexpr std::string_view kBeingBuiltSuffix = ".new";

// The low byte of an extended code is its primary code. SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// gives 11, SQLITE_CORRUPT, so every variant of a damage code counts.
bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite could not make or lock the side files it needs beside the store, as in a folder that
// cannot be written; the file itself may well be readable.
class NeedsWritableFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SQLITE_READONLY_ROLLBACK shares its primary code with the other read-only errors (776 & 0xff is
// 8), so it is left out by its full code: a journal waiting to be rolled back is damage, not a
// matter of permissions.
bool is_access_problem(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || (primary == SQLITE_READONLY && code != SQLITE_READONLY_ROLLBACK);
}

// Turns the connection's latest error into one of three exceptions: Damaged, NeedsWritableFolder,
// on which read() falls back to a copy, or a plain runtime_error. It must be called before another
// SQLite call on the same connection replaces that error. A null db means that SQLite could not
// even allocate the connection.
[[noreturn]] void throw_for(sqlite3* db, const std::filesystem::path& path, std::string_view doing) {
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    if (code == SQLITE_READONLY_ROLLBACK) {
        throw SqliteFile::Damaged("it has an unfinished transaction in a rollback journal, which a saved store never has");
    }
    const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    if (is_damage(code)) {
        throw SqliteFile::Damaged(reason);
    }
    const std::string message = std::string(doing) + " " + path.string() + ": " + reason;
    if (is_access_problem(code)) {
        throw NeedsWritableFolder(message);
    }
    throw std::runtime_error(message);
}

// The caller owns the statement, which must not outlive db.
Statement prepare_once(sqlite3* db, const std::filesystem::path& path, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        throw_for(db, path, "could not read saved store");
    }
    return Statement(raw);
}

// Steps to the next row; false at the end. Errors become Damaged or std::runtime_error.
bool next_row(sqlite3* db, const std::filesystem::path& path, sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw_for(db, path, "could not read saved store");
}

// A NULL column gives an empty string, so callers that must tell the two apart check the column
// type first. The length is asked for after the text, once any conversion to UTF-8 is done, and it
// keeps zero bytes inside the text.
std::string column_text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) {
        return {};
    }
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

void check_integrity(sqlite3* db, const std::filesystem::path& path) {
    // The argument 1 stops the check at the first problem, which is enough to reject the file.
    const Statement check = prepare_once(db, path, "PRAGMA quick_check(1)");
    if (!next_row(db, path, check.get())) {
        throw SqliteFile::Damaged("its integrity check gave no answer");
    }
    std::string verdict = column_text(check.get(), 0);
    // The verdict becomes part of an error message, so it is kept on one line.
    std::ranges::replace(verdict, '\n', ' ');
    if (verdict != "ok") {
        throw SqliteFile::Damaged("its integrity check failed: " + verdict);
    }
}

// True when the file holds our table; a file with no objects at all is a new, empty store.
bool has_store_table(sqlite3* db, const std::filesystem::path& path) {
    const Statement objects = prepare_once(db, path, R"(SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\_%' ESCAPE '\')");
    bool found = false;
    while (next_row(db, path, objects.get())) {
        const std::string type = column_text(objects.get(), 0);
        const std::string name = column_text(objects.get(), 1);
        if (type != "table" || name != "kv") {
            throw SqliteFile::Damaged("it holds the " + type + " \"" + name + "\", which a saved store never has");
        }
        found = true;
    }
    return found;
}

void check_table_layout(sqlite3* db, const std::filesystem::path& path) {
    struct Column {
        std::string_view name;
        std::string_view type;
        int primary_key;
    };
    constexpr Column expected[] = {{"key", "TEXT", 1}, {"int_value", "INTEGER", 0}, {"text_value", "TEXT", 0}};
    const SqliteFile::Damaged foreign("its kv table is laid out differently from a saved store's");

    const Statement columns = prepare_once(db, path, "SELECT name, type, pk FROM pragma_table_info('kv')");
    std::size_t count = 0;
    while (next_row(db, path, columns.get())) {
        if (count == std::size(expected)) {
            throw foreign;
        }
        const Column& want = expected[count++];
        if (column_text(columns.get(), 0) != want.name || !equals_ignoring_case(column_text(columns.get(), 1), want.type) ||
            sqlite3_column_int(columns.get(), 2) != want.primary_key) {
            throw foreign;
        }
    }
    if (count != std::size(expected)) {
        throw foreign;
    }

    const Statement strict = prepare_once(db, path, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'kv'");
    if (!next_row(db, path, strict.get()) || sqlite3_column_int(strict.get(), 0) != 1) {
        throw foreign;
    }
}

std::vector<SqliteFile::Row> load_rows(sqlite3* db, const std::filesystem::path& path) {
    const Statement select = prepare_once(db, path, "SELECT key, int_value, text_value FROM kv");
    std::vector<SqliteFile::Row> rows;
    while (next_row(db, path, select.get())) {
        std::string key = column_text(select.get(), 0);
        const int int_type = sqlite3_column_type(select.get(), 1);
        const int text_type = sqlite3_column_type(select.get(), 2);
        if (int_type == SQLITE_INTEGER && text_type == SQLITE_NULL) {
            const sqlite3_int64 number = sqlite3_column_int64(select.get(), 1);
            if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
                throw SqliteFile::Damaged("key \"" + key + "\" holds " + std::to_string(number) + ", which is not a 32-bit integer");
            }
            rows.push_back({std::move(key), static_cast<std::int32_t>(number)});
        } else if (int_type == SQLITE_NULL && text_type == SQLITE_TEXT) {
            rows.push_back({std::move(key), column_text(select.get(), 2)});
        } else {
            throw SqliteFile::Damaged("key \"" + key + "\" holds neither one integer nor one text");
        }
    }
    return rows;
}

// Runs on a read-only connection so that nothing, not even a checkpoint on close, can change a
// file that turns out to be damaged. Errors name `path`, the store's real place, even when
// `file` is a copy of it.
std::vector<SqliteFile::Row> check_and_load(const std::filesystem::path& file, const std::filesystem::path& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes ownership before rc is looked at, since SQLite usually hands back a connection even
    // when opening fails, and it must be closed all the same.
    const DbHandle db(raw);
    if (rc != SQLITE_OK) {
        throw_for(raw, path, "could not open saved store");
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // Integrity comes first because the later checks rely on the schema and the rows being
    // readable.
    check_integrity(raw, path);
    if (!has_store_table(raw, path)) {
        return {};
    }
    check_table_layout(raw, path);
    return load_rows(raw, path);
}

// A folder of our own in the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X's in this buffer with the name it chose, so path_ is taken
        // from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "zombie-mission-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        // A destructor must not throw, so a folder that cannot be removed is left behind silently.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A second owner would remove the folder while the first still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The store and its log and journal copied where SQLite may make its side files; the log
// holds every commit since the last checkpoint, and a journal must still count as damage.
std::vector<SqliteFile::Row> load_from_copy(const std::filesystem::path& path) {
    try {
        const ScratchFolder scratch;
        const std::filesystem::path copy = scratch.path() / path.filename();
        std::filesystem::copy_file(path, copy);
        for (std::string_view suffix : {std::string_view("-wal"), std::string_view("-journal")}) {
            std::error_code ignored;
            if (std::filesystem::exists(with_suffix(path, suffix), ignored)) {
                std::filesystem::copy_file(with_suffix(path, suffix), with_suffix(copy, suffix));
            }
        }
        return check_and_load(copy, path);
    } catch (const std::filesystem::filesystem_error& error) {
        throw std::runtime_error("could not read saved store " + path.string() + " from its read-only folder: " + error.code().message());
    } catch (const std::system_error& error) {
        throw std::runtime_error("could not read saved store " + path.string() + " from its read-only folder: " + error.what());
    }
}

bool folder_is_writable(const std::filesystem::path& file) {
    // A bare file name has no parent path and refers to the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return ::access(folder.c_str(), W_OK) == 0;
}

// The flags let the same function sync a file and, with O_DIRECTORY, a folder.
void sync_or_throw(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    }
    const int synced = ::fsync(fd);
    // close() may overwrite errno, so the reason fsync failed is kept first.
    const int saved_errno = errno;
    ::close(fd);
    if (synced != 0) {
        throw std::system_error(saved_errno, std::generic_category(), "cannot sync " + path.string());
    }
}

// Errors are ignored because these files are usually absent.
void remove_leftovers_of_building(const std::filesystem::path& being_built) {
    std::error_code ignored;
    std::filesystem::remove(being_built, ignored);
    for (std::string_view suffix : kSideSuffixes) {
        std::filesystem::remove(with_suffix(being_built, suffix), ignored);
    }
}

// Switching a new file to write-ahead logging goes through a rollback journal; a kill in that
// moment would leave a file that looks damaged. So the store is made complete under another
// name, synced, and only then given its own name.
void build_new_store(const std::filesystem::path& path) {
    const std::filesystem::path being_built = with_suffix(path, kBeingBuiltSuffix);
    remove_leftovers_of_building(being_built);
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(being_built.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const DbHandle db(raw);
        if (rc != SQLITE_OK) {
            throw_for(raw, path, "could not create saved store");
        }
        sqlite3_extended_result_codes(raw, 1);
        const std::string statements[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", std::string(kCreateTable)};
        for (const std::string& sql : statements) {
            if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                throw_for(raw, path, "could not create saved store");
            }
        }
    }
    try {
        sync_or_throw(being_built, O_RDONLY);
        std::filesystem::rename(being_built, path);
        sync_or_throw(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), O_RDONLY | O_DIRECTORY);
    } catch (const std::system_error& error) {
        remove_leftovers_of_building(being_built);
        throw std::runtime_error("could not create saved store " + path.string() + ": " + error.what());
    }
}

// Running out of room can also surface as a general I/O error, so the system's errno is looked at
// as well; EDQUOT is a used-up quota.
bool is_disk_full(sqlite3* db) {
    const int errno_of_failure = sqlite3_system_errno(db);
    return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL || errno_of_failure == ENOSPC || errno_of_failure == EDQUOT;
}

// Both statements that take a key have it as parameter 1. SQLITE_STATIC makes SQLite keep the
// pointer without copying, so the key's characters must stay in place until the statement has been
// stepped.
void bind_key(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

} // namespace

SqliteFile::SqliteFile(std::filesystem::path path) : path_(std::move(path)) {}

SqliteFile::~SqliteFile() {
    // Statements go before the connection, which would otherwise refuse to close. Those never
    // prepared are null, which SQLite accepts, so this also works after open_existing threw
    // halfway.
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, delete_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

std::vector<SqliteFile::Row> SqliteFile::read(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return {};
    }
    try {
        return check_and_load(path, path);
    } catch (const NeedsWritableFolder&) {
        // A copy helps only when the folder is what stands in the way; for a writable folder, or
        // something that is not a regular file, the first error is passed on.
        if (!std::filesystem::is_regular_file(path, ignored) || folder_is_writable(path)) {
            throw;
        }
        return load_from_copy(path);
    }
}

std::unique_ptr<SqliteFile> SqliteFile::open_for_writing(const std::filesystem::path& path) {
    std::error_code error;
    // A failed lookup does not count as absent, so a store that merely cannot be examined is not
    // replaced by a new one.
    const bool absent = !std::filesystem::exists(path, error) && !error;
    // An empty file is what an earlier build of the game left when killed as it made the store.
    const bool empty = !absent && std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 && !error;
    if (absent || empty) {
        build_new_store(path);
    }
    // The constructor is private, which std::make_unique could not reach. If open_existing throws,
    // the pointer still closes the connection.
    std::unique_ptr<SqliteFile> file(new SqliteFile(path));
    file->open_existing();
    return file;
}

void SqliteFile::open_existing() {
    if (sqlite3_open_v2(path_.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fail("could not open saved store");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        throw std::runtime_error("could not open saved store " + path_.string() + " for writing: the file is read-only");
    }

    const Statement journal = prepare_once(db_, path_, "PRAGMA journal_mode=WAL");
    if (!next_row(db_, path_, journal.get())) {
        fail("could not open saved store");
    }
    const std::string mode = column_text(journal.get(), 0);
    if (mode != "wal") {
        throw std::runtime_error("could not open saved store " + path_.string() +
                                 ": its folder does not allow write-ahead logging (journal mode stays \"" + mode + "\")");
    }
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, std::string(kCreateTable).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("could not prepare saved store");
    }

    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
    upsert_ = prepare("INSERT INTO kv(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value");
    delete_ = prepare("DELETE FROM kv WHERE key = ?1");
}

sqlite3_stmt* SqliteFile::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        fail("could not prepare saved store");
    }
    return statement;
}

void SqliteFile::fail(std::string_view doing) { throw_for(db_, path_, doing); }

// Resets the statement on success and failure alike, so that it can be run again. The error text
// is copied before the reset because SQLite owns that buffer.
void SqliteFile::step_or_throw(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(statement);
        return;
    }
    const std::string reason = is_disk_full(db_) ? "the disk is full" : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    throw std::runtime_error("could not save store " + path_.string() + ": " + reason);
}

void SqliteFile::write(std::span<const Change> changes) {
    if (changes.empty()) {
        return;
    }
    // Outside the try block, since a failed BEGIN leaves no transaction to undo.
    step_or_throw(begin_);
    try {
        for (const Change& change : changes) {
            if (!change.value) {
                bind_key(delete_, change.key);
                step_or_throw(delete_);
                continue;
            }
            bind_key(upsert_, change.key);
            if (const auto* number = std::get_if<std::int32_t>(change.value)) {
                // Both value columns are bound for each change because bindings survive a reset.
                // An int written after a text would otherwise still carry that text in parameter 3
                // and break the table's CHECK.
                sqlite3_bind_int(upsert_, 2, *number);
                sqlite3_bind_null(upsert_, 3);
            } else {
                const std::string& text = std::get<std::string>(*change.value);
                sqlite3_bind_null(upsert_, 2);
                sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            step_or_throw(upsert_);
        }
        step_or_throw(commit_);
    } catch (const std::runtime_error&) {
        // Some failures, a full disk among them, can make SQLite roll back by itself. Autocommit
        // is then on again, and another ROLLBACK would be an error.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        throw;
    }
}

} // namespace engine
