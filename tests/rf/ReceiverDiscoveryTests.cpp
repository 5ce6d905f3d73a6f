/*
 * Checks the offline parts of receiver discovery and adding. judgeProbeReply turns a reply text
 * into a model name, a generic fallback name or nothing; networkPrefix gives the network part of a
 * dotted IPv4 address; and the two add dialogs turn their fields into an optional Request with
 * clamped channel values. Other tests cover where a huge first channel leaves the next free
 * channel in an RfSourceSet, using FakeTelemetrySource, and the menu built from scan results and
 * the channels each model takes.
 */
#include "rf/ReceiverAdding.h"
#include "rf/ReceiverDiscovery.h"
#include "support/FakeTelemetrySource.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Testing::FakeTelemetrySource;

    struct ReplyCase
    {
        const char* name;
        std::string reply;   // UTF-8
        const char* model;   // "" = not a receiver
    };

    void PrintTo (const ReplyCase& c, std::ostream* os) { *os << c.name; }

    // Builds count no-break spaces in UTF-8, two bytes each.
    std::string nbsp (int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += "\xc2\xa0";

        return text;
    }

    class ProbeReply : public testing::TestWithParam<ReplyCase> {};

    TEST_P (ProbeReply, NamesTheModelOrTellsAReceiverFromAnythingElse)
    {
        // Replies are decoded from UTF-8 before judging, so multi-byte blanks and marks arrive as
        // single characters.
        EXPECT_EQ (ReceiverDiscovery::judgeProbeReply (juce::String::fromUTF8 (GetParam().reply.c_str())),
                   juce::String::fromUTF8 (GetParam().model));
    }

    // Worked limit: HugeModelCut keeps 32 characters, "AD4Q-" (5) plus the 27 digits
    // "0123456789012345678901234567" minus its last, so ends at 6; trailing blanks are trimmed,
    // any blank ends the model, control and format characters are dropped, and an empty result
    // falls back to the generic name.
    INSTANTIATE_TEST_SUITE_P (Table, ProbeReply, testing::Values (
        ReplyCase { "ModelInBraces", "< REP 0 MODEL {AD4Q} >< REP 1 CHAN_NAME {A} >", "AD4Q" },
        ReplyCase { "PaddedModel", "< REP 0 MODEL {AD4D                            } >", "AD4D" },
        ReplyCase { "LowerCaseKey", "< rep 0 model {ad4q} >", "ad4q" },
        ReplyCase { "ModelOnItsOwnLine", "< REP 0 MODEL {AD4Q}\r\n< REP 1 CHAN_NAME {A} >", "AD4Q" },
        ReplyCase { "EmptyModel", "< REP 0 MODEL {} >", "Axient Digital" },
        ReplyCase { "SampleOnly", "< SAMPLE 1 ALL 4 0 0 -20 AB 31 060 15 040 >", "Axient Digital" },
        ReplyCase { "OtherRepOnly", "< REP 1 CHAN_NAME {Lead Vox} >", "Axient Digital" },
        ReplyCase { "RepWithoutItsBlank", "<REP 1 CHAN_NAME {Lead Vox}>", "" },
        ReplyCase { "ControlCharactersDropped", "< REP 0 MODEL {\x1b" "AD4Q\x07\x08} >", "AD4Q" },
        ReplyCase { "OnlyControlCharacters", "< REP 0 MODEL {\x1b\x7f} >", "Axient Digital" },
        ReplyCase { "HugeModelCut", "< REP 0 MODEL {AD4Q-0123456789012345678901234567890123456789} >", "AD4Q-012345678901234567890123456" },
        ReplyCase { "NoBreakSpacesEndTheModel", "< REP 0 MODEL {AD4Q" + nbsp (5) + "10.0.0.50} >", "AD4Q" },
        ReplyCase { "AnyUnicodeBlankEndsTheModel", "< REP 0 MODEL {AD4Q\xe3\x80\x80" "10.0.0.50} >", "AD4Q" },
        ReplyCase { "BlankLookalikeEndsTheModel", "< REP 0 MODEL {AD4Q\xe2\xa0\x80" "10.0.0.50} >", "AD4Q" },
        ReplyCase { "FormatMarksDropped", "< REP 0 MODEL {\xe2\x80\xae" "AD4\xe2\x80\x8bQ\xef\xbb\xbf} >", "AD4Q" },
        ReplyCase { "EmptyModelBeforeTheDump", "< REP 0 MODEL {} >< REP 1 CHAN_NAME {Lead} >< REP 1 FREQUENCY 0578125 >", "Axient Digital" },
        ReplyCase { "ModelEndsAtItsMessage", "< REP 0 MODEL >< REP 1 CHAN_NAME {Lead} >", "Axient Digital" },
        ReplyCase { "SomethingElse", "HTTP/1.1 400 Bad Request\r\n\r\n", "" },
        ReplyCase { "Nothing", "", "" }),
        [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    TEST (NetworkPrefix, OnlyDottedIPv4AddressesHaveANetworkToSweep)
    {
        // Only four dot-separated decimal parts, each 0 to 255, give a prefix, which runs up to
        // and including the last dot; five or three parts, names, letters, 256, an empty part or
        // an empty string all give "".
        const std::pair<const char*, const char*> cases[] {
            { "192.168.1.20", "192.168.1." },
            { "127.0.0.1", "127.0.0." },
            { "10.0.0.255", "10.0.0." },
            { "192.168.1.20.5", "" },
            { "192.168.1", "" },
            { "rack.stage.example.org", "" },
            { "a.b.c.d", "" },
            { "256.1.1.1", "" },
            { "1..2.3", "" },
            { "", "" },
        };

        for (const auto& [address, prefix] : cases)
            EXPECT_EQ (ReceiverDiscovery::networkPrefix (address), juce::String (prefix)) << address;
    }

    //==========================================================================
    struct DialogCase
    {
        int result;
        const char* ip;
        const char* n;    // nullptr: the Axient dialog
        const char* ch;
        std::optional<ReceiverAdding::Request> expected;
    };

    // Prints the fields so a failing row can be told apart in the output.
    void PrintTo (const DialogCase& c, std::ostream* os)
    {
        *os << (c.n == nullptr ? "Axient" : "EW-DX") << " result " << c.result << " ip '" << c.ip << "' n '"
            << (c.n == nullptr ? "-" : c.n) << "' ch '" << c.ch << "'";
    }

    class AddDialogOutcome : public testing::TestWithParam<DialogCase> {};

    TEST_P (AddDialogOutcome, BecomesARequestOrNothing)
    {
        const auto& c = GetParam();
        // A null n selects the Axient dialog, which takes no channel count and gives four channels
        // in every row here.
        const auto request = c.n == nullptr ? ReceiverAdding::fromAxientDialog (c.result, c.ip, c.ch)
                                            : ReceiverAdding::fromEwdxDialog (c.result, c.ip, c.n, c.ch);
        EXPECT_EQ (request, c.expected);
    }

    using R = ReceiverAdding::Request;

    // The first channel is kept to 0..9999: "-3", "abc" and "" give 0, while "10000" and digits
    // past the int range give 9999; the EW-DX count is kept to 1..4, so "7" gives 4, "0" and ""
    // give 1 and "+2x" gives 2. A blank address or a result of 0 gives no request.
    INSTANTIATE_TEST_SUITE_P (Table, AddDialogOutcome, testing::Values (
        // Axient: trimmed address, four channels, first channel read like atoi
        DialogCase { 1, "  192.168.1.50 \t", nullptr, "5", R { "192.168.1.50", 4, 5 } },
        DialogCase { 1, "192.168.1.50", nullptr, " 12abc", R { "192.168.1.50", 4, 12 } },
        DialogCase { 1, "192.168.1.50", nullptr, "0", R { "192.168.1.50", 4, 0 } },
        DialogCase { 1, "192.168.1.50", nullptr, "-3", R { "192.168.1.50", 4, 0 } },
        DialogCase { 1, "192.168.1.50", nullptr, "abc", R { "192.168.1.50", 4, 0 } },
        DialogCase { 1, "192.168.1.50", nullptr, "", R { "192.168.1.50", 4, 0 } },
        DialogCase { 1, "192.168.1.50", nullptr, "9999", R { "192.168.1.50", 4, 9999 } },
        DialogCase { 1, "192.168.1.50", nullptr, "10000", R { "192.168.1.50", 4, 9999 } },
        DialogCase { 1, "192.168.1.50", nullptr, "2147483647", R { "192.168.1.50", 4, 9999 } },
        DialogCase { 1, "192.168.1.50", nullptr, "99999999999", R { "192.168.1.50", 4, 9999 } },
        DialogCase { 1, "   ", nullptr, "1", std::nullopt },
        DialogCase { 1, "", nullptr, "1", std::nullopt },
        DialogCase { 0, "192.168.1.50", nullptr, "1", std::nullopt },
        // EW-DX: the channel count kept to 1..4
        DialogCase { 1, " 10.0.0.60 ", "7", "9", R { "10.0.0.60", 4, 9 } },
        DialogCase { 1, "10.0.0.60", "3", "1", R { "10.0.0.60", 3, 1 } },
        DialogCase { 1, "10.0.0.60", "0", "1", R { "10.0.0.60", 1, 1 } },
        DialogCase { 1, "10.0.0.60", "", "1", R { "10.0.0.60", 1, 1 } },
        DialogCase { 1, "10.0.0.60", "+2x", "-1", R { "10.0.0.60", 2, 0 } },
        DialogCase { 1, "10.0.0.60", "4", "99999999999", R { "10.0.0.60", 4, 9999 } },
        DialogCase { 1, "\n", "2", "1", std::nullopt },
        DialogCase { 0, "10.0.0.60", "2", "1", std::nullopt }));

    TEST (AddDialogOutcome, AHugeFirstChannelLeavesTheNextDialogRightAfterIt)
    {
        RfSourceSet set;
        // A four-channel source on channels 1 to 4 comes first.
        ReceiverAdding::addAndStart (set, FakeTelemetrySource::numbered (0, 4, "first"), 1);

        const auto request = ReceiverAdding::fromAxientDialog (1, "192.168.1.50", "99999999999");
        ASSERT_TRUE (request.has_value());
        // The clamped first channel 9999 plus four channels moves the next free channel to 9999 +
        // 4, past the source on 1 to 4.
        ReceiverAdding::addAndStart (set, FakeTelemetrySource::numbered (0, request->channels, "huge"), request->firstChannel);

        EXPECT_EQ (set.nextFreeChannel(), ReceiverAdding::maxFirstChannel + 4);
    }

    juce::Array<DiscoveredReceiver> findsOf (std::initializer_list<DiscoveredReceiver> list)
    {
        juce::Array<DiscoveredReceiver> result;
        for (const auto& f : list)
            result.add (f);
        return result;
    }

    TEST (ScanResultsMenu, OneItemPerFindAndAddAllFromTwo)
    {
        const auto describe = [] (const juce::PopupMenu& menu)
        {
            juce::StringArray lines;
            // Each item is written as "id text", with [d] when disabled and [t] when ticked and
            // "---" for a separator, so one string compares the whole menu.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                lines.add (item.isSeparator ? juce::String ("---")
                                            : juce::String (item.itemID) + " " + item.text
                                                  + (item.isEnabled ? "" : " [d]") + (item.isTicked ? " [t]" : ""));
            }
            return lines.joinIntoString ("\n");
        };

        // A single find gets no separator and no add-all item.
        EXPECT_EQ (describe (ReceiverAdding::scanResultsMenu (findsOf ({ { "192.168.1.50", "AD4Q" } }))), "1 AD4Q   192.168.1.50");

        // From two finds on, a separator and an add-all item follow, its ID one past the last
        // find's.
        EXPECT_EQ (describe (ReceiverAdding::scanResultsMenu (findsOf ({ { "10.0.0.5", "AD4D" },
                                                                         { "10.0.0.7", "Axient Digital" },
                                                                         { "10.0.0.9", "AD4Q" } }))),
                   "1 AD4D   10.0.0.5\n2 Axient Digital   10.0.0.7\n3 AD4Q   10.0.0.9\n---\n"
                   "4 Add all 3 receivers (sequential channels)");
    }

    TEST (ScanResultsMenu, OnlyAnAd4dTakesTwoChannels)
    {
        EXPECT_EQ (ReceiverAdding::channelsForModel ("AD4D"), 2);
        // The match ignores case and accepts a suffix after "ad4d".
        EXPECT_EQ (ReceiverAdding::channelsForModel ("ad4d-a"), 2);
        EXPECT_EQ (ReceiverAdding::channelsForModel ("AD4Q"), 4);
        EXPECT_EQ (ReceiverAdding::channelsForModel ("Axient Digital"), 4);
    }
}
}
