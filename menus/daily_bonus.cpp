// The daily-bonus calendar.
#include "menus/daily_bonus.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/image.hpp"
#include "game/cash.hpp"
#include "menus/time_management.hpp"
#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"

#include <stdexcept>

void Bonus::describe_fields(engine::StructFields<Bonus>& f) {
    f.field("bonusType", &Bonus::bonusType)
        .field("bonusAmount", &Bonus::bonusAmount)
        .field("bonusAmountText", &Bonus::bonusAmountText)
        .field("bonusButton", &Bonus::bonusButton, true);
}

void DailyBonus::describe(engine::ClassBuilder<DailyBonus>& c) {
    c.field("dailyBonusUIObject", &DailyBonus::dailyBonusUIObject)
        .field("dailyBonuses", &DailyBonus::dailyBonuses)
        .field("currentBonus", &DailyBonus::currentBonus)
        .operation("SetupBonus", &DailyBonus::SetupBonus)
        .operation("ArrangeCurrentBonus", &DailyBonus::ArrangeCurrentBonus)
        .operation("GiveBonus", &DailyBonus::GiveBonus)
        .operation("ResetDailyBonus", &DailyBonus::ResetDailyBonus);
}

void DailyBonus::on_enable() { start_routine(StartTheProcess()); }

engine::Routine<> DailyBonus::StartTheProcess() {
    co_await engine::wait_seconds(1.0);
    engine::KeyValueStore& store = app().store();
    if (TimeManagement::DONT_SHOW_AGAIN.get(store) != 1) co_return;
    if (!TimeManagement::DAILY_BONUS_LAST_TIME.stored(store)) {
        SetupBonus(0);
        co_return;
    }
    const TimeManagement* keeper = TimeManagement::instance(app());
    if (!keeper)
        throw engine::MissingReference("the daily bonus needs a TimeManagement in the scene to know when the last bonus was claimed");
    const std::int64_t elapsed = keeper->bonusTimeDifference;
    // A claim the clock has not reached yet (the clock was set back, or wrong at the claim)
    // would keep the calendar shut until the clock catches up, perhaps for years.
    if (elapsed < 0) {
        app().log().warning("the daily bonus's last claim lies " + std::to_string(-elapsed / platform::ticks_per_minute) +
                            " min ahead of the clock; the calendar starts again at its first day");
        ResetDailyBonus();
        co_return;
    }
    if (elapsed / platform::ticks_per_day == 1) {
        SetupBonus(TimeManagement::DAILY_BONUS_NUMBER.get(store));
        co_return;
    }
    // Only the minutes within the hour count, so some returns on the same day restart the table and others offer nothing.
    if (elapsed / platform::ticks_per_minute % 60 >= 2) ResetDailyBonus();
}

void DailyBonus::SetupBonus(int bonusNumber) {
    currentBonus = bonusNumber;
    // The calendar holds the menu behind it until an entry is claimed, so one with nothing
    // to claim (the number runs past the table after its last entry) stays hidden.
    if (bonusNumber < 0 || bonusNumber >= static_cast<int>(dailyBonuses.size())) return;
    dailyBonusUIObject->set_active(true);
    ArrangeCurrentBonus();
}

void DailyBonus::ArrangeCurrentBonus() {
    for (int i = 0; i < static_cast<int>(dailyBonuses.size()); ++i) {
        button_of(i).interactable = i == currentBonus;
        SetColor(false, i, i == currentBonus ? offered_colour : dimmed_colour);
    }
}

void DailyBonus::SetColor(bool, int index, engine::Color newColor) {
    engine::Object& button = *dailyBonuses.at(static_cast<std::size_t>(index)).bonusButton;
    auto paint = [&](auto& self, engine::Object& object) -> void {
        for (engine::Image* image : object.get_all<engine::Image>())
            image->color = newColor;
        for (engine::Object* child : object.children())
            self(self, *child);
    };
    paint(paint, button);
}

void DailyBonus::GiveBonus(int bonusID) {
    const Bonus& bonus = dailyBonuses.at(static_cast<std::size_t>(bonusID));
    engine::KeyValueStore& store = app().store();
    if (bonus.bonusType == BonusType::Cash)
        store_keys::CashPref.set(store, game::add_cash(store_keys::CashPref.get(store), bonus.bonusAmount));
    button_of(bonusID).interactable = false;
    TimeManagement::DONT_SHOW_AGAIN.set(store, 0);
    const std::int64_t now = platform::local_clock(app()).utc_now();
    TimeManagement::DAILY_BONUS_LAST_TIME.set(store, platform::StoredLocalTime::to_text(now));
    if (bonusID + 1 < static_cast<int>(dailyBonuses.size()))
        TimeManagement::DAILY_BONUS_NUMBER.set(store, TimeManagement::DAILY_BONUS_NUMBER.get(store) + 1);
    else
        TimeManagement::DAILY_BONUS_LAST_TIME.remove(store);
    dailyBonusUIObject->set_active(false);
}

void DailyBonus::ResetDailyBonus() {
    engine::KeyValueStore& store = app().store();
    TimeManagement::DAILY_BONUS_NUMBER.set(store, 0);
    TimeManagement::DAILY_BONUS_LAST_TIME.remove(store);
    start_routine(StartTheProcess());
}

engine::Button& DailyBonus::button_of(int index) const {
    engine::Object& object = *dailyBonuses.at(static_cast<std::size_t>(index)).bonusButton;
    auto* button = object.get<engine::Button>();
    if (!button) throw engine::MissingReference("daily bonus entry " + std::to_string(index) + ": \"" + object.path() + "\" has no Button");
    return *button;
}
