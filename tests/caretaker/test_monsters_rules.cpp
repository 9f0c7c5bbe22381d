// The pure rules of the monster editors: value windows and their number forms.
#include <gtest/gtest.h>

#include <string>

#include "caretaker/monsters/window_rules.h"

namespace {

using namespace caretaker::monsters;

// The keys of a value window: '8' and '2' move the choice, the window settles after each.
ValueWindow after_keys(const ValueScale& scale, std::int64_t value, const std::string& keys) {
    ValueWindow w = open_value_window(scale, value);
    for (char key : keys) {
        w.choice += key == '2' ? 1 : -1;
        settle_value_window(w, scale);
    }
    return w;
}

TEST(MonsterValueWindow, OpensOnTheValueWithinTheLowestAndHighestWindows) {
    struct Case {
        const ValueScale* scale;
        std::int64_t value;
        const char* keys;
        std::int64_t first, last;
        int choice;
    };
    const Case cases[] = {
        {&hit_points_scale, 30, "", 50, 450, 1},
        {&hit_points_scale, 9990, "", 9600, 10000, 1},
        {&hit_points_scale, 123, "", 123, 523, 1},
        {&hit_points_scale, -2147483647 - 1, "", 50, 450, 1},
        {&hit_points_scale, 2147483647, "", 9600, 10000, 1},
        {&hit_points_scale, 9550, "", 9550, 9950, 1},  // its last value is not above 9950
        {&hit_points_scale, 9560, "", 9600, 10000, 1},
        // Past the first row the window scrolls back, but never below the lowest window.
        {&hit_points_scale, 123, "8", 73, 473, 1},
        {&hit_points_scale, 123, "88", 50, 450, 1},
        {&hit_points_scale, 50, "8888", 50, 450, 1},
        // Past the last row it scrolls on, but never above the highest window.
        {&hit_points_scale, 50, "22222222", 50, 450, 9},
        {&hit_points_scale, 50, "222222222", 100, 500, 9},
        {&hit_points_scale, 9500, "2222222222", 9600, 10000, 9},
        {&rate_scale, 0, "", 5, 45, 1},
        {&rate_scale, 10000, "", 9960, 10000, 1},
        {&rate_scale, 9955, "22222222222", 9960, 10000, 9},
        {&rate_scale, 7, "8", 5, 45, 1},
    };
    for (const Case& c : cases) {
        const ValueWindow w = after_keys(*c.scale, c.value, c.keys);
        const std::string what = std::to_string(c.value) + " keys " + c.keys;
        EXPECT_EQ(value_on_row(w, *c.scale, 1), c.first) << what;
        EXPECT_EQ(value_on_row(w, *c.scale, 9), c.last) << what;
        EXPECT_EQ(w.choice, c.choice) << what;
    }
}

TEST(MonsterValueWindow, WritesValuesInTheirForms) {
    struct Case {
        std::int64_t value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {50, 6, "    50"}, {450, 6, "   450"}, {9600, 6, " 9,600"},   {10000, 6, "10,000"},
        {5, 5, "    5"},   {9960, 5, "9,960"}, {10000, 5, "%10,000"}, {1234567, 6, "%1,234,567"},
        {-5, 5, "   -5"},  {0, 5, "    0"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_in_form(c.value, c.width), c.text) << c.value;
}

TEST(MonsterCursor, WrapsOverNineChoices) {
    EXPECT_EQ(wrap_nine(0), 9);
    EXPECT_EQ(wrap_nine(1), 1);
    EXPECT_EQ(wrap_nine(9), 9);
    EXPECT_EQ(wrap_nine(10), 1);
}

}  // namespace
