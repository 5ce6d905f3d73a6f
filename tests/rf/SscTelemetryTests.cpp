/*
 * Drives SscTelemetry with parsed JSON replies and checks how it fills each channel's
 * RfChannelTelemetry and the device name. afterReplies feeds the replies in order, so a later
 * reply works on the state the earlier ones left. Two tables run one case per row: one for the
 * members of a channel reply, one for a transmitter's battery members. The plain tests cover
 * merging, routing by member name, malformed replies and the channel count limit. Only rx replies
 * set lastUpdateMs; transmitter replies under "mates" change fields but leave it at 0.
 */
#include "rf/SscTelemetry.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // A fixed reply time, so lastUpdateMs can be compared exactly; the earlier reply in the rx
    // table is stamped 1000 ms before it.
    constexpr juce::int64 stampMs = 1'765'600'000'000;

    /** A telemetry of two channels after the given replies (JSON texts). */
    SscTelemetry afterReplies (std::initializer_list<const char*> replies, int channels = 2)
    {
        SscTelemetry telemetry (channels);

        // Every reply gets the same stamp, so these tests check which values survive, not when
        // they arrived.
        for (auto* reply : replies)
            telemetry.handleReply (juce::JSON::parse (reply), stampMs);

        return telemetry;
    }

    //==========================================================================
    struct RxCase
    {
        const char* name;
        const char* rx;   // members of rx1
        std::function<void (const RfChannelTelemetry&)> check;
        const char* before = nullptr;   // members of an earlier rx1, if any
    };

    // gtest calls PrintTo to show a parameter, so a failing row reports its name instead of the
    // raw struct.
    void PrintTo (const RxCase& c, std::ostream* os) { *os << c.name; }

    class SscChannelReply : public testing::TestWithParam<RxCase> {};

    TEST_P (SscChannelReply, Converts)
    {
        // Wraps the row's member text as {"rx1":{...}}, so every row lands in channel 0.
        const auto rx1 = [] (const char* members) { return juce::String ("{\"rx1\":{") + members + "}}"; };
        SscTelemetry telemetry (2);

        // The earlier reply is sent first and stamped a second before, so the lastUpdateMs check
        // below shows the second reply refreshed the record. Rows that test whether presence is
        // kept depend on this order.
        if (GetParam().before != nullptr)
            telemetry.handleReply (juce::JSON::parse (rx1 (GetParam().before)), stampMs - 1000);

        telemetry.handleReply (juce::JSON::parse (rx1 (GetParam().rx)), stampMs);
        const auto r = telemetry.getChannel (0);

        // Every row expects an rx reply to refresh the stamp, even one whose only member is
        // ignored, such as an rssi sent as text.
        EXPECT_EQ (r.lastUpdateMs, stampMs);
        GetParam().check (r);
    }

    // Expected RF levels are dBm plus 120, rounded half away from zero and floored at 0: -69.5
    // gives 50.5 and then 51, and -130 gives 0. A positive rssi is the level itself, and its
    // negative is the dBm. An rssi that is non-finite, text or impossible leaves -120 dBm and
    // level -1 but keeps an earlier presence. Quality bars step at rsqi 10 and 90, with fractions
    // cut. Frequencies up to 10,000,000 are kHz and above that Hz, so 548200 and 548200000 both
    // give 548.2 MHz. A result under 1 MHz or over 10 GHz reads 0; for example, 999 kHz is 0.999
    // MHz.
    INSTANTIATE_TEST_SUITE_P (Table, SscChannelReply, testing::Values (
        RxCase { "RssiStrong", R"("rssi":-70)", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rssiDbm, -70.0f); EXPECT_EQ (r.rfLevelA, 50); EXPECT_TRUE (r.txPresent); } },
        RxCase { "RssiWeak", R"("rssi":-116)", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rfLevelA, 4); EXPECT_FALSE (r.txPresent); } },
        RxCase { "RssiFloor", R"("rssi":-130)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfLevelA, 0); } },
        RxCase { "RssiPositiveIsALevel", R"("rssi":70)", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rssiDbm, -70.0f); EXPECT_EQ (r.rfLevelA, 70); } },
        RxCase { "RssiHalfRoundsAwayFromZero", R"("rssi":-69.5)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfLevelA, 51); } },
        RxCase { "RssiImpossibleIsNotReported", R"("rssi":1e300)", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rssiDbm, -120.0f); EXPECT_EQ (r.rfLevelA, -1); EXPECT_FALSE (r.txPresent); } },
        RxCase { "RssiNotFiniteIsNotReported", R"("rssi":-1e999)", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rssiDbm, -120.0f); EXPECT_EQ (r.rfLevelA, -1); } },
        RxCase { "RssiImpossibleKeepsThePresence", R"("rssi":999)", [] (const RfChannelTelemetry& r)
            { EXPECT_TRUE (r.txPresent); EXPECT_EQ (r.rssiDbm, -120.0f); EXPECT_EQ (r.rfLevelA, -1); }, R"("rssi":-70)" },
        RxCase { "RssiNotFiniteKeepsThePresence", R"("rssi":-1e999)", [] (const RfChannelTelemetry& r)
            { EXPECT_TRUE (r.txPresent); }, R"("rssi":-70)" },
        RxCase { "RssiImpossibleKeepsTheAbsence", R"("rssi":999)", [] (const RfChannelTelemetry& r)
            { EXPECT_FALSE (r.txPresent); }, R"("rssi":-118)" },
        RxCase { "RssiWeakAfterStrongIsAbsent", R"("rssi":-116)", [] (const RfChannelTelemetry& r)
            { EXPECT_FALSE (r.txPresent); EXPECT_EQ (r.rssiDbm, -116.0f); }, R"("rssi":-70)" },
        RxCase { "RssiLowestPossible", R"("rssi":-150)", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rssiDbm, -150.0f); EXPECT_EQ (r.rfLevelA, 0); } },
        RxCase { "RssiAsTextIgnored", R"("rssi":"-70")", [] (const RfChannelTelemetry& r)
            { EXPECT_EQ (r.rssiDbm, -120.0f); EXPECT_EQ (r.rfLevelA, -1); } },
        RxCase { "Rsqi9", R"("rsqi":9)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.quality, 0); EXPECT_EQ (r.rfBars, 0); } },
        RxCase { "Rsqi10", R"("rsqi":10)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.quality, 1); EXPECT_EQ (r.rfBars, 1); } },
        RxCase { "Rsqi89", R"("rsqi":89)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfBars, 4); } },
        RxCase { "Rsqi90", R"("rsqi":90)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfBars, 5); } },
        RxCase { "Rsqi250", R"("rsqi":250)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfBars, 5); } },
        RxCase { "RsqiNegative", R"("rsqi":-3)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfBars, 0); } },
        RxCase { "RsqiFractionCut", R"("rsqi":29.9)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfBars, 1); } },
        RxCase { "RsqiHuge", R"("rsqi":1e30)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.rfBars, 5); } },
        RxCase { "FrequencyKilohertz", R"("frequency":548200)", [] (const RfChannelTelemetry& r) { EXPECT_DOUBLE_EQ (r.frequencyMHz, 548.2); } },
        RxCase { "FrequencyKilohertz18GHzBand", R"("frequency":1785200)", [] (const RfChannelTelemetry& r) { EXPECT_DOUBLE_EQ (r.frequencyMHz, 1785.2); } },
        RxCase { "FrequencyKilohertzTop", R"("frequency":10000000)", [] (const RfChannelTelemetry& r) { EXPECT_DOUBLE_EQ (r.frequencyMHz, 10000.0); } },
        RxCase { "FrequencyHertzJustAboveKilohertzRange", R"("frequency":10000001)", [] (const RfChannelTelemetry& r) { EXPECT_DOUBLE_EQ (r.frequencyMHz, 10.000001); } },
        RxCase { "FrequencyHertz", R"("frequency":548200000)", [] (const RfChannelTelemetry& r) { EXPECT_DOUBLE_EQ (r.frequencyMHz, 548.2); } },
        RxCase { "FrequencyHertz64Bit", R"("frequency":5482000000)", [] (const RfChannelTelemetry& r) { EXPECT_DOUBLE_EQ (r.frequencyMHz, 5482.0); } },
        RxCase { "FrequencyNotFiniteIsNotReported", R"("frequency":1e999)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.frequencyMHz, 0.0); } },
        RxCase { "FrequencyBeyond10GHzIsNotReported", R"("frequency":99999999999)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.frequencyMHz, 0.0); } },
        RxCase { "FrequencyBelow1MHzIsNotReported", R"("frequency":999)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.frequencyMHz, 0.0); } },
        RxCase { "Mute", R"("mute":true)", [] (const RfChannelTelemetry& r) { EXPECT_TRUE (r.muted); } },
        RxCase { "MuteAsNumberIgnored", R"("mute":1)", [] (const RfChannelTelemetry& r) { EXPECT_FALSE (r.muted); } },
        RxCase { "Name", R"("name":"Lead Vox")", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.name, "Lead Vox"); } },
        RxCase { "Divi", R"("divi":2)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.antenna, 2); } },
        RxCase { "DiviZeroMeansBoth", R"("divi":0)", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.antenna, 3); } },
        RxCase { "DiviAsTextIgnored", R"("divi":"1")", [] (const RfChannelTelemetry& r) { EXPECT_EQ (r.antenna, 0); } },
        RxCase { "WarningsText", R"("warnings":"low rf level")", [] (const RfChannelTelemetry& r) { EXPECT_TRUE (r.interference); } },
        RxCase { "WarningsArray", R"("warnings":["AF","Rf Interference"])", [] (const RfChannelTelemetry& r) { EXPECT_TRUE (r.interference); } },
        RxCase { "WarningsOther", R"("warnings":["AF peak"])", [] (const RfChannelTelemetry& r) { EXPECT_FALSE (r.interference); } }));

    // The second reply brings an empty name, numeric warnings, a text divi and a null rssi. None
    // of them is applied, so the first reply's values stay.
    TEST (SscTelemetry, LaterRepliesChangeOnlyTheMembersTheyCarry)
    {
        const auto telemetry = afterReplies ({
            R"({"rx1":{"name":"Lead","warnings":"RF","rssi":-60}})",
            R"({"rx1":{"name":"","warnings":5,"divi":"x","rssi":null}})" });

        const auto r = telemetry.getChannel (0);
        EXPECT_EQ (r.name, "Lead");
        // The first reply's "RF" warning counts as interference; the rows show a match on rf in
        // any letter case anywhere in a warning.
        EXPECT_TRUE (r.interference);
        EXPECT_EQ (r.rssiDbm, -60.0f);
    }

    // Unlike an empty name, an empty warnings array is taken as a value and clears the flag that
    // ["RF"] set.
    TEST (SscTelemetry, AnEmptyWarningsListClearsInterference)
    {
        const auto telemetry = afterReplies ({ R"({"rx1":{"warnings":["RF"]}})", R"({"rx1":{"warnings":[]}})" });
        EXPECT_FALSE (telemetry.getChannel (0).interference);
    }

    //==========================================================================
    struct GaugeCase
    {
        // battery is the member text placed inside the battery object of tx1; bars and minutes are
        // the expected values, with -1 meaning not reported.
        const char* battery;
        int bars, minutes;
    };

    // Names a failing row by its battery text.
    void PrintTo (const GaugeCase& c, std::ostream* os) { *os << c.battery; }

    class SscTransmitterBattery : public testing::TestWithParam<GaugeCase> {};

    TEST_P (SscTransmitterBattery, Converts)
    {
        // tx1 maps to channel 0, so getChannel (0) below reads the result.
        const auto json = juce::String (R"({"mates":{"tx1":{"battery":{)") + GetParam().battery + "}}}}";
        const auto telemetry = afterReplies ({ json.toRawUTF8() });
        const auto r = telemetry.getChannel (0);

        EXPECT_EQ (r.batteryBars, GetParam().bars);
        EXPECT_EQ (r.batteryMinutes, GetParam().minutes);
        // No row carries health or type, so these are the values a battery-only reply leaves.
        EXPECT_EQ (r.batteryHealth, -1);
        EXPECT_EQ (r.batteryType, "LION");
        EXPECT_EQ (r.lastUpdateMs, 0);   // only channel replies keep a record fresh
    }

    // Expected bars are the gauge divided by 20, rounded up and clamped to 0..5: 1 and 20 give 1,
    // 21 gives 2, 130 gives 5 and -1 gives 0. A text gauge gives -1. Minutes keep lifetimes from 0
    // to just under 60000 with the fraction cut, so 59999.9 gives 59999. A lifetime that is
    // negative, 60000 or more, non-finite or text reads -1.
    INSTANTIATE_TEST_SUITE_P (Table, SscTransmitterBattery, testing::Values (
        GaugeCase { R"("gauge":0,"lifetime":300)", 0, 300 },
        GaugeCase { R"("gauge":1)", 1, -1 },
        GaugeCase { R"("gauge":20)", 1, -1 },
        GaugeCase { R"("gauge":21)", 2, -1 },
        GaugeCase { R"("gauge":100,"lifetime":0)", 5, 0 },
        GaugeCase { R"("gauge":130,"lifetime":-5)", 5, -1 },
        GaugeCase { R"("gauge":80,"lifetime":-1)", 4, -1 },
        GaugeCase { R"("gauge":80,"lifetime":-0.5)", 4, -1 },
        GaugeCase { R"("gauge":80,"lifetime":2147483647)", 4, -1 },
        GaugeCase { R"("gauge":80,"lifetime":1e999)", 4, -1 },
        GaugeCase { R"("gauge":80,"lifetime":60000)", 4, -1 },
        GaugeCase { R"("gauge":80,"lifetime":59999.9)", 4, 59999 },
        GaugeCase { R"("gauge":-1,"lifetime":59.9)", 0, 59 },
        GaugeCase { R"("gauge":"50","lifetime":"9")", -1, -1 }));

    // Each impossible lifetime must reset the 300 minutes to -1 rather than be ignored. The 4 bars
    // stay, because the second reply carries no gauge.
    TEST (SscTelemetry, AnImpossibleRuntimeReplacesAKnownOne)
    {
        for (auto* lifetime : { "-1", "60000", "99999999999", "1e999" })
        {
            const auto impossible = juce::String (R"({"mates":{"tx1":{"battery":{"lifetime":)") + lifetime + "}}}}";
            const auto telemetry = afterReplies ({ R"({"mates":{"tx1":{"battery":{"gauge":80,"lifetime":300}}}})",
                                                   impossible.toRawUTF8() });
            EXPECT_EQ (telemetry.getChannel (0).batteryMinutes, -1) << lifetime;
            EXPECT_EQ (telemetry.getChannel (0).batteryBars, 4) << lifetime;
        }
    }

    // A transmitter reply without a type leaves channel 1 with the default model text. A named
    // type replaces it, and an empty type brings the default back instead of storing empty text.
    TEST (SscTelemetry, TransmitterModelDefaultsToTheProductLineUntilNamed)
    {
        auto telemetry = afterReplies ({ R"({"mates":{"tx2":{"battery":{"gauge":50}}}})" });
        EXPECT_EQ (telemetry.getChannel (1).txModel, "EW-DX");

        telemetry.handleReply (juce::JSON::parse (R"({"mates":{"tx2":{"type":"SKM"}}})"), stampMs);
        EXPECT_EQ (telemetry.getChannel (1).txModel, "SKM");

        telemetry.handleReply (juce::JSON::parse (R"({"mates":{"tx2":{"type":""}}})"), stampMs);
        EXPECT_EQ (telemetry.getChannel (1).txModel, "EW-DX");
    }

    // One reply may carry the device, several rx members and several mates at once. Each numbered
    // member goes to the channel one below its number, and numbers past the channel count (rx3,
    // tx3) are dropped.
    TEST (SscTelemetry, RoutesDeviceChannelAndTransmitterMembersOfOneReply)
    {
        const auto telemetry = afterReplies ({
            R"({"device":{"name":"EM 2 Stage"},"rx2":{"name":"two"},"rx3":{"name":"three"},)"
            R"("mates":{"tx1":{"type":"SK"},"tx3":{"type":"x"}}})" });

        EXPECT_EQ (telemetry.getDeviceName(), "EM 2 Stage");
        EXPECT_EQ (telemetry.getChannel (1).name, "two");
        EXPECT_EQ (telemetry.getChannel (0).txModel, "SK");
        EXPECT_EQ (telemetry.getChannel (0).lastUpdateMs, 0);
        EXPECT_EQ (telemetry.getChannel (2).name, "");   // a two-channel receiver has no rx3
    }

    // A top-level array, a device given as a string and an rx given as an array are each skipped
    // without changing anything.
    TEST (SscTelemetry, RepliesThatAreNotObjectsChangeNothing)
    {
        const auto telemetry = afterReplies ({ R"([{"rx1":{"name":"x"}}])", R"({"device":"EM","rx1":[1]})" });
        EXPECT_EQ (telemetry.getDeviceName(), "");
        EXPECT_EQ (telemetry.getChannel (0).lastUpdateMs, 0);
    }

    // Counts below 1 become 1, and counts above 4 become 4.
    TEST (SscTelemetry, ChannelCountIsLimitedToOneToFour)
    {
        EXPECT_EQ (SscTelemetry (0).getNumChannels(), 1);
        EXPECT_EQ (SscTelemetry (6).getNumChannels(), 4);
    }
}
}
