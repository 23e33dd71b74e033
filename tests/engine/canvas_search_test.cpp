// The canvases of a world are searched once and the search kept until the tree changes: each
// kind of change must be seen at the next look, and sort orders are read afresh every time.
#include "engine/ui/canvas.hpp"
#include "engine/ui/modal.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CanvasSearch : public ::testing::Test {
protected:
    engine::Object& canvas(const char* name, int sort_order = 0, engine::Object* parent = nullptr) {
        engine::Object& object = app.world().create(name, parent);
        object.add<engine::Canvas>().sort_order = sort_order;
        return object;
    }
    std::vector<engine::Object*> found() { return engine::canvases(app.world()); }

    engine::Application app{test::test_config()};
};

TEST_F(CanvasSearch, FollowsEveryChangeOfTheTree) {
    engine::Object& menu = canvas("menu", 1);
    engine::Object& hud = canvas("hud", 0);
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&hud, &menu}));

    // Made later, deep under a plain object.
    engine::Object& holder = app.world().create("holder");
    engine::Object& popups = canvas("popups", 2, &app.world().create("shelf", &holder));
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&hud, &menu, &popups}));

    // A canvas moved into another one's tree is part of that one.
    hud.set_parent(&menu);
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&menu, &popups}));

    // A canvas given to an object that was already there.
    holder.add<engine::Canvas>().sort_order = -1;
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&holder, &menu}));

    app.world().destroy(menu);
    app.world().flush_destroyed();
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&holder}));
}

TEST_F(CanvasSearch, ReadsSortOrdersAfreshAndFindsAModalOnALateCanvas) {
    engine::Object& low = canvas("low", 0);
    engine::Object& high = canvas("high", 5);
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&low, &high}));
    low.get<engine::Canvas>()->sort_order = 9;
    EXPECT_EQ(found(), (std::vector<engine::Object*>{&high, &low}));

    EXPECT_EQ(engine::top_modal(app.world()), nullptr);
    engine::Object& popup = app.world().create("popup", &canvas("late", 3));
    popup.add<engine::Modal>();
    EXPECT_EQ(engine::top_modal(app.world()), &popup);
}

} // namespace
