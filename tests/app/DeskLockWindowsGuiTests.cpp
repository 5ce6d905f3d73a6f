/*
 * Shows the desk in a real window with a PIN, locks it and checks that no desk window or dialog
 * stays in view over the lock. Each WindowCase says how its window must return once the PIN is
 * typed: the same window in place, cancelled with no effect, or asked again only after the pending
 * delayed call runs. AnswersWhileLocked gives the desk a dialog's answer while locked and expects
 * nothing to change, then gives the same answer after unlocking and expects it to act. Fixture
 * members hold delayed calls until the test runs them, record opened URLs and answer the update
 * check with a newer version. Save dialogs are scripted only where a test sets them up.
 */
#include "app/MainComponent.h"
#include "app/PinEntry.h"
#include "audio/AudioEngine.h"
#include "audio/ReplayView.h"
#include "grid/CellMenu.h"
#include "look/ThemeBroadcaster.h"
#include "platform/HttpFetcher.h"
#include "platform/PlatformFolders.h"
#include "rf/RawReceiverLog.h"
#include "rf/ShowReport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // The address the update offer carries; answering Yes must open exactly this and nothing else.
    constexpr const char* downloadUrl = "https://downloads.norvane.example/tavix-9.0.0";

    /** An update server that always has a newer version. */
    class NewerVersionFetcher final : public HttpFetcher
    {
    public:
        // Ignores the URL, timeouts and cancellation, and answers every check with 9.0.0, newer
        // than the 1.1.0 these tests use as current.
        std::optional<juce::String> fetchText (const juce::URL&, int, int, Cancellation&) override
        {
            return juce::String (R"({"latest": "9.0.0", "download_url": ")") + downloadUrl + "\"}";
        }

    private:
        // Installs this fetcher for as long as the fixture lives, so the desk's update check
        // reaches it.
        HttpFetcher::ScopedOverride installed { *this };
    };

    /** The desk in a real window, with the real message boxes and save
        dialogs, locked and unlocked by keys as a user would. */
    class DeskLockWindowsTest : public testing::Test
    {
    public:
        // Fills the named text editor of the topmost modal alert. The ASSERTs return only from
        // this helper, so callers go on after a failure.
        static void typeIntoTopAlert (const juce::String& editorName, const juce::String& text)
        {
            auto* alert = topAlert();
            ASSERT_NE (alert, nullptr);
            ASSERT_NE (alert->getTextEditor (editorName), nullptr) << editorName;
            alert->getTextEditor (editorName)->setText (text);
        }

        /** Waits (bounded) for the update check's result and delivers it. */
        void deliverUpdateResult()
        {
            // Polls every 5 ms until the background check queues its result, for at most 20 000 ms
            // (4000 sleeps), then runs exactly that one call.
            for (int waited = 0; calls.size() == 0 && waited < 20'000; waited += 5)
                juce::Thread::sleep (5);

            ASSERT_EQ (calls.runAll(), 1);
        }

    protected:
        void SetUp() override
        {
            // The PIN is built one digit at a time, as the keypad would, before the desk is put in
            // the window.
            desk = std::make_unique<MainComponent> (&engine, &theme);

            PinEntry pin;
            for (auto c : juce::String (pinDigits))
                pin.append ((char) c);
            desk->setPin (pin);

            // Non-owned: the fixture keeps the desk in its unique_ptr, and TearDown hands it over
            // to close it with the window.
            host.setContentNonOwned (desk.get(), true);
            host.setVisible (true);
            Testing::pumpMessages (30);
        }

        void TearDown() override
        {
            Testing::closeDeskInWindow (host, std::move (desk));
        }

        /** Types on the host window, so the keys go wherever the focus is. */
        void typeOnHost (const juce::String& keys)
        {
            // Keys go through the window's peer, so they reach whichever component has the focus,
            // as real typing would. Queued delayed calls and messages then run so their effects
            // show.
            auto* peer = host.getPeer();
            ASSERT_NE (peer, nullptr);

            for (auto c : keys)
                peer->handleKeyPress (juce::KeyPress (c, {}, c));

            calls.runAll();
            Testing::pumpMessages (30);
        }

        /** The window system hands the focus back to the host a moment after
            the others hide, and then it is on the lock screen; a loaded
            machine may take seconds for that moment. */
        bool lockScreenTakesTheKeys()
        {
            return Testing::pumpMessagesUntil ([this] { return desk->getLockScreen().hasKeyboardFocus (true); });
        }

        void unlockByKeys()
        {
            // The first key only wakes the keypad.
            typeOnHost (juce::String (" ") + pinDigits);
        }

        /** The titles of the windows that show, the host's excepted. */
        juce::StringArray shownWindows() const
        {
            // Alerts are top-level windows too, so open message boxes are listed alongside desk
            // windows; hidden windows are left out.
            juce::StringArray titles;

            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != &host && window->isVisible())
                    titles.add (window->getName());

            return titles;
        }

        static juce::Component* findWindow (const juce::String& title)
        {
            // Matches by name alone, visible or not.
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == title)
                    return window;

            return nullptr;
        }

        static juce::AlertWindow* topAlert()
        {
            // Index 0 is the topmost modal component; the cast gives null when that is not an
            // alert.
            return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        }

        static void click (juce::Component& parent, const juce::String& text)
        {
            // Looks only at direct children and clicks the first button with that text, then lets
            // the result run.
            for (auto* child : parent.getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                {
                    button->triggerClick();
                    Testing::pumpMessages (30);
                    return;
                }

            ADD_FAILURE() << "no button " << text;
        }

        // The PIN set in SetUp and typed by unlockByKeys.
        static constexpr const char* pinDigits = "2580";

        Testing::ManualDelayedCalls calls;
        Testing::RecordingUrlOpener browser;
        NewerVersionFetcher updateServer;

    public:
        /** Save dialogs that wait for the test's answer; only where set up. */
        std::optional<Testing::ScriptedFileSaveDialog> heldSaves;

    protected:
        Testing::FixedLocalAddresses addresses;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk;
        // Title bar with no buttons, so the window cannot be closed except through TearDown.
        juce::DocumentWindow host { "desk", juce::Colours::black, 0 };
    };

    //==============================================================================
    enum class Back
    {
        inPlace,      // hidden while locked, then shown again where it was
        cancelled,    // closed as cancelled, for good
        reopened      // closed unanswered (or held), then asked again
    };

    struct WindowCase
    {
        const char* name;
        juce::String title;
        // Opens the window; it may also type into it so that a wrongly applied OK would show.
        void (*open) (DeskLockWindowsTest&, MainComponent&);
        Back back;
        // Opened only after locking, to test what arrives while the desk is locked.
        bool arrivesWhileLocked = false;
        // Null means the reopened box is answered with OK; otherwise Yes, which must open this
        // address.
        const char* yesOpens = nullptr;                      // a question: what its Yes opens
        // Checks for the effect the cancelled box would have had if answered; it must be false
        // after unlocking.
        bool (*changedAnything) (MainComponent&) = nullptr;  // a cancelled box's effect, had it acted
        // Skipped wherever the platform's own save dialog is used.
        bool needsJuceFileChooser = false;
        bool replacedWhenAskedAgain = false;                 // one of its kind at a time: asked again, a new one
    };

    class DeskLockWindows : public DeskLockWindowsTest,
                            public testing::WithParamInterface<WindowCase> {};

    TEST_P (DeskLockWindows, NoneShowsOverTheLock)
    {
        const auto& c = GetParam();

        if (c.needsJuceFileChooser && juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the platform's save dialog runs in a process of its own";

        juce::Component::SafePointer<juce::Component> window;
        // The window is moved to (140, 90) and its size kept, so a window made anew at its default
        // place would not match.
        juce::Rectangle<int> placed { 140, 90, 0, 0 };

        if (! c.arrivesWhileLocked)
        {
            c.open (*this, *desk);
            Testing::pumpMessages (30);
            // The window must really be showing before the lock, or the rest proves nothing.
            ASSERT_TRUE (shownWindows().contains (c.title)) << shownWindows().joinIntoString (", ");

            // Moved off the place it opened at, so a window made anew would show.
            if (c.back == Back::inPlace)
            {
                window = findWindow (c.title);
                window->setTopLeftPosition (placed.getPosition());
                placed = window->getBounds();
            }
        }

        desk->lockNow();
        Testing::pumpMessages (30);

        if (c.arrivesWhileLocked)
        {
            c.open (*this, *desk);
            Testing::pumpMessages (30);
        }

        // Asking for a desk window again while locked brings nothing out.
        if (c.back == Back::inPlace && ! c.replacedWhenAskedAgain)
            c.open (*this, *desk);

        EXPECT_EQ (shownWindows(), juce::StringArray()) << "over the lock";
        // No modal component may be left either, or it could take keys meant for the lock screen.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_TRUE (lockScreenTakesTheKeys());
        // Nothing from an update offer was opened while locked.
        EXPECT_TRUE (browser.opened.empty()) << "the lock answered the question";

        unlockByKeys();
        // If the lock screen lacked the focus, the typed PIN went elsewhere and the desk stays
        // locked.
        ASSERT_FALSE (desk->isLocked()) << "the keys went past the lock screen";

        switch (c.back)
        {
            // The SafePointer shows it is the very same window, back at the moved bounds.
            case Back::inPlace:
                EXPECT_EQ (shownWindows(), juce::StringArray (c.title));
                EXPECT_EQ (findWindow (c.title), window.getComponent()) << "the same window, not a new one";
                ASSERT_NE (window.getComponent(), nullptr);
                EXPECT_EQ (window->getBounds(), placed);
                break;

            // The box is gone for good and its effect never took place, although a name may have
            // been typed into it.
            case Back::cancelled:
                EXPECT_EQ (shownWindows(), juce::StringArray());
                EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
                ASSERT_NE (c.changedAnything, nullptr);
                EXPECT_FALSE (c.changedAnything (*desk));
                break;

            case Back::reopened:
            {
                // A key typed out of habit after the PIN must not answer it.
                EXPECT_EQ (shownWindows(), juce::StringArray()) << "within the moment after the unlock";
                // Running the held delayed call is what brings the box back; until then nothing
                // shows.
                calls.runAll();
                Testing::pumpMessages (30);

                EXPECT_EQ (shownWindows(), juce::StringArray (c.title));
                auto* alert = topAlert();
                ASSERT_NE (alert, nullptr);
                EXPECT_EQ (alert->getName(), c.title);

                // Yes for a question, OK for a notice; only a Yes to an update offer opens the
                // address.
                click (*alert, c.yesOpens != nullptr ? "Yes" : "OK");
                EXPECT_EQ (shownWindows(), juce::StringArray());
                EXPECT_EQ (browser.opened, c.yesOpens != nullptr ? std::vector<juce::String> { c.yesOpens }
                                                                 : std::vector<juce::String>());
                break;
            }
        }
    }

    // An offer of 9.0.0 over the current 1.1.0, pointing at downloadUrl.
    UpdateInfo offeredUpdate()
    {
        UpdateInfo info;
        info.latest = "9.0.0";
        info.current = "1.1.0";
        info.url = downloadUrl;
        return info;
    }

    // Fourteen cases. The replay window for index 3 is titled CH 4, and cell index 2 is channel 3,
    // so channels are counted from one in titles.
    INSTANTIATE_TEST_SUITE_P (Kinds, DeskLockWindows, testing::Values (
        WindowCase { "eventLog", "QC Event Log",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.showEventLogWindow(); }, Back::inPlace },
        WindowCase { "replay", juce::String::fromUTF8 ("Instant Replay \xe2\x80\x94 CH 4"),
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.showReplayWindow (3); }, Back::inPlace,
                     false, nullptr, nullptr, false, true },
        WindowCase { "rfOverview", "Battery Runway / RF Overview",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.showRfOverviewWindow(); }, Back::inPlace },
        WindowCase { "rawReceiverLog", RawReceiverLog::windowTitle,
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.showRawReceiverLog(); }, Back::inPlace },
        WindowCase { "phoneListen", "Phone Listen",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.showPhoneListenWindow(); }, Back::inPlace },
        WindowCase { "chat", juce::String::fromUTF8 ("Desk chat \xe2\x80\x94 Phone Listen"),
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.chatWindowSelected(); }, Back::inPlace },
        WindowCase { "addReceiver", "Add Shure Axient receiver",
                     [] (DeskLockWindowsTest&, MainComponent& d)
                     {
                         // A receiver dialog for the loopback address on port 1; if it were
                         // answered, the desk's receiver sources would no longer be empty.
                         d.setAxientPort (1);
                         d.showAddShureDialog ("127.0.0.1");
                     },
                     Back::cancelled, false, nullptr,
                     [] (MainComponent& d) { return d.getReceivers().getNumSources() > 0; } },
        WindowCase { "rename", "Rename channel 3",
                     [] (DeskLockWindowsTest& fixture, MainComponent& d)
                     {
                         d.getCell (2)->showRenameDialog();
                         // A name typed in, so a wrongly applied OK would show up in the cell's
                         // label.
                         fixture.typeIntoTopAlert ("name", "TAKEN OVER");
                     },
                     Back::cancelled, false, nullptr,
                     [] (MainComponent& d) { return d.getCell (2)->label == "TAKEN OVER"; } },
        WindowCase { "presetName", "Save preset",
                     [] (DeskLockWindowsTest& fixture, MainComponent& d)
                     {
                         d.showSavePresetDialog();
                         // A preset name typed in, so a wrongly saved preset would leave the
                         // presets file behind.
                         fixture.typeIntoTopAlert ("name", "Night");
                     },
                     Back::cancelled, false, nullptr,
                     [] (MainComponent& d) { return d.getPresetsFile().existsAsFile(); } },
        WindowCase { "saveDialog", "Save show report",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.exportShowReport(); },
                     Back::cancelled, false, nullptr,
                     [] (MainComponent&) { return PlatformFolders::documents().getChildFile (ShowReport::defaultFileName).exists(); },
                     true },
        WindowCase { "notice", "Up to date",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.reportUpToDate ("1.1.0"); }, Back::reopened },
        WindowCase { "updateOffer", "Update available",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.showUpdateAvailable (offeredUpdate()); },
                     Back::reopened, false, downloadUrl },
        WindowCase { "noticeRaisedWhileLocked", "Update check",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.reportUpdateServerUnreachable(); },
                     Back::reopened, true },
        WindowCase { "updateResultArrivingWhileLocked", "Update available",
                     [] (DeskLockWindowsTest& fixture, MainComponent& d)
                     {
                         // Both the check and its result happen after locking, since this case
                         // arrives while locked.
                         d.checkForUpdatesSelected();
                         fixture.deliverUpdateResult();
                     },
                     Back::reopened, true, downloadUrl }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================
    /** An answer that reaches the desk while it is locked: from a dialog the
        lock could not close (the platform's own save dialog runs in a process
        of its own), or one answered as the lock came. */
    struct AnswerCase
    {
        // Names the case for the generated test.
        const char* name;
        void (*ask) (DeskLockWindowsTest&, MainComponent&);   // before the answer; may be empty
        void (*answer) (DeskLockWindowsTest&, MainComponent&);
        // True once the answer has acted on the desk.
        bool (*changed) (MainComponent&);
    };

    class AnswersWhileLocked : public DeskLockWindowsTest,
                               public testing::WithParamInterface<AnswerCase>
    {
    protected:
        // Save dialogs hold their answers until answerHeld is called, so a save can be answered
        // while the desk is locked.
        void SetUp() override
        {
            DeskLockWindowsTest::SetUp();
            heldSaves.emplace().holdAnswers = true;
        }

        // Called before locking and again after unlocking, so a save case has a fresh dialog asked
        // while unlocked to answer.
        void ask()
        {
            if (GetParam().ask != nullptr)
                GetParam().ask (*this, *desk);
        }
    };

    TEST_P (AnswersWhileLocked, ChangeNothing)
    {
        const auto& c = GetParam();

        ask();
        desk->lockNow();
        c.answer (*this, *desk);
        // The answer arrives after lockNow, and nothing may change.
        EXPECT_FALSE (c.changed (*desk)) << "acted while locked";

        unlockByKeys();
        ASSERT_FALSE (desk->isLocked());
        // Asked again because the lock may have closed the first dialog, which then takes no
        // answer.
        ask();
        c.answer (*this, *desk);
        // Acting after unlocking shows the answer itself was valid, so the first result came from
        // the lock.
        EXPECT_TRUE (c.changed (*desk)) << "the same answer acts once unlocked";
    }

    juce::File reportTarget()
    {
        return PlatformFolders::applicationData().getChildFile ("Norvane/lock-report.html");
    }

    juce::File snapshotTarget()
    {
        return PlatformFolders::applicationData().getChildFile ("Norvane/lock-snapshot.png");
    }

    /** Answers the newest save dialog, as a platform dialog in a process of
        its own could even over the lock; one the lock closed takes no answer. */
    void answerLastSave (DeskLockWindowsTest& fixture, const juce::File& target)
    {
        // Fails in the test if no save dialog was asked for.
        ASSERT_FALSE (fixture.heldSaves->asked.empty());
        // The newest dialog is the last one asked, at index size − 1.
        fixture.heldSaves->answerHeld (fixture.heldSaves->asked.size() - 1, target);
    }

    // Five answers: a rename, a preset name, a cell menu choice and two save dialogs.
    INSTANTIATE_TEST_SUITE_P (Kinds, AnswersWhileLocked, testing::Values (
        AnswerCase { "renameOk", nullptr,
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.getCell (2)->applyRenameResult (1, "TAKEN OVER"); },
                     [] (MainComponent& d) { return d.getCell (2)->label == "TAKEN OVER"; } },
        AnswerCase { "presetNameSave", nullptr,
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.savePresetDialogFinished (1, "Night"); },
                     [] (MainComponent& d) { return d.getPresetsFile().existsAsFile(); } },
        AnswerCase { "cellMenuChoice", nullptr,
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.getCell (2)->handleMenuResult (CellMenu::Id::checked); },
                     [] (MainComponent& d) { return d.getCell (2)->prep != 0; } },
        AnswerCase { "showReportSave",
                     [] (DeskLockWindowsTest&, MainComponent& d) { d.exportShowReport(); },
                     [] (DeskLockWindowsTest& fixture, MainComponent&) { answerLastSave (fixture, reportTarget()); },
                     [] (MainComponent&) { return reportTarget().existsAsFile(); } },
        AnswerCase { "replaySnapshotSave",
                     [] (DeskLockWindowsTest&, MainComponent& d)
                     {
                         // The replay window is created only if there is none, since ask runs
                         // twice and the window may still exist after the lock.
                         if (d.getReplayWindow() == nullptr)
                             d.handleReplayRequest (4, CellMenu::ReplayAction::start);

                         ASSERT_NE (d.getReplayWindow(), nullptr);
                         // Exporting a snapshot from the replay view asks a held save dialog,
                         // which answerLastSave then answers.
                         dynamic_cast<ReplayView&> (*d.getReplayWindow()->getContentComponent()).exportSnapshot();
                     },
                     [] (DeskLockWindowsTest& fixture, MainComponent&) { answerLastSave (fixture, snapshotTarget()); },
                     [] (MainComponent&) { return snapshotTarget().existsAsFile(); } }),
        [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}
}
