/*
 * Stresses the engine from two threads at once. A Runner loops a body on its own thread to stand
 * in for the audio device, while the test thread makes the message-thread calls. The tests check
 * three things: a replay copy never mixes two channels or two device rates, meters return to
 * device levels after a demo tick, and the listen ring and beep counter can be driven from
 * separate threads. Waits spin on an atomic block counter, so each check sees whole blocks
 * delivered after the change it follows.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "audio/ListenFeed.h"
#include "audio/ListenOutputCallback.h"
#include "support/AudioTestBlock.h"

#include <map>
#include <thread>

namespace Norvane
{
namespace
{
// Tolerance of one part in 32767 of full scale for each compared sample.
constexpr float step = 1.0f / 32767.0f;

/** Runs body on a thread of its own until stop is set. */
class Runner final
{
public:
    // The thread starts while the Runner is being built. Because stop is declared before thread it
    // is initialised first, so the body never reads an unbuilt flag. The body then repeats until
    // the destructor sets stop.
    template <typename Body>
    explicit Runner (Body body)
        : thread ([this, body]
          {
              while (! stop.load())
                  body();
          })
    {
    }

    // Setting stop and joining lets the body finish its current pass, so leaving a Runner's scope
    // guarantees its thread is done before later assertions read shared state.
    ~Runner()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};

TEST (AudioEngineThreads, TheMessageThreadWorksWhileTheInputCallbackRuns)
{
    AudioEngine engine;
    engine.crackleSensitivity = CrackleSensitivity::low;
    engine.running = true;   // the demo generator then leaves the rings to the device
    engine.demoMode = true;

    // Channel 3 always reads +0.5 and channel 5 always -0.5: a recording that
    // ever shows the other's sign has mixed two channels.
    Testing::AudioTestBlock block (64, 256);

    // Every other channel has a 0.8 spike every 50 samples over a 0.01 floor, so each block gives
    // the meters a loud peak.
    for (int ch = 0; ch < 64; ++ch)
        block.generate (ch, [ch] (int i) { return ch == 3 ? 0.5f : ch == 5 ? -0.5f : (i % 50 == 0 ? 0.8f : 0.01f); });

    std::atomic<int> blocks { 0 };

    {
        Runner producer ([&]
        {
            block.runThrough (engine);
            ++blocks;
        });

        juce::AudioBuffer<float> copy;
        std::vector<float> phone (4096);
        int phoneSamples = 0;

        for (int round = 0; round < 60; ++round)
        {
            // The recorded channel alternates, so consecutive rounds expect opposite signs and a
            // stale or mixed copy shows up.
            const int recorded = round % 2 == 0 ? 3 : 5;
            const float expected = recorded == 3 ? 0.5f : -0.5f;

            ASSERT_TRUE (engine.startReplay (recorded));

            // Waits for three more whole blocks after startReplay so the replay holds device
            // samples to copy.
            for (int wait = blocks + 3; blocks < wait;)
                std::this_thread::yield();

            const int n = engine.copyReplay (recorded, copy);
            ASSERT_GT (n, 0);

            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (copy.getSample (0, i), expected, step) << "round " << round << " sample " << i;

            engine.stopReplay (recorded);

            // While the producer keeps running, changes every setting the message thread owns;
            // crackleSensitivity cycles through 0, 1 and 2.
            engine.setListenChannel (round % 64);
            engine.setPhoneChannel (round % 2 == 0 ? 3 : -1);
            engine.crackleSensitivity = round % 3;
            engine.peakHoldPermanent = round % 5 == 0;
            engine.tickDemo();

            // Draining only every seventh round lets the phone FIFO fill between drains.
            if (round % 7 == 0)
                engine.drainPhoneFifo();

            phoneSamples += engine.readPhoneAudio (phone.data(), (int) phone.size());

            // The demo step just wrote its own levels; a whole block metered
            // after it must put the device's levels back.
            for (int wait = blocks + 2; blocks < wait;)
                std::this_thread::yield();

            float loudest = -120.0f;

            for (auto& meter : engine.meters)
                loudest = std::max (loudest, meter.peakDb.load());

            // The 0.8 spikes read about -1.9 dB (20 log10 0.8), so any channel showing device
            // levels beats -10 dB.
            EXPECT_GT (loudest, -10.0f);
            engine.resetAllHolds();
        }

        EXPECT_GT (phoneSamples, 0);
    }

    // Read after the producer's scope has joined it, so blocks is final.
    EXPECT_GT (blocks, 0);
}

