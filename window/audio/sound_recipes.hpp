// The recipes of the synthesized sounds, one function per sound the game plays.
#pragma once

#include "window/audio/clip.hpp"

namespace window::recipes {

Clip pistol_shot();
Clip rifle_shot();
Clip smg_shot();
Clip shotgun_shot();
Clip sniper_shot();
Clip crossbow_shot();
Clip machete_swing();

Clip pistol_reload();
Clip rifle_reload();
Clip smg_reload();
Clip shotgun_reload();
Clip sniper_reload();
Clip crossbow_reload();
Clip dry_fire();
Clip pickup_ammo();

Clip explosion();
Clip bullet_impact();
Clip flesh_hit();
Clip zombie_death_splat();
Clip headshot();

Clip zombie_growl();
Clip zombie_attack_growl();
Clip zombie_swipe();
Clip zombie_die();
Clip player_pain();
Clip player_die();

Clip button_click();
// What an unknown clip name plays: short and neutral, so a missing sound is noticed but
// never mistaken for a game event.
Clip blip();

Clip music_menu();
Clip music_mission();

} // namespace window::recipes
