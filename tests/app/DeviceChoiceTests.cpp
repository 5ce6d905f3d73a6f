/*
 * Table-driven tests for DeviceChoice's static helpers, with the transport passed as 0 or 1.
 * autoSelectIndex picks the first device whose name holds a keyword of that transport, or -1.
 * channelNameFor trims a channel name, flags it as routed or falls back to a numbered label. The
 * remaining helpers give fixed texts per transport.
 */
#include "app/DeviceChoice.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    struct SelectCase
    {
        const char* name;
        juce::StringArray devices;
        // Transport index, 0 or 1 as in the text checks below.
        int transport;
        // Index into devices, or -1 when no name matches.
        int expected;
    };

    class AutoSelectTest : public testing::TestWithParam<SelectCase> {};

    TEST_P (AutoSelectTest, FirstDeviceWithAKeywordOfTheTransport)
    {
        const auto& c = GetParam();
        EXPECT_EQ (DeviceChoice::autoSelectIndex (c.devices, c.transport), c.expected);
    }

    // The lowerCase case shows matching ignores case. emptyNameKeepsItsPlace shows an empty name
    // still counts when indices are computed, giving 1 rather than 0.
    INSTANTIATE_TEST_SUITE_P (Lists, AutoSelectTest, testing::Values (
        SelectCase { "danteSecond",     { "Generic Low Latency", "Dante Virtual Soundcard", "MOTU AVB" }, 0, 1 },
        SelectCase { "avbThird",        { "Generic Low Latency", "Dante Virtual Soundcard", "MOTU AVB" }, 1, 2 },
        SelectCase { "onlyGeneric",     { "Generic Low Latency" }, 0, -1 },
        SelectCase { "lowerCase",       { "system", "my dvs box" }, 0, 1 },
        SelectCase { "milan",           { "x", "Milan Bridge" }, 1, 1 },
        SelectCase { "emptyNameKeepsItsPlace", { "", "Dante" }, 0, 1 },
        SelectCase { "noDevices",       {}, 1, -1 }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    struct NameCase
    {
        const char* name;
        juce::String input;
        // Zero-based channel; the fallback label counts from one with two digits, so 0 gives "01"
        // and 63 gives "64".
        int channel;
        juce::String label;
        // In these cases routed is true exactly when the trimmed name contains ':' or '@'.
        bool routed;
    };

    class ChannelNameTest : public testing::TestWithParam<NameCase> {};

    TEST_P (ChannelNameTest, TrimsAndMarksRoutedNames)
    {
        const auto& c = GetParam();
        const auto result = DeviceChoice::channelNameFor (c.input, c.channel);
        EXPECT_EQ (result.label, c.label);
        EXPECT_EQ (result.routed, c.routed);
    }

    INSTANTIATE_TEST_SUITE_P (Names, ChannelNameTest, testing::Values (
        NameCase { "routedWithColon", "  Stagebox:Vox 1 ", 0, "Stagebox:Vox 1", true },
        NameCase { "routedWithAt",    "Vox@Stage", 3, "Vox@Stage", true },
        NameCase { "plain",           "Input 5", 4, "Input 5", false },
        NameCase { "empty",           "", 0, "DANTE 01", false },
        NameCase { "blank",           "   ", 63, "DANTE 64", false }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    TEST (DeviceChoice, TextsPerTransport)
    {
        EXPECT_EQ (DeviceChoice::textWhenEmpty (0), "No Dante device found");
        EXPECT_EQ (DeviceChoice::textWhenEmpty (1), "No AVB interface found");
        EXPECT_EQ (DeviceChoice::textWhenNothingSelected (0), "Select your Dante device");
        EXPECT_EQ (DeviceChoice::textWhenNothingSelected (1), "Select your AVB interface");
        // Escaped UTF-8 bytes are wrapped in CharPointer_UTF8 so juce::String decodes them as
        // UTF-8.
        EXPECT_EQ (DeviceChoice::noDeviceTitle (0), juce::String (juce::CharPointer_UTF8 ("Dante \xe2\x80\x94 no device detected")));
        EXPECT_TRUE (DeviceChoice::noDeviceText (1).contains ("\n\n1. Put a MOTU AVB"));
        // The given reason comes first, followed by a blank line and the requirement text.
        EXPECT_TRUE (DeviceChoice::insufficientChannelsText ("Only 32 inputs").startsWith ("Only 32 inputs\n\nThe app requires 64"));
        // The literal is split because '6' is a hex digit: unsplit, the last \x escape would
        // absorb the following "64".
        EXPECT_TRUE (DeviceChoice::insufficientChannelsText ({}).contains (juce::String (juce::CharPointer_UTF8 ("64\xc3\x97" "64"))));
    }
}
}
