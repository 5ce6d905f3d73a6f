/*
 * Tests for the desk's update check, run over a real loopback HTTP server whose reply behaviour
 * each case sets. A test triggers a check and waits for the worker to queue its result in the
 * manually run delayed calls. It then runs that queue and inspects the recorded message boxes, the
 * opened browser URLs and the server's request log. Boxes are recorded only when the queue runs,
 * so every box assertion follows deliverResults, and the fixture destroys the desk before wiping
 * the per-user data folder.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using Behaviour = Testing::LoopbackHttpServer::Behaviour;

    // Expected text for every case where the answer is missing, empty or not a JSON object.
    constexpr const char* unreachableText = "Could not reach the update server. Check your internet connection and try again later.";

    class DeskUpdateCheckTest : public testing::Test
    {
    protected:
        /** Waits (bounded) until the checks have handed over that many results,
            then shows them. */
        void deliverResults (size_t count)
        {
            // Polls in 5 ms sleeps for at most 60,000 ms, so at most 12,000 sleeps, and stops as
            // soon as count results are queued.
            for (int waited = 0; calls.size() < count && waited < 60'000; waited += 5)
                juce::Thread::sleep (5);

            // A fatal assertion here returns only from this helper, so callers must not rely on it
            // stopping the test body.
            ASSERT_EQ (calls.size(), count);
            // Runs the queued results on the test thread; this is where the boxes get recorded.
            calls.runAll();
        }

        void checkOnce()
        {
            desk->checkForUpdatesSelected();
            deliverResults (1);
        }

        void TearDown() override
        {
            // The desk goes first so nothing still running can write into the data folder that is
            // removed next, and each test starts without files left by the previous one.
            desk.reset();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        Testing::LoopbackHttpServer server;
        // Declared after server because it is built from it, and members are constructed in
        // declaration order.
        Testing::LoopbackHttpFetcher fetcher { server };
        Testing::RecordingMessageBoxes boxes;
        Testing::RecordingUrlOpener browser;
        Testing::ManualDelayedCalls calls;
        AudioEngine engine;
        ThemeBroadcaster theme;
        // Declared last so it is built after engine and theme, whose addresses it takes, and
        // destroyed before them.
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    //==============================================================================
    struct OutcomeCase
    {
        // Source of the generated test name, so each case needs a distinct name once reduced to
        // lower-case letters.
        const char* what;
        Behaviour behaviour;
        const char* body;
        // HTTP status the server sends with body.
        int status;
        const char* title;     // nullptr: no box at all
        const char* text;
        // Whether the box asks yes/no; the expected icon is derived from it below.
        bool question;
    };

    class DeskUpdateOutcome : public DeskUpdateCheckTest,
                              public testing::WithParamInterface<OutcomeCase> {};

    TEST_P (DeskUpdateOutcome, ShowsTheBoxTheAnswerCallsFor)
    {
        const auto& c = GetParam();
        server.setReply (c.behaviour, c.body, c.status);

        checkOnce();

        // Exactly one request with this request line shows one fetch per check.
        ASSERT_EQ (server.getRequests(), std::vector<std::string> { "GET /version.json HTTP/1.1" });
        ASSERT_EQ (fetcher.getAddressesAsked().size(), 1u);
        EXPECT_EQ (fetcher.getAddressesAsked()[0], "https://updates.norvane.example/version.json");

        // A null title marks answers that parse but name no usable version, such as an empty
        // object or an empty "latest", where no box appears at all.
        if (c.title == nullptr)
        {
            EXPECT_TRUE (boxes.shown.empty());
            return;
        }

        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].title, c.title);
        EXPECT_EQ (boxes.shown[0].text, juce::String::fromUTF8 (c.text));
        EXPECT_EQ (boxes.shown[0].question, c.question);
        // A question box must carry the question icon, and any other box the info icon.
        EXPECT_EQ (boxes.shown[0].icon, c.question ? juce::MessageBoxIconType::QuestionIcon : juce::MessageBoxIconType::InfoIcon);
    }

    // The name generator keeps only lower-case letters, so "not JSON, whatever the status" becomes
    // "notwhateverthestatus". The last case shows that a body the server never finishes still
    // yields the up-to-date box.
    INSTANTIATE_TEST_SUITE_P (Answers, DeskUpdateOutcome, testing::Values (
        OutcomeCase { "no answer", Behaviour::closeAtOnce, "", 200, "Update check", unreachableText, false },
        OutcomeCase { "empty body", Behaviour::answer, "", 200, "Update check", unreachableText, false },
        OutcomeCase { "not JSON, whatever the status", Behaviour::answer, "<html>503</html>", 503, "Update check", unreachableText, false },
        OutcomeCase { "an array", Behaviour::answer, R"(["1.2.0"])", 200, "Update check", unreachableText, false },
        OutcomeCase { "empty object", Behaviour::answer, "{}", 200, nullptr, "", false },
        OutcomeCase { "empty latest", Behaviour::answer, R"({"latest": "", "download_url": "https://a.example/"})", 200, nullptr, "", false },
        OutcomeCase { "same version", Behaviour::answer, R"({"latest": "1.1.0"})", 200,
                      "Up to date", "Norvane Tavix 1.1.0 is the latest version.", false },
        OutcomeCase { "older version", Behaviour::answer, R"({"latest": "1.0.9"})", 200,
                      "Up to date", "Norvane Tavix 1.1.0 is the latest version.", false },
        OutcomeCase { "newer with notes", Behaviour::answer,
                      R"({"latest": "1.2.0", "download_url": "https://a.example/", "release_notes": "Faster meters.\nFixes."})", 200,
                      "Update available",
                      "A newer version is available.\n\nInstalled:  1.1.0\nAvailable:  1.2.0\n\n"
                      "What's new:\nFaster meters.\nFixes.\n\nOpen the download page now?", true },
        OutcomeCase { "newer without notes", Behaviour::answer, R"({"latest": "1.10"})", 200,
                      "Update available",
                      "A newer version is available.\n\nInstalled:  1.1.0\nAvailable:  1.10\n\nOpen the download page now?", true },
        OutcomeCase { "a document that does not end", Behaviour::endlessBody, R"({"latest": "1.1.0"})", 200,
                      "Up to date", "Norvane Tavix 1.1.0 is the latest version.", false }),
        [] (const auto& testInfo) { return juce::String (testInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

    //==============================================================================
    TEST_F (DeskUpdateCheckTest, YesOpensOnlyAnOfferableDownloadPage)
    {
        // url is the offered download address, yes is the user's answer, and opened is the address
        // expected in the browser, or nullptr for none.
        struct Case { const char* url; bool yes; const char* opened; };

        // Only the first case expects a page to open. A no answer, an address containing quotes
        // and semicolons, a plain http address and an empty address all leave the browser
        // untouched.
        for (const auto& c : { Case { "https://downloads.norvane.example/tavix?v=1.2.0", true, "https://downloads.norvane.example/tavix?v=1.2.0" },
                               Case { "https://downloads.norvane.example/tavix", false, nullptr },
                               Case { "https://x.example/\";reboot;\"", true, nullptr },
                               Case { "http://downloads.norvane.example/", true, nullptr },
                               Case { "", true, nullptr } })
        {
            // The fixture is shared by all loop rounds, so the recorders are emptied before each
            // one.
            boxes.shown.clear();
            boxes.pendingAnswers.clear();
            browser.opened.clear();

            // Building the reply through juce::var and JSON::toString escapes the quotes in the
            // third address, so the body stays valid JSON.
            auto* document = new juce::DynamicObject();
            document->setProperty ("latest", "2.0.0");
            document->setProperty ("download_url", c.url);
            server.setReply (Behaviour::answer, juce::JSON::toString (juce::var (document)).toStdString());

            checkOnce();
            // The yes/no box stores its callback in pendingAnswers; calling it with c.yes plays
            // the user's click.
            ASSERT_EQ (boxes.pendingAnswers.size(), 1u) << c.url;
            boxes.pendingAnswers[0] (c.yes);

            if (c.opened == nullptr)
                EXPECT_TRUE (browser.opened.empty()) << c.url;
            else
                EXPECT_EQ (browser.opened, std::vector<juce::String> { c.opened });
        }
    }

    // The second click does not wait for the first, so both checks send a request and each shows
    // its own box.
    TEST_F (DeskUpdateCheckTest, TwoQuickClicksRunTwoChecksEachWithItsBox)
    {
        server.setReply (Behaviour::answer, R"({"latest": "1.1.0"})");

        desk->checkForUpdatesSelected();
        desk->checkForUpdatesSelected();
        deliverResults (2);

        EXPECT_EQ (server.getRequests().size(), 2u);
        ASSERT_EQ (boxes.shown.size(), 2u);
        EXPECT_EQ (boxes.shown[0].title, "Up to date");
        EXPECT_EQ (boxes.shown[1].title, "Up to date");
    }

    TEST_F (DeskUpdateCheckTest, AResultForADeskThatHasGoneShowsNothing)
    {
        server.setReply (Behaviour::answer, R"({"latest": "1.1.0"})");

        desk->checkForUpdatesSelected();

        // Waits only until the result is queued, without running it, so it is still pending when
        // the desk goes.
        for (int waited = 0; calls.size() == 0 && waited < 60'000; waited += 5)
            juce::Thread::sleep (5);

        desk.reset();
        // Runs the result after the desk is destroyed; it must show nothing.
        calls.runAll();
        EXPECT_TRUE (boxes.shown.empty());
    }

    TEST_F (DeskUpdateCheckTest, QuittingDuringASlowAnswerEndsTheCheckAndShowsNothing)
    {
        // The stalling server never answers, so both checks stay in flight.
        server.setReply (Behaviour::stall);

        desk->checkForUpdatesSelected();
        desk->checkForUpdatesSelected();
        // Waiting for both requests makes sure both workers are really fetching before the running
        // count is read.
        ASSERT_TRUE (server.waitForRequests (2, 60'000));
        EXPECT_EQ (desk->getNumUpdateChecksRunning(), 2);

        // Waits for both workers, whose fetches end by the cancel rather than
        // by giving up on the silent server on their own.
        desk.reset();

        // Both fetches must end through the cancel, and neither may queue a result.
        EXPECT_EQ (fetcher.getFetchesEndedByCancel(), 2);
        EXPECT_EQ (calls.size(), 0u);
        EXPECT_TRUE (boxes.shown.empty());
    }
}
}
