// The error reporter and the screenshot sharing.
#include "menus/general_script.hpp"

#include "engine/application.hpp"
#include "platform/durable_file.hpp"
#include "platform/frame_capture.hpp"
#include "platform/png_codec.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

GeneralScript* GeneralScript::_instance() { return _instance(engine::Application::current()); }

GeneralScript* GeneralScript::_instance(engine::Application& app) { return dynamic_cast<GeneralScript*>(kit::live_reporter(app)); }

// A reporter that comes while an earlier one is alive stays in its scene unused.
void GeneralScript::awake() { kit::install_reporter(app(), object(), *this); }

void GeneralScript::start() {
    nativeShare = std::make_unique<platform::ShareRequest>();
    isExceptionHandlingSetup = false;
    subscribe_to_log();
}

// The callback outlives this reporter's scene, so it reaches the run's reporter at each
// message instead of holding on to this one.
void GeneralScript::subscribe_to_log() {
    if (isExceptionHandlingSetup) return;
    isExceptionHandlingSetup = true;
    engine::Application& application = app();
    application.log().set_callback([&application](const std::string& condition, const std::string& stack_trace, engine::LogType type) {
        if (GeneralScript* reporter = _instance(application)) reporter->HandleException(condition, stack_trace, type);
    });
}

void GeneralScript::SendExceptionEmail(const std::string&, const std::string&) {}

void GeneralScript::SendExceptionEmail(const std::string& exception) { SendExceptionEmail(exception, std::string(kit::function_not_set)); }

void GeneralScript::SendEmail(const std::string&) {}

void GeneralScript::HandleException(const std::string&, const std::string&, engine::LogType) {}

void GeneralScript::TakeScreenShot(engine::ObjectRef objectToTempHide, engine::ObjectRef objectToShowOnScreenShot) {
    currentDateTime = platform::local_clock(app()).local_date_time_now();
    const platform::LocalDateTime& t = currentDateTime;
    fileNameByDate = std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) + "_" + std::to_string(t.hour) +
                     std::to_string(t.minute) + std::to_string(t.second);
    start_routine(capture_screen(std::move(objectToTempHide), std::move(objectToShowOnScreenShot)));
}

// The frame is read after it has ended, so the objects switched just before are in it.
engine::Routine<> GeneralScript::capture_screen(engine::ObjectRef objectToTempHide, engine::ObjectRef objectToShowOnScreenShot) {
    if (objectToTempHide) objectToTempHide->set_active(false);
    if (objectToShowOnScreenShot) objectToShowOnScreenShot->set_active(true);
    co_await engine::end_of_frame();
    platform::FrameCapture& screen = platform::frame_capture(app());
    textureToSave = screen.capture(app());
    co_await engine::end_of_frame();
    if (objectToTempHide) objectToTempHide->set_active(true);
    if (objectToShowOnScreenShot) objectToShowOnScreenShot->set_active(false);
    SaveImageForSharing(textureToSave, "Quellbrook", "TempImages" + fileNameByDate);
}

// Written beside the target and renamed over it, so a share in the same second replaces
// the earlier file whole and never leaves half of one.
void GeneralScript::SaveImageForSharing(const engine::Texture& texture, const std::string& directoryName, const std::string& pictureName) {
    const std::filesystem::path folder = app().persistent_data_path() / directoryName;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) throw std::runtime_error("cannot make the screenshot folder " + folder.string() + ": " + failed.message());
    const auto png = platform::encode_png(texture);
    if (!png) throw std::runtime_error("cannot encode the screenshot: " + png.error());
    const std::filesystem::path target = folder / (pictureName + ".png");
    if (std::string error = platform::replace_file_durably(target, *png); !error.empty())
        throw std::runtime_error("cannot save the screenshot: " + error);
    imageFinalPath = target.string();
    ShareImage();
}

void GeneralScript::ShareImage() {
    if (!nativeShare) throw std::logic_error("the reporter shares only once it has started");
    const auto& text = platform::text_to_share(app());
    if (!text) throw engine::MissingReference("no ad configuration object has set the text to share with a screenshot");
    nativeShare->set_text(*text).add_file(imageFinalPath).share();
}
