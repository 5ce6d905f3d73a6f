// Runs the desk's phone server on its own, with the real audio engine fed by a
// synthetic 64-channel source: channel c carries a sine of 200 + 20 c Hz, so a
// listener hears which channel a phone picked. Prints the port and pairing
// code, then serves until interrupted.
//
//   tavix-phone-harness [--port N] [--seconds S] [--loopback]
//
// --port 0 takes a free port; --loopback serves on 127.0.0.1 only (tests).
// Without it, it binds on every IPv4 interface like the desk does; use that on
// a test network or a machine of your own.
//
// Commands on standard input, one a line, each answered with one line:
//   status              "status port=P code=C active=N unpaired=N channel=C"
//   restart             stop, then start the same server again: same port, a new code
//   stop / start        the two halves of restart
//   chat TEXT           a chat line from the desk
//   page TEXT           a page from the desk (phones blink)
//   phonechat NAME TEXT a chat line stored under NAME (no blanks) as a phone's,
//                       the name taken as given
//   name C TEXT         channel C's label (0-based) from now on
//   level C DB          channel C's level from now on instead of its meter
//   lastchat            "lastchat FROM: TEXT" of the newest chat message
//   channels N          phones see the first N channels (64 at the start)
//   quit                stop and end

#include "app/PhoneHooks.h"
#include "audio/AudioEngine.h"
#include "phone/PhoneListenServer.h"
#include "phone/PhoneSocket.h"
#include "phone/PhoneSnapshot.h"

