// The registry of live NPC brains.
#include "kit/npc/npc_registry.hpp"

#include "engine/application.hpp"
#include "kit/npc/ai.hpp"

#include <algorithm>

namespace kit {

// Keeps non-owning pointers to brains in one list per faction and caches the tagged player object.
// Adding and removing both look a brain up under the faction it reports as registered. That number
// has to stay the same between the two calls, or the removal searches another list and the pointer
// stays behind.
NPCRegistry& NPCRegistry::of(engine::Application& app) { return app.class_wide<NPCRegistry>(); }

void NPCRegistry::add(AI& npc) {
    if (contains(npc)) return;
    by_faction_[npc.registered_faction()].push_back(&npc);
}

void NPCRegistry::remove(AI& npc) {
    auto it = by_faction_.find(npc.registered_faction());
    if (it == by_faction_.end()) return;
    // The list stays in the map even when this empties it, so a faction can be present with no
    // members.
    std::erase(it->second, &npc);
}

bool NPCRegistry::contains(const AI& npc) const {
    auto it = by_faction_.find(npc.registered_faction());
    return it != by_faction_.end() && std::find(it->second.begin(), it->second.end(), &npc) != it->second.end();
}

const std::vector<AI*>& NPCRegistry::faction(int faction_number) const {
    static const std::vector<AI*> none;
    auto it = by_faction_.find(faction_number);
    return it == by_faction_.end() ? none : it->second;
}

std::vector<AI*> NPCRegistry::all() const {
    std::vector<AI*> everyone;
    for (const auto& [number, members] : by_faction_)
        everyone.insert(everyone.end(), members.begin(), members.end());
    return everyone;
}

std::size_t NPCRegistry::count() const {
    std::size_t n = 0;
    for (const auto& [number, members] : by_faction_)
        n += members.size();
    return n;
}

engine::Object* NPCRegistry::player(engine::Application& app) {
    engine::Object* known = player_.get();
    if (known && known->active_in_hierarchy() && known->compare_tag("Player")) return known;
    const auto frame = app.time().frame_count();
    // A second search in the same frame is skipped, so a player that appears after a failed lookup
    // is found one frame later.
    if (frame == player_lookup_frame_) return nullptr;
    player_lookup_frame_ = frame;
    player_ = app.world().find_with_tag("Player");
    return player_.get();
}

} // namespace kit
