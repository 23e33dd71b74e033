// The scene layout: what it does to each kind of value, that it keeps every token as typed,
// and where it points when the text is not JSON.
#include "app/scene_format.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LayoutCase {
    const char* what;
    std::string input;
    std::string expected;
};

std::string numbers_from(int first, int last) {
    std::string list;
    for (int n = first; n <= last; ++n)
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    return list;
}

const std::vector<LayoutCase>& layout_cases() {
    // 19 four-digit numbers with their commas and spaces fill 117 of 120 characters.
    static const std::string filled_waves =
        "    " + numbers_from(1000, 1018) + ",\n    " + numbers_from(1019, 1037) + ",\n    " + numbers_from(1038, 1040) + "\n";
    static const std::vector<LayoutCase> cases = {
        {"objects take one key per line, short arrays stay on one", R"({"name":"Hips","position":[0,
0.95,
0],"components":[{"type":"Rigidbody","mass":6}]})",
         "{\n"
         "  \"name\": \"Hips\",\n"
         "  \"position\": [0, 0.95, 0],\n"
         "  \"components\": [\n"
         "    {\n"
         "      \"type\": \"Rigidbody\",\n"
         "      \"mass\": 6\n"
         "    }\n"
         "  ]\n"
         "}\n"},
        {"nested arrays of scalars stay on one line", R"({"a": [[1, 2], [3, [4, []]]]})", "{\n  \"a\": [[1, 2], [3, [4, []]]]\n}\n"},
        {"empty objects and arrays", R"({ "a" : { } , "b" : [ ], "c": [{}, []], "d": [{"e": {}}]})",
         "{\n"
         "  \"a\": {},\n"
         "  \"b\": [],\n"
         "  \"c\": [{}, []],\n"
         "  \"d\": [\n"
         "    {\n"
         "      \"e\": {}\n"
         "    }\n"
         "  ]\n"
         "}\n"},
        {"an empty document object", " {\n} ", "{}\n"},
        {"empty values stay whole after a key too long for any line",
         "{\"" + std::string(130, 'k') + "\": [], \"" + std::string(130, 'l') + "\": {}}",
         "{\n  \"" + std::string(130, 'k') + "\": [],\n  \"" + std::string(130, 'l') + "\": {}\n}\n"},
        {"numbers keep the text they were typed in",
         R"([1.0, 1e-7, 0.1, -0.0, -0, 1E+2, 2.50, 18446744073709551615, 123456789012345678901234567890, -9223372036854775808])",
         "[1.0, 1e-7, 0.1, -0.0, -0, 1E+2, 2.50, 18446744073709551615, 123456789012345678901234567890, -9223372036854775808]\n"},
        {"strings keep their escapes and their UTF-8", R"({"caf\u00e9":"zombi\u00e9 \"Z\"\n\/", "名前": "ゾンビ"})",
         "{\n  \"caf\\u00e9\": \"zombi\\u00e9 \\\"Z\\\"\\n\\/\",\n  \"名前\": \"ゾンビ\"\n}\n"},
        {"a long array of numbers fills lines, it does not take one number a line", "{\"waves\": [" + numbers_from(1000, 1040) + "]}",
         "{\n  \"waves\": [\n" + filled_waves + "  ]\n}\n"},
        {"a string longer than a line keeps its own line",
         "{\"links\": [\"" + std::string(130, 'x') + "\", \"short\"], \"text\": \"" + std::string(130, 'y') + "\"}",
         "{\n  \"links\": [\n    \"" + std::string(130, 'x') + "\",\n    \"short\"\n  ],\n  \"text\": \"" + std::string(130, 'y') +
             "\"\n}\n"},
        {"arrays holding objects take one item per line, the short ones inside stay whole", R"({"points": [[0, 0], {"x": 1}, [2, 3]]})",
         "{\n"
         "  \"points\": [\n"
         "    [0, 0],\n"
         "    {\n"
         "      \"x\": 1\n"
         "    },\n"
         "    [2, 3]\n"
         "  ]\n"
         "}\n"},
        {"CRLF line ends, tabs and a byte order mark go", "\xEF\xBB\xBF{\r\n\t\"a\":\ttrue,\r\n\t\"b\": null\r\n}\r\n",
         "{\n  \"a\": true,\n  \"b\": null\n}\n"},
        {"a scalar document", "  \"only\"  ", "\"only\"\n"},
    };
    return cases;
}

