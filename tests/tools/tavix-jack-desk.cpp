// The desk's side of the JACK server tests, in a process of its own: the
// desk's engine, theme and window, made and ended as the desk does, driven by
// lines on stdin and answering on stdout. The tests stall its server, kill it
// and watch what it starts; an engine left open on a stalled server inside the
// test program itself could hang that program as it exits.
//
// Usage: tavix-jack-desk [file]
//   file     opened without close-on-exec and held, as libjack and JUCE hold
//            theirs; nothing the desk starts may inherit it
// Lines in, and what each answers:
//   scan     the device list asked for again: "scan <system listed 0|1>"
//   connect  CONNECT on the device "system":
//            "connect <ms the message thread was held> <running 0|1> <newest notice
//            on one line, or ->"
//   quit     the window's close button: the desk quits as it does. "closed"
//            once its parts have ended and the process has not; it then
//            waits for "exit" (or the end of stdin) before it returns
//   exit     ends the process once it has quit
// It says "ready" once its window is up.
#include "app/DeskShutdown.h"
#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "platform/DisplayPreparation.h"
#include "support/TestSupport.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace Norvane
{
namespace
{
    void say (const juce::String& line)
    {
        std::cout << line << std::endl;
    }

    class JackDeskApp final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override    { return "tavix-jack-desk"; }
        const juce::String getApplicationVersion() override { return "1"; }
        bool moreThanOneInstanceAllowed() override          { return true; }

        void initialise (const juce::String&) override
        {
            std::signal (SIGPIPE, SIG_IGN);
            boxes = std::make_unique<Testing::RecordingMessageBoxes>();

            engine = std::make_unique<AudioEngine>();
            theme = std::make_unique<ThemeBroadcaster>();
            desk = new MainComponent (engine.get(), theme.get());
            window = std::make_unique<MainWindow> ("tavix-jack-desk", desk);

            reader = std::thread ([this] { readCommands(); });
            say ("ready");
        }

        void shutdown() override
        {
            DeskShutdown::endParts (window, engine, theme);

            say ("closed");
            exitAsked.wait (60000);
            reader.join();
            boxes.reset();
        }

        void systemRequestedQuit() override { quit(); }
        void anotherInstanceStarted (const juce::String&) override {}

    private:
        void readCommands()
        {
            std::string line;

            while (std::getline (std::cin, line))
            {
                if (line == "scan")
                    juce::MessageManager::callAsync ([this] { scan(); });
                else if (line == "connect")
                    juce::MessageManager::callAsync ([this] { connect(); });
                else if (line == "quit")
                    juce::MessageManager::callAsync ([this] { if (window != nullptr) window->closeButtonPressed(); });
                else if (line == "exit")
                    break;
            }

            exitAsked.signal();
        }

        juce::ComboBox& deviceList()
        {
            for (auto* child : desk->getChildren())
                if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
                    return *combo;

            throw std::runtime_error ("no device list");
        }

        void scan()
        {
            desk->refreshDeviceList();
            auto& combo = deviceList();
            bool listed = false;

            for (int i = 0; i < combo.getNumItems(); ++i)
                listed = listed || combo.getItemText (i) == "system";

            say (juce::String ("scan ") + (listed ? "1" : "0"));
        }

        void connect()
        {
            deviceList().setText ("system", juce::dontSendNotification);

            const auto before = boxes->shown.size();
            const auto started = juce::Time::getMillisecondCounterHiRes();
            desk->connectAudioDevice();
            const auto heldMs = juce::Time::getMillisecondCounterHiRes() - started;

            say ("connect " + juce::String (juce::roundToInt (heldMs)) + " " + (engine->running.load() ? "1" : "0") + " "
                 + (boxes->shown.size() > before ? boxes->shown.back().text.replaceCharacters ("\r\n", "  ") : juce::String ("-")));
        }

        std::unique_ptr<Testing::RecordingMessageBoxes> boxes;
        std::unique_ptr<AudioEngine> engine;
        std::unique_ptr<ThemeBroadcaster> theme;
        std::unique_ptr<MainWindow> window;
        MainComponent* desk = nullptr;   // owned by the window

        std::thread reader;
        juce::WaitableEvent exitAsked;
    };

    juce::JUCEApplicationBase* createJackDeskApp() { return new JackDeskApp(); }
}
} // namespace Norvane

int main (int argc, char* argv[])
{
    if (argc > 1 && ::open (argv[1], O_RDONLY) < 0)
    {
        std::perror (argv[1]);
        return 2;
    }

    Norvane::prepareDisplayForWindows();
    juce::JUCEApplicationBase::createInstance = &Norvane::createJackDeskApp;
    return juce::JUCEApplicationBase::main (1, (const char**) argv);
}
