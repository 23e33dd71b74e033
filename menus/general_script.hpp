// The error reporter behind the kit's guards: it takes every report and every engine log
// message, and discards them.
#pragma once

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "kit/guard.hpp"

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

    void awake() override;
    void start() override;

    void SendExceptionEmail(const std::string& exception, const std::string& function) override;
    void SendExceptionEmail(const std::string& exception);
    void SendEmail(const std::string& exception);
    void HandleException(const std::string& condition, const std::string& stackTrace, engine::LogType type);

private:
    void subscribe_to_log();
};
