// Corner radii, the rounded hit test and face shades, without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/ql_design.h"
#include "tests/support/posix_env.h"
#include "widgets/rounded_geometry.h"

namespace {

// Runs every test with the polished look on and no veto, as a theme leaves it.
class RoundedGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        xf::design_ref() = xf::Design();
        xf::design_ref().rounded = true;
        unsetenv("QUILLET_ROUNDED");
    }
    void TearDown() override {
        xf::design_ref() = xf::Design();
        unsetenv("QUILLET_ROUNDED");
    }
};

TEST_F(RoundedGeometry, RadiusTable) {
    struct Case {
        int w, h, font, radius;
    } cases[] = {
        {300, 30, 13, 15},   // large factor, lround(16 x 1.1) = 18, capped at half the height
        {120, 30, 13, 8},    // small factor: lround(16 x 0.5)
        {10, 10, 0, 5},
        {0, 0, 0, 0},
        {100, 90, 0, 18},    // tall enough for the large factor
        {299, 89, 0, 8},     // just short of both thresholds
        {100, 40, 20, 10},   // the font outgrows the minimum
        {100, 40, 50, 20},   // the base stops at 40
        {100, 41, 0, 8},
        {7, 40, 0, 3},       // half of an odd width, truncated
        {-10, 20, 0, 0},     // never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(xf::radius_for(c.w, c.h, c.font), c.radius) << c.w << "x" << c.h << " font " << c.font;
}

TEST_F(RoundedGeometry, RadiusFollowsTheDesign) {
    xf::design_ref().min_radius = 30;
    xf::design_ref().radius_scale_small = 0.25;
    EXPECT_EQ(xf::radius_for(100, 40, 0), 8);  // lround(7.5)
}

TEST_F(RoundedGeometry, HitTestTable) {
    // A 100 x 40 rectangle at (10, 20) with radius 8.
    struct Case {
        int px, py, radius;
        bool inside;
    } cases[] = {
        {10, 20, 8, false},  {18, 20, 8, true},   {110, 60, 8, false}, {102, 60, 8, true},
        {60, 60, 8, true},   {110, 40, 8, true},  {9, 40, 8, false},   {111, 40, 8, false},
        {60, 19, 8, false},  {60, 61, 8, false},  {12, 22, 8, false},  {13, 23, 8, true},
        {10, 20, 0, true},   {10, 20, -3, true},  {10, 20, 100, false}, {20, 21, 100, false}, {30, 20, 100, true},
        {60, 20, 100, true}, {10, 40, 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xf::rounded_contains(c.px, c.py, 10, 20, 110, 60, c.radius), c.inside)
            << c.px << "," << c.py << " r " << c.radius;
}

TEST_F(RoundedGeometry, HitTestIsSquareWithoutThePolishedLook) {
    xf::design_ref().rounded = false;
    EXPECT_TRUE(xf::rounded_contains(10, 20, 10, 20, 110, 60, 8));
    EXPECT_TRUE(xf::rounded_contains(110, 60, 10, 20, 110, 60, 8));
    EXPECT_FALSE(xf::rounded_contains(9, 20, 10, 20, 110, 60, 8));
    EXPECT_FALSE(xf::polished_look_on());
}

TEST_F(RoundedGeometry, RoundedVariableIsReadAtEveryCall) {
    struct Case {
        const char* value;
        bool polished;
    } cases[] = {{"0", false}, {"off", false}, {"OFF", true}, {"no", true},
                 {"false", true}, {"00", true}, {"", true}, {"off ", true}};
    for (const Case& c : cases) {
        setenv("QUILLET_ROUNDED", c.value, 1);
        EXPECT_EQ(xf::polished_look_on(), c.polished) << '"' << c.value << '"';
        EXPECT_EQ(xf::rounded_contains(10, 20, 10, 20, 110, 60, 8), !c.polished) << '"' << c.value << '"';
    }
    unsetenv("QUILLET_ROUNDED");
    EXPECT_TRUE(xf::polished_look_on());
}

TEST_F(RoundedGeometry, ShadesRoundHalfAwayFromZero) {
    EXPECT_EQ(xf::lighten(Srgb{0, 128, 255}, 0.07), (Srgb{18, 137, 255}));
    EXPECT_EQ(xf::darken(Srgb{200, 100, 10}, 0.05), (Srgb{190, 95, 10}));  // 9.5 goes up
    EXPECT_EQ(xf::darken(Srgb{255, 255, 255}, 0.22), (Srgb{199, 199, 199}));
    EXPECT_EQ(xf::lighten(Srgb{50, 60, 70}, 0.0), (Srgb{50, 60, 70}));
}

}  // namespace
