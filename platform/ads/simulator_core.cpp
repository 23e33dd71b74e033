// The simulators' shared queue, faults, seeded fills and overlay.
#include "platform/ads/simulator_core.hpp"

#include "engine/application.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace platform::ads {

namespace {

// Frame times are sums of floating-point steps; an answer due at 0.3 s must not slip a
// frame because ten steps of 0.03 add up to 0.29999999.
constexpr double time_tolerance = 1e-9;

// Enum values serve directly as array positions, so they must stay below ad_network_count and
// ad_kind_count.
std::size_t index(AdNetwork network) { return static_cast<std::size_t>(network); }
std::size_t index(AdKind kind) { return static_cast<std::size_t>(kind); }

// The separator appears only between two non-empty parts: "Main" and "no fill" give "Main: no
// fill".
std::string with_message(const std::string& detail, const std::string& message) {
    if (detail.empty()) return message;
    if (message.empty()) return detail;
    return detail + ": " + message;
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

} // namespace

bool offers(AdNetwork network, AdKind kind) {
    switch (network) {
    case AdNetwork::admob:
        return true;
    case AdNetwork::unity:
    case AdNetwork::applovin:
        return kind != AdKind::banner;
    case AdNetwork::chartboost:
        return kind == AdKind::interstitial;
    }
    return false;
}

std::string offered_kinds(AdNetwork network) {
    std::string kinds;
    for (AdKind kind : {AdKind::banner, AdKind::interstitial, AdKind::rewarded}) {
        if (!offers(network, kind)) continue;
        kinds += (kinds.empty() ? "\"" : ", \"") + std::string(to_string(kind)) + "\"";
    }
    return std::string(to_string(network)) + " has " + kinds;
}

// to_chars writes the shortest digits that read back as the same double and adds no terminator, so
// the string is cut at the returned end.
std::string amount_text(double amount) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, amount);
    return std::string(text, written.ptr);
}

AdEvent ad_event(AdNetwork network, AdKind kind, std::string name, std::string placement, std::function<void()> deliver,
                 std::string detail) {
    return {network, kind, std::move(name), std::move(placement), std::move(detail), std::move(deliver), {}};
}

// The factor n * 3 + k + 1 runs from 1 to 12, so every stream mixes a different number into the
// application's seed.
SimulatorCore::SimulatorCore(engine::Application& app) : app_(app), timeline_(ad_timeline(app)) {
    // Each network's kind draws from a stream of its own, so one network's loads do not
    // change another's answers, and the same seed gives the same answers.
    for (std::size_t n = 0; n < ad_network_count; ++n)
        for (std::size_t k = 0; k < ad_kind_count; ++k)
            fills_[n][k].seed(app.config().seed ^ (0x9E3779B97F4A7C15ULL * (n * ad_kind_count + k + 1)));
}

// The one clock for load delays and overlay durations.
double SimulatorCore::now() const { return app_.time().unscaled_time(); }

std::string SimulatorCore::placement() const { return timeline_.placement(); }

// Returns a reference into the table, so a change made through it applies to later loads and
// shows. The check comes before the lookup.
AdBehaviour& SimulatorCore::behaviour(AdNetwork network, AdKind kind) {
    if (!offers(network, kind))
        throw std::invalid_argument("no simulated " + std::string(to_string(kind)) + " ads: " + offered_kinds(network));
    return behaviours_[index(network)][index(kind)];
}

void SimulatorCore::record_call(AdNetwork network, std::string name, std::string detail) {
    timeline_.record({now(), std::string(to_string(network)), TimelineKind::call, std::move(name), placement(), std::move(detail)});
}

void SimulatorCore::record_event(const AdEvent& event, std::string name) {
    timeline_.record({now(), std::string(to_string(event.network)), TimelineKind::event, std::move(name), event.placement, event.detail});
}

bool SimulatorCore::draw_fill(AdNetwork network, AdKind kind) {
    const AdBehaviour& b = behaviour(network, kind);
    switch (b.fill) {
    case Fill::always:
        return true;
    case Fill::never:
        return false;
    case Fill::rate:
        return fills_[index(network)][index(kind)].value() < b.fill_rate;
    }
    return true;
}

