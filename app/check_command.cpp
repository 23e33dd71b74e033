// The `check` command over the engine's scene checker.
#include "app/check_command.hpp"

#include "app/content_folder.hpp"
#include "app/register_all_components.hpp"
#include "engine/scene_check.hpp"

namespace app {

namespace {

std::string counted(int count, const char* one, const char* many) { return std::to_string(count) + " " + (count == 1 ? one : many); }

} // namespace

void add_check_options(CLI::App& command, CheckArguments& args) {
    command.add_option("--content", args.content_dir, content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
}

int run_check(const CheckArguments& args, std::ostream& out, std::ostream& err) {
    const auto content = content_for_run(args.content_dir, err);
    if (!content) return exit_check_failed;
    register_all_components();
    const engine::ContentCheck check = engine::check_content(*content);
    for (const auto& error : check.errors)
        out << error << "\n";
    const std::string files = counted(check.scenes, "scene", "scenes") + " and " + counted(check.templates, "template", "templates");
    if (check.errors.empty()) {
        out << "check: " << files << ", no errors\n";
        return 0;
    }
    out << "check: " << counted(static_cast<int>(check.errors.size()), "error", "errors") << " in "
        << counted(check.files_with_errors, "file", "files") << " (" << files << " checked)\n";
    return exit_check_failed;
}

} // namespace app
