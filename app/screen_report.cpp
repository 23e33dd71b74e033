// Turning the world's UI into a stable, readable list of changes.
#include "app/screen_report.hpp"

#include "engine/application.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

namespace app {

namespace {

// A text that has not grown for this long (real time) has finished typing itself.
constexpr double typing_settles_after = 0.5;

// Keeps any text on one report line and unambiguous: a line break becomes \n, an escape byte
// becomes \x1b. Bytes from 0x80 up pass unchanged, so UTF-8 letters stay readable.
std::string in_quotes(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed. Without the cast such bytes would be negative, count as below
        // 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else
            out += c;
    }
    return out + "\"";
}

bool has_canvas(const engine::Object& object) {
    return std::any_of(object.components().begin(), object.components().end(),
                       [](const auto& c) { return c->component_class().name == engine::Canvas::type_name; });
}

// Strictly longer with the same beginning: "Hel" extends "He", but "He" does not extend itself.
// Every non-empty text extends the empty one, so a first text already counts as growth.
bool extends(const std::string& longer, const std::string& shorter) {
    return longer.size() > shorter.size() && longer.compare(0, shorter.size(), shorter) == 0;
}

// Tells a pointer that was never set from one whose object has died; expired() is true for both.
// Two weak pointers are equivalent when neither is ordered before the other.
bool is_empty(const std::weak_ptr<engine::Object>& key) {
    const std::weak_ptr<engine::Object> none;
    return !key.owner_before(none) && !none.owner_before(key);
}

std::string format_scale(float scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
    return text;
}

} // namespace

// Walks the tree parent first and records each object at or below a canvas. The keys are weak
// pointers compared by owner, so they keep no object alive and still find their entry after the
// object is gone. Only the present state is filled in; report_changes carries over the typing
// fields.
ScreenReport::Entries ScreenReport::snapshot(engine::Application& app) const {
    Entries entries;
    std::size_t order = 0;
    auto visit = [&](auto& self, engine::Object& object, engine::Object* ui_parent, bool under_canvas) -> void {
        under_canvas = under_canvas || has_canvas(object);
        if (under_canvas) {
            Entry entry;
            // Left unset for the topmost canvas object, even when it has a parent outside the UI.
            if (ui_parent) entry.parent = ui_parent->weak_from_this();
            entry.path = object.path();
            entry.visible = engine::ui_visible(object);
            if (const auto* text = object.get<engine::Text>()) {
                entry.has_text = true;
                entry.text = text->text;
            }
            entry.order = order++;
            entries.emplace(object.weak_from_this(), std::move(entry));
        }
        for (engine::Object* child : object.children())
            self(self, *child, under_canvas ? &object : nullptr, under_canvas);
    };
    auto& world = app.world();
    for (engine::Object* root : world.roots())
        visit(visit, *root, nullptr, false);
    return entries;
}

std::string ScreenReport::text_line(const Entry& entry) {
    return "text " + entry.path + " = " + in_quotes(entry.text) + (entry.visible ? "" : " (hidden)");
}

void ScreenReport::print(double time, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.2f  ", time);
    out_ << stamp << text << "\n";
}

// With `settled_only`, texts unchanged for half a second are printed and stop counting as typed.
// Without it, all pending texts are printed but stay marked as typing, so further letters are
// still held back. Each line carries the time of its last letter, not the time of printing.
void ScreenReport::flush_typing(Entries& entries, bool settled_only, double unscaled_now) {
    std::vector<Entry*> due;
    for (auto& [key, entry] : entries) {
        if (!entry.typing) continue;
        const bool settled = unscaled_now - entry.changed_at_unscaled >= typing_settles_after - 1e-9;
        if (settled_only && !settled) continue;
        if (settled_only) entry.typing = false;
        if (entry.text != entry.shown) due.push_back(&entry);
    }
    // The map is ordered by owner, which means nothing to a reader, so lines are sorted by time
    // and then by tree position.
    std::sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) {
        return a->changed_at != b->changed_at ? a->changed_at < b->changed_at : a->order < b->order;
    });
    for (Entry* entry : due) {
        print(entry->changed_at, text_line(*entry));
        // Remembering what was printed keeps a later flush from repeating it.
        entry->shown = entry->text;
    }
}

void ScreenReport::baseline(engine::Application& app) {
    entries_ = snapshot(app);
    for (auto& [key, entry] : entries_)
        entry.shown = entry.text;
    load_count_ = app.scenes().load_count();
    time_scale_ = app.time().time_scale();
}

// Held-back texts are older than the new line, so they go first and the stamps stay in order.
void ScreenReport::line(engine::Application& app, const std::string& text) {
    auto& time = app.time();
    flush_typing(entries_, false, time.unscaled_time());
    print(time.time(), text);
}