void SimulatorCore::answer_load(LoadAnswer answer) {
    const AdBehaviour& b = behaviour(answer.network, answer.kind);
    const bool filled = answer.refusal.empty() && draw_fill(answer.network, answer.kind);
    const std::string message = answer.refusal.empty() ? b.no_fill_message : answer.refusal;

    AdEvent event{answer.network, answer.kind, {}, placement(), {}, {}, std::move(answer.unreachable)};
    if (filled) {
        event.name = std::move(answer.filled_name);
        event.detail = std::move(answer.detail);
        event.deliver = std::move(answer.on_filled);
    } else {
        event.name = std::move(answer.failed_name);
        event.detail = with_message(answer.detail, message);
        event.deliver = [on_failed = std::move(answer.on_failed), message] {
            if (on_failed) on_failed(message);
        };
    }

    const std::optional<AdFault> fault = take_fault(answer.network, answer.kind);
    if (!fault) return schedule(std::move(event), b.load_delay_s, true);
    switch (fault->fault) {
    case FaultKind::late:
        return schedule(std::move(event), b.load_delay_s + fault->delay_s, true);
    case FaultKind::twice:
        schedule(event, b.load_delay_s, true);
        return schedule(std::move(event), b.load_delay_s, true);
    case FaultKind::out_of_order:
    case FaultKind::never:
        return schedule(std::move(event), b.load_delay_s, true, fault->fault);
    }
}

// Marked as not an answer, so its arrival does not release answers held out of order.
void SimulatorCore::post(AdEvent event) { schedule(std::move(event), 0, false); }

// Sequence numbers only grow. They order events due at the same time and let poll tell what was
// queued before a given moment.
void SimulatorCore::schedule(AdEvent event, double delay_s, bool answer, std::optional<FaultKind> fault) {
    pending_.push_back({now() + delay_s, next_sequence_++, std::move(event), answer, fault});
}

std::optional<AdFault> SimulatorCore::take_fault(AdNetwork network, AdKind kind) {
    const auto found =
        std::find_if(faults_.begin(), faults_.end(), [&](const AdFault& f) { return f.network == network && f.kind == kind; });
    if (found == faults_.end()) return std::nullopt;
    const AdFault taken = *found;
    if (--found->count <= 0) faults_.erase(found);
    return taken;
}

void check_fault(const AdFault& fault) {
    if (!offers(fault.network, fault.kind))
        throw std::invalid_argument("a fault for " + std::string(to_string(fault.network)) + " " + std::string(to_string(fault.kind)) +
                                    " ads can never apply: " + offered_kinds(fault.network));
    if (fault.count < 1)
        throw std::invalid_argument("a fault's count is how many answers it changes: 1 or more, not " + std::to_string(fault.count));
    if (!std::isfinite(fault.delay_s) || fault.delay_s < 0)
        throw std::invalid_argument("a fault's delay_s is extra seconds: 0 or more, not " + amount_text(fault.delay_s));
    if (fault.fault == FaultKind::late && fault.delay_s <= 0)
        throw std::invalid_argument("a late fault needs delay_s, the extra seconds, above 0");
}

// The check throws before the list is touched, so a refused fault leaves the earlier ones as they
// were.
void SimulatorCore::inject(const AdFault& fault) {
    check_fault(fault);
    faults_.push_back(fault);
}

// The order decides which reason is given when several hold: a missing ad comes first, then a busy
// screen, then the scripted failure.
std::string SimulatorCore::show_refusal(AdNetwork network, AdKind kind, bool has_ad, std::string missing) {
    if (!has_ad) return missing;
    if (screen_busy()) return "another ad is on screen";
    if (behaviour(network, kind).show_fails) return "the show failed (show_fails is set)";
    return {};
}

void SimulatorCore::poll() {
    // What handlers cause waits for the next frame, so a handler that reloads on every
    // failure cannot spin this one; what the overlay's end causes belongs to this frame.
    deliver_due(0, next_sequence_);
    // Suppose the first pass starts with next_sequence_ at 5 and its handlers post 5 and 6.
    // overlay_first is then 7, an overlay closing posts 7, and the second pass delivers 7 while 5
    // and 6 wait for the next poll.
    const std::uint64_t overlay_first = next_sequence_;
    advance_overlay();
    deliver_due(overlay_first, next_sequence_);
}

