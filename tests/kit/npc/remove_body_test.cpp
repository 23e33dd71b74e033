// Dead-body removal: the body goes its stay time after the removal is switched on, and a
// switched-off removal keeps it.
#include "kit/npc/remove_body.hpp"

#include "support/probe.hpp"

#include "engine/application.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RemoveBody, DestroysTheBodyItsStayTimeAfterItBeginsUnlessSwitchedOff) {
    engine::Application app{test::test_config()};
    auto body = [&](const char* name) -> kit::RemoveBody& {
        engine::Object& o = app.world().create(name);
        auto& removal = o.add<kit::RemoveBody>();
        removal.set_enabled(false);
        return removal;
    };
    body("kept");
    body("removed").begin(2.0f);
    for (int i = 0; i < 38; ++i)
        app.frame(0.05);
    EXPECT_NE(app.world().find("removed"), nullptr) << "1.9 s in";
    for (int i = 0; i < 4; ++i)
        app.frame(0.05);
    EXPECT_EQ(app.world().find("removed"), nullptr) << "2.1 s in";
    for (int i = 0; i < 400; ++i)
        app.frame(0.05);
    EXPECT_NE(app.world().find("kept"), nullptr);
}

} // namespace
