// The look table as flat colours, for the headless frame: the same screens the window draws,
// without its shapes.
#pragma once

#include "platform/frame_capture.hpp"

namespace window {

platform::FlatLooks flat_looks();

} // namespace window
