// Tests of the durable key-value store: values and types, commits, damaged files, a killed
// process, and folders that cannot be written or fill up.
#include "engine/store/key_value_store.hpp"

#include "engine/application.hpp"
#include "support/kill_at_file_change.hpp"
#include "support/probe.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using testing::HasSubstr;

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("zm-store-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that is missing reads as an empty string, because the stream never opens and both
    // iterators are equal at once. Callers that must tell missing from empty check for the file
    // themselves.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

fs::path with_suffix(fs::path file, const char* suffix) {
    // Appends to the name itself, where the / operator would add a folder level: prefs.sqlite
    // becomes prefs.sqlite-wal. The path is taken by value, so the caller's stays unchanged.
    file += suffix;
    return file;
}

// Direct SQLite access, for building files the store did not write and for changing or locking
// a store file behind the store's back.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        // SQLite normally hands back a handle even when opening fails, which is why the message
        // can be read from it and the destructor closes it in either case.
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
        // A statement that meets another connection's lock retries for up to five seconds before
        // it fails.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        // The message is allocated by SQLite and has to go back to it. After a success the pointer
        // is still null, which sqlite3_free accepts.
        sqlite3_free(error);
    }

private:
    sqlite3* db_ = nullptr;
};

class StoreTest : public testing::Test {
protected:
    // Opens file_ and fails the test when the store reports any trouble. The error is dereferenced
    // only when the check fails, so an empty one is never read. The store is moved out to the
    // caller, who decides when it closes.
    std::unique_ptr<KeyValueStore> open_clean() {
        auto opened = KeyValueStore::open(file_);
        EXPECT_FALSE(opened.error) << *opened.error;
        return std::move(opened.store);
    }

