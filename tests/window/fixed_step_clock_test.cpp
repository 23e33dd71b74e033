// The fixed-step clock: whole steps out of real time, a few at most a frame, the rest as the blend.
#include "window/fixed_step_clock.hpp"

#include <gtest/gtest.h>

namespace {

constexpr double step = window::FixedStepClock::step_seconds;

struct Frames {
    const char* name;
    std::vector<double> real; // seconds of each drawn frame
    std::vector<int> steps;   // steps taken after each
};

class StepsPerFrame : public ::testing::TestWithParam<Frames> {};

TEST_P(StepsPerFrame, SpendRealTimeInWholeSteps) {
    window::FixedStepClock clock;
    const Frames& f = GetParam();
    for (std::size_t i = 0; i < f.real.size(); ++i) {
        EXPECT_EQ(clock.advance(f.real[i]), f.steps[i]) << "frame " << i;
        EXPECT_GE(clock.alpha(), 0);
        EXPECT_LT(clock.alpha(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, StepsPerFrame,
                         ::testing::Values(Frames{"sixty_hertz", {step, step, step}, {1, 1, 1}},
                                           Frames{"thirty_hertz", {2 * step, 2 * step}, {2, 2}},
                                           Frames{"one_twenty_hertz", {step / 2, step / 2, step / 2, step / 2}, {0, 1, 0, 1}},
                                           Frames{"stall_is_not_made_up_later", {1.0, step, step}, {4, 1, 1}},
                                           Frames{"clock_going_backwards", {-1.0, step}, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FixedStepClock, TheBlendIsHowFarTheNextStepHasCome) {
    window::FixedStepClock clock;
    EXPECT_EQ(clock.advance(step * 1.25), 1);
    EXPECT_NEAR(clock.alpha(), 0.25, 1e-5);
}

} // namespace
