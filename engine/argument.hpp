// The one optional argument of a named operation (a button's bound value, a message's payload).
#pragma once

#include <string>
#include <variant>

namespace engine {

using Argument = std::variant<std::monostate, bool, int, float, std::string>;

std::string describe(const Argument& argument);

} // namespace engine