void ScreenReport::after_frame(engine::Application& app, const std::vector<std::string>& events) {
    flush_typing(entries_, true, app.time().unscaled_time());
    for (const auto& event : events)
        line(app, event);
    // Comparing load counts instead of scene names also catches a reload of the same scene.
    const bool scene_loaded = app.scenes().load_count() != load_count_;
    load_count_ = app.scenes().load_count();
    report_changes(app, snapshot(app), scene_loaded);
    if (const float scale = app.time().time_scale(); scale != time_scale_) {
        time_scale_ = scale;
        line(app, "time scale " + format_scale(scale));
    }
}

// Going from "" to "H" prints at once and marks the text as typing. "He" and "Hel" then only
// update the entry, and a flush prints "Hel" once. A text that is replaced, say by "Bye", ends the
// typing and is printed immediately, after anything still held.
void ScreenReport::report_text(engine::Application& app, Entry& entry, const std::string& text) {
    auto& time = app.time();
    const bool grows = extends(text, entry.text);
    if (!(grows && entry.typing)) {
        // Whatever was still being typed, this text included, is older than this change and goes first.
        flush_typing(entries_, false, time.unscaled_time());
    }
    const bool held = grows && entry.typing;
    entry.text = text;
    entry.changed_at = time.time();
    entry.changed_at_unscaled = time.unscaled_time();
    if (held) return;
    entry.typing = grows;
    print(time.time(), text_line(entry));
    entry.shown = text;
}

// Compares the new snapshot with the previous one, makes it the current one, then prints. Nothing
// about the new state may be printed before entries_ is replaced, because line() and report_text()
// flush typing from entries_.
void ScreenReport::report_changes(engine::Application& app, Entries now, bool scene_loaded) {
    Entries old = std::move(entries_);
    const bool typing_goes = std::any_of(old.begin(), old.end(), [&](const auto& item) {
        return item.second.typing && item.second.text != item.second.shown && !now.contains(item.first);
    });
    // Texts typed on objects that are going were seen before they went.
    if (scene_loaded || typing_goes) flush_typing(old, false, app.time().unscaled_time());

    // Keeps the new text aside while the entry still carries the old one, so that report_text can
    // compare the two.
    struct Change {
        Entry* entry;
        bool was_visible;
        std::string new_text;
    };
    std::vector<Change> changes;
    std::set<Key, std::owner_less<Key>> changed;
    for (auto& [key, entry] : now) {
        const auto previous = old.find(key);
        Change change{&entry, false, entry.text};
        if (previous != old.end()) {
            change.was_visible = previous->second.visible;
            entry.text = previous->second.text;
            entry.shown = previous->second.shown;
            entry.typing = previous->second.typing;
            entry.changed_at = previous->second.changed_at;
            entry.changed_at_unscaled = previous->second.changed_at_unscaled;
        } else if (scene_loaded) {
            // The new scene as its file builds it is the starting point.
            change.was_visible = entry.visible;
            entry.shown = entry.text;
        } else {
            // An object that appeared during play starts as hidden and without text, so both its
            // appearance and its text are reported.
            entry.text.clear();
        }
        if (change.was_visible != entry.visible) changed.insert(key);
        changes.push_back(std::move(change));
    }
    // These point into `old`, which lives until the end of the function.
    std::vector<const Entry*> vanished;
    // Objects of an unloaded scene went with it; the scene line says so.
    for (const auto& [key, entry] : old)
        if (!scene_loaded && !now.contains(key) && entry.visible) {
            changed.insert(key);
            vanished.push_back(&entry);
        }
    // Moving the map hands over its nodes, so the entry pointers stored in `changes` stay valid.
    entries_ = std::move(now);

    if (scene_loaded) line(app, "scene " + app.scenes().active());
    // Only the top of a changed branch gets a line: when a panel hides along with ten children,
    // the children find their parent in `changed` and stay silent.
    auto topmost = [&](const Entry& entry) { return is_empty(entry.parent) || !changed.contains(entry.parent); };
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.entry->order < b.entry->order; });
    for (auto& change : changes) {
        Entry& entry = *change.entry;
        // Visibility comes before text, so a panel is shown before its words are listed.
        if (change.was_visible != entry.visible && topmost(entry)) line(app, (entry.visible ? "show " : "hide ") + entry.path);
        if (entry.has_text && change.new_text != entry.text) report_text(app, entry, change.new_text);
    }
    std::sort(vanished.begin(), vanished.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    for (const Entry* entry : vanished)
        if (topmost(*entry)) line(app, "hide " + entry->path);
}

// Everything pending is printed whether settled or not, so the time passed here has no effect.
void ScreenReport::finish() { flush_typing(entries_, false, 1e300); }

} // namespace app