#include "support/FakeAudioDeviceType.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace
{
    std::atomic<bool> stopRequested { false };

    void requestStop (int) { stopRequested = true; }

    int argumentAfter (const juce::StringArray& args, const juce::String& flag, int fallback)
    {
        const auto index = args.indexOf (flag);
        return index >= 0 && index + 1 < args.size() ? args[index + 1].getIntValue() : fallback;
    }

    /** Lines from standard input, read on a thread of its own that stops
        within one poll of stopRequested (or at the end of the input). */
    class CommandReader
    {
    public:
        CommandReader() : thread ([this] { run(); }) {}
        ~CommandReader() { thread.join(); }

        std::deque<std::string> take()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return std::exchange (lines, {});
        }

    private:
        void run()
        {
            std::string pending;
            char buffer[4096];

            while (! stopRequested)
            {
                pollfd input { STDIN_FILENO, POLLIN, 0 };

                if (::poll (&input, 1, 100) <= 0)
                    continue;

                const auto received = ::read (STDIN_FILENO, buffer, sizeof (buffer));

                if (received <= 0)
                    return;   // no more commands; serving goes on

                pending.append (buffer, (size_t) received);

                for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
                {
                    const std::lock_guard<std::mutex> guard (lock);
                    lines.push_back (pending.substr (0, end));
                    pending.erase (0, end + 1);
                }
            }
        }

        std::mutex lock;
        std::deque<std::string> lines;
        std::thread thread;
    };
}

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto seconds = argumentAfter (args, "--seconds", 0);
    Norvane::PhoneServerOptions options;

    if (args.contains ("--loopback"))
        options.bindAddress = "127.0.0.1";

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The engine opens a stand-in device; this program plays its driver.
    Norvane::Testing::FakeAudioDeviceWorld world;
    world.addType ("Synthetic Input", { { "Synthetic 64" } });
    world.addType ("Synthetic Output", {});
    Norvane::AudioEngine engine (world.engineTypes ("Synthetic Input", "Synthetic Output"));

    if (! engine.openDevice ("Synthetic 64"))
    {
        std::cerr << "could not open the synthetic device: " << engine.getStatusText() << "\n";
        return 1;
    }

    Norvane::PhoneSnapshot snapshot;
    std::map<int, juce::String> namedChannels;
    std::map<int, float> fixedLevels;
    std::atomic<int> listenChannel { -1 };
    int channelsShown = 64;

    const auto refreshSnapshot = [&]
    {
        juce::StringArray names;
        juce::Array<float> levels;
        for (int c = 0; c < channelsShown; ++c)
        {
            const auto named = namedChannels.find (c);
            const auto fixed = fixedLevels.find (c);
            names.add (named != namedChannels.end() ? named->second : "TONE " + juce::String (200 + 20 * c) + " Hz");
            levels.add (fixed != fixedLevels.end() ? fixed->second : engine.meters[(size_t) c].peakDb.load());
        }
        snapshot.replace (std::move (names), std::move (levels));
    };

    refreshSnapshot();

    // Like the desk, one server for the whole run, stopped and started again:
    // its retired codes and its port outlive a restart. A port of 0 is
    // turned into a free one once, before the server is built.
    auto port = argumentAfter (args, "--port", Norvane::PhoneListenServer::defaultPort);

    if (port == 0)
    {
        const auto probe = Norvane::PhoneSocket::listenOn (0, options.bindAddress);
        port = probe != nullptr ? probe->getLocalPort() : -1;

        if (port <= 0)
        {
            std::cerr << "could not find a free port\n";
            return 1;
        }
    }

    Norvane::PhoneListenServer server { port, options };
    Norvane::bindPhoneServerHooks (server, engine, snapshot);

    server.onListenChannel = [deskHook = server.onListenChannel, &listenChannel] (int channel)
    {
        listenChannel = channel;
        deskHook (channel);
    };

    if (! server.start())
    {
        std::cerr << "could not listen on port " << port << "\n";
        return 1;
    }

    std::cout << "Phone Listen harness on port " << server.getPort() << ", pairing code " << server.getPairingCode()
              << "\nOpen http://<this machine>:" << server.getPort() << "/ on a phone. Ctrl-C stops.\n" << std::flush;

    // The audio thread: 256-sample blocks at 48 kHz, paced by the clock.
    constexpr int blockSize = 256;
    constexpr double rate = 48000.0;
    std::thread audio ([&]
    {
        std::vector<std::vector<float>> inputs (64, std::vector<float> ((size_t) blockSize));
        std::vector<const float*> inputPointers;
        for (auto& channel : inputs)
            inputPointers.push_back (channel.data());
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        float* outputs[] = { left.data(), right.data() };

        juce::int64 frame = 0;
        auto next = std::chrono::steady_clock::now();

        while (! stopRequested)
        {
            for (int c = 0; c < 64; ++c)
            {
                const auto step = juce::MathConstants<double>::twoPi * (200.0 + 20.0 * c) / rate;
                for (int i = 0; i < blockSize; ++i)
                    inputs[(size_t) c][(size_t) i] = 0.25f * (float) std::sin (step * (double) (frame + i));
            }

            engine.audioDeviceIOCallbackWithContext (inputPointers.data(), 64, outputs, 2, blockSize, {});
            frame += blockSize;
            next += std::chrono::microseconds ((juce::int64) (1.0e6 * blockSize / rate));
            std::this_thread::sleep_until (next);
        }
    });

    const auto handle = [&] (const juce::String& line)
    {
        const auto command = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        const auto channel = rest.upToFirstOccurrenceOf (" ", false, false).getIntValue();
        const auto argument = rest.fromFirstOccurrenceOf (" ", false, false);

        if (command == "status")
        {
            std::cout << "status port=" << port << " code=" << server.getPairingCode()
                      << " running=" << (server.isRunning() ? 1 : 0)
                      << " active=" << server.getActiveConnections()
                      << " unpaired=" << server.getUnpairedConnections()
                      << " channel=" << listenChannel.load() << "\n";
        }
        else if (command == "stop")
        {
            server.stop();
            std::cout << "stopped server\n";
        }
        else if (command == "start" || command == "restart")
        {
            server.stop();
            const bool started = server.start();
            std::cout << (started ? "started" : "failed") << " port=" << port << " code=" << server.getPairingCode() << "\n";
        }
        else if (command == "chat" || command == "page")
        {
            server.postChat (Norvane::ChatMessage::deskSender, rest, command == "page");
            std::cout << "posted\n";
        }
        else if (command == "phonechat")
        {
            server.postChat (rest.upToFirstOccurrenceOf (" ", false, false), argument, false);
            std::cout << "posted\n";
        }
        else if (command == "lastchat")
        {
            const auto log = server.getChatSince (0);
            std::cout << "lastchat " << (log.empty() ? juce::String() : log.back().from + ": " + log.back().text) << "\n";
        }
        else if (command == "channels")
        {
            channelsShown = juce::jlimit (0, 64, channel);
            std::cout << "channels " << channelsShown << "\n";
        }
        else if (command == "name")
        {
            namedChannels[channel] = argument;
            std::cout << "named\n";
        }
        else if (command == "level")
        {
            fixedLevels[channel] = argument.getFloatValue();
            std::cout << "levelled\n";
        }
        else if (command == "quit")
        {
            stopRequested = true;
        }
        else
        {
            std::cout << "unknown command\n";
        }

        std::cout << std::flush;
    };

    CommandReader commands;
    const auto started = juce::Time::getMillisecondCounter();

    while (! stopRequested && (seconds <= 0 || juce::Time::getMillisecondCounter() - started < (juce::uint32) seconds * 1000))
    {
        for (const auto& line : commands.take())
            handle (juce::String::fromUTF8 (line.data(), (int) line.size()).trimEnd());

        refreshSnapshot();
        juce::Thread::sleep (66);
    }

    stopRequested = true;
    audio.join();
    server.stop();
    engine.closeAll();
    std::cout << "stopped\n";
    return 0;
}
