// The device's share sheet: a request collects a text and files and hands them over. The
// desktop sheet copies what is shared into a folder and says where; tests record instead.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace platform {

struct SharedFile {
    std::string path;
    std::string mime_type; // empty: the sheet guesses from the file
    bool operator==(const SharedFile&) const = default;
};

struct ShareContent {
    std::string text;
    std::vector<SharedFile> files;
    bool operator==(const ShareContent&) const = default;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void share(const ShareContent& content) = 0;
};

// Copies each file, and the text as "<file stem>.txt", into `folder` (created when
// missing, same names replaced) and logs where they went.
class DesktopShareSheet final : public ShareSheet {
public:
    explicit DesktopShareSheet(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void share(const ShareContent& content) override;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

class RecordingShareSheet final : public ShareSheet {
public:
    void share(const ShareContent& content) override { shares_.push_back(content); }
    const std::vector<ShareContent>& shares() const { return shares_; }

private:
    std::vector<ShareContent> shares_;
};

// One share in the making, kept and reused by its owner.
class ShareRequest {
public:
    ShareRequest& set_text(std::string text);
    ShareRequest& add_file(std::string path, std::string mime_type = {});
    // Hands the text and files to the running application's share sheet. The files leave
    // the request with it, so a reused request never shares a file a second time.
    void share();

    const ShareContent& content() const { return content_; }

private:
    ShareContent content_;
};

// The running application's share sheet: a DesktopShareSheet over the "Shared" folder of
// the persistent data folder unless something put another in.
ShareSheet& share_sheet(engine::Application& app);
void use_share_sheet(engine::Application& app, std::shared_ptr<ShareSheet> sheet);

// The text that goes with a shared screenshot; the ad configuration sets it, and it is
// absent while no configuration object has.
const std::optional<std::string>& text_to_share(engine::Application& app);
void set_text_to_share(engine::Application& app, std::string text);

} // namespace platform
