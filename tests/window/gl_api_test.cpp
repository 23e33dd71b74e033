// The first lines each context's shaders get.
#include "window/gl_api.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using window::GlApi;

TEST(ShaderHeader, OpensWithTheContextsVersionAndGivesEsFragmentsAFloatPrecision) {
    struct Case {
        GlApi api;
        const char* first_line;
        bool float_precision;
    };
    for (const Case& c : {Case{GlApi::desktop, "#version 330 core\n", false}, Case{GlApi::es, "#version 300 es\n", true}}) {
        const std::string header = window::shader_header(c.api);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check. GLSL wants the version line ahead of all other code.
        EXPECT_EQ(header.rfind(c.first_line, 0), 0u) << header;
        // GLSL ES fragment shaders have no default precision for floats, while desktop shaders
        // need no such line.
        EXPECT_EQ(header.find("precision highp float;") != std::string::npos, c.float_precision) << header;
        EXPECT_EQ(header.back(), '\n') << "the shader's own first line would join the header's last";
    }
}

} // namespace
