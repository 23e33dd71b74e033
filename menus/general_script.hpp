// The error reporter behind the kit's guards, which takes every report and every engine log
// message and discards them; it also takes screenshots and hands them to the share sheet.
#pragma once

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/texture.hpp"
#include "kit/guard.hpp"
#include "platform/local_clock.hpp"
#include "platform/share_sheet.hpp"

#include <memory>
#include <string>

namespace engine {
class Application;
}

class GeneralScript : public engine::Component, public kit::ExceptionReporter {
public:
    static constexpr std::string_view type_name = "GeneralScript";

    // The run's reporter, or nullptr while none is alive.
    static GeneralScript* _instance();
    static GeneralScript* _instance(engine::Application& app);

    bool isExceptionHandlingSetup = false;

    std::unique_ptr<platform::ShareRequest> nativeShare;
    engine::Texture textureToSave;
    platform::LocalDateTime currentDateTime;
    std::string fileNameByDate;
    std::string imageFinalPath;

    void awake() override;
    void start() override;

    void SendExceptionEmail(const std::string& exception, const std::string& function) override;
    void SendExceptionEmail(const std::string& exception);
    void SendEmail(const std::string& exception);
    void HandleException(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    void TakeScreenShot(engine::ObjectRef objectToTempHide = {}, engine::ObjectRef objectToShowOnScreenShot = {});
    void SaveImageForSharing(const engine::Texture& texture, const std::string& directoryName, const std::string& pictureName);
    void ShareImage();

private:
    void subscribe_to_log();
    engine::Routine<> capture_screen(engine::ObjectRef objectToTempHide, engine::ObjectRef objectToShowOnScreenShot);
};
