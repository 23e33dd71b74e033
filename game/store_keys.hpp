// Every key of the saved store, with its type and read default, in one place.
#pragma once

#include "engine/store/key_value_store.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace store_keys {

class IntKey {
public:
    explicit IntKey(std::string name, std::int32_t fallback = 0) : name_(std::move(name)), fallback_(fallback) {}

    const std::string& name() const { return name_; }
    std::int32_t fallback() const { return fallback_; }
    std::int32_t get(const engine::KeyValueStore& store) const { return store.get_int(name_, fallback_); }
    void set(engine::KeyValueStore& store, std::int32_t value) const { store.set_int(name_, value); }
    bool stored(const engine::KeyValueStore& store) const { return store.has(name_); }
    void remove(engine::KeyValueStore& store) const { store.remove(name_); }

private:
    std::string name_;
    std::int32_t fallback_;
};

class TextKey {
public:
    explicit TextKey(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::string get(const engine::KeyValueStore& store) const { return store.get_text(name_); }
    void set(engine::KeyValueStore& store, std::string_view value) const { store.set_text(name_, value); }
    bool stored(const engine::KeyValueStore& store) const { return store.has(name_); }
    void remove(engine::KeyValueStore& store) const { store.remove(name_); }

private:
    std::string name_;
};

// Keys whose read default is a designer value of the ad configuration: the reader passes it.
class DesignerIntKey {
public:
    explicit DesignerIntKey(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::int32_t get(const engine::KeyValueStore& store, std::int32_t designer_value) const { return store.get_int(name_, designer_value); }
    void set(engine::KeyValueStore& store, std::int32_t value) const { store.set_int(name_, value); }

private:
    std::string name_;
};

class DesignerTextKey {
public:
    explicit DesignerTextKey(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::string get(const engine::KeyValueStore& store, std::string_view designer_value) const {
        return store.get_text(name_, designer_value);
    }
    void set(engine::KeyValueStore& store, std::string_view value) const { store.set_text(name_, value); }

private:
    std::string name_;
};

// Progress and the hand-over from the menus to the mission.
inline const IntKey SelectMode{"SelectMode"};
inline const IntKey SelectLevel{"SelectLevel"};
inline const IntKey HighestLevelM1{"HighestLevelM1"};
inline const IntKey HighestLevelM2{"HighestLevelM2"};
inline const IntKey Mode2_Open{"Mode2_Open"};
inline const IntKey TotalCash{"TotalCash"};

// Owned equipment.
inline constexpr int item_count = 10;
inline constexpr int gun_count = 5;
// "BuyItem1" ... "BuyItem10"; throws std::out_of_range for any other item number.
IntKey BuyItem(int item);
// "UnlockGun1" ... "UnlockGun5"; throws std::out_of_range for any other gun number.
IntKey UnlockGun(int gun);
inline const IntKey SelectIem{"SelectIem"};

// Settings and front end.
inline const IntKey Sound{"Sound"};
inline const IntKey ShowGDPR{"ShowGDPR"};
inline const IntKey privacy{"privacy"};
inline const IntKey PrivacyPolicy{"PrivacyPolicy"};
inline const IntKey rateus{"rateus"};
inline const IntKey AppRate{"AppRate"};
inline const IntKey ratePopupCount{"ratePopupCount", 1};

// Daily bonus.
inline const TextKey DAILY_BONUS_LAST_TIME_{"DAILY_BONUS_LAST_TIME_"};
inline const IntKey DAILY_BONUS_NUMBER_{"DAILY_BONUS_NUMBER_"};
inline const IntKey DONT_SHOW_AGAIN_{"DONT_SHOW_AGAIN_", 1};
inline const IntKey CashPref{"CashPref"};

// Advertising configuration.
inline const IntKey updateCounter{"updateCounter"};
inline const DesignerIntKey menu_ads_sequence{"menu_ads_sequence"};
inline const DesignerIntKey selection_ads_sequence{"selection_ads_sequence"};
inline const DesignerIntKey gameEnd_ads_sequence{"gameEnd_ads_sequence"};
inline const DesignerIntKey pause_ads_sequence{"pause_ads_sequence"};
inline const DesignerIntKey rewarded_ads_sequence{"rewarded_ads_sequence"};
inline const DesignerIntKey show_banner{"show_banner"};
inline const DesignerIntKey banner_type{"banner_type"};
inline const IntKey Show_CB{"Show_CB"};
inline const DesignerTextKey admobBanner{"admobBanner"};
inline const DesignerTextKey admobInterstial{"admobInterstial"};
inline const DesignerTextKey admobRewarded{"admobRewarded"};
inline const DesignerTextKey unityId{"unityId"};
inline const DesignerTextKey LovinID{"LovinID"};

// A rewarded-video lock keeps its state under the name of the scene object that carries it.
IntKey rewarded_lock(std::string_view object_name);

} // namespace store_keys
