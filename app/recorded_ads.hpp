// The ad-network behaviour, device network and remote settings of a run, kept in its recording
// as the texts of their files, and handed back to a replay as files again.
#pragma once

#include "app/ad_session.hpp"
#include "app/replay_file.hpp"

#include <filesystem>

namespace app {

// The files `options` names, or the bundled ones of `content_dir` where it names none; throws
// std::runtime_error for what a recording cannot keep (remote settings from an address).
RecordedAds record_ads(const AdOptions& options, const std::filesystem::path& content_dir);

// Writes the recorded texts into `folder` and returns options that load them.
AdOptions replay_ads(const RecordedAds& ads, const std::filesystem::path& folder);

} // namespace app