TEST (AudioEngineThreads, AReplayCopyNeverMixesSamplesOfTwoDeviceRates)
{
    AudioEngine engine;
    ASSERT_TRUE (engine.startReplay (0));

    // The device keeps restarting at another rate; each rate's blocks carry a
    // value of their own, so a copy shows what it mixed.
    std::atomic<int> blocks { 0 };
    Runner device ([&]
    {
        // The rate switches every two blocks: blocks 0 and 1 run at 44100 Hz, 2 and 3 at 48000 Hz,
        // and so on.
        const bool first = (blocks.load() / 2) % 2 == 0;
        engine.sampleRate = first ? 44100.0 : 48000.0;
        Testing::AudioTestBlock block (1, 256);
        block.fill (0, first ? 0.25f : -0.25f);
        block.runThrough (engine);
        ++blocks;
    });

    juce::AudioBuffer<float> copy;
    std::map<int, int> copiesByRate;
    // Enough copies to meet restarts mid-copy; a slow machine stops early.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;

    // Stops after 5000 copies at each rate or after 20 seconds; the checks after the loop only ask
    // for 500 each.
    while ((copiesByRate[44100] < 5000 || copiesByRate[48000] < 5000) && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        int rate = 0;
        const int n = engine.copyReplay (0, copy, &rate);

        // Zero-sample copies carry nothing to check and are skipped.
        if (n == 0)
            continue;

        // Every sample must match the value of the reported rate, so a copy that spans a restart
        // fails here.
        ASSERT_TRUE (rate == 44100 || rate == 48000) << rate;
        const float expected = rate == 44100 ? 0.25f : -0.25f;

        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (copy.getSample (0, i), expected, step) << "a copy at " << rate << " Hz, sample " << i << " of " << n;

        ++copiesByRate[rate];
    }

    EXPECT_GE (copiesByRate[44100], 500);
    EXPECT_GE (copiesByRate[48000], 500);
}

TEST (AudioEngineThreads, ListenRingAndBeepAcrossTheTwoAudioThreads)
{
    // The feed writes this ring on one thread and the output callback is handed it on another;
    // beepRemaining and rate are shared between the test thread and the output callback.
    SampleRing ring (16384);
    std::atomic<int> beepRemaining { 0 };
    std::atomic<double> rate { 48000.0 };
    ListenOutputCallback output (ring, beepRemaining, rate);
    ListenFeed feed;

    std::vector<float> source (256, 0.25f);
    std::atomic<int> rendered { 0 };

    {
        // Input side: renders a constant 0.25 source through the feed into the ring.
        Runner inputThread ([&]
        {
            std::vector<float> out0 (256), out1 (256);
            feed.render (source.data(), out0.data(), out1.data(), 256, 1.0f, ring);
        });

        // Listen side: runs zero-input blocks through the output callback and counts each pass.
        Runner listenThread ([&]
        {
            Testing::AudioTestBlock block (0, 256);
            block.runThrough (output);
            ++rendered;
        });

        for (int i = 0; i < 200; ++i)
        {
            // Rearms the beep 200 times from the test thread while both audio threads run.
            beepRemaining = AlertBeep::lengthFor (rate);
            std::this_thread::yield();
        }

        // Waits for five more rendered blocks, so the output has run after the last rearm.
        for (int wait = rendered + 5; rendered < wait;)
            std::this_thread::yield();
    }

    EXPECT_GT (rendered, 0);
}

} // namespace
} // namespace Norvane
