/*
 * Checks the RfCellRules functions that turn one channel's RF telemetry into bar counts, warning
 * colours and display text. Each test builds an RfChannelTelemetry through the telemetry helper,
 * which default-constructs the value and then applies a lambda, so a case states only the fields
 * it changes. Parameterised suites hold the tables of edge cases, and plain tests check the text
 * and colour rules directly. The cases use -1 for a field that is not reported, while 0 counts as
 * a real reading.
 */
#include "grid/RfCellRules.h"

#include "MeterTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace Norvane
{
namespace
{
    // The change runs on a local value that is then returned, so no two cases share telemetry.
    RfChannelTelemetry telemetry (std::function<void (RfChannelTelemetry&)> change)
    {
        RfChannelTelemetry t;
        change (t);
        return t;
    }

    // One row of the LED table: two raw LED bitmaps, the bar count and transmitter presence, with
    // the bar count and trend point both expected from them.
    struct LedCase
    {
        const char* name;
        int ledsA, ledsB, rfBars;
        bool txPresent;
        int expectedBar;
        float expectedPoint;
    };

    class LedCountTest : public testing::TestWithParam<LedCase> {};

    // The compact RF bar and the trend point count LEDs the same way.
    TEST_P (LedCountTest, BarAndTrendPointAgree)
    {
        const auto& c = GetParam();
        const auto t = telemetry ([&] (auto& r) { r.rfLedsA = c.ledsA; r.rfLedsB = c.ledsB; r.rfBars = c.rfBars; r.txPresent = c.txPresent; });

        EXPECT_EQ (RfCellRules::compactRfBarCount (t), c.expectedBar);
        EXPECT_FLOAT_EQ (RfCellRules::rfHistoryPoint (t), c.expectedPoint);
    }

    // 0b10111 has four bits set and 0b00011 two, so 4 wins and the point is 4 / 5 = 0.8. 0b10000
    // loses to 0b00111 because bits are counted, not compared as numbers. 0b1100001 keeps only its
    // low five bits, 00001, giving 1. A zero bitmap gives 0 even with rfBars 4, rfBars counts only
    // when both bitmaps are -1, and with nothing known the point is -1 whatever txPresent says.
    INSTANTIATE_TEST_SUITE_P (Cases, LedCountTest, testing::Values (
        LedCase { "largerCountWins", 0b10111, 0b00011, 1, true, 4, 0.8f },
        LedCase { "countNotValue", 0b10000, 0b00111, -1, true, 3, 0.6f },
        LedCase { "onlyFiveLowBits", 0b1100001, -1, -1, true, 1, 0.2f },
        LedCase { "zeroLedsAreNotUnknown", 0, 0, 4, true, 0, 0.0f },
        LedCase { "oneBitmapReported", -1, 0b11111, 2, true, 5, 1.0f },
        LedCase { "barsWhenNoBitmap", -1, -1, 3, true, 3, 0.6f },
        LedCase { "presentWithNothingIsAGapNotNoSignal", -1, -1, -1, true, 0, -1.0f },
        LedCase { "absentWithNothing", -1, -1, -1, false, 0, -1.0f }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    struct AntennaCase { int leds, level, expected; };

    class AntennaBarTest : public testing::TestWithParam<AntennaCase> {};

    TEST_P (AntennaBarTest, CountsLedsElseRoundsTheLevelHalfAwayFromZero)
    {
        EXPECT_EQ (RfCellRules::antennaBarCount (GetParam().leds, GetParam().level), GetParam().expected)
            << "leds " << GetParam().leds << " level " << GetParam().level;
    }

    // With leds -1 the level decides: 8 gives 1 but 7 gives 0, and 500 is capped at 5 like 80. A
    // known bitmap beats any level: 0b00011 gives 2 despite level 99, and 0 gives 0 despite level
    // 80.
    INSTANTIATE_TEST_SUITE_P (Cases, AntennaBarTest, testing::Values (
        AntennaCase { -1, 40, 3 }, AntennaCase { -1, 8, 1 }, AntennaCase { -1, 24, 2 }, AntennaCase { -1, 7, 0 },
        AntennaCase { -1, -1, 0 }, AntennaCase { -1, 80, 5 }, AntennaCase { -1, 500, 5 },
        AntennaCase { 0b00011, 99, 2 }, AntennaCase { 0, 80, 0 }));

    struct StripCase
    {
        const char* name;
        std::function<void (RfChannelTelemetry&)> change;
        std::optional<int> expectedRole;
    };

    class WarningStripTest : public testing::TestWithParam<StripCase> {};

    TEST_P (WarningStripTest, ShowsTheWorstWarning)
    {
        EXPECT_EQ (RfCellRules::warningStripRole (telemetry (GetParam().change)), GetParam().expectedRole);
    }

    // A present transmitter with four RF bars, so the weak-signal cases are not caught by the
    // no-bars rule.
    const auto present = [] (RfChannelTelemetry& r) { r.txPresent = true; r.rfBars = 4; };

    // 20 battery minutes warn amber while 21 do not, and unknown minutes never warn. One battery
    // bar is red even with 20 minutes, so red beats amber. No RF bars is red only while a
    // transmitter is present, and -100 dBm is weak only with a transmitter, while -90 and -120 dBm
    // are not.
    INSTANTIATE_TEST_SUITE_P (Cases, WarningStripTest, testing::Values (
        StripCase { "nothingReported", [] (auto&) {}, std::nullopt },
        StripCase { "unknownMinutesThreeBars", [] (auto& r) { r.batteryMinutes = -1; r.batteryBars = 3; }, std::nullopt },
        StripCase { "twentyMinutes", [] (auto& r) { r.batteryMinutes = 20; r.batteryBars = 3; }, PaletteRole::amber },
        StripCase { "twentyOneMinutes", [] (auto& r) { r.batteryMinutes = 21; }, std::nullopt },
        StripCase { "oneBar", [] (auto& r) { r.batteryBars = 1; r.batteryMinutes = 20; }, PaletteRole::red },
        StripCase { "interference", [] (auto& r) { r.interference = true; }, PaletteRole::red },
        StripCase { "presentWithNoRfBars", [] (auto& r) { r.txPresent = true; r.rfBars = 0; }, PaletteRole::red },
        StripCase { "absentWithNoRfBars", [] (auto& r) { r.rfBars = 0; }, std::nullopt },
        StripCase { "weakSignal", [] (auto& r) { present (r); r.rssiDbm = -100.0f; }, PaletteRole::amber },
        StripCase { "weakSignalWithoutTransmitter", [] (auto& r) { r.rssiDbm = -100.0f; }, std::nullopt },
        StripCase { "minus90IsNotWeak", [] (auto& r) { present (r); r.rssiDbm = -90.0f; }, std::nullopt },
        StripCase { "minus120IsNotWeak", [] (auto& r) { present (r); r.rssiDbm = -120.0f; }, std::nullopt }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    // 5 or 0 known minutes show as minutes in red, while 45 minutes falls back to the bar count,
    // red at one bar; unknown bars give empty text.
    TEST (CompactBatteryText, ShowsCriticalMinutesElseBars)
    {
        using RoleText = RfCellRules::RoleText;
        const auto text = [] (int minutes, int bars)
        {
            return RfCellRules::compactBatteryText (telemetry ([&] (auto& t) { t.batteryMinutes = minutes; t.batteryBars = bars; }));
        };

        EXPECT_EQ (text (5, 1), (RoleText { "5m", PaletteRole::red }));
        EXPECT_EQ (text (45, 4), (RoleText { "4", PaletteRole::secondaryText }));
        EXPECT_EQ (text (45, 1), (RoleText { "1", PaletteRole::red }));
        EXPECT_EQ (text (0, 5), (RoleText { "0m", PaletteRole::red }));
        EXPECT_TRUE (text (45, -1).text.isEmpty());
    }

    // An antenna value of 3 reads A+B only with a transmitter and -- without one; a present
    // transmitter with no antenna set shows a single dash.
    TEST (CompactStatusText, PutsMuteBeforeInterferenceBeforeTheAntenna)
    {
        using RoleText = RfCellRules::RoleText;
        const auto status = [] (std::function<void (RfChannelTelemetry&)> change) { return RfCellRules::compactStatusText (telemetry (change)); };

        EXPECT_EQ (status ([] (auto& t) { t.muted = true; t.interference = true; }), (RoleText { "MUTE", PaletteRole::red }));
        EXPECT_EQ (status ([] (auto& t) { t.interference = true; t.txPresent = true; }), (RoleText { "RFI", PaletteRole::red }));
        EXPECT_EQ (status ([] (auto& t) { t.antenna = 3; }), (RoleText { "--", PaletteRole::dimText }));
        EXPECT_EQ (status ([] (auto& t) { t.txPresent = true; t.antenna = 3; }), (RoleText { "A+B", PaletteRole::accent }));
        EXPECT_EQ (status ([] (auto& t) { t.txPresent = true; }), (RoleText { "-", PaletteRole::accent }));
    }

    // A 12-minute runtime turns even five bars red, while 90 minutes leaves four bars green;
    // unknown bars and minutes give grey at alpha 0x80.
    TEST (BatteryColour, FollowsBarsAndTurnsRedForACriticalRuntime)
    {
        const auto& p = darkPalette;
        const auto colour = [] (int bars, int minutes)
        {
            return RfCellRules::batteryColour (darkPalette, telemetry ([&] (auto& t) { t.batteryBars = bars; t.batteryMinutes = minutes; }));
        };

        EXPECT_EQ (colour (5, -1), p[PaletteRole::green]);
        EXPECT_EQ (colour (4, 90), p[PaletteRole::green]);
        EXPECT_EQ (colour (3, -1), p[PaletteRole::amber]);
        EXPECT_EQ (colour (1, -1), p[PaletteRole::red]);
        EXPECT_EQ (colour (5, 12), p[PaletteRole::red]);
        EXPECT_EQ (colour (-1, -1), p[PaletteRole::grey].withAlpha ((juce::uint8) 0x80));
    }

    // The detail is the frequency to three decimals, then three spaces and NO TX without a
    // transmitter; with only a model set the empty frequency part leaves three leading spaces.
    // Non-finite, negative, sub-megahertz and the very large test value all give empty text.
    TEST (SoloTexts, TitleDetailBatteryLineAndQuality)
    {
        EXPECT_EQ (RfCellRules::soloTitleDetail (telemetry ([] (auto& t) { t.txModel = "AD2"; t.txPresent = true; })), "   AD2");
        EXPECT_EQ (RfCellRules::soloTitleDetail (telemetry ([] (auto& t) { t.frequencyMHz = 606.25; })), "606.250 MHz   NO TX");
        EXPECT_EQ (RfCellRules::soloTitleDetail (telemetry ([] (auto& t) { t.frequencyMHz = 606.25; t.txPresent = true; })), "606.250 MHz");
        for (const double impossible : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                         2147483.647, 0.5, -606.25 })
            EXPECT_EQ (RfCellRules::soloTitleDetail (telemetry ([=] (auto& t) { t.frequencyMHz = impossible; t.txPresent = true; })), "")
                << impossible;

        // Set battery fields are joined by three spaces; with none set, a present transmitter
        // reads battery unknown and default telemetry no transmitter.
        EXPECT_EQ (RfCellRules::soloBatteryText (telemetry ([] (auto& t)
                   { t.batteryBars = 3; t.batteryHealth = 87; t.batteryType = "LION"; })), "3 bars   87%   LION");
        EXPECT_EQ (RfCellRules::soloBatteryText (telemetry ([] (auto& t) { t.batteryBars = 5; t.batteryMinutes = 240; })), "5 bars   240 min");
        EXPECT_EQ (RfCellRules::soloBatteryText (telemetry ([] (auto& t) { t.txPresent = true; })), "battery unknown");
        EXPECT_EQ (RfCellRules::soloBatteryText ({}), "no transmitter");

        EXPECT_EQ (RfCellRules::qualityText (3), "3/5");
        EXPECT_EQ (RfCellRules::qualityText (-1), "");
    }

    // MIC'D and LISTEN come before MUTE and ENC; with 0, false, false the list is empty even
    // though the telemetry is muted and encrypted.
    TEST (SoloBadges, ComeInTheirOrderAndRfBadgesNeedTelemetry)
    {
        const auto t = telemetry ([] (auto& r) { r.muted = true; r.encrypted = true; });
        juce::StringArray texts;

        for (const auto& badge : RfCellRules::soloBadges (2, true, true, t))
            texts.add (badge.text);

        EXPECT_EQ (texts.joinIntoString (","), "MIC'D,LISTEN,MUTE,ENC");
        EXPECT_TRUE (RfCellRules::soloBadges (0, false, false, t).empty());
    }
}
}
