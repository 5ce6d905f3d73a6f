// Shows the desk against fake receivers on loopback, for screenshots of the
// receiver windows:
//
//   tavix-receiver-scenes scan [seconds]     a scan's result menu
//   tavix-receiver-scenes rawlog [seconds]   the raw receiver log window
//
// The desk's local address list is fixed to 127.0.0.1, so the scan sweeps
// 127.0.0.0/24 only; the fakes answer on a few of its hosts and the rest
// refuse. Notices are not shown, so the menu is what the screen holds.

#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/DisplayPreparation.h"
#include "rf/DemoAxientSource.h"
#include "rf/ReceiverAdding.h"
#include "rf/SennheiserSSCClient.h"
#include "rf/ShureAxientClient.h"
#include "rf/SscQueries.h"

#include "support/FakeAxientReceiver.h"
#include "support/FakeSscReceiver.h"
#include "support/ScriptedTcpHost.h"
#include "support/TestSupport.h"

#include <iostream>

namespace
{
    using namespace Norvane;
    using namespace Norvane::Testing;

    void run (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

int main (int argc, char** argv)
{
    const juce::String scene = argc > 1 ? argv[1] : "scan";
    const int seconds = argc > 2 ? juce::String (argv[2]).getIntValue() : 8;

    // A home of its own, so the desk reads no settings of the user's (a PIN
    // would lock it) and writes none.
    char homeTemplate[] = "/tmp/tavix-scenes-home-XXXXXX";
    const juce::File home (juce::String (mkdtemp (homeTemplate)));
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    struct RemoveHome { juce::File folder; ~RemoveHome() { folder.deleteRecursively(); } } removeHome { home };

    prepareDisplayForWindows();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FixedLocalAddresses addresses { { "127.0.0.1" } };
    RecordingMessageBoxes boxes;

    AudioEngine engine;
    ThemeBroadcaster theme;
    auto* desk = new MainComponent (&engine, &theme);
    auto window = std::make_unique<MainWindow> ("Norvane Tavix", desk);

    std::vector<std::unique_ptr<ScriptedTcpHost>> hosts;
    std::unique_ptr<FakeAxientReceiver> axient;
    std::unique_ptr<FakeSscReceiver> ssc;

    if (scene == "scan")
    {
        hosts = ScriptedTcpHost::onOnePort ({
            { 21, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4Q} >< REP 1 CHAN_NAME {LEAD VOX} >") },
            { 22, ScriptedTcpHost::answering ("< REP 0 MODEL {AD4D} >") },
            { 23, ScriptedTcpHost::answering ("< SAMPLE 1 ALL 4 0 0 -20 AB 31 060 15 040 >") },
            { 30, { { { 0, "SSH-2.0-OpenSSH_9.6\r\n" } }, true } },
            { 31, {} },
        });

        if (hosts.empty())
        {
            std::cerr << "no common port for the fake receivers\n";
            return 1;
        }

        desk->setAxientPort (hosts.front()->getPort());
        run (1000);
        desk->startReceiverScan();
    }
    else
    {
        axient = std::make_unique<FakeAxientReceiver> ("127.0.0.21");
        axient->setDump ("< REP 0 MODEL {AD4Q} >< REP 1 CHAN_NAME {LEAD VOX} >< REP 1 TX_BATT_BARS 4 >"
                         "< REP 1 FREQUENCY 0578125 >< REP 2 CHAN_NAME {GTR L} >< REP 2 TX_BATT_BARS 255 >");
        ssc = std::make_unique<FakeSscReceiver> ("127.0.0.22");
        ssc->setReply (SscQueries::device(), R"({"device":{"name":"EM 4 FOH"}})");
        ssc->setReply (SscQueries::channel (1), R"({"rx1":{"rssi":-62,"rsqi":80,"name":"HOST HH","frequency":548200}})");
        ssc->setReply (SscQueries::channel (2), R"({"rx2":{"rssi":-118,"name":"LAV 2"}})");

        auto& set = desk->getReceivers();
        ReceiverAdding::addAndStart (set, std::make_unique<DemoAxientSource>(), set.nextFreeChannel());
        ReceiverAdding::addAndStart (set, std::make_unique<ShureAxientClient> (axient->getAddress(), 4, axient->getPort()),
                                     set.nextFreeChannel());
        ReceiverAdding::addAndStart (set, makeSennheiserSSCClient (ssc->getAddress(), 2, ssc->getPort()), 0);
        ReceiverAdding::addAndStart (set, std::make_unique<ShureAxientClient> ("127.0.0.29", 4, axient->getPort()),
                                     set.nextFreeChannel());

        run (3000);
        desk->showRawReceiverLog();
    }

    run (seconds * 1000);

    juce::PopupMenu::dismissAllActiveMenus();
    run (100);
    window.reset();
    return 0;
}
