/*
 * Checks the desk's text formatters and the status chip layout as plain functions, with no desk or
 * window. DeskTexts turns channel indices, counts, sample rates, link state and times into the
 * strings the chips and footer show. StatusChip::layout carves each chip off the right of an area
 * passed by reference, shrinking it, so successive calls place chips right to left.
 */
#include "app/DeskTexts.h"
#include "app/StatusChip.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (DeskTexts, ChipValuesBeforeAndAfterADeviceOpens)
    {
        // -1 means nothing is heard and shows "---"; indices are zero-based and shown one-based,
        // so 4 becomes "CH 5".
        EXPECT_EQ (DeskTexts::listenChip (-1), "---");
        EXPECT_EQ (DeskTexts::listenChip (4), "CH 5");
        EXPECT_EQ (DeskTexts::listenChip (63), "CH 64");
        EXPECT_EQ (DeskTexts::channelsChip (0), "0/64");
        EXPECT_EQ (DeskTexts::channelsChip (64), "64/64");
        // Rates are shown in kHz with one decimal place, including 0.0 before a device opens.
        EXPECT_EQ (DeskTexts::sampleRateChip (0.0), "0.0kHz");
        EXPECT_EQ (DeskTexts::sampleRateChip (48000.0), "48.0kHz");
        EXPECT_EQ (DeskTexts::sampleRateChip (44100.0), "44.1kHz");
        EXPECT_EQ (DeskTexts::sampleRateChip (96000.0), "96.0kHz");
        EXPECT_EQ (DeskTexts::linkChip (true), "LIVE");
        EXPECT_EQ (DeskTexts::linkChip (false), "OFFLINE");
    }

    struct ClockCase
    {
        int hours, minutes, seconds;
        const char* expected;
    };

    class FooterClockTest : public testing::TestWithParam<ClockCase> {};

    TEST_P (FooterClockTest, TwelveHourClockWithSecondsAndLowerCaseSuffix)
    {
        const auto& c = GetParam();
        // The month argument of juce::Time is zero-based, and the last argument makes the time
        // local, so the hours are read back as given.
        const juce::Time time (2026, 11, 13, c.hours, c.minutes, c.seconds, 0, true);
        EXPECT_EQ (DeskTexts::footerTime (time), c.expected);
    }

    // Midnight reads 12am and noon reads 12pm; the other hours map to 1 to 11 with a lower-case
    // suffix.
    INSTANTIATE_TEST_SUITE_P (Times, FooterClockTest, testing::Values (
        ClockCase { 15, 7, 9,   "3:07:09pm" },
        ClockCase { 0, 0, 0,    "12:00:00am" },
        ClockCase { 12, 30, 5,  "12:30:05pm" },
        ClockCase { 11, 59, 59, "11:59:59am" },
        ClockCase { 23, 1, 2,   "11:01:02pm" }));

    TEST (DeskTexts, FooterCreditSeparatesEveryWordWithASlash)
    {
        const auto credit = DeskTexts::footerCredit();
        EXPECT_TRUE (credit.startsWith ("NORVANE / "));
        EXPECT_FALSE (credit.contains ("/  /"));
        EXPECT_FALSE (credit.containsChar (0xb7));
    }

    TEST (StatusChip, ChipsAreTakenFromTheRightWithGaps)
    {
        // The area's right edge is 388 + 844 = 1232. The chip takes an 84 px slot ending there
        // with 2 px each side (x = 1150, width 80), inset 8 px top and bottom (y 16, height 26).
        // The area then loses 84 + 4 = 88 px, leaving 756.
        juce::Rectangle<int> area (388, 8, 844, 42);
        const auto first = StatusChip::layout (area, 60, 30, false);

        EXPECT_EQ (first.chip, juce::Rectangle<int> (388 + 844 - 84 + 2, 16, 80, 26));
        EXPECT_EQ (area.getWidth(), 844 - 84 - 4);
        EXPECT_EQ (first.caption, juce::Rectangle<int> (first.chip.getX() + 8, 16, 30, 26));
        EXPECT_EQ (first.value.getX(), first.caption.getRight() + 6);
        EXPECT_EQ (first.value.getRight(), first.chip.getRight() - 8);

        const auto second = StatusChip::layout (area, 60, 30, false);
        // Chips stand 2 + 4 + 2 = 8 px apart: each chip's 2 px margin plus a 4 px gap.
        EXPECT_EQ (second.chip.getRight() + 2 + 4 + 2, first.chip.getX());
    }

    TEST (StatusChip, DottedChipLeavesTheValueTheSameRoomAsAPlainOne)
    {
        juce::Rectangle<int> plainArea (0, 0, 500, 42), dottedArea (0, 0, 500, 42);
        const auto plain = StatusChip::layout (plainArea, 70, 30, false);
        const auto dotted = StatusChip::layout (dottedArea, 70, 30, true);

        // The dot widens the chip instead of eating into the value, so both chips give the value
        // the same width.
        EXPECT_EQ (dotted.value.getWidth(), plain.value.getWidth());
        // An 8 by 8 dot placed 9 px in from the chip's top left.
        EXPECT_EQ (dotted.dot, juce::Rectangle<int> (dotted.chip.getX() + 9, dotted.chip.getY() + 9, 8, 8));
    }

    TEST (StatusChip, SqueezedToNothingWhenTheAreaRunsOut)
    {
        juce::Rectangle<int> area (0, 0, 30, 42);
        // The first call uses up the 30 px, so the second gets a zero-width area and returns
        // zero-width rectangles.
        StatusChip::layout (area, 60, 30, true);
        const auto starved = StatusChip::layout (area, 60, 30, true);

        EXPECT_EQ (area.getWidth(), 0);
        EXPECT_EQ (starved.chip.getWidth(), 0);
        EXPECT_EQ (starved.value.getWidth(), 0);
    }
}
}
