// The daily-bonus calendar: what to offer after the time since the last claim, the
// entries' colours and buttons, and paying a claimed bonus.
#pragma once

#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/button.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

// Describes a table of daily rewards and the component that offers one entry of it at a time.
// Enabling the component starts a delayed check of the stored claim time, which leads to
// SetupBonus, to a restart of the table or to nothing. SetupBonus shows the calendar and has
// ArrangeCurrentBonus enable the offered entry's button alone; GiveBonus then records the claim
// and hides the calendar.
enum class BonusType { Cash = 0, Gold = 1 };

constexpr std::array<std::pair<BonusType, std::string_view>, 2> enum_names(BonusType) {
    return {{{BonusType::Cash, "Cash"}, {BonusType::Gold, "Gold"}}};
}

struct Bonus {
    static constexpr std::string_view type_name = "Bonus";
    static void describe_fields(engine::StructFields<Bonus>& f);

    BonusType bonusType = BonusType::Cash;
    int bonusAmount = 0;
    std::string bonusAmountText;
    engine::ObjectRef bonusButton;
};

class DailyBonus : public engine::Component {
public:
    static constexpr std::string_view type_name = "DailyBonus";
    static void describe(engine::ClassBuilder<DailyBonus>& c);

    static constexpr engine::Color offered_colour{1, 1, 1, 1};
    static constexpr engine::Color dimmed_colour{0, 0, 0, 0.67f};

    engine::ObjectRef dailyBonusUIObject;
    std::vector<Bonus> dailyBonuses;
    // Zero-based index into dailyBonuses. SetupBonus stores it even when it lies outside the
    // table, in which case the calendar is not shown.
    int currentBonus = 0;

    void on_enable() override;

    void SetupBonus(int bonusNumber);
    void ArrangeCurrentBonus();
    // Colours the images on the entry's button object and on all its descendants; isColor is
    // ignored.
    void SetColor(bool isColor, int index, engine::Color newColor);
    // An index outside the table throws before anything is stored.
    void GiveBonus(int bonusID);
    void ResetDailyBonus();

private:
    engine::Routine<> StartTheProcess();
    engine::Button& button_of(int index) const;
};
