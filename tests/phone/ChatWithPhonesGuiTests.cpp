/*
 * Runs the chat panel against a started phone server with paired test phones over real
 * connections. The first test sends desk lines, one of them as a flash, before and after a phone
 * pairs, and has the phone report what it received. It then sends a phone line back and polls the
 * view until the line shows. The second test fills every connection slot, sends interleaved bursts
 * from all phones, and checks that one poll shows the newest stored lines and that each phone's
 * lines keep their order.
 */
#include "look/ThemeBroadcaster.h"
#include "phone/ChatView.h"

#include "support/PhoneServerFixture.h"

#include <map>
#include <memory>
#include <vector>

namespace Norvane
{
namespace
{
    using ChatWithPhonesTest = Testing::PhoneServerFixture;

    /** The desk's chat lines a phone receives (text to flash) until every
        wanted text has come or five seconds pass. */
    std::map<juce::String, bool> deskLinesSeenBy (Testing::PhoneTestClient& phone, const juce::StringArray& wanted)
    {
        // Maps each desk text to its flash flag; a text seen twice keeps the flag from its last
        // arrival.
        std::map<juce::String, bool> seen;
        // The five-second limit is on the millisecond counter and is checked between waits.
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        const auto allSeen = [&]
        {
            for (const auto& text : wanted)
                if (seen.count (text) == 0)
                    return false;
            return true;
        };

        while (! allSeen() && juce::Time::getMillisecondCounter() < deadline)
        {
            // Waits up to 500 ms for each "chat" message and reads every line in its "msgs" array,
            // skipping lines not from "DESK".
            const auto message = phone.waitForMessage ("chat", 500);

            if (auto* lines = message.getProperty ("msgs", {}).getArray())
                for (const auto& line : *lines)
                    if (line.getProperty ("from", {}).toString() == "DESK")
                        seen[line.getProperty ("text", {}).toString()] = (bool) line.getProperty ("flash", false);
        }

        return seen;
    }

    TEST_F (ChatWithPhonesTest, PairedPhonesSeeTheDesksChatAndPageAndTheDeskSeesThem)
    {
        ThemeBroadcaster theme;
        ChatView view { server.get(), &theme };

        // Sent while no phone is there: stored, and delivered once one pairs.
        view.getQuickReply (1).onClick();

        auto phone = pairedPhone();
        view.getInput().setText ("doors in five", true);
        // Calls the send handler directly rather than clicking the button.
        view.onSendClicked();
        view.getInput().setText ("LINE CHECK", true);
        view.onFlashClicked();

        const auto seen = deskLinesSeenBy (*phone, { "STAND BY", "doors in five", "LINE CHECK" });
        ASSERT_EQ (seen.size(), 3u);
        EXPECT_FALSE (seen.at ("STAND BY"));
        EXPECT_FALSE (seen.at ("doors in five"));
        EXPECT_TRUE (seen.at ("LINE CHECK")) << "the page reaches the phone as a flash";

        phone->sendText (R"({"type":"chat","from":"FOH Pixel","text":"copy that"})");
        // Polls repeatedly, since the phone's line reaches the server asynchronously.
        const bool shown = Testing::eventually ([&view]
        {
            view.pollChat();
            return view.getHistory().getText().contains ("FOH Pixel:  copy that\n");
        });
        EXPECT_TRUE (shown) << view.getHistory().getText();
        EXPECT_TRUE (view.getHistory().getText().contains ("DESK [FLASH]:  LINE CHECK\n"));
    }

    TEST_F (ChatWithPhonesTest, EveryBurstOfEveryPhoneBetweenTwoPollsReachesTheWindowInOrder)
    {
        ThemeBroadcaster theme;
        ChatView view { server.get(), &theme };
        // Done while the log is still empty, so the later poll must catch every burst in a single
        // pass.
        view.pollChat();

        std::vector<std::unique_ptr<Testing::PhoneTestClient>> phones;

        // One phone per allowed connection, each from its own loopback address 127.0.1.k.
        for (int k = 0; k < PhoneServerOptions().maxConnections; ++k)
            phones.push_back (pairedPhone ("127.0.1." + juce::String (k + 1)));

        // Phones take turns line by line, so their messages interleave at the server.
        for (int line = 0; line < 10; ++line)
            for (size_t k = 0; k < phones.size(); ++k)
                phones[k]->sendText (R"({"type":"chat","from":"P)" + std::to_string (k) + R"(","text":"line )" + std::to_string (line) + "\"}");

        const auto expected = 10 * phones.size();
        ASSERT_TRUE (Testing::eventually ([&] { return server->getDeskChatSince (0).size() == expected; }, 5000))
            << server->getDeskChatSince (0).size() << " lines stored";

        // A single poll after all bursts have been stored.
        view.pollChat();

        // The window keeps its newest lines: exactly those, as stored.
        const auto stored = server->getDeskChatSince (0);
        juce::String wanted;

        // Assumes at least maxLines lines are stored and builds the expected text from the last
        // maxLines of them.
        for (auto i = stored.size() - (size_t) ChatHistoryView::maxLines; i < stored.size(); ++i)
            wanted << chatHistoryLine (stored[i]) << "\n";

        EXPECT_EQ (view.getHistory().getText(), wanted);

        // Each phone's lines stay in the order it sent them.
        std::map<juce::String, int> lastLine;

        for (const auto& message : stored)
        {
            const auto line = message.text.fromLastOccurrenceOf (" ", false, false).getIntValue();
            // A phone's first line must be 0 and each later one must follow its previous by one.
            EXPECT_EQ (line, lastLine.count (message.from) == 0 ? 0 : lastLine[message.from] + 1) << message.from;
            lastLine[message.from] = line;
        }

        EXPECT_EQ (lastLine.size(), phones.size());
    }
}
}
