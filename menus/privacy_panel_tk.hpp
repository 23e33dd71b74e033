// A privacy-policy panel that hides itself at start once the policy was accepted.
#pragma once

#include "engine/object.hpp"

class PrivacyPanel_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "PrivacyPanel_TK";
    static void describe(engine::ClassBuilder<PrivacyPanel_TK>& c);

    void start() override;

    void VisitWebsite();
    void AcceptOurPrivacyPolicy();
};
