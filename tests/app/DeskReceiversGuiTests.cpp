/*
 * Drives a MainComponent desk through its SETUP menu, its modal add dialogs and its raw receiver
 * log window. The tests check which receivers get added on which grid channels, what the log
 * window shows, and how network scans and host lookups behave around the lock and the desk's
 * destruction. The free helper choose walks a " / " separated path down nested PopupMenus and runs
 * the last item's action. openDialog, rawLogView and rawLogWindows find what the desk put on
 * screen. Each test gets a fresh engine, theme and desk from the fixture, and a test that needs a
 * network peer points the desk at the peer's port with setAxientPort before choosing any item.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/DeskLookAndFeel.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"
#include "rf/RawReceiverLog.h"
#include "rf/ReceiverAdding.h"
#include "rf/RfNetTestHelpers.h"

#include "support/BlockingHostLookup.h"
#include "support/FakeAxientReceiver.h"
#include "support/MenuPaths.h"
#include "support/ScriptedTcpHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    using namespace Testing;

    /** Runs the action of the SETUP item at a path such as "RF telemetry / Add demo receiver". */
    bool choose (const juce::PopupMenu& menu, const juce::String& path)
    {
        // The path splits at the first " / ": "RF telemetry / Add demo receiver" gives head "RF
        // telemetry" and rest "Add demo receiver". A path without the separator leaves rest empty,
        // and that marks head as the item to run.
        const auto head = path.upToFirstOccurrenceOf (" / ", false, false);
        const auto rest = path.fromFirstOccurrenceOf (" / ", false, false);

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.text != head)
                continue;

            // A matching item without a submenu fails the whole path; later items with the same
            // text are not tried.
            if (rest.isNotEmpty())
                return item.subMenu != nullptr && choose (*item.subMenu, rest);

            // A disabled item still counts as found and returns true, but its action is not run,
            // so the caller sees success with nothing changed.
            if (item.action != nullptr && item.isEnabled)
                item.action();

            return true;
        }

        // No item at this level carries the head text, so the fixture's ASSERT_TRUE reports the
        // path.
        return false;
    }

    juce::AlertWindow* openDialog()
    {
        // Null both when nothing is modal and when the modal component is some other kind of
        // component, so the tests treat either case as no dialog open.
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    juce::StringArray buttonTexts (juce::Component& dialog)
    {
        juce::StringArray texts;
        // Only direct children that are TextButtons are collected, in child order; the
        // Connect-then-Cancel check compares against that order.
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                texts.add (button->getButtonText());
        return texts;
    }

    RawLogView* rawLogView()
    {
        // Only a DialogWindow carrying the raw log title qualifies, and the first one found
        // supplies the view. Null comes back when there is no such window or its content is not a
        // RawLogView.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                w != nullptr && w->getName() == RawReceiverLog::windowTitle)
                return dynamic_cast<RawLogView*> (w->getContentComponent());

        return nullptr;
    }

    int rawLogWindows()
    {
        int count = 0;
        // Counts every top-level window with that title, of any class, so a second window opened
        // by a repeated menu choice shows up as 2.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (juce::TopLevelWindow::getTopLevelWindow (i)->getName() == RawReceiverLog::windowTitle)
                ++count;
        return count;
    }

    class DeskReceiversTest : public testing::Test
    {
    protected:
        // An add dialog left open would hold the modal state into the next test, so it is
        // dismissed first. Pumping then lets the desk read that answer while it still exists.
        void TearDown() override
        {
            if (auto* dialog = openDialog())
                dialog->exitModalState (0);

            pumpMessages (20);
            // The desk is destroyed before its application data folder is removed, so the next
            // test starts from no stored files.
            desk.reset();
            PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
        }

        // A fresh setup menu is built for every choice, so enabled and ticked states reflect the
        // desk as it is now.
        void choose (const juce::String& path) { ASSERT_TRUE (Norvane::choose (desk->buildSetupMenu(), path)) << path; }

        /** Fills the open add dialog's editors and presses a button. */
        void answerDialog (int result, std::initializer_list<std::pair<const char*, const char*>> texts)
        {
            auto* dialog = openDialog();
            ASSERT_NE (dialog, nullptr);

            for (const auto& [name, text] : texts)
                dialog->getTextEditor (name)->setText (text);

            // The desk reads the answer on the message loop, and the dialog
            // goes right after.
            const juce::Component::SafePointer<juce::AlertWindow> answered (dialog);
            // The result is the value the dialog reports as chosen; these tests pass 1 to confirm
            // and 0 to cancel.
            dialog->exitModalState (result);
            // Waiting on a SafePointer ends as soon as the dialog is deleted, and fails if it
            // never is, rather than hoping a fixed number of pumps is enough.
            EXPECT_TRUE (pumpMessagesUntil ([&answered] { return answered == nullptr; })) << "the answer was never read";
            // Answering must not chain into a further modal dialog.
            EXPECT_EQ (openDialog(), nullptr);
        }

        // Members are built in declaration order and destroyed in reverse. The desk, built last
        // from pointers to engine and theme, is therefore the first to go, and the message box
        // recorder outlives everything that could show a box.
        RecordingMessageBoxes boxes;
        // ANetworkWithoutReceiversSaysSo empties its texts to reach the no-receivers message.
        FixedLocalAddresses addresses;
        AudioEngine engine;
        ThemeBroadcaster theme;
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    TEST_F (DeskReceiversTest, AxientDialogAddsAReceiverOnTheChosenChannelsAndStartsIt)
    {
        // The fake listens on its own loopback address. The desk learns only its port, through
        // setAxientPort, so the address typed into the dialog must match.
        FakeAxientReceiver fake ("127.0.0.41");
        ASSERT_TRUE (fake.isListening());
        desk->setAxientPort (fake.getPort());

        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Add Shure Axient receiver");
        EXPECT_EQ (dialog->getTextEditorContents ("ip"), "");
        EXPECT_EQ (dialog->getTextEditorContents ("ch"), "1");
        EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "Connect", "Cancel" }));

        // The address is typed with spaces around it and still reaches the fake.
        answerDialog (1, { { "ip", "  127.0.0.41 " }, { "ch", "5" } });

        EXPECT_EQ (desk->getReceivers().getNumSources(), 1);
        // Channel 5 as the first of four channels covers 5 to 8, so the next free channel is 9.
        EXPECT_EQ (desk->getReceivers().nextFreeChannel(), 9);
        // GET 0 ALL arriving within five seconds shows the client started when it was added, with
        // no further menu choice.
        EXPECT_TRUE (fake.waitForCommand ("GET 0 ALL", 1, 5000)) << "started at once";
        EXPECT_TRUE (desk->getReceivers().rawLog()[0].startsWith ("== Shure Axient Digital  Axient Digital @ 127.0.0.41   ["));

        // The next dialog starts after it.
        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        ASSERT_NE (openDialog(), nullptr);
        // The channel editor's default follows nextFreeChannel, here 9 rather than the first
        // dialog's 1.
        EXPECT_EQ (openDialog()->getTextEditorContents ("ch"), "9");
    }

    TEST_F (DeskReceiversTest, EwdxDialogKeepsTheChannelCountToOneToFour)
    {
        // The demo receiver takes channels 1 to 8 first, which is why this dialog proposes channel
        // 9.
        choose ("RF telemetry / Add demo receiver (synthesized Axient)");
        choose ("RF telemetry / Add Sennheiser EW-DX receiver (IP)...");

        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Add Sennheiser EW-DX receiver");
        EXPECT_EQ (dialog->getTextEditorContents ("ip"), "");
        EXPECT_EQ (dialog->getTextEditorContents ("n"), "2");
        EXPECT_EQ (dialog->getTextEditorContents ("ch"), "9");

        // Asking for 7 channels from 20 is held to four, so the receiver spans 20 to 23.
        answerDialog (1, { { "ip", "127.0.0.42" }, { "n", "7" }, { "ch", "20" } });

        EXPECT_EQ (desk->getReceivers().getNumSources(), 2);
        EXPECT_EQ (desk->getReceivers().nextFreeChannel(), 24) << "four channels from 20";
        // Nothing was set up to answer, yet the receiver is added and its raw log heading shows it
        // unconnected.
        EXPECT_TRUE (desk->getReceivers().rawLog().contains ("== Sennheiser EW-DX  127.0.0.42   [NOT CONNECTED] =="));
    }

    TEST_F (DeskReceiversTest, CancelEscapeABlankAddressOrALockAddNothing)
    {
        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        // Four ways of backing out follow: the Cancel result, the Escape key, a blank address with
        // Connect, and a lock while the dialog is open.
        answerDialog (0, { { "ip", "127.0.0.43" } });

        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        ASSERT_NE (openDialog(), nullptr);
        openDialog()->getTextEditor ("ip")->setText ("127.0.0.43");
        // keyPressed is called through the Component base, which reaches the dialog's own override
        // as a real Escape press would.
        static_cast<juce::Component*> (openDialog())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        pumpMessages (30);
        EXPECT_EQ (openDialog(), nullptr);

        choose ("RF telemetry / Add Sennheiser EW-DX receiver (IP)...");
        // An address of only blanks and a tab, confirmed with Connect, adds nothing, like an empty
        // one.
        answerDialog (1, { { "ip", " \t " } });

        // A dialog still open when the desk locks closes as cancelled.
        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        openDialog()->getTextEditor ("ip")->setText ("127.0.0.43");
        // Locking closes the open dialog; pumping lets that close finish before the check.
        desk->lockNow();
        pumpMessages (30);
        EXPECT_EQ (openDialog(), nullptr);

        EXPECT_EQ (desk->getReceivers().getNumSources(), 0);
    }

    TEST_F (DeskReceiversTest, RawLogWindowShowsASnapshotOfEverySourceOnce)
    {
        desk->showRawReceiverLog();
        ASSERT_NE (rawLogView(), nullptr);
        // The empty-log text, with the refresh hint under it, is shown when no receiver has been
        // added.
        EXPECT_EQ (rawLogView()->getText(), "No receivers added.\n\n(Close and reopen to refresh.)");
        EXPECT_EQ (rawLogView()->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF0A121F));
        // Deleting the top-level component closes the window outright, so the next show creates a
        // new one.
        delete rawLogView()->getTopLevelComponent();

        // A receiver that talks a lot: its newest 200 lines, under its heading.
        FakeAxientReceiver fake ("127.0.0.44");
        ASSERT_TRUE (fake.isListening());
        std::string dump;
        for (int i = 0; i < 300; ++i)
            dump += "<REP 1 CHAN_NAME {line " + std::to_string (i) + "}>";
        fake.setDump (dump);
        desk->setAxientPort (fake.getPort());

        choose ("RF telemetry / Add demo receiver (synthesized Axient)");
        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        answerDialog (1, { { "ip", "127.0.0.44" } });
        // Entries are logged with a "<< " prefix and spaced brackets. Waiting for the last reply
        // makes sure the whole dump was read before the window opens.
        ASSERT_TRUE (eventually ([&] { return hasLine (desk->getReceivers().rawLog(), "<< < REP 1 CHAN_NAME {line 299} >"); }));

        choose ("RF telemetry / Show raw receiver log...");
        // Choosing the item a second time brings no second window.
        choose ("RF telemetry / Show raw receiver log...");
        EXPECT_EQ (rawLogWindows(), 1);
        ASSERT_NE (rawLogView(), nullptr);

        const auto shown = rawLogView()->getText();
        const auto lines = juce::StringArray::fromLines (shown);
        EXPECT_EQ (lines[0], "== Demo (synthesized Axient)  AD4Q-DEMO  virtual rack   [CONNECTED] ==");
        EXPECT_EQ (lines[2], "") << "after the demo's one line";
        EXPECT_TRUE (lines[3].startsWith ("== Shure Axient Digital  Axient Digital @ 127.0.0.44   ["));
        // Worked count: the demo heading, its one line, a blank and the second heading make 4. The
        // 200 log lines follow. The "\n\n\n" before the hint then splits into two empty lines and
        // the hint, for 207.
        EXPECT_EQ (lines.size(), 4 + 200 + 1 + 2) << "the demo's part, a heading, the newest 200 lines, a blank, the hint";
        EXPECT_FALSE (shown.contains ("{line 0}"));
        EXPECT_TRUE (shown.endsWith ("{line 299} >\n\n\n(Close and reopen to refresh.)"));

        // Never refreshed while open; reopening shows what came since.
        fake.send ("<REP 1 CHAN_NAME {later}>");
        ASSERT_TRUE (eventually ([&] { return hasLine (desk->getReceivers().rawLog(), "<< < REP 1 CHAN_NAME {later} >"); }));
        pumpMessages (50);
        EXPECT_EQ (rawLogView()->getText(), shown);

        delete rawLogView()->getTopLevelComponent();
        desk->showRawReceiverLog();
        ASSERT_NE (rawLogView(), nullptr);
        EXPECT_TRUE (rawLogView()->getText().contains ("{later}"));

        // Destroying the desk takes the raw log window with it.
        desk.reset();
        EXPECT_EQ (rawLogWindows(), 0) << "closed with the desk";
    }

    TEST_F (DeskReceiversTest, RawLogWindowShowsWhatAReceiverSentAsOneShortLinePerEntry)
    {
        // A receiver that names itself with a forged heading, sends a body
        // with line breaks, a heading and a line of its own, and a body
        // of 8000 characters without a blank.
        FakeAxientReceiver fake ("127.0.0.45");
        ASSERT_TRUE (fake.isListening());
        // The forged text holds CR LF pairs and a line shaped like a real heading, so a view that
        // printed it raw would show extra lines and a second heading.
        const std::string forged = "\r\n\r\n== Shure Axient Digital  AD4Q @ 10.9.9.9   [CONNECTED] ==\r\n";
        fake.setDump ("<REP 0 MODEL {AD4Q" + forged + "}>"
                      "<REP 1 CHAN_NAME {a" + forged + "9:00:00  [connected 10.9.9.9:2202]}>"
                      "<" + std::string (8000, 'y') + ">"
                      "<REP 1 CHAN_NAME {end}>");
        desk->setAxientPort (fake.getPort());

        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        answerDialog (1, { { "ip", "127.0.0.45" } });
        ASSERT_TRUE (eventually ([&] { return hasLine (desk->getReceivers().rawLog(), "<< < REP 1 CHAN_NAME {end} >"); }));

        desk->showRawReceiverLog();
        ASSERT_NE (rawLogView(), nullptr);
        const auto lines = juce::StringArray::fromLines (rawLogView()->getText());

        int headings = 0;
        for (const auto& line : lines)
        {
            headings += line.startsWith ("==") ? 1 : 0;
            // Every line, heading or entry, stays within 220 characters, however long the reply.
            EXPECT_LE (line.length(), 220) << line;
        }

        // Only the desk's own heading starts with "==", because the forged one stays inside its
        // line once its breaks are escaped.
        EXPECT_EQ (headings, 1);
        // The model text in the heading keeps its breaks as the two-character sequences \r\n and
        // is cut short with " [cut]" before the address and state.
        EXPECT_EQ (lines[0], "== Shure Axient Digital  AD4Q\\r\\n\\r\\n== Shure Axient Digi [cut] @ 127.0.0.45   [CONNECTED] ==");
        EXPECT_TRUE (hasLine (lines, "<< < REP 1 CHAN_NAME {a\\r\\n\\r\\n== Shure Axient Digital  AD4Q @ 10.9.9.9   [CONNECTED] ==\\r\\n"
                                     "9:00:00  [connected 10.9.9.9:2202]} >"));
        // The 8000-character reply keeps 198 of its characters: 5 for the prefix, 198, and 6 for "
        // [cut]" make 209, inside the 220 limit.
        EXPECT_TRUE (hasLine (lines, "<< < " + juce::String::repeatedString ("y", 198) + " [cut]"));
        delete rawLogView()->getTopLevelComponent();
    }

    TEST_F (DeskReceiversTest, ScanResultsWaitForTheUnlockAndThenOfferTheFinds)
    {
        ManualDelayedCalls calls;
        // Two scripted hosts, numbered 5 and 6, answer on one shared port with different model
        // replies, so the scan has two finds to offer.
        auto hosts = ScriptedTcpHost::onOnePort ({ { 5, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4D} >") },
                                                   { 6, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >") } });
        ASSERT_FALSE (hosts.empty());
        desk->setAxientPort (hosts.front()->getPort());

        // The desk is shown inside a visible window so a popup menu of finds has somewhere on
        // screen to appear.
        juce::DocumentWindow window ("scan", juce::Colours::black, 0);
        window.setContentNonOwned (desk.get(), true);
        window.setVisible (true);

        choose ("RF telemetry / Scan for receivers on the network...");
        ASSERT_EQ (boxes.shown.size(), 1u);
        EXPECT_EQ (boxes.shown[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (boxes.shown[0].title, "Scanning...");
        EXPECT_EQ (boxes.shown[0].text, "Looking for Shure receivers (Bonjour + subnet). This takes a few seconds - results will pop up when it's done.");

        // The scan hands its results back through one delayed call, which ManualDelayedCalls holds
        // so the test decides when it runs.
        ASSERT_TRUE (eventually ([&] { return calls.size() == 1; }, 15000));
        // The menu opens at once when it opens at all; a menu window left
        // alone on a loaded display may close itself, so look right away.
        desk->lockNow();
        // The results arrive while the desk is locked, and the menu of finds must wait.
        calls.runAll();
        // dismissAllActiveMenus returns true only when some menu was open, so false here means
        // nothing was shown over the lock.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu over the lock";

        // The desk takes the theme from its change message.
        desk->toggleTheme();
        ASSERT_TRUE (pumpMessagesUntil ([this]
        {
            return desk->findColour (juce::PopupMenu::backgroundColourId) == lightPalette[PaletteRole::panelBackground];
        }));
        desk->unlock();
        EXPECT_EQ (shownMenuWindow(), nullptr) << "a key typed after the PIN would choose from it";

        // A moment after the unlock.
        calls.runAll();

        // In the desk's look, as its other menus are, and in the theme of the moment.
        auto* menu = shownMenuWindow();
        ASSERT_NE (menu, nullptr) << "the finds are offered once unlocked";
        // The menu uses DeskLookAndFeel and the light palette chosen during the lock, not the
        // palette in force when the scan started.
        EXPECT_NE (dynamic_cast<DeskLookAndFeel*> (&menu->getLookAndFeel()), nullptr);
        EXPECT_EQ (menu->findColour (juce::PopupMenu::backgroundColourId), lightPalette[PaletteRole::panelBackground]);
        EXPECT_EQ (menu->findColour (juce::PopupMenu::textColourId), lightPalette[PaletteRole::primaryText]);

        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        pumpMessages (50);
        // Dismissing the menu adds no source and shows no further box.
        EXPECT_EQ (desk->getReceivers().getNumSources(), 0) << "a dismissed menu adds nothing";
        EXPECT_EQ (boxes.shown.size(), 1u);

        // The desk belongs to the fixture, so it is detached before this local window is
        // destroyed.
        window.clearContentComponent();
    }

    TEST_F (DeskReceiversTest, ANetworkWithoutReceiversSaysSo)
    {
        ManualDelayedCalls calls;
        // Emptied, the fixed addresses leave the scan with nothing to find, and its one delayed
        // call reports that.
        addresses.texts = {};

        choose ("RF telemetry / Scan for receivers on the network...");
        ASSERT_TRUE (eventually ([&] { return calls.size() == 1; }, 5000));
        calls.runAll();

        ASSERT_EQ (boxes.shown.size(), 2u);
        EXPECT_EQ (boxes.shown[1].title, "No receivers found");
        EXPECT_EQ (boxes.shown[1].text, "Nothing answered on port 2202. Make sure this Mac is on the receiver's CONTROL network, or add it by IP instead.");
    }

    TEST_F (DeskReceiversTest, ChoosingAFindOpensTheDialogAndAddAllTakesConsecutiveChannels)
    {
        juce::Array<DiscoveredReceiver> finds;
        for (const auto& [ip, model] : { std::pair { "127.0.0.51", "AD4D" }, { "127.0.0.52", "AD4Q" }, { "127.0.0.53", "AD4D" } })
            finds.add ({ ip, model });

        desk->setAxientPort (1);   // nothing listens there: the clients only retry
        // Index 0 opens nothing and adds nothing.
        desk->onScanResultChosen (finds, 4, 0);
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (desk->getReceivers().getNumSources(), 0);

        // Index 2 opens the add dialog with the second find's address filled in; cancelling it
        // adds nothing.
        desk->onScanResultChosen (finds, 4, 2);
        ASSERT_NE (openDialog(), nullptr);
        EXPECT_EQ (openDialog()->getTextEditorContents ("ip"), "127.0.0.52");
        answerDialog (0, {});

        choose ("RF telemetry / Add demo receiver (synthesized Axient)");
        // Index 4, one past the three finds, adds all of them without a dialog, each on the next
        // free channels. The first and third finds take two channels each and the second takes
        // four.
        desk->onScanResultChosen (finds, 4, 4);
        EXPECT_EQ (desk->getReceivers().getNumSources(), 4);
        EXPECT_EQ (desk->getReceivers().nextFreeChannel(), 17) << "demo 1-8, then 9-10, 11-14, 15-16";
    }

    TEST_F (DeskReceiversTest, DestroyingTheDeskDuringAScanCancelsItAndNothingArrivesLater)
    {
        ManualDelayedCalls calls;
        // Three scripted hosts that never answer keep the scan waiting on its connections.
        auto silent = ScriptedTcpHost::onOnePort ({ { 1, {} }, { 2, {} }, { 3, {} } });
        ASSERT_FALSE (silent.empty());
        desk->setAxientPort (silent.front()->getPort());

        choose ("RF telemetry / Scan for receivers on the network...");
        ASSERT_TRUE (eventually ([&] { return silent[0]->connectionCount() == 1; }));

        desk.reset();
        // Destroying the desk queues no delayed call, and the extra pumping shows none turns up
        // later from the cancelled scan.
        EXPECT_EQ (calls.size(), 0u);
        pumpMessages (300);
        EXPECT_EQ (calls.runAll(), 0);
    }

    TEST_F (DeskReceiversTest, DisconnectAllReturnsWhileAReceiverNameIsStillBeingLookedUp)
    {
        // Host name lookups hang while this is alive, and it counts them.
        BlockingHostLookup lookup;

        choose ("RF telemetry / Add Shure Axient receiver (IP)...");
        // A host name rather than a numeric address makes the new client look it up.
        answerDialog (1, { { "ip", "stage-rack-a" } });
        ASSERT_TRUE (lookup.waitForHanging (1, 5000));

        // The menu choice returns, and the source is gone, although its lookup still hangs.
        choose ("RF telemetry / Disconnect all receivers");
        EXPECT_EQ (desk->getReceivers().getNumSources(), 0);

        // Destroying the desk does not wait on the lookup either.
        desk.reset();
        EXPECT_EQ (lookup.hanging(), 1) << "left to end by itself";
    }
}
}
