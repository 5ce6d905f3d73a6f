/*
 * Each tick advances a counter that drives sine-shaped meter levels for every channel. While no
 * device runs, it also fills each active replay slot with a tone scaled by that channel's current
 * peak and pushes a test tone into the phone ring, sizing both by the monotonic time since the
 * previous write. Phase accumulators carry across ticks, so the tones continue without jumps.
 */
#include "audio/DemoGenerator.h"

#include "platform/Clock.h"

namespace Norvane
{

DemoGenerator::DemoGenerator (InputMeter::MeterArray& meterRecords, InputMeter::ClipFlags& previousClipping,
                              ReplayBank& replayBank, SampleRing& ring)
    : meters (meterRecords), prevClipping (previousClipping), replay (replayBank), phoneRing (ring)
{
}

double DemoGenerator::phoneToneHz (int phoneChannel) noexcept
{
    // The channel modulo 12 picks a semitone: channel 3 gives 220·2^(3/12), about 261.6 Hz, and
    // channel 15 gives the same.
    return 220.0 * std::pow (2.0, (double) (phoneChannel % 12) / 12.0);
}

double DemoGenerator::replayToneHz (int channel) noexcept
{
    // Channel 2 gives 300 Hz, and so does channel 10, as the step repeats every eight channels.
    return 180.0 + 60.0 * (double) (channel % 8);
}

void DemoGenerator::tick (bool holdPermanent, bool deviceRunning, int phoneChannel)
{
    ++tickCount;
    tickMeters (holdPermanent);

    if (! deviceRunning)
        tickReplayTones();

    // Resetting phoneLastMs when the tone stops means the next start writes nothing on its first
    // tick instead of the whole gap since the last write.
    if (phoneChannel >= 0 && ! deviceRunning)
        tickPhoneTone (phoneChannel);
    else
        phoneLastMs = 0.0;
}

void DemoGenerator::tickMeters (bool holdPermanent)
{
    const float t = (float) tickCount;
    const auto nowMs = ChannelMeterState::holdClockNowMs();

    for (int ch = 0; ch < numAudioChannels; ++ch)
    {
        // Periods range over 30..89 ticks, so neighbouring channels drift apart: channel 1 has 37
        // and channel 9 has 33.
        const float period = (float) (((ch * 7) % 60) + 30);
        const float x = t / period * 6.2831855f;

        float level = std::sin (x) * 22.0f - 28.0f;

        if (ch == 5 && (tickCount / 30) % 16 == 0)
            level = 0.0f;

        if (ch >= 16)
            level = -90.0f - (float) ch * 0.1f;

        const float rms = level - (std::sin (x * 0.31f + (float) ch) * 3.0f + 8.0f);

        meters[(size_t) ch].publish (level, rms, level > -0.5f, prevClipping[(size_t) ch], nowMs, holdPermanent);
    }
}

void DemoGenerator::tickReplayTones()
{
    const auto nowMs = (double) Clock::get().monotonicMs();
    // The first write assumes 1/30 s; later gaps are clamped to 1..200 ms, so a 200 ms gap writes
    // 9600 samples, exactly the scratch size.
    const double dt = replayLastMs > 0.0 ? juce::jlimit (0.001, 0.2, (nowMs - replayLastMs) / 1000.0) : 1.0 / 30.0;
    replayLastMs = nowMs;

    const int n = juce::jmin ((int) (dt * toneRate), maxReplayToneSamples);

    for (int index = 0; index < ReplayBank::numSlots; ++index)
    {
        auto& slot = replay.slot (index);
        const int ch = slot.channel.load();

        if (! slot.active.load() || ! isAudioChannel (ch))
            continue;

        const float peakDb = meters[(size_t) ch].peakDb.load();
        // Converts the peak from dB to a linear amplitude: -20 dB gives 0.1, and a floor reading
        // gives silence.
        const double amp = peakDb > ChannelMeterState::floorDb ? std::pow (10.0, (double) peakDb * 0.05) : 0.0;
        const double increment = replayToneHz (ch) / toneRate;

        for (int i = 0; i < n; ++i)
        {
            slot.demoPhase += increment;

            if (slot.demoPhase >= 1.0)
                slot.demoPhase -= 1.0;

            toneScratch[(size_t) i] = (float) (std::sin (juce::MathConstants<double>::twoPi * slot.demoPhase) * amp * 0.7);
        }

        slot.write (toneScratch.data(), n, ch, toneRate);
    }
}

void DemoGenerator::tickPhoneTone (int phoneChannel)
{
    const auto nowMs = (double) Clock::get().monotonicMs();
    const double last = phoneLastMs > 0.0 ? phoneLastMs : nowMs;
    const double elapsed = juce::jlimit (0.0, 250.0, nowMs - last);
    phoneLastMs = nowMs;

    const int n = (int) (elapsed * toneRate / 1000.0);

    if (n < 1)
        return;

    const double step = phoneToneHz (phoneChannel) * juce::MathConstants<double>::twoPi / toneRate;

    phoneRing.writeWith (n, [this, step] (float* destination, int count, int)
    {
        renderPhoneTestTone (destination, count, step);
    });
}

void DemoGenerator::renderPhoneTestTone (float* destination, int count, double step) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        destination[i] = (float) (std::sin (tonePhase) * 0.2);
        tonePhase += step;

        if (tonePhase > juce::MathConstants<double>::twoPi)
            tonePhase -= juce::MathConstants<double>::twoPi;
    }
}

} // namespace Norvane
