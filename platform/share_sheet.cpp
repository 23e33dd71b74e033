// The desktop and recording share sheets, share requests, and the application's current sheet.
#include "platform/share_sheet.hpp"

#include "engine/application.hpp"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Keeps one share sheet and one optional share text for each application as class-wide values, and
// passes requests to that sheet. A ShareRequest gathers content, and its share() hands a copy to
// whatever share_sheet returns: a desktop sheet made on first use, unless use_share_sheet stored
// another before. The desktop sheet reports its results through the log alone.
struct CurrentShareSheet {
    std::shared_ptr<ShareSheet> sheet;
};

struct ShareText {
    std::optional<std::string> text;
};

// Without a running application the message is dropped.
void note(engine::LogType type, const std::string& message) {
    if (auto* app = engine::Application::current_or_null()) app->log().write(type, message);
}

} // namespace

void DesktopShareSheet::share(const ShareContent& content) {
    // The error_code overloads turn a file system failure into a log line instead of an exception.
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    if (failed) {
        note(engine::LogType::warning, "share sheet: cannot make the folder " + folder_.string() + " (" + failed.message() + ")");
        return;
    }
    std::string text_name = "shared_text.txt";
    for (const SharedFile& file : content.files) {
        const std::filesystem::path source(file.path);
        const std::filesystem::path target = folder_ / source.filename();
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, failed);
        if (failed) {
            note(engine::LogType::warning, "share sheet: cannot share " + file.path + " (" + failed.message() + ")");
            continue;
        }
        // The last file that copied names the text: a.png then b.gif gives b.txt, or a.txt if
        // b.gif fails. With none copied the default name stays.
        text_name = source.stem().string() + ".txt";
        note(engine::LogType::log, "share sheet: " + source.filename().string() + " shared to " + target.string());
    }
    std::ofstream(folder_ / text_name, std::ios::binary | std::ios::trunc) << content.text;
    note(engine::LogType::log, "share sheet: its text is in " + (folder_ / text_name).string());
}

ShareRequest& ShareRequest::set_text(std::string text) {
    content_.text = std::move(text);
    return *this;
}

ShareRequest& ShareRequest::add_file(std::string path, std::string mime_type) {
    content_.files.push_back({std::move(path), std::move(mime_type)});
    return *this;
}

void ShareRequest::share() {
    // Works on a copy so the files can leave the request before the sheet runs; the text stays for
    // the next share.
    ShareContent handed = content_;
    content_.files.clear();
    share_sheet(engine::Application::current()).share(handed);
}

ShareSheet& share_sheet(engine::Application& app) {
    auto& current = app.class_wide<CurrentShareSheet>();
    if (!current.sheet) current.sheet = std::make_shared<DesktopShareSheet>(app.persistent_data_path() / "Shared");
    return *current.sheet;
}

void use_share_sheet(engine::Application& app, std::shared_ptr<ShareSheet> sheet) {
    // A stored null would make the next share_sheet call put the desktop sheet back without
    // notice.
    if (!sheet) throw std::invalid_argument("use_share_sheet needs a share sheet");
    app.class_wide<CurrentShareSheet>().sheet = std::move(sheet);
}

const std::optional<std::string>& text_to_share(engine::Application& app) { return app.class_wide<ShareText>().text; }

void set_text_to_share(engine::Application& app, std::string text) { app.class_wide<ShareText>().text = std::move(text); }

} // namespace platform
