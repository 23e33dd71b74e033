// The scene checker: builds every scene of a content folder's build list and every template
// of its templates/ folder, and keeps every error it finds instead of stopping at the first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ContentCheck {
    // Each error once, in the order found; each names its file, and where there is one its
    // object, component and field.
    std::vector<std::string> errors;
    int scenes = 0;
    int templates = 0;
    int files_with_errors = 0;
};

// The component classes the files may name must be registered first: any other is an error.
// A sprite without a look, which a run only warns of, is an error here.
ContentCheck check_content(const std::filesystem::path& content_dir);

} // namespace engine
