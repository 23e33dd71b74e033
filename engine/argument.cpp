// Operation arguments.
#include "engine/argument.hpp"

namespace engine {

// Turns whichever alternative an argument holds into readable text; strings gain quotes, an empty
// argument reads "nothing", and floats print six decimals, so 0.5f becomes 0.500000.
std::string describe(const Argument& argument) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(Visitor{}, argument);
}

} // namespace engine