// Delivers due events whose sequence lies from first up to, but not including, scheduled_before,
// earliest due time first and then lowest sequence. The queue is searched afresh after each one,
// because handlers may add to it.
void SimulatorCore::deliver_due(std::uint64_t first, std::uint64_t scheduled_before) {
    for (;;) {
        const double due_by = now() + time_tolerance;
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->due > due_by || it->sequence < first || it->sequence >= scheduled_before) continue;
            if (next == pending_.end() || it->due < next->due || (it->due == next->due && it->sequence < next->sequence)) next = it;
        }
        if (next == pending_.end()) return;
        // Taken out before delivery, since a handler that queues something can reallocate pending_
        // and invalidate the iterator.
        Pending arriving = std::move(*next);
        pending_.erase(next);
        arrive(std::move(arriving));
    }
}

void SimulatorCore::arrive(Pending pending) {
    if (pending.fault == FaultKind::never) return record_event(pending.event, "dropped: " + pending.event.name);
    if (pending.fault == FaultKind::out_of_order) return held_.push_back(std::move(pending.event));
    deliver_now(pending.event);
    if (!pending.answer) return;
    std::vector<AdEvent> released;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->network != pending.event.network) {
            ++it;
            continue;
        }
        released.push_back(std::move(*it));
        it = held_.erase(it);
    }
    for (const AdEvent& event : released)
        deliver_now(event);
}

void SimulatorCore::deliver_now(const AdEvent& event) {
    // Asked at delivery and not at the request, so a listener that came or went during the delay
    // counts. The timeline entry is written before the handler runs, so whatever the handler
    // records comes after it.
    const std::string nobody = event.unreachable ? event.unreachable() : std::string();
    if (nobody.empty()) {
        record_event(event, event.name);
    } else {
        AdEvent lost = event;
        lost.detail = with_message(event.detail, nobody);
        record_event(lost, "lost: " + event.name);
    }
    if (!event.deliver) return;
    // Calls the handlers make (a reload after a close) belong to the placement of the event.
    AdTimeline::PlacementScope scope(timeline_, event.placement);
    // A failing handler is the game's fault, not the network's: the other events still come.
    try {
        event.deliver();
    } catch (const std::exception& e) {
        app_.log().error(std::string(to_string(event.network)) + " " + event.name + ": a handler failed: " + e.what());
    }
}

// Callers need an empty show_refusal first, because an overlay already up would be replaced
// without its on_close. The timings are copied, so later changes to the behaviour do not affect
// this ad. The reservation can end here, as the overlay itself now keeps the screen busy.
void SimulatorCore::show_overlay(AdNetwork network, AdKind kind, std::string placement, const AdBehaviour& behaviour,
                                 std::function<void()> on_end, std::function<void(bool)> on_close) {
    overlay_ = AdOverlay{network, kind, std::move(placement), 0, behaviour.close_after_s, behaviour.duration_s};
    shown_ = Shown{now(), false, std::move(on_end), std::move(on_close)};
    screen_reserved_ = false;
}

void SimulatorCore::advance_overlay() {
    if (!overlay_) return;
    end_if_played_out();
    // Without auto close, an ad that has ended stays up until close_overlay.
    if (auto_close_ && shown_->ended) take_down_overlay();
}

// ended is set once and checked first, so on_end does not run again on later polls. The tolerance
// lets a 5 s ad end at 4.9999999999 s.
void SimulatorCore::end_if_played_out() {
    overlay_->shown_for_s = now() - shown_->shown_at;
    if (shown_->ended || overlay_->shown_for_s + time_tolerance < overlay_->duration_s) return;
    shown_->ended = true;
    if (shown_->on_end) shown_->on_end();
}

void SimulatorCore::close_overlay() {
    if (!overlay_) return;
    end_if_played_out();
    timeline_.record({now(), std::string(to_string(overlay_->network)), TimelineKind::call,
                      std::string(to_string(overlay_->kind)) + ".close", overlay_->placement,
                      "closed by the player after " + seconds_text(overlay_->shown_for_s) + " s"});
    take_down_overlay();
}

void SimulatorCore::take_down_overlay() {
    // Both records are cleared before on_close runs, so a callback that shows another ad finds the
    // screen free and its new overlay is not wiped.
    Shown shown = std::move(*shown_);
    shown_.reset();
    overlay_.reset();
    if (shown.on_close) shown.on_close(shown.ended);
}

} // namespace platform::ads