    // Files that a damaged store was moved to, without their side files.
    std::vector<fs::path> damaged_copies() const {
        // The tail is eight digits, six digits and an optional count. The whole name has to match,
        // so a copy's own -wal or -journal file is left out.
        const std::regex name(R"(prefs\.sqlite\.damaged-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            if (std::regex_match(entry.path().filename().string(), name)) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }

    // Has to stay above file_, whose initial value is built from it: members are initialised in
    // the order they are declared.
    TempFolder folder_;
    fs::path file_ = folder_.path() / "prefs.sqlite";
};

// One way of writing the key "k" and what every kind of read must then give. Reading both with and
// without a fallback tells a stored value from a missing one: a missing int reads 7 and 0, a
// stored zero reads 0 and 0.
struct ValueCase {
    const char* name;
    std::function<void(KeyValueStore&)> writes;
    bool has;
    std::int32_t int_with_fallback_7;
    std::int32_t int_without_fallback;
    std::string text_with_fallback_fb;
    std::string text_without_fallback;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

const ValueCase kValueCases[] = {
    {"Absent", [](KeyValueStore&) {}, false, 7, 0, "fb", ""},
    {"Int", [](KeyValueStore& s) { s.set_int("k", 42); }, true, 42, 42, "fb", ""},
    {"ZeroIsAValueNotTheFallback", [](KeyValueStore& s) { s.set_int("k", 0); }, true, 0, 0, "fb", ""},
    {"Negative", [](KeyValueStore& s) { s.set_int("k", -8); }, true, -8, -8, "fb", ""},
    {"Smallest", [](KeyValueStore& s) { s.set_int("k", std::numeric_limits<std::int32_t>::min()); }, true, -2147483647 - 1, -2147483647 - 1,
     "fb", ""},
    {"Largest", [](KeyValueStore& s) { s.set_int("k", std::numeric_limits<std::int32_t>::max()); }, true, 2147483647, 2147483647, "fb", ""},
    {"Text", [](KeyValueStore& s) { s.set_text("k", "hello"); }, true, 7, 0, "hello", "hello"},
    {"EmptyTextIsAValueNotTheFallback", [](KeyValueStore& s) { s.set_text("k", ""); }, true, 7, 0, "", ""},
    {"TextOfDigitsStaysText", [](KeyValueStore& s) { s.set_text("k", "12"); }, true, 7, 0, "12", "12"},
    {"MultiByteText", [](KeyValueStore& s) { s.set_text("k", "Zombie \xE2\x98\xA0 m\xC3\xBC"); }, true, 7, 0,
     "Zombie \xE2\x98\xA0 m\xC3\xBC", "Zombie \xE2\x98\xA0 m\xC3\xBC"},
    {"TextReplacesInt",
     [](KeyValueStore& s) {
         s.set_int("k", 5);
         s.set_text("k", "five");
     },
     true, 7, 0, "five", "five"},
    {"IntReplacesText",
     [](KeyValueStore& s) {
         s.set_text("k", "five");
         s.set_int("k", 5);
     },
     true, 5, 5, "fb", ""},
    {"IntReplacesCommittedText",
     [](KeyValueStore& s) {
         s.set_text("k", "old");
         s.commit();
         s.set_int("k", 3);
     },
     true, 3, 3, "fb", ""},
    {"Removed",
     [](KeyValueStore& s) {
         s.set_int("k", 5);
         s.remove("k");
     },
     false, 7, 0, "fb", ""},
    {"RemovedAfterCommit",
     [](KeyValueStore& s) {
         s.set_text("k", "gone");
         s.commit();
         s.remove("k");
     },
     false, 7, 0, "fb", ""},
    {"SetAgainAfterCommittedRemove",
     [](KeyValueStore& s) {
         s.set_int("k", 1);
         s.commit();
         s.remove("k");
         s.commit();
         s.set_text("k", "back");
     },
     true, 7, 0, "back", "back"},
    {"OtherKeysLeaveItAlone",
     [](KeyValueStore& s) {
         s.set_int("k", 9);
         s.set_text("K", "case matters");
         s.set_int("k ", 10);
         s.remove("kk");
     },
     true, 9, 9, "fb", ""},
};

class StoreValueTest : public StoreTest, public testing::WithParamInterface<ValueCase> {
protected:
    // Makes the same five reads at each stage; the trace names the stage in a failure.
    void expect_value(const KeyValueStore& store, const char* when) const {
        SCOPED_TRACE(when);
        const ValueCase& c = GetParam();
        EXPECT_EQ(store.has("k"), c.has);
        EXPECT_EQ(store.get_int("k", 7), c.int_with_fallback_7);
        EXPECT_EQ(store.get_int("k"), c.int_without_fallback);
        EXPECT_EQ(store.get_text("k", "fb"), c.text_with_fallback_fb);
        EXPECT_EQ(store.get_text("k"), c.text_without_fallback);
    }
};

TEST_P(StoreValueTest, ReadsBackAtOnceAndAfterReopen) {
    auto store = open_clean();
    GetParam().writes(*store);
    expect_value(*store, "before commit");
    store->commit();
    EXPECT_FALSE(store->has_pending_changes());
    // The first store is closed before the file is opened again, so the second round of reads can
    // only come from what was written to disk.
    store.reset();
    expect_value(*open_clean(), "after reopen");
}

TEST_P(StoreValueTest, InMemoryStoreReadsTheSame) {
    auto store = KeyValueStore::open_in_memory();
    GetParam().writes(*store);
    expect_value(*store, "in memory");
    // An empty path is how a store shows that no file stands behind it.
    EXPECT_TRUE(store->file().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreValueTest, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(StoreTest, CommitWritesOnlyTheKeysChangedSinceTheLastCommit) {
    auto store = open_clean();
    store->set_int("a", 1);
    store->set_int("b", 2);
    store->commit();
    // Changes b behind the store's back. If the next commit wrote every key, it would put the 2 it
    // remembers over the 99.
    RawDb(file_).exec("UPDATE kv SET int_value = 99 WHERE key = 'b'");

    store->set_int("a", 5);
    store->commit();
    store.reset();

    auto reopened = open_clean();
    EXPECT_EQ(reopened->get_int("a"), 5);
    EXPECT_EQ(reopened->get_int("b"), 99);
}

// Another connection holds the write lock, so any transaction the store starts fails; commits
// that have nothing to write must therefore not start one.
TEST_F(StoreTest, CommitWithNothingChangedStartsNoTransaction) {
    auto store = open_clean();
    store->set_int("a", 1);
    store->set_text("t", "x");
    store->commit();

    RawDb locker(file_);
    locker.exec("BEGIN IMMEDIATE");

    EXPECT_NO_THROW(store->commit());
    // Writing the values already held, or removing a key that does not exist, must not count as a
    // change, or a game that repeats its settings would cause a write each time.
    store->set_int("a", 1);
    store->set_text("t", "x");
    store->remove("never-there");
    EXPECT_FALSE(store->has_pending_changes());
    EXPECT_NO_THROW(store->commit());

    store->set_int("a", 2);
    EXPECT_TRUE(store->has_pending_changes());
    // Caught by hand because the text matters as well as the throw: the message has to name the
    // file.
    try {
        store->commit();
        ADD_FAILURE() << "commit under another writer's lock succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr(file_.string()));
    }
    EXPECT_TRUE(store->has_pending_changes()) << "a failed commit must keep its changes";
    EXPECT_EQ(store->get_int("a"), 2);

    locker.exec("ROLLBACK");
    // With the lock gone, a plain second commit writes the 2 kept from the failed one; the value
    // is not set again.
    store->commit();
    EXPECT_FALSE(store->has_pending_changes());
    store.reset();
    EXPECT_EQ(open_clean()->get_int("a"), 2);
}

TEST_F(StoreTest, OpenCreatesMissingFolders) {
    // open_clean opens whatever file_ names, so pointing it into folders that do not exist yet is
    // enough.
    file_ = folder_.path() / "a" / "b" / "c" / "prefs.sqlite";
    auto store = open_clean();
    EXPECT_EQ(store->file(), file_);
    store->set_int("SelectLevel", 4);
    store->commit();
    store.reset();
    EXPECT_EQ(open_clean()->get_int("SelectLevel"), 4);
}

std::vector<fs::path> listing(const fs::path& folder) {
    // Goes through all subfolders and sorts the paths, since the order of directory entries is not
    // defined and two listings are compared with ==. Contents are not compared, only which entries
    // exist.
    std::vector<fs::path> entries{fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator()};
    std::sort(entries.begin(), entries.end());
    return entries;
}

// make puts an obstacle into the empty folder and returns the path that the store should then fail
// to open.
struct UnopenableCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
};

void PrintTo(const UnopenableCase& c, std::ostream* out) { *out << c.name; }

const UnopenableCase kUnopenableCases[] = {
    {"FolderIsAFile",
     [](const fs::path& folder) {
         // A regular file stands where the store's parent folder would have to be, so no folder
         // can be created there.
         write_bytes(folder / "blocker", "not a folder");
         return folder / "blocker" / "prefs.sqlite";
     }},
    {"FileIsAFolder",
     [](const fs::path& folder) {
         fs::create_directory(folder / "prefs.sqlite");
         return folder / "prefs.sqlite";
     }},
};

class StoreUnopenableTest : public StoreTest, public testing::WithParamInterface<UnopenableCase> {};

TEST_P(StoreUnopenableTest, GameRunsOnAnInMemoryStore) {
    file_ = GetParam().make(folder_.path());
    // Taken after the obstacle is in place, so it belongs to what must stay untouched.
    const std::vector<fs::path> before = listing(folder_.path());

    auto opened = KeyValueStore::open(file_);
    // A failed open still hands back a store, so the error and the store are both expected here,
    // and the game needs no separate path for running without a file.
    ASSERT_TRUE(opened.error);
    EXPECT_THAT(*opened.error, HasSubstr(file_.string()));
    ASSERT_TRUE(opened.store);
    EXPECT_TRUE(opened.store->file().empty());
    opened.store->set_int("TotalCash", 12);
    EXPECT_NO_THROW(opened.store->commit());
    EXPECT_EQ(opened.store->get_int("TotalCash"), 12);
    EXPECT_EQ(listing(folder_.path()), before) << "what cannot be opened is not damaged and stays as it is";
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreUnopenableTest, testing::ValuesIn(kUnopenableCases),
                         [](const testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

// make leaves a file at the given path that the store must refuse. A make that fails itself is
// noticed by the test right after the call.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Gives the same bytes on each call, in a cycle of 61: seed 'A' runs up to '}' and begins again.
// The fixed content lets a test compare a moved file byte for byte. No SQLite file begins with any
// of the seeds used here.
std::string garbage(char seed, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>(seed + static_cast<char>(i % 61));
    }
    return bytes;
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& file) { write_bytes(file, garbage('A', 5000)); }},
    {"GarbageWithSideFiles",
     [](const fs::path& file) {
         write_bytes(file, garbage('A', 5000));
         // Leftover side files have to travel with the damaged file. One that stayed behind could
         // be taken for part of the new store.
         write_bytes(with_suffix(file, "-wal"), garbage('a', 3000));
         write_bytes(with_suffix(file, "-journal"), garbage('0', 700));
     }},
    {"ForeignKvTable",
     [](const fs::path& file) {
         RawDb db(file);
         // A sound SQLite file with a table of the right name but other columns, so only a look at
         // the table's shape can tell that it is not the store's own.
         db.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value BLOB)");
         db.exec("INSERT INTO kv VALUES('TotalCash', x'0102')");
     }},
    {"KvTableNotStrict",
     [](const fs::path& file) {
         RawDb db(file);
         // The columns fit but the table is not STRICT, so SQLite would not hold them to their
         // declared types.
         db.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT)");
         db.exec("INSERT INTO kv VALUES('TotalCash', 5, NULL)");
     }},
    {"OnlyAnotherProgramsTable",
     [](const fs::path& file) {
         RawDb db(file);
         // Another program's healthy database. The store must move it aside whole instead of
         // adding its own table to it.
         db.exec("CREATE TABLE players(name TEXT, score INTEGER)");
         db.exec("INSERT INTO players VALUES('TotalCash', 5)");
     }},
    {"IntBeyond32Bits",
     [](const fs::path& file) {
         {
             auto opened = KeyValueStore::open(file);
             // The file is written by the store itself and closed at the end of this block, so
             // that the one bad value below is all that is wrong with it.
             opened.store->set_int("TotalCash", 5);
             opened.store->commit();
         }
         // The number is 2 to the power of 40, which fits SQLite's 64-bit integers but not the
         // 32-bit value the store returns.
         RawDb(file).exec("UPDATE kv SET int_value = 1099511627776 WHERE key = 'TotalCash'");
     }},
    {"OverwrittenTablePage",
     [](const fs::path& file) {
         {
             auto opened = KeyValueStore::open(file);
             // Enough rows to spread the table over several pages, so that the file is long enough
             // for the overwrite below.
             for (int i = 0; i < 300; ++i) {
                 opened.store->set_text("TotalCash" + std::to_string(i), "some words to fill the pages");
             }
             opened.store->commit();
         }
         std::string bytes = read_bytes(file);
         ASSERT_GT(bytes.size(), 3u * 4096u);
         // Replaces bytes 4096 to 8191 and leaves the first 4096, with the file's header, as they
         // were. The file still looks like a database at its start, so a check of the header alone
         // would accept it.
         bytes.replace(4096, 4096, garbage('#', 4096));
         write_bytes(file, bytes);
     }},
};

class StoreDamageTest : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamageTest, FileIsSetAsideIntactAndGameStartsFromDefaults) {
    GetParam().make(file_);
    // A failed assertion inside make only leaves make. HasFailure also sees the non-fatal failures
    // that RawDb reports.
    ASSERT_FALSE(HasFailure());
    // Everything is read before the store opens, because opening moves the files. The flags are
    // needed since a missing side file also reads as an empty string.
    const std::string original = read_bytes(file_);
    const bool had_wal = fs::exists(with_suffix(file_, "-wal"));
    const std::string original_wal = read_bytes(with_suffix(file_, "-wal"));
    const bool had_journal = fs::exists(with_suffix(file_, "-journal"));
    const std::string original_journal = read_bytes(with_suffix(file_, "-journal"));

