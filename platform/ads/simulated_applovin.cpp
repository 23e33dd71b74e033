// Simulated AppLovin: answers with event texts sent as a named message to the scene object
// registered as the listener; with no such object in the scene the text is lost.
#include "platform/ads/simulators.hpp"

#include "engine/application.hpp"

namespace platform::ads {

namespace {

class SimulatedAppLovin final : public AppLovin {
public:
    explicit SimulatedAppLovin(SimulatorCore& core) : core_(core) {}

    void set_sdk_key(const std::string& key) override {
        core_.record_call(AdNetwork::applovin, "set_sdk_key", key);
        sdk_key_ = key;
    }

    void initialize_sdk() override {
        core_.record_call(AdNetwork::applovin, "initialize_sdk", sdk_key_);
        initialized_ = true;
    }

    // Only the name is kept, and it need not exist in the scene yet. Registering another name
    // redirects texts that are already on their way.
    void set_listener_object(const std::string& object_name) override {
        core_.record_call(AdNetwork::applovin, "set_listener_object", object_name);
        listener_ = object_name;
    }

    void preload_interstitial() override {
        core_.record_call(AdNetwork::applovin, "interstitial.preload");
        load(AdKind::interstitial, "LOADEDINTER", "LOADINTERFAILED", interstitial_ready_);
    }

    bool has_preloaded_interstitial() const override {
        core_.record_call(AdNetwork::applovin, "interstitial.has_preloaded", interstitial_ready_ ? "true" : "false");
        return interstitial_ready_;
    }

    void show_interstitial() override {
        const std::string refusal = core_.show_refusal(AdNetwork::applovin, AdKind::interstitial, interstitial_ready_, "nothing preloaded");
        core_.record_call(AdNetwork::applovin, "interstitial.show", refusal);
        if (!refusal.empty()) return;

        interstitial_ready_ = false;
        const std::string placement = core_.placement();
        send(AdKind::interstitial, "DISPLAYEDINTER", placement);
        core_.show_overlay(AdNetwork::applovin, AdKind::interstitial, placement, core_.behaviour(AdNetwork::applovin, AdKind::interstitial),
                           {}, [this, placement](bool) { send(AdKind::interstitial, "HIDDENINTER", placement); });
    }

    void load_rewarded_interstitial() override {
        core_.record_call(AdNetwork::applovin, "rewarded.load");
        load(AdKind::rewarded, "LOADEDREWARDED", "LOADFAILED", rewarded_ready_);
    }

    bool is_rewarded_interstitial_ready() const override {
        core_.record_call(AdNetwork::applovin, "rewarded.is_ready", rewarded_ready_ ? "true" : "false");
        return rewarded_ready_;
    }

    void show_rewarded_interstitial() override {
        const std::string refusal = core_.show_refusal(AdNetwork::applovin, AdKind::rewarded, rewarded_ready_, "nothing loaded");
        core_.record_call(AdNetwork::applovin, "rewarded.show", refusal);
        if (!refusal.empty()) return;

        rewarded_ready_ = false;
        const std::string placement = core_.placement();
        const AdBehaviour behaviour = core_.behaviour(AdNetwork::applovin, AdKind::rewarded);
        send(AdKind::rewarded, "DISPLAYEDREWARDED", placement);
        auto on_end = [this, placement, behaviour] {
            if (behaviour.rewards)
                send(AdKind::rewarded, "REWARDAPPROVEDINFO|" + amount_text(behaviour.reward_amount) + "|" + behaviour.reward_type,
                     placement);
        };
        auto on_close = [this, placement, rewards = behaviour.rewards](bool played_to_end) {
            if (!(played_to_end && rewards)) send(AdKind::rewarded, "USERCLOSEDEARLY", placement);
            send(AdKind::rewarded, "HIDDENREWARDED", placement);
        };
        core_.show_overlay(AdNetwork::applovin, AdKind::rewarded, placement, behaviour, std::move(on_end), std::move(on_close));
    }

private:
    // `ready` must refer to a member and the two names must be string literals, because the
    // answer's callbacks keep the reference and the pointers after this returns.
    void load(AdKind kind, const char* loaded, const char* failed, bool& ready) {
        LoadAnswer answer;
        answer.network = AdNetwork::applovin;
        answer.kind = kind;
        answer.filled_name = loaded;
        answer.failed_name = failed;
        // Decided when the load is asked for: calling initialize_sdk afterwards does not lift the
        // refusal from this answer.
        if (!initialized_) answer.refusal = "the SDK is not initialised (initialize_sdk was not called)";
        // The flag goes up before the text is sent, so a listener that replies by showing the ad
        // finds it ready.
        answer.on_filled = [this, loaded, &ready] {
            ready = true;
            tell_listener(loaded);
        };
        // The failure message is dropped; the listener gets only the fixed text, and an ad that
        // was ready before no longer is.
        answer.on_failed = [this, failed, &ready](const std::string&) {
            ready = false;
            tell_listener(failed);
        };
        answer.unreachable = [this] { return unreachable(); };
        core_.answer_load(std::move(answer));
    }

    // The text serves both as the event's name and as the message delivered, so what is recorded
    // and what the listener hears cannot differ.
    void send(AdKind kind, std::string text, const std::string& placement) {
        AdEvent event = ad_event(AdNetwork::applovin, kind, text, placement, [this, text] { tell_listener(text); });
        event.unreachable = [this] { return unreachable(); };
        core_.post(std::move(event));
    }

    // Says why a text would be lost, or gives an empty text when the listener can be found at this
    // moment.
    std::string unreachable() const {
        if (listener_.empty()) return "no listener object was registered";
        if (!core_.app().world().find(listener_)) return "no object named \"" + listener_ + "\" in the scene";
        return {};
    }

    // Looks the object up again at delivery and quietly does nothing when it is missing, since it
    // can leave the scene while an event is waiting.
    void tell_listener(const std::string& text) {
        if (listener_.empty()) return;
        if (engine::Object* listener = core_.app().world().find(listener_))
            core_.app().world().send_message(*listener, applovin_event_operation, engine::Argument(text));
    }

    SimulatorCore& core_;
    std::string sdk_key_;
    std::string listener_;
    bool initialized_ = false;
    bool interstitial_ready_ = false;
    bool rewarded_ready_ = false;
};

} // namespace

std::unique_ptr<AppLovin> make_simulated_applovin(SimulatorCore& core) { return std::make_unique<SimulatedAppLovin>(core); }

} // namespace platform::ads
