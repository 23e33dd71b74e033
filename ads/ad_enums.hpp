// The advertising layer's enumerations, kept as ints in the saved store and remote settings,
// and written by name in scene files.
#pragma once

#include "platform/ads/ad_networks.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

enum class BannerType { Simple_Banner = 1, Smart_Banner = 2 };
enum class ShowBannerEnum { hideBanner = 0, showBanner = 1 };
enum class Adspref { Menu = 0, Selection = 1, GameEnd = 2, GamePause = 3 };
enum class RewardedVideoType { TempUnlock = 0, PremanentUnlock = 1, VideoCountUnlock = 2 };

constexpr std::array<std::pair<BannerType, std::string_view>, 2> enum_names(BannerType) {
    return {{{BannerType::Simple_Banner, "Simple_Banner"}, {BannerType::Smart_Banner, "Smart_Banner"}}};
}

constexpr std::array<std::pair<ShowBannerEnum, std::string_view>, 2> enum_names(ShowBannerEnum) {
    return {{{ShowBannerEnum::hideBanner, "hideBanner"}, {ShowBannerEnum::showBanner, "showBanner"}}};
}

constexpr std::array<std::pair<Adspref, std::string_view>, 4> enum_names(Adspref) {
    return {{{Adspref::Menu, "Menu"}, {Adspref::Selection, "Selection"}, {Adspref::GameEnd, "GameEnd"}, {Adspref::GamePause, "GamePause"}}};
}

constexpr std::array<std::pair<RewardedVideoType, std::string_view>, 3> enum_names(RewardedVideoType) {
    return {{{RewardedVideoType::TempUnlock, "TempUnlock"},
             {RewardedVideoType::PremanentUnlock, "PremanentUnlock"},
             {RewardedVideoType::VideoCountUnlock, "VideoCountUnlock"}}};
}

// The placement's name as the timeline and the ad report carry it; a value outside the
// enumeration (an int from the store) reads "Adspref 7".
std::string placement_name(Adspref placement);

namespace platform::ads {

// AdMob's banner positions by name, so the configuration object's `adsPosition` can be a
// designer value.
constexpr std::array<std::pair<AdPosition, std::string_view>, 7> enum_names(AdPosition) {
    return {{{AdPosition::Top, "Top"},
             {AdPosition::Bottom, "Bottom"},
             {AdPosition::TopLeft, "TopLeft"},
             {AdPosition::TopRight, "TopRight"},
             {AdPosition::BottomLeft, "BottomLeft"},
             {AdPosition::BottomRight, "BottomRight"},
             {AdPosition::Center, "Center"}}};
}

} // namespace platform::ads
