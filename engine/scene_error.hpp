// The error of a scene or template file that cannot be loaded; its message names the
// file, object, component and field.
#pragma once

#include <stdexcept>

namespace engine {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
