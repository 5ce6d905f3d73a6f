// Runs the desk's phone server on its own, with the real audio engine fed by a
// synthetic 64-channel source: channel c carries a sine of 200 + 20 c Hz, so a
// listener hears which channel a phone picked. Prints the address, port and
// pairing code, then serves until interrupted.
//
//   tavix-phone-harness [--port N] [--seconds S]
//
// Binds on every IPv4 interface like the desk does; use it on a test network
// or a machine of your own.

#include "app/PhoneHooks.h"
#include "audio/AudioEngine.h"
#include "phone/PhoneListenServer.h"
#include "phone/PhoneSnapshot.h"

#include "support/FakeAudioDeviceType.h"

#include <atomic>
#include <csignal>
#include <cmath>
#include <iostream>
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
}

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto port = argumentAfter (args, "--port", Norvane::PhoneListenServer::defaultPort);
    const auto seconds = argumentAfter (args, "--seconds", 0);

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
    Norvane::PhoneListenServer server (port);
    Norvane::bindPhoneServerHooks (server, engine, snapshot);

    const auto refreshSnapshot = [&]
    {
        juce::StringArray names;
        juce::Array<float> levels;
        for (int c = 0; c < 64; ++c)
        {
            names.add ("TONE " + juce::String (200 + 20 * c) + " Hz");
            levels.add (engine.meters[(size_t) c].peakDb.load());
        }
        snapshot.replace (std::move (names), std::move (levels));
    };

    refreshSnapshot();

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

    const auto started = juce::Time::getMillisecondCounter();

    while (! stopRequested && (seconds <= 0 || juce::Time::getMillisecondCounter() - started < (juce::uint32) seconds * 1000))
    {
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
