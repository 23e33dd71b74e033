// Rewriting scene and template files in the game's one layout.
#include "app/scene_format.hpp"

#include "engine/scene_file.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace app {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Line and column (from 1) of the byte at `offset`.
SceneFormatError error_at(std::string_view text, std::size_t offset, const std::string& message) {
    offset = std::min(offset, text.size());
    const auto before = text.substr(0, offset);
    const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    const auto line_start = before.rfind('\n');
    const int column = 1 + static_cast<int>(line_start == std::string_view::npos ? offset : offset - line_start - 1);
    return SceneFormatError(line, column, message);
}

// The parser's own words without its exception id and its position (given as line:column instead).
std::string parser_message(const std::string& what) {
    std::string message = what;
    if (message.starts_with('[')) {
        const auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    if (message.starts_with("parse error")) {
        const auto colon = message.find(": ");
        if (colon != std::string::npos) message.erase(0, colon + 2);
    }
    return message;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_structural(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':'; }

// Where the token ends that starts at `at`: a string with its quotes, a bracket or
// separator, or a run of anything else (a number or a word, good or bad).
std::size_t token_end(std::string_view text, std::size_t at) {
    if (text[at] == '"') {
        for (++at; at < text.size() && text[at] != '"'; ++at)
            if (text[at] == '\\') ++at;
        return std::min(at + 1, text.size());
    }
    if (is_structural(text[at])) return at + 1;
    while (at < text.size() && !is_space(text[at]) && !is_structural(text[at]) && text[at] != '"')
        ++at;
    return at;
}

// The first byte of the token the parser stopped in (or after): it reads a token whole
// before it judges it, and a designer looks for where the token begins.
std::size_t token_start(std::string_view text, std::size_t stop) {
    std::size_t last = std::min(stop, text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (is_space(text[at])) {
            ++at;
            continue;
        }
        if (at > stop) break;
        last = at;
        at = token_end(text, at);
        if (stop < at) break;
    }
    return last;
}

// Checks the text with the same parser the loader uses, so the formatter accepts exactly
// what the game reads; only the position of the first fault is kept.
class Validator {
public:
    using Json = nlohmann::json;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // `position` counts the bytes read, the end of the text included.
    bool parse_error(std::size_t position, const std::string&, const Json::exception& e) {
        stop_ = position == 0 ? 0 : position - 1;
        message_ = "not valid JSON: " + parser_message(e.what());
        return false;
    }
    std::size_t stop() const { return stop_; }
    const std::string& message() const { return message_; }

private:
    std::size_t stop_ = 0;
    std::string message_;
};

// A value as written: a scalar's text (strings with their quotes and escapes), or the
// members of an object or the items of an array.
struct Node {
    enum class Kind { scalar, array, object };
    Kind kind = Kind::scalar;
    std::string_view text;
    std::string_view key; // as written, quotes included, for a member of an object
    std::vector<Node> children;
};

// Splits text the validator accepted into nodes; only the depth can still be refused.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Node document() {
        if (text_.starts_with(byte_order_mark)) at_ = byte_order_mark.size();
        return value(0);
    }

private:
    Node value(int depth) {
        skip_space();
        Node node;
        const char c = text_[at_];
        if (c != '{' && c != '[') {
            node.text = token();
            return node;
        }
        // The scene loader refuses deeper files, so the formatter need not lay them out.
        if (depth + 1 > engine::max_json_depth)
            throw error_at(text_, at_, "nests arrays or objects deeper than " + std::to_string(engine::max_json_depth) + " levels");
        node.kind = c == '{' ? Node::Kind::object : Node::Kind::array;
        const char close = c == '{' ? '}' : ']';
        ++at_;
        skip_space();
        while (text_[at_] != close) {
            std::string_view key;
            if (node.kind == Node::Kind::object) {
                key = token();
                skip_space();
                ++at_; // the colon
            }
            node.children.push_back(value(depth + 1));
            node.children.back().key = key;
            skip_space();
            if (text_[at_] == ',') ++at_;
            skip_space();
        }
        ++at_;
        return node;
    }

    void skip_space() {
        while (at_ < text_.size() && is_space(text_[at_]))
            ++at_;
    }

    // A string, number, true, false or null.
    std::string_view token() {
        const std::size_t start = at_;
        at_ = token_end(text_, at_);
        return text_.substr(start, at_ - start);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Characters on screen: UTF-8 continuation bytes do not count.
std::size_t width(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool is_scalar(const Node& node) { return node.kind == Node::Kind::scalar; }

// The value on one line, when it may be written so: scalars, empty objects, and arrays
// holding only such values. A non-empty object always takes one line per key.
std::optional<std::string> one_line(const Node& node) {
    if (is_scalar(node)) return std::string(node.text);
    if (node.kind == Node::Kind::object) return node.children.empty() ? std::optional<std::string>("{}") : std::nullopt;
    std::string line = "[";
    for (const Node& item : node.children) {
        const auto written = one_line(item);
        if (!written) return std::nullopt;
        if (line.size() > 1) line += ", ";
        line += *written;
    }
    return line + "]";
}

class Writer {
public:
    std::string take() { return std::move(out_); }

    // Writes `node` where the line already holds `used` characters and `tail` more (a comma)
    // follow it.
    void value(const Node& node, std::size_t indent, std::size_t used, std::size_t tail) {
        if (const auto line = one_line(node); line && (node.children.empty() || used + width(*line) + tail <= scene_line_limit)) {
            out_ += *line;
        } else if (node.kind == Node::Kind::array && std::all_of(node.children.begin(), node.children.end(), is_scalar)) {
            filled_items(node, indent);
        } else {
            one_a_line(node, indent);
        }
    }

private:
    // One member or item a line; a member's key opens its line.
    void one_a_line(const Node& node, std::size_t indent) {
        const bool object = node.kind == Node::Kind::object;
        out_ += object ? "{\n" : "[\n";
        const std::size_t inner = indent + 2;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const Node& child = node.children[i];
            const bool last = i + 1 == node.children.size();
            out_.append(inner, ' ');
            std::size_t used = inner;
            if (object) {
                out_ += child.key;
                out_ += ": ";
                used += width(child.key) + 2;
            }
            value(child, inner, used, last ? 0 : 1);
            out_ += last ? "\n" : ",\n";
        }
        out_.append(indent, ' ');
        out_ += object ? '}' : ']';
    }

    // Scalars too many for one line fill lines of their own, as many to a line as fit.
    void filled_items(const Node& node, std::size_t indent) {
        out_ += "[\n";
        const std::size_t inner = indent + 2;
        out_.append(inner, ' ');
        std::size_t used = inner;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const bool last = i + 1 == node.children.size();
            const std::size_t piece = width(node.children[i].text) + (last ? 0 : 1);
            if (used > inner && used + 1 + piece > scene_line_limit) {
                out_ += '\n';
                out_.append(inner, ' ');
                used = inner;
            } else if (used > inner) {
                out_ += ' ';
                ++used;
            }
            out_ += node.children[i].text;
            if (!last) out_ += ',';
            used += piece;
        }
        out_ += '\n';
        out_.append(indent, ' ');
        out_ += ']';
    }

    std::string out_;
};

} // namespace

std::string format_scene_text(std::string_view text) {
    Validator validator;
    if (!nlohmann::json::sax_parse(text, &validator)) throw error_at(text, token_start(text, validator.stop()), validator.message());
    const Node document = Reader(text).document();
    Writer writer;
    writer.value(document, 0, 0, 0);
    return writer.take() + "\n";
}

} // namespace app
