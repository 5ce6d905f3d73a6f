/*
 * Synthesizes each channel record afresh on every getChannel call, from a fixed table and the
 * seconds since construction. The only state is the start time and the running flag. RF levels
 * follow a two-sine drift whose phase shifts with the channel index, and bars, LED masks, antenna
 * and quality all derive from those levels. Battery charge falls in a straight line with time, and
 * fixed indices mark the channels that behave differently.
 */
#include "rf/DemoAxientSource.h"

#include <cmath>

#include "platform/Clock.h"

namespace Norvane
{
namespace
{
    struct DemoChannel
    {
        const char* name;
        double frequencyMHz;
        const char* txModel;
        double batteryAtStartPercent;
    };

    // Indexed by channel. The last entry's empty model and zero charge are never read, because
    // that channel returns before the transmitter fields are set.
    constexpr DemoChannel demoChannels[DemoAxientSource::channelCount] = {
        { "LEAD VOX",    470.125, "ADX2", 96.0 },
        { "VOX 2",       472.85,  "AD2",  88.0 },
        { "GTR STAGE L", 486.3,   "ADX1", 79.0 },
        { "BASS",        491.775, "AD1",  92.0 },
        { "HOST HH",     554.225, "AD2",  34.0 },
        { "LAV GUEST",   561.9,   "ADX1", 71.0 },
        { "SPARE HH",    578.45,  "AD2",  100.0 },
        { "RX 8",        590.0,   "",     0.0 },
    };

    constexpr int noTransmitterIndex = 7;
    constexpr int wideSwingIndex = 2;
    constexpr int fastDrainIndex = 4;
    constexpr int interferenceIndex = 5;
    constexpr int mutedIndex = 6;
    constexpr int alkalineIndex = 3;

    /** The slow two-sine drift every synthesized curve is made of. */
    double drift (double phase, double x)
    {
        return std::sin (3.1 * phase + 2.7 * x) * 0.4 + std::sin (x + phase) * 0.6;
    }

    // Level 62 gives (62 + 8) / 16 = 4 bars and 72 gives 5; the mask has the low `bars` bits set,
    // so 4 bars give 15 and 0 bars give 0.
    int barsForLevel (int level) { return juce::jmin (5, (level + 8) / 16); }
    int ledMaskForBars (int bars) { return (1 << bars) - 1; }
}

DemoAxientSource::DemoAxientSource()
    : startTimeMs (Clock::get().wallMs())
{
}

juce::String DemoAxientSource::getName() const        { return "Demo (synthesized Axient)"; }
juce::String DemoAxientSource::getDeviceLabel() const { return "AD4Q-DEMO  virtual rack"; }
void DemoAxientSource::start()                        { running = true; }
void DemoAxientSource::stop()                         { running = false; }
bool DemoAxientSource::isConnected() const            { return running; }
int DemoAxientSource::getNumChannels() const          { return channelCount; }

juce::StringArray DemoAxientSource::getLogLines() const
{
    return { juce::String::fromUTF8 ("demo source \xe2\x80\x94 synthesized telemetry, no network traffic") };
}

RfChannelTelemetry DemoAxientSource::getChannel (int i) const
{
    RfChannelTelemetry r;

    // A stopped source, or an index outside 0..7, yields a default record.
    if (! running || i < 0 || i >= channelCount)
        return r;

    const auto nowMs = Clock::get().wallMs();
    const auto t = (double) (nowMs - startTimeMs) / 1000.0;
    const auto p = 1.7 * i;
    const auto& table = demoChannels[i];

    r.name = table.name;
    r.frequencyMHz = table.frequencyMHz;
    r.lastUpdateMs = nowMs;

    // The channel without transmitter keeps only its name, frequency and stamp, so txPresent stays
    // at its default.
    if (i == noTransmitterIndex)
        return r;

    r.txPresent = true;
    r.txModel = table.txModel;
    r.txName = "TX" + juce::String (i + 1);
    r.encrypted = (i == 0 || i == 4);

    const double amplitude = (i == wideSwingIndex) ? 30.0 : 10.0;
    auto levelA = drift (p, 0.35 * t) * amplitude + 62.0;
    auto levelB = drift (p + 2.3, 0.28 * t) * amplitude + 58.0;

    // Active in the last 8 seconds of every 45. At t = 40, fmod gives 40 > 37, so that channel's
    // levels shrink and it is flagged.
    const bool interfering = (i == interferenceIndex) && std::fmod (t, 45.0) > 37.0;

    if (interfering)
    {
        levelA *= 0.35;
        levelB *= 0.3;
        r.interference = true;
    }

    r.rfLevelA = (int) juce::jlimit (0.0, 80.0, levelA);
    r.rfLevelB = (int) juce::jlimit (0.0, 80.0, levelB);
    r.rssiDbm = (float) juce::jmax (r.rfLevelA, r.rfLevelB) * 0.55f - 115.0f;
    // Levels within 6 of each other count as both antennas (3).
    r.antenna = std::abs (levelA - levelB) < 6.0 ? 3 : (levelA > levelB ? 1 : 2);

    const int barsA = barsForLevel (r.rfLevelA);
    const int barsB = barsForLevel (r.rfLevelB);
    r.rfBars = juce::jmax (barsA, barsB);
    r.rfLedsA = ledMaskForBars (barsA);
    r.rfLedsB = ledMaskForBars (barsB);

    const double drainPerMinute = (i == fastDrainIndex) ? 2.2 : 0.22;
    // The fast channel starts at 34 percent and loses 2.2 per minute, so it empties after about
    // 15.5 minutes. Bars round up by 20 percent steps, so 34 gives 2 bars.
    const double charge = juce::jmax (0.0, table.batteryAtStartPercent - drainPerMinute * t / 60.0);
    r.batteryBars = juce::jlimit (0, 5, (int) std::ceil (charge / 20.0));
    r.batteryMinutes = (int) (charge / drainPerMinute);
    r.batteryHealth = (i == wideSwingIndex) ? 81 : 94;
    r.batteryType = (i == alkalineIndex) ? "ALKA" : "LION";

    // Quality is the weaker antenna's bars plus one, except on the wide-swing channel.
    // Interference forces it to 1.
    r.quality = interfering ? 1
                            : juce::jlimit (0, 5, juce::jmin (barsA, barsB) + (i == wideSwingIndex ? 0 : 1));

    r.muted = (i == mutedIndex);

    if (r.muted)
    {
        r.audioLevelDb = -120.0f;
    }
    else
    {
        const auto p2 = 1.3 * p;
        r.audioLevelDb = (float) (drift (p2, 1.8 * t) * 16.0 - 28.0);
    }

    return r;
}

} // namespace Norvane
