/*
 * Checks ChatLog. Posting trims the text, cuts it to 400 characters, stamps the time and sender,
 * and drops blank text without using up a number. Ids run on from 1. since(id) returns only newer
 * messages, from the newest maxMessages. deskSince keeps a larger share, up to keptForDesk, so the
 * desk misses no line of a burst.
 */
#include <gtest/gtest.h>

#include "phone/ChatLog.h"
#include "support/TestSupport.h"

namespace Norvane
{
namespace
{
    // Collects the ids of the given messages in order, so whole sequences can be compared at once.
    std::vector<juce::int64> idsOf (const std::vector<ChatMessage>& messages)
    {
        std::vector<juce::int64> ids;

        for (const auto& message : messages)
            ids.push_back (message.id);

        return ids;
    }

    TEST (ChatLog, StoresTrimmedTextCutTo400WithTimeAndSender)
    {
        Testing::ManualClock clock;
        ChatLog log;
        // The two spaces on each side are trimmed first, then the 500 characters are cut to 400.
        log.post ("DESK", "  " + juce::String::repeatedString ("x", 500) + "  ", true);

        const auto stored = log.since (0);
        ASSERT_EQ (stored.size(), 1u);
        EXPECT_EQ (stored[0].id, 1);
        EXPECT_EQ (stored[0].text, juce::String::repeatedString ("x", 400));
        EXPECT_EQ (stored[0].from, "DESK");
        // The test expects the stored time to equal the manual clock's wall value.
        EXPECT_EQ (stored[0].timeMs, clock.wall);
        EXPECT_TRUE (stored[0].flash);
    }

    TEST (ChatLog, BlankTextIsDroppedWithoutUsingANumber)
    {
        ChatLog log;
        // Whitespace-only and empty posts are both dropped, so "hello" still gets id 1.
        log.post ("PHONE", " \t ", false);
        log.post ("PHONE", "", false);
        log.post ("PHONE", "hello", false);

        EXPECT_EQ (idsOf (log.since (0)), std::vector<juce::int64> { 1 });
    }

    TEST (ChatLog, KeepsTheNewest200AndHandsOutOnlyNewerOnes)
    {
        ChatLog log;

        // After 201 posts, the message with id 1 is the one evicted.
        for (int i = 1; i <= 201; ++i)
            log.post ("PHONE", juce::String (i), false);

        const auto all = log.since (0);
        ASSERT_EQ (all.size(), 200u);
        EXPECT_EQ (all.front().id, 2);
        EXPECT_EQ (all.back().id, 201);
        EXPECT_EQ (all.front().text, "2");

        // since takes only ids greater than its argument: 151 to 201, which is 51 messages.
        const auto newer = idsOf (log.since (150));
        ASSERT_EQ (newer.size(), 51u);
        EXPECT_EQ (newer.front(), 151);
        EXPECT_EQ (newer.back(), 201);
        EXPECT_TRUE (log.since (201).empty());
    }

    TEST (ChatLog, TheDeskReadsEveryLineOfABurstFromEveryPhoneWhilePhonesGetTheNewest200)
    {
        ChatLog log;
        log.post ("DESK", "before", false);
        const auto lastSeen = log.deskSince (0).back().id;

        // 64 phones, ten lines each, between two polls of the desk's window.
        for (int line = 0; line < 10; ++line)
            for (int phone = 0; phone < 64; ++phone)
                log.post ("P" + juce::String (phone), juce::String (line), false);

        const auto forDesk = log.deskSince (lastSeen);
        // 64 phones × 10 lines = 640, more than the 200 that since keeps. deskSince must still
        // return all of them, with consecutive ids.
        ASSERT_EQ (forDesk.size(), 640u);

        for (size_t i = 0; i < forDesk.size(); ++i)
        {
            ASSERT_EQ (forDesk[i].id, lastSeen + 1 + (juce::int64) i);
            ASSERT_EQ (forDesk[i].from, "P" + juce::String (i % 64));
            ASSERT_EQ (forDesk[i].text, juce::String (i / 64));
        }

        const auto forPhones = log.since (0);
        ASSERT_EQ (forPhones.size(), (size_t) ChatLog::maxMessages);
        // The last id is 641, so phones get the newest maxMessages, starting at 641 − maxMessages
        // + 1.
        EXPECT_EQ (forPhones.front().id, forDesk.back().id - ChatLog::maxMessages + 1);

        // The desk's share is bounded too.
        for (int i = 0; i < ChatLog::keptForDesk; ++i)
            log.post ("DESK", "more", false);

        // After keptForDesk more posts, the desk's share holds exactly keptForDesk messages.
        EXPECT_EQ (log.deskSince (0).size(), (size_t) ChatLog::keptForDesk);
    }
}
} // namespace Norvane
