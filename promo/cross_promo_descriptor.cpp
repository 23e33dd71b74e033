// Diagnostic lines of the promotion descriptor.
#include "promo/cross_promo_descriptor.hpp"

#include "engine/application.hpp"

void AppItem::Print() const {
    engine::Application::current().log().info("Title: " + AppTitle.value_or("") + ", icon url: " + IconUrl.value_or("") +
                                              ", id: " + Id.value_or(""));
}

void CrossPromoDescriptor::Print() const {
    engine::Application::current().log().info("Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount));
}
