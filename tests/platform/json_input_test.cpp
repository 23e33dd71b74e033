// JSON from outside: nesting and size limits, and syntax errors that come back as text.
#include "platform/json_input.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds JSON text, mostly generated, to the depth counter and the parser, and checks the result
// object, which holds either a value or an error text. The depth and byte limits are moved one at
// a time, so each refusal has a single possible cause. No test shares state with another: every
// parse gets its own text and limits, and a value is read only after ok() has been asserted.
std::string nested_arrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

std::string nested_objects(int depth) {
    std::string text;
    // The innermost value is the number 1, which adds no level: depth 2 gives {"a":{"a":1}}.
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text;
}

TEST(JsonNestingDepth, CountsContainersButNotBracketsInStrings) {
    struct Case {
        std::string text;
        int depth;
    };
    // The fourth case counts object, array, object, array. In the sixth, the escaped quote keeps
    // the string open across three brackets, while the escaped backslash does not hide the quote
    // that closes its string, so the final [2] is level 2. The last case holds two values side by
    // side; the deeper one counts, giving 3 and not the sum of 5.
    const Case cases[] = {
        {"5", 0}, {"[]", 1}, {R"({"a":[1,{"b":[]}]})", 4}, {R"(["[[[[", "{{"])", 1}, {R"(["a\"[[[", "\\", [2]])", 2}, {"[[]][[[]]]", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::json_nesting_depth(c.text, 1000), c.depth) << c.text;
}

TEST(ParseUntrustedJson, AcceptsNestingUpToTheLimitAndRefusesOneMore) {
    EXPECT_TRUE(platform::parse_untrusted_json(nested_arrays(64)).ok());
    EXPECT_TRUE(platform::parse_untrusted_json(nested_objects(64)).ok());

    for (const std::string& text : {nested_arrays(65), nested_objects(65)}) {
        const auto parsed = platform::parse_untrusted_json(text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), "the JSON text nests arrays or objects deeper than 64 levels");
    }

    EXPECT_TRUE(platform::parse_untrusted_json("[[1]]", 2).ok());
    EXPECT_FALSE(platform::parse_untrusted_json("[[[1]]]", 2).ok());
}

TEST(ParseUntrustedJson, HundredThousandLevelsFailCleanly) {
    // Neither text is ever closed, so it is also bad syntax; the expected message shows that depth
    // is reported first.
    const std::string open_only(100'000, '[');
    std::string objects;
    for (int i = 0; i < 100'000; ++i)
        objects += "{\"k\":";
    for (const std::string* text : std::initializer_list<const std::string*>{&open_only, &objects}) {
        // The byte limit is raised to 1,048,576 because the object text is 500,000 bytes long and
        // has to be refused for its depth, not its size.
        const auto parsed = platform::parse_untrusted_json(*text, 64, 1u << 20);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find("deeper than 64"), std::string::npos) << parsed.error();
    }
    // Balanced brackets are valid syntax, and 200,000 bytes fit the limit, which leaves depth as
    // the only ground for refusal.
    const auto balanced = platform::parse_untrusted_json(nested_arrays(100'000), 64, 1u << 20);
    EXPECT_FALSE(balanced.ok());
}

TEST(ParseUntrustedJson, BracketsInsideStringsAreText) {
    const auto parsed = platform::parse_untrusted_json("[\"" + std::string(500, '[') + "\"]");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ((*parsed)[0].get<std::string>().size(), 500u);
}

TEST(ParseUntrustedJson, RefusesTextOverTheSizeLimit) {
    const std::string text = "\"" + std::string(98, 'x') + "\""; // 100 bytes
    EXPECT_TRUE(platform::parse_untrusted_json(text, 64, 100).ok());
    const auto parsed = platform::parse_untrusted_json(text, 64, 99);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), "the JSON text is 100 bytes long; at most 99 are accepted");
}

TEST(ParseUntrustedJson, SyntaxErrorsComeBackAsText) {
    for (const char* text : {"", "{", "{\"Version\": }", "[1, 2] trailing", "{'single': 1}"}) {
        const auto parsed = platform::parse_untrusted_json(text);
        ASSERT_FALSE(parsed.ok()) << text;
        // rfind with position 0 can match only at the start, so this is a prefix test; the
        // parser's own wording after it stays free to change.
        EXPECT_EQ(parsed.error().rfind("the JSON text does not parse: ", 0), 0u) << parsed.error();
    }
}

TEST(ParseUntrustedJson, ReadsADescriptorDocument) {
    const auto parsed = platform::parse_untrusted_json(
        R"({"Version": 5, "AppsList-Android": [{"AppTitle": "Tower", "IconUrl": "http://127.0.0.1/0.gif", "Id": "com.example.tower"}]})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ((*parsed)["Version"].get<int>(), 5);
    EXPECT_EQ((*parsed)["AppsList-Android"][0]["Id"].get<std::string>(), "com.example.tower");
}

} // namespace
