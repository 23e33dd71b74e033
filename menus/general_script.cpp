// The error reporter.
#include "menus/general_script.hpp"

#include "engine/application.hpp"

GeneralScript* GeneralScript::_instance() { return _instance(engine::Application::current()); }

GeneralScript* GeneralScript::_instance(engine::Application& app) { return dynamic_cast<GeneralScript*>(kit::live_reporter(app)); }

// A reporter that comes while an earlier one is alive stays in its scene unused.
void GeneralScript::awake() { kit::install_reporter(app(), object(), *this); }

void GeneralScript::start() {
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
