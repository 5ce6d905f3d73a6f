#pragma once

#include "audio/InputMeter.h"
#include "audio/ReplayBank.h"
#include "audio/SampleRing.h"

namespace Norvane
{

/** Demo mode's stand-in for a device: slowly moving meters on channels 0..15
    (channel 5 bursting to 0 dB for 30 of every 480 ticks), near-silence on
    16..63, tones in the replay recorders and a test tone for the phones.

    Message thread only; the desk's timer ticks it every 66 ms. Hold times are
    stamped on the same counter the audio path compares them with; tone
    lengths follow the monotonic clock, so a late tick writes more samples.
*/
class DemoGenerator final
{
public:
    static constexpr double toneRate = 48000.0;

    DemoGenerator (InputMeter::MeterArray& meters, InputMeter::ClipFlags& previousClipping,
                   ReplayBank& replay, SampleRing& phoneRing);

    /** One step. Replay and phone tones are written only while no device runs
        (the device is then their producer); phoneChannel -1 means no phone. */
    void tick (bool holdPermanent, bool deviceRunning, int phoneChannel);

    int getTickCount() const noexcept { return tickCount; }

    /** The phone tone's frequency: a semitone above 220 Hz per channel, every 12 channels again. */
    static double phoneToneHz (int phoneChannel) noexcept;

    /** The replay tone's frequency for a recorded channel. */
    static double replayToneHz (int channel) noexcept;

private:
    void tickMeters (bool holdPermanent);
    void tickReplayTones();
    void tickPhoneTone (int phoneChannel);
    void renderPhoneTestTone (float* destination, int count, double step) noexcept;

    InputMeter::MeterArray& meters;
    InputMeter::ClipFlags& prevClipping;
    ReplayBank& replay;
    SampleRing& phoneRing;

    int tickCount = 0;
    double tonePhase = 0.0;
    double phoneLastMs = 0.0;
    double replayLastMs = 0.0;

    static constexpr int maxReplayToneSamples = 9600;
    std::array<float, maxReplayToneSamples> toneScratch {};

    JUCE_DECLARE_NON_COPYABLE (DemoGenerator)
};

} // namespace Norvane