    auto opened = KeyValueStore::open(file_);

    const std::vector<fs::path> copies = damaged_copies();
    // One fatal check on the count, because front() on an empty list would be undefined.
    ASSERT_EQ(copies.size(), 1u);
    const fs::path& aside = copies.front();
    EXPECT_EQ(read_bytes(aside), original);
    if (had_wal) {
        EXPECT_EQ(read_bytes(with_suffix(aside, "-wal")), original_wal);
    }
    if (had_journal) {
        EXPECT_EQ(read_bytes(with_suffix(aside, "-journal")), original_journal);
        // SQLite could take a journal left at the old place for one of the new store's. The -wal
        // file gets no such check, because the new store, open at this point, may have one of its
        // own.
        EXPECT_FALSE(fs::exists(with_suffix(file_, "-journal")));
    }

    ASSERT_TRUE(opened.error);
    EXPECT_THAT(*opened.error, HasSubstr("saved store " + file_.string() + " was damaged"));
    EXPECT_THAT(*opened.error, HasSubstr("moved it to " + aside.string()));
    EXPECT_THAT(*opened.error, HasSubstr("started from defaults"));

    ASSERT_TRUE(opened.store);
    EXPECT_EQ(opened.store->file(), file_);
    // The bad files hold this very key in several cases, so finding it here would mean that old
    // data had leaked into the new store.
    EXPECT_FALSE(opened.store->has("TotalCash"));
    opened.store->set_int("TotalCash", 10);
    opened.store->commit();
    opened.store.reset();

