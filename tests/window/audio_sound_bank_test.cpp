// The synthesized bank: a clip for every name the scenes use, each sound sane, seamless music.
#include "window/audio/sound_bank.hpp"

#include "kit/npc/npc_attack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using window::SoundBank;

// Every clip name written in the scene files, whatever field carries it.
std::set<std::string> clip_names_in_scenes() {
    static const std::regex field(
        R"re("(clip|fireSound|emptySound|reloadSound|pickupSound|painSound|dieSound|headShot|windUpSound|strikeSound)"\s*:\s*"([^"]+)")re");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(ZM_SOURCE_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), field); it != std::sregex_iterator(); ++it)
            names.insert((*it)[2]);
    }
    return names;
}

TEST(SoundBank, KnowsEveryClipTheScenesPlay) {
    const std::set<std::string> names = clip_names_in_scenes();
    ASSERT_GT(names.size(), 10u) << "the scenes were found";
    for (const std::string& name : names)
        EXPECT_TRUE(SoundBank::knows(name)) << name;
}

TEST(SoundBank, KnowsTheSoundsOfAZombiesBlow) {
    // Default-constructed on purpose: these names come from the struct itself, so the scan of the
    // scene files need not find them.
    const kit::NPCAttack attack;
    EXPECT_TRUE(SoundBank::knows(attack.windUpSound)) << attack.windUpSound;
    EXPECT_TRUE(SoundBank::knows(attack.strikeSound)) << attack.strikeSound;
}

TEST(SoundBank, EverySoundIsShortAudibleAndWithinRange) {
    SoundBank bank;
    for (const SoundBank::Recipe& recipe : SoundBank::recipes()) {
        const auto clip = bank.get(recipe.name);
        ASSERT_TRUE(clip) << recipe.name;
        EXPECT_GT(clip->seconds(), 0.03) << recipe.name;
        EXPECT_LE(clip->seconds(), 10.0) << recipe.name;
        float peak = 0;
        bool finite = true;
        for (float s : clip->samples) {
            // Kept apart from the peak because `std::max(peak, NaN)` returns the old peak, so a
            // NaN sample would leave no trace in the loudness checks.
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_TRUE(finite) << recipe.name;
        EXPECT_GT(peak, 0.2f) << recipe.name;
        EXPECT_LE(peak, 1.0f) << recipe.name;
    }
}

TEST(SoundBank, OneTimeSoundsEndInSilence) {
    SoundBank bank;
    for (const SoundBank::Recipe& recipe : SoundBank::recipes()) {
        // Music is meant to loop, so it may stop at any level. Its seam has a test of its own
        // below.
        if (std::string_view(recipe.name).starts_with("music_")) continue;
        const auto clip = bank.get(recipe.name);
        EXPECT_NEAR(clip->samples.back(), 0.0f, 1e-3f) << recipe.name << " would end on a click";
    }
}

// A loop's seam is as smooth as the rest of it: the step from its last frame back to the
// first is no bigger than the biggest step inside.
TEST(SoundBank, TheMusicLoopsWithoutASeam) {
    SoundBank bank;
    for (const char* name : {"music_menu", "music_mission"}) {
        const auto clip = bank.get(name);
        ASSERT_EQ(clip->channels, 2) << name;
        const int frames = clip->frames();
        for (int c = 0; c < 2; ++c) {
            float biggest = 0;
            for (int i = 1; i < frames; ++i)
                biggest = std::max(biggest, std::abs(clip->samples[i * 2 + c] - clip->samples[(i - 1) * 2 + c]));
            const float seam = std::abs(clip->samples[c] - clip->samples[(frames - 1) * 2 + c]);
            EXPECT_LE(seam, biggest) << name << " channel " << c;
        }
    }
}

TEST(SoundBank, AnUnknownNameGetsTheBlip) {
    SoundBank bank;
    EXPECT_FALSE(SoundBank::knows("no_such_sound"));
    const auto blip = bank.get("no_such_sound");
    ASSERT_TRUE(blip);
    // Compares the returned clips themselves, not their samples: two different unknown names must
    // share one blip.
    EXPECT_EQ(blip, bank.get("another_missing_one"));
    EXPECT_LT(blip->seconds(), 0.25);
}

TEST(SoundBank, MakesEachClipOnceAndTheSameForEveryone) {
    SoundBank bank;
    // Fetched before build_all so that the comparison fails if building the whole bank replaces a
    // clip already handed out.
    const auto first = bank.get("explosion");
    bank.build_all();
    EXPECT_EQ(bank.get("explosion"), first);
}

TEST(SoundBank, TheSameRecipeMakesTheSameSound) {
    SoundBank one;
    SoundBank two;
    // Two banks, so neither can answer from the other's stored clip. The samples must match
    // exactly, so any noise in a recipe has to be repeatable.
    EXPECT_EQ(one.get("zombie_growl")->samples, two.get("zombie_growl")->samples);
}

} // namespace
