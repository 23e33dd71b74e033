// The result scene's controller: the success or failure panel with the score, the pay-out
// into the cash, the campaign's unlocking, and the ways on (next, retry, menu).
#pragma once

#include "engine/object.hpp"

#include <string>
#include <string_view>

class level_end : public engine::Component {
public:
    static constexpr std::string_view type_name = "level_end";
    static void describe(engine::ClassBuilder<level_end>& c);

    static constexpr int headshot_points = 20;
    static constexpr int zombie_points = 10;

    engine::ObjectRef level_complete;
    engine::ObjectRef level_fail;
    engine::ObjectRef total_cash;
    engine::ObjectRef double_cash;
    engine::ObjectRef t_zomb_kill, t_head_shot, t_total;
    engine::ObjectRef tf_zomb_kill, tf_head_shot, tf_total;
    engine::ObjectRef click;

    void start() override;

    void unlock();
    void next();
    void retry();
    void menu();
    void showingad(std::string link);

private:
    void set_music_volume();
    void show_score(int zombies, const engine::ObjectRef& zomb_line, const engine::ObjectRef& head_line,
                    const engine::ObjectRef& total_line);
    void pay();

    int i_total = 0;
    int i_tot_score = 0;
    int i_head_shot = 0;
    int i_zomb = 0;
    int sl = 0;
    int sm = 0;
    int hl = 0;
};
