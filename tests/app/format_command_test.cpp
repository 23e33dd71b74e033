// The `fmt` command on files and folders: that it keeps the meaning of every file the game
// ships, what --check reports, and how refused files are named.
#include "app/child_process.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class TempFolder {
public:
    TempFolder() : path_(fs::temp_directory_path() / ("zm-fmt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Equal as the game reads them: the same keys in the same order, and each number of the
// same kind (an integer is no float, 1 is not 1.0) and, for floats, the same bits (-0.0).
bool same_json(const Json& a, const Json& b, std::string& where) {
    if (a.type() != b.type()) return where += ": " + a.dump() + " became " + b.dump(), false;
    if (a.is_object() || a.is_array()) {
        if (a.size() != b.size()) return where += ": size changed", false;
        auto ia = a.begin();
        for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib) {
            if (a.is_object() && ia.key() != ib.key()) return where += ": key " + ia.key() + " became " + ib.key(), false;
            std::string inner = where + (a.is_object() ? "/" + ia.key() : "[]");
            if (!same_json(*ia, *ib, inner)) return where = inner, false;
        }
        return true;
    }
    if (a.is_number_float()) {
        const bool same = std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
        if (!same) where += ": " + a.dump() + " became " + b.dump();
        return same;
    }
    if (a != b) return where += ": " + a.dump() + " became " + b.dump(), false;
    return true;
}

Json parsed(const fs::path& file) { return Json::parse(test::read_whole_file(file)); }

TEST(FormatCommand, EveryShippedFileKeepsItsMeaningAndIsThenInTheLayout) {
    TempFolder copy;
    fs::copy(fs::path(ZM_SOURCE_DIR) / "scenes", copy.path(), fs::copy_options::recursive);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(copy.path()))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    ASSERT_GT(files.size(), 20u);
    std::vector<Json> before;
    for (const auto& file : files)
        before.push_back(parsed(file));

    const auto formatted = test::run_runner({"fmt", "--content", copy.path().string()});
    ASSERT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_EQ(formatted.err, "");

    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string where = fs::relative(files[i], copy.path()).string();
        EXPECT_TRUE(same_json(before[i], parsed(files[i]), where)) << where;
        std::size_t longest = 0;
        for (const auto& line : test::lines_of(test::read_whole_file(files[i])))
            longest = std::max(longest, line.size());
        EXPECT_LE(longest, 120u) << files[i];
    }
    const auto checked = test::run_runner({"fmt", "--check", "--content", copy.path().string()});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "");
}

TEST(FormatCommand, CheckNamesTheFilesThatWouldChangeAndWritesNothing) {
    TempFolder folder;
    const std::string laid_out = "{\n  \"object\": {\n    \"name\": \"crate\",\n    \"position\": [0, 1.5, 2]\n  }\n}\n";
    const std::string crammed = "{\"object\": {\"name\": \"crate\", \"position\": [0,\n1.5,\n2]}}";
    write_file(folder.path() / "templates" / "a_formatted.json", laid_out);
    write_file(folder.path() / "templates" / "b_crammed.json", crammed);
    write_file(folder.path() / "c_no_final_newline.json", "{}");
    write_file(folder.path() / "notes.txt", "not a scene file");

    const auto checked = test::run_runner({"fmt", "--check", "--content", folder.path().string()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(test::lines_of(checked.out), (std::vector<std::string>{(folder.path() / "c_no_final_newline.json").string(),
                                                                     (folder.path() / "templates" / "b_crammed.json").string()}));
    EXPECT_EQ(checked.err, "2 files are not in the scene layout; `zombie-mission fmt` rewrites them\n");
    EXPECT_EQ(test::read_whole_file(folder.path() / "templates" / "b_crammed.json"), crammed);

    // Named files and folders: only those are looked at.
    const auto one = test::run_runner({"fmt", (folder.path() / "templates").string()});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "formatted " + (folder.path() / "templates" / "b_crammed.json").string() + "\n");
    EXPECT_EQ(test::read_whole_file(folder.path() / "templates" / "b_crammed.json"), laid_out);
    EXPECT_EQ(test::read_whole_file(folder.path() / "c_no_final_newline.json"), "{}");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path() / "templates"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a_formatted.json", "b_crammed.json"})) << "the rewrite leaves nothing beside the file";
    EXPECT_EQ(test::run_runner({"fmt", "--check", (folder.path() / "templates").string()}).status, 0);
}

TEST(FormatCommand, RefusedFilesAreNamedWithTheirLineAndTheOthersStillFormatted) {
    TempFolder folder;
    write_file(folder.path() / "broken.json", "{\n  \"name\": \"crate\",\n  \"layer\": 13,,\n}\n");
    write_file(folder.path() / "fine.json", "{\"name\": \"crate\"}");
    const fs::path missing = folder.path() / "missing.json";

    const auto result =
        test::run_runner({"fmt", (folder.path() / "broken.json").string(), missing.string(), (folder.path() / "fine.json").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(test::lines_of(result.err),
              (std::vector<std::string>{
                  (folder.path() / "broken.json").string() +
                      ":3:15: not valid JSON: syntax error while parsing object key - unexpected ','; expected string literal",
                  missing.string() + ": cannot be read (missing or not accessible)"}));
    EXPECT_EQ(test::read_whole_file(folder.path() / "fine.json"), "{\n  \"name\": \"crate\"\n}\n");
    EXPECT_EQ(test::read_whole_file(folder.path() / "broken.json"), "{\n  \"name\": \"crate\",\n  \"layer\": 13,,\n}\n");
    EXPECT_FALSE(fs::exists(missing));

    // A refusal wins over a file that would change: the run could not look at everything.
    const auto checked = test::run_runner({"fmt", "--check", "--content", folder.path().string()});
    EXPECT_EQ(checked.status, 2);
}

} // namespace