    EXPECT_EQ(open_clean()->get_int("TotalCash"), 10);
    // Using the new store and opening it again must not reach back to the copy set aside.
    EXPECT_EQ(read_bytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDamageTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(StoreTest, RepeatedDamageKeepsEveryEarlierCopy) {
    const std::string first = garbage('A', 2000);
    const std::string second = garbage('a', 2000);
    write_bytes(file_, first);
    // The returned store is a temporary and closes with this statement, so the next write replaces
    // a file that nobody holds open.
    EXPECT_TRUE(KeyValueStore::open(file_).error);
    write_bytes(file_, second);
    EXPECT_TRUE(KeyValueStore::open(file_).error);

    std::vector<std::string> contents;
    for (const fs::path& copy : damaged_copies()) {
        contents.push_back(read_bytes(copy));
    }
    // The two openings can fall within the same second, so their copies need distinct names even
    // when the time in them is equal. The folder's order is undefined, hence the comparison
    // without order.
    EXPECT_THAT(contents, testing::UnorderedElementsAre(first, second));
}

// Reads the child's output until `word` arrives or the child closes its end.
bool wait_for_word(int fd, const std::string& word, std::string& seen) {
    // The limit is for one silence, not for the whole wait: it starts anew after every piece of
    // output.
    constexpr int kHangGuardMs = 60'000;
    while (seen.find(word) == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        // Zero means the time ran out and a negative result an error; either way the word did not
        // come.
        if (::poll(&ready, 1, kHangGuardMs) <= 0) {
            return false;
        }
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // Zero is the end of the output: the child has closed its side or died before saying the
        // word.
        if (count <= 0) {
            return false;
        }
        // Pieces are joined before the next search, since the word may arrive split over two
        // reads. The caller also gets the text to show when the word never came.
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

// Runs the helper that commits one frame of progress to `store` (TotalCash 940 and a daily
// bonus time) and kills it the moment it says so, its store still open.
void commit_a_frame_then_kill(const fs::path& store) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end. Both original descriptors are then
    // closed in the child, which needs neither.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string child = ZM_STORE_CHILD_PATH;
    std::string store_path = store.string();
    // posix_spawn wants pointers to writable characters and a null at the end, so the arguments
    // live in std::string objects of their own for the length of the call.
    char* argv[] = {child.data(), store_path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's copy of the write end is already closed here. The child then holds the last
    // one, so its early death shows as the end of output rather than as a long silence.
    ASSERT_EQ(spawned, 0) << "cannot start " << child;

    std::string seen;
    // Kept and checked only after the child has been killed and waited for, so that a failure
    // leaves no process behind.
    const bool committed = wait_for_word(out[0], "committed\n", seen);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ASSERT_TRUE(committed) << "child printed: " << seen;
    // A child that left by itself might have closed its store in good order, and the test would
    // then prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(StoreTest, FrameCommittedBeforeSigkillSurvives) {
    commit_a_frame_then_kill(file_);
    // A fatal assertion in the helper returns from the helper alone, so the test has to stop
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    // SQLite removes this file when the last connection closes cleanly, so its presence shows that
    // the commit has to be recovered from the log.
    EXPECT_TRUE(fs::exists(with_suffix(file_, "-wal"))) << "the child should have died with its log still open";

    auto store = open_clean();
    EXPECT_EQ(store->get_int("TotalCash"), 940);
    EXPECT_EQ(store->get_text("DAILY_BONUS_LAST_TIME_"), "-8585240412384729489");
}

// A kill at any moment of a fresh install leaves no store or a whole one, never one that
// looks damaged: each round kills a new install just before one more change to its files.
TEST_F(StoreTest, AKillAtAnyMomentOfAFreshInstallLeavesAStoreThatOpensClean) {
    // Each round lets the install get one change further. The loop ends with the first round in
    // which the child is not killed, because by then every moment before it has been tried.
    for (int moment = 1;; ++moment) {
        ASSERT_LT(moment, 1000) << "the install never finished";
        SCOPED_TRACE("killed before file change " + std::to_string(moment));
        const TempFolder install;
        const fs::path file = install.path() / "prefs.sqlite";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, which runs no destructors. Otherwise it would delete the
        // install folder that the parent is about to inspect, and would go on as a second copy of
        // the test program.
        if (pid == 0) {
            // The exit code tells the parent what happened: 4 means something threw, 3 that the
            // store opened with an error, 0 that the install went through.
            int status = 4;
            try {
                // Armed after the fork, so it is the child and not the test that gets killed.
                test::kill_at_file_change(moment);
                auto opened = KeyValueStore::open(file);
                opened.store->set_int("TotalCash", 5);
                opened.store->commit();
                status = opened.error ? 3 : 0;
            } catch (...) {
            }
            ::_exit(status);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child exits normally only when the chosen moment lies past its last file change.
        const bool finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the install itself failed";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }

        auto reopened = KeyValueStore::open(file);
        EXPECT_FALSE(reopened.error) << *reopened.error;
        for (const auto& entry : fs::directory_iterator(install.path())) {
            EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr("damaged")));
        }
        // Only a finished install promises the 5. A killed one may hold the value or not, as long
        // as it opens clean.
        if (finished) {
            EXPECT_EQ(reopened.store->get_int("TotalCash"), 5);
        }
        // Opening without an error is not enough: what the kill left must also take a new value
        // and give it back after another open.
        reopened.store->set_int("TotalCash", 7);
        reopened.store->commit();
        reopened.store.reset();
        auto again = KeyValueStore::open(file);
        EXPECT_FALSE(again.error);
        EXPECT_EQ(again.store->get_int("TotalCash"), 7);
        if (finished) {
            break;
        }
    }
}

// A small disk of the test's own, a tmpfs over a folder: it can fill up or turn read-only under
// the store. Only root may mount, and not in every container.
class SmallDisk {
public:
    explicit SmallDisk(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        // The mount is tried only as root. When it is refused the folder remains an ordinary one
        // and mounted() says so, which lets a test skip instead of filling the machine's real
        // disk.
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
    }
    ~SmallDisk() {
        // The detaching unmount works even while a file on the disk is still open, and a folder
        // that was never mounted is left alone.
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool make_read_only() {
        // A remount sets the flags anew, so the two from the first mount are given again beside
        // the read-only one.
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    // Takes every free byte; false when the disk never said it was full.
    bool fill() {
        const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const std::string block(4096, 'x');
        // A short write still counts as progress, so the loop goes on until not one more byte is
        // taken.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // Read before the close, which may set errno itself.
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void free_space() { fs::remove(folder_ / "filler"); }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// A data folder the store may read but not write: by permissions, or for root, whom
// permissions do not stop, by a read-only mount.
class ReadOnlyFolder {
public:
    // The disk is mounted over the folder now and not in lock(), so that files saved in between
    // land on the disk that later turns read-only.
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder), disk_(folder) {}
    ~ReadOnlyFolder() {
        // Only changed permissions have to be undone here; a mounted disk is taken down by its own
        // destructor.
        if (!by_permissions_) {
            return;
        }
        std::error_code ignored;
        // Removing files needs write access to their folder, so without this the surrounding
        // temporary folder could not be deleted.
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        for (const auto& entry : fs::directory_iterator(folder_, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, ignored);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool possible() const { return ::geteuid() != 0 || disk_.mounted(); }
    // False when the folder can still be written after all.
    bool lock() {
        if (disk_.mounted()) {
            if (!disk_.make_read_only()) {
                return false;
            }
        } else {
            // Set before the first permission changes, so the destructor restores them even if a
            // later change throws.
            by_permissions_ = true;
            for (const auto& entry : fs::directory_iterator(folder_)) {
                fs::permissions(entry.path(), fs::perms::owner_read);
            }
            // The folder keeps its execute bit, without which the files inside could not be opened
            // even for reading.
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        }
        // Tries to create a file instead of trusting the calls above, since a process with extra
        // rights may still get through. The caller skips the test when it does.
        const int probe = ::open((folder_ / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (probe >= 0) {
            ::close(probe);
            return false;
        }
        return true;
    }

private:
    fs::path folder_;
    SmallDisk disk_;
    bool by_permissions_ = false;
};

using LogLines = std::vector<std::pair<engine::LogType, std::string>>;

// Puts the lines into one text for failure messages, so that a wrong count also shows what was
// logged.
std::string joined(const LogLines& lines) {
    std::string text;
    for (const auto& [type, message] : lines) {
        text += std::string(engine::to_string(type)) + ": " + message + "\n";
    }
    return text;
}

engine::ApplicationConfig store_config(const fs::path& file, LogLines& lines) {
    engine::ApplicationConfig config = test::test_config(file.parent_path());
    config.memory_store = false;
    config.store_file = file;
    config.persistent_dir = file.parent_path();
    // The sink keeps a reference, so the lines have to outlive the application. The tests declare
    // them outside the block that holds it.
    config.log_sink = [&lines](engine::LogType type, const std::string& message) { lines.emplace_back(type, message); };
    return config;
}

// save must leave the same two values behind in every case, because the test reads back both; the
// cases differ in how the store was closed.
struct ReadOnlyCase {
    const char* name;
    std::function<void(const fs::path& store)> save;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

const ReadOnlyCase kReadOnlyCases[] = {
    {"ClosedCleanly",
     [](const fs::path& store) {
         auto opened = KeyValueStore::open(store);
         opened.store->set_int("TotalCash", 940);
         opened.store->set_text("DAILY_BONUS_LAST_TIME_", "-8585240412384729489");
         opened.store->commit();
     }},
    {"KilledWithItsLogOpen", [](const fs::path& store) { commit_a_frame_then_kill(store); }},
};

class StoreReadOnlyTest : public StoreTest, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(StoreReadOnlyTest, SavedProgressIsReadAndOneLineSaysChangesAreNotKept) {
    const fs::path folder = folder_.path() / "data";
    // Made before the progress is saved, since its constructor may mount a disk over the folder
    // and hide whatever was there.
    ReadOnlyFolder read_only(folder);
    if (!read_only.possible()) {
        GTEST_SKIP() << "root passes any permission, and this machine lets no test mount a read-only disk";
    }
    file_ = folder / "prefs.sqlite";
    GetParam().save(file_);
    ASSERT_FALSE(HasFatalFailure());
    if (!read_only.lock()) {
        GTEST_SKIP() << "the folder stays writable on this machine";
    }
    // Taken after the lock and compared at the end, so any side file or set-aside copy made by the
    // run would show up.
    const std::vector<fs::path> before = listing(folder);

    LogLines lines;
    {
        engine::Application app(store_config(file_, lines));
        EXPECT_EQ(app.store().get_int("TotalCash"), 940);
        EXPECT_EQ(app.store().get_text("DAILY_BONUS_LAST_TIME_"), "-8585240412384729489");
        app.store().set_int("TotalCash", 1000);
        // The changed value cannot be saved in any of these frames, yet the log may hold one line
        // and not one for each frame.
        for (int frame = 0; frame < 3; ++frame) {
            app.frame(1.0 / 60);
        }
        EXPECT_EQ(app.store().get_int("TotalCash"), 1000) << "a change holds for the rest of the run";
        app.shutdown();
    }
    // Counted after the application is gone, so a second message from the shutdown would be caught
    // too.
    ASSERT_EQ(lines.size(), 1u) << joined(lines);
    EXPECT_THAT(lines[0].second, HasSubstr(file_.string()));
    EXPECT_THAT(lines[0].second, HasSubstr("the saved progress was read, but nothing that changes in this run will be kept"));
    EXPECT_EQ(listing(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreReadOnlyTest, testing::ValuesIn(kReadOnlyCases),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.name; });

// Saves a new value every frame, as a busy game can.
struct CountsFrames : engine::Component {
    static constexpr std::string_view type_name = "CountsFrames";
    int frames = 0;
    // Counted up before it is stored, so frames is also the last value handed to the store.
    void update() override { app().store().set_int("frames", ++frames); }
};

TEST_F(StoreTest, AFullDiskIsSaidOnceAndSavingResumesWhenSpaceReturns) {
    SmallDisk disk(folder_.path() / "disk");
    if (!disk.mounted()) {
        GTEST_SKIP() << "needs a small disk of its own, a tmpfs that this machine does not let the test mount";
    }
    file_ = folder_.path() / "disk" / "prefs.sqlite";
    LogLines lines;
    // Lives outside the block because the counter is destroyed together with the application.
    int last_saved = 0;
    {
        engine::Application app(store_config(file_, lines));
        auto& counter = app.world().create("counter").add<CountsFrames>();
        // One frame while there is still room: the store has to work quietly first, so the error
        // that follows can only come from the full disk.
        app.frame(1.0 / 60);
        ASSERT_TRUE(lines.empty()) << joined(lines);

        ASSERT_TRUE(disk.fill());
        // Every frame brings a new value that cannot be written, and all thirty failures together
        // may produce a single line.
        for (int frame = 0; frame < 30; ++frame) {
            app.frame(1.0 / 60);
        }
        ASSERT_EQ(lines.size(), 1u) << joined(lines);
        EXPECT_EQ(lines[0].first, engine::LogType::error);
        EXPECT_THAT(lines[0].second, HasSubstr(file_.string()));
        EXPECT_THAT(lines[0].second, HasSubstr("the disk is full"));

        disk.free_space();
        // No setting is repeated and nothing is reopened; ordinary frames have to notice the
        // returned space by themselves.
        app.frame(1.0 / 60);
        app.frame(1.0 / 60);
        ASSERT_EQ(lines.size(), 2u) << joined(lines);
        EXPECT_EQ(lines[1].first, engine::LogType::warning);
        EXPECT_THAT(lines[1].second, HasSubstr("is written again"));
        last_saved = counter.frames;
    }
    EXPECT_EQ(lines.size(), 2u) << joined(lines);
    // The disk outlives the application, so the file can still be opened here. It must hold the
    // newest value, not one from before the disk filled up.
    EXPECT_EQ(open_clean()->get_int("frames"), last_saved);
}

} // namespace
