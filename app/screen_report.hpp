// What a player would see, one line per change (scene, panels, texts, time scale), stamped with the game time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Application;
class Object;
} // namespace engine

namespace app {

class ScreenReport {
public:
    explicit ScreenReport(std::ostream& out) : out_(out) {}

    // Takes the screen as it is now as the starting point, printing nothing about it.
    void baseline(engine::Application& app);
    // Prints one line at the application's game time (after any typed text still pending).
    void line(engine::Application& app, const std::string& text);
    // After a frame: `events` (log lines, links) first, then whatever changed on screen.
    void after_frame(engine::Application& app, const std::vector<std::string>& events);
    // Prints texts still being typed.
    void finish();

private:
    struct Entry {
        std::weak_ptr<engine::Object> parent;
        std::string path;
        bool visible = false;
        bool has_text = false;
        std::string text;               // the text now
        std::string shown;              // the text as last printed
        double changed_at = 0;          // game time of the last change of the text
        double changed_at_unscaled = 0; // and the real time, to tell when typing has settled
        bool typing = false;            // the text grows letter by letter; lines wait until it settles
        std::size_t order = 0;          // tree position, for a stable order of lines
    };
    using Key = std::weak_ptr<engine::Object>;
    using Entries = std::map<Key, Entry, std::owner_less<Key>>;

    Entries snapshot(engine::Application& app) const;
    static std::string text_line(const Entry& entry);
    void print(double time, const std::string& text);
    void flush_typing(Entries& entries, bool settled_only, double unscaled_now);
    void report_changes(engine::Application& app, Entries now, bool scene_loaded);
    void report_text(engine::Application& app, Entry& entry, const std::string& text);

    std::ostream& out_;
    Entries entries_;
    int load_count_ = 0;
    float time_scale_ = 1;
};

} // namespace app
