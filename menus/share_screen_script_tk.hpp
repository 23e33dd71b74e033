// The share button's component: a screenshot of the screen as it is, handed to the share sheet.
#pragma once

#include "engine/object.hpp"

class ShareScreenScript_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "ShareScreenScript_TK";
    static void describe(engine::ClassBuilder<ShareScreenScript_TK>& c) {
        c.operation("ShareScreenShot", &ShareScreenScript_TK::ShareScreenShot);
    }

    void ShareScreenShot();
};