TEST(SceneFormat, LaysOutEachKindOfValueAndFormattingAgainChangesNothing) {
    for (const auto& c : layout_cases()) {
        const std::string once = app::format_scene_text(c.input);
        EXPECT_EQ(once, c.expected) << c.what;
        EXPECT_EQ(nlohmann::ordered_json::parse(once), nlohmann::ordered_json::parse(c.input)) << c.what;
        EXPECT_EQ(app::format_scene_text(once), once) << c.what;
    }
}

// 120 characters is the limit, counted as characters, not bytes: the same array is kept on
// one line at 120 and wrapped at 121, and a line of 100 two-byte letters is 100 wide.
TEST(SceneFormat, TheLineLimitIsOneHundredTwentyCharacters) {
    const auto array_line = [](std::size_t width) {
        // `  "k": ["xx…x"]` is 11 characters around the string's letters.
        return "{\"k\": [\"" + std::string(width - 11, 'x') + "\"]}";
    };
    const std::string at_limit = app::format_scene_text(array_line(120));
    EXPECT_EQ(at_limit.find('['), at_limit.rfind('[')) << at_limit;
    EXPECT_NE(at_limit.find("\"]\n"), std::string::npos) << at_limit;
    const std::string over_limit = app::format_scene_text(array_line(121));
    EXPECT_NE(over_limit.find("[\n"), std::string::npos) << over_limit;

    std::string letters;
    for (int i = 0; i < 100; ++i)
        letters += "é"; // 111 characters on the line, 211 bytes
    const std::string wide = app::format_scene_text("{\"k\": [\"" + letters + "\"]}");
    EXPECT_EQ(wide, "{\n  \"k\": [\"" + letters + "\"]\n}\n");

    // A comma after the array counts: the same array as a first member no longer fits.
    const std::string with_comma = app::format_scene_text("{\"k\": [\"" + std::string(109, 'x') + "\"], \"z\": 1}");
    EXPECT_NE(with_comma.find("[\n"), std::string::npos) << with_comma;
}

struct FaultCase {
    const char* what;
    std::string input;
    int line;
    int column;
    std::string message_part;
};

TEST(SceneFormat, TextThatIsNotJsonIsRefusedWithItsLineAndColumn) {
    const std::vector<FaultCase> cases = {
        {"a bad literal", "{\n  \"a\": 1,\n  \"b\": tru\n}", 3, 8, "invalid literal"},
        {"a bad literal at the end of the text", "[1,\nnul", 2, 1, "invalid literal"},
        {"a trailing comma", "{\n  \"a\": [1, 2,]\n}", 2, 14, "unexpected ']'"},
        {"a missing comma", "{\"a\": 1\n \"b\": 2}", 2, 2, "expected '}'"},
        {"nothing at all", "", 1, 1, "unexpected end of input"},
        {"a number beyond any number type", "{\n\"a\": 1e400}", 2, 6, "number overflow"},
        {"text after the document", "{}\n{}", 2, 1, "expected end of input"},
        {"a bad UTF-8 byte", "{\"a\": \"\xff\"}", 1, 7, "ill-formed UTF-8"},
        {"nesting deeper than a scene may", "{\"a\":\n" + std::string(64, '[') + std::string(64, ']') + "}", 2, 64,
         "deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        try {
            app::format_scene_text(c.input);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const app::SceneFormatError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << c.what << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
        }
    }
    // 64 levels is what a scene file may hold, and is laid out.
    EXPECT_NO_THROW(app::format_scene_text(std::string(64, '[') + std::string(64, ']')));
}

} // namespace
