// The AppLovin adapter.
#include "ads/intiize_lovin_tk.hpp"

#include "ads/assign_ad_ids_tk.hpp"
#include "ads/network_access.hpp"
#include "ads/watch_rewarded_video_ad_tk.hpp"
#include "engine/application.hpp"
#include "kit/guard.hpp"

#include <charconv>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// Starts AppLovin and reacts to the event texts it sends back. start() hands over the key, begins
// loading and names this object as listener; onAppLovinEventReceived() then reads each text. A
// reward text is split at its bars and checked by the helpers here before a reload is requested
// and the reward message goes to the object that asked for the video.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        // Empty fields are kept: "a||b" gives three fields, and an empty text gives one empty
        // field.
        fields.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return fields;
        from = at + 1;
    }
}

double parse_amount(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string_view trimmed = first == std::string_view::npos ? std::string_view{} : text.substr(first, last - first + 1);
    // from_chars takes a minus sign only; a real number may carry either sign, but one.
    std::string_view number = trimmed;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    // Catches "+-5" and "++5": after one plus is removed, a second sign must not follow.
    const bool sign_after_plus = number.size() < trimmed.size() && !number.empty() && (number.front() == '-' || number.front() == '+');
    double amount = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), amount);
    // Comparing end with the end of the text rejects trailing characters, so "12abc" is refused
    // though 12 was read.
    if (number.empty() || sign_after_plus || error != std::errc{} || end != number.data() + number.size())
        throw std::invalid_argument("the AppLovin reward amount \"" + std::string(text) + "\" is not a number");
    return amount;
}

} // namespace

void IntiizeLovin_TK::describe(engine::ClassBuilder<IntiizeLovin_TK>& c) {
    c.operation("onAppLovinEventReceived", &IntiizeLovin_TK::onAppLovinEventReceived);
}

void IntiizeLovin_TK::start() {
    platform::ads::AppLovin& lovin = ads::applovin(app());
    // The key has to be set before the SDK is initialized on the next line.
    lovin.set_sdk_key(AssignAdIds_TK::_lovinid(app()));
    lovin.initialize_sdk();
    lovin.load_rewarded_interstitial();
    lovin.set_listener_object(object().name());
    lovin.preload_interstitial();
}

// The reward's amount and currency are checked but not used: the reward is the message.
void IntiizeLovin_TK::onAppLovinEventReceived(const std::string& ev) {
    kit::guarded([&] {
        platform::ads::AppLovin& lovin = ads::applovin(app());
        if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
            // The fields are views into ev, which outlives them. "REWARDAPPROVEDINFO|10|Coins"
            // gives three, with the amount at index 1.
            const std::vector<std::string_view> fields = split(ev, '|');
            if (fields.size() < 2) throw std::out_of_range("the AppLovin reward event \"" + ev + "\" has no amount");
            // Called only for its exception; a bad amount stops the event before the reload and
            // the reward.
            parse_amount(fields[1]);
            if (fields.size() < 3) throw std::out_of_range("the AppLovin reward event \"" + ev + "\" has no currency");
            lovin.load_rewarded_interstitial();
            if (engine::Object* target = WatchRewardedVideoAd_TK::callBackObject(app()).get())
                app().world().send_message(*target, "VideoWatches");
        }
        if (ev.find("HIDDENINTER") != std::string::npos) lovin.preload_interstitial();
        // Needs the whole text to match, whereas the two checks above search within it.
        if (ev == "LOADFAILED") lovin.load_rewarded_interstitial();
    });
}
