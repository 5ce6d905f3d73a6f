#include "phone/PhoneLinkRoom.h"

#include "phone/PhoneMessages.h"

#include <algorithm>
#include <cmath>

namespace Norvane
{

PhoneLinkRoom::PhoneLinkRoom (Rules rulesToUse) noexcept
    : rules (rulesToUse)
{
    rules.samplesKept = juce::jlimit (1, maxSamplesKept, rules.samplesKept);
    updateRooms();
}

void PhoneLinkRoom::setStreamBytesPerSecond (double bytesPerSecond) noexcept
{
    if (std::isfinite (bytesPerSecond) && bytesPerSecond > 0.0)
    {
        streamBytesPerSecond = bytesPerSecond;
        updateRooms();
    }
}

void PhoneLinkRoom::observe (juce::int64 nowMs, std::uint64_t bytesWritten, size_t bytesQueued, double roundTripMs) noexcept
{
    if (std::isfinite (roundTripMs) && roundTripMs > 0.0 && roundTripMs != minRoundTripMs)
    {
        minRoundTripMs = roundTripMs;
        updateRooms();
    }

    if (! started)
    {
        started = true;
        lastMs = nowMs;
        lastWritten = bytesWritten;
        lastQueued = bytesQueued;
        return;
    }

    const auto elapsedMs = std::max<juce::int64> (0, nowMs - lastMs);
    const auto written = bytesWritten - lastWritten;

    // Whatever left the queue was acknowledged: written minus what it grew by.
    const auto acked = (double) written + (double) lastQueued - (double) bytesQueued;

    // Only time with something to carry tells how fast the link carries it.
    if (lastQueued > 0 || written > 0)
        sampleBusyMs += elapsedMs;

    sampleAcked += std::max (0.0, acked);
    sampleSpanMs += elapsedMs;

    lastMs = nowMs;
    lastWritten = bytesWritten;
    lastQueued = bytesQueued;

    // Acknowledgements come in segments, pairs of them and bursts: a sample
    // holds enough of them that one more or less hardly shows.
    if ((double) sampleSpanMs >= std::max ((double) rules.minSampleMs, minRoundTripMs)
        && (sampleAcked >= (double) rules.minSampleBytes || sampleSpanMs >= rules.maxSampleMs))
        closeSample();
}

void PhoneLinkRoom::closeSample() noexcept
{
    if (sampleBusyMs > 0 && 2 * sampleBusyMs >= sampleSpanMs)
    {
        samples[(size_t) nextSample] = sampleAcked * 1000.0 / (double) sampleBusyMs;
        nextSample = (nextSample + 1) % rules.samplesKept;
        samplesHeld = std::min (samplesHeld + 1, rules.samplesKept);
        drainRate = *std::max_element (samples.begin(), samples.begin() + samplesHeld);
        updateRooms();
    }

    sampleSpanMs = 0;
    sampleBusyMs = 0;
    sampleAcked = 0.0;
}

void PhoneLinkRoom::updateRooms() noexcept
{
    const auto floor = (double) rules.minAudioBacklogBytes;
    const auto ceiling = std::max (floor, streamBytesPerSecond * (double) rules.maxAudioBacklogMs / 1000.0);
    const auto wanted = samplesHeld == 0 ? (double) rules.firstAudioBacklogBytes
                                         : drainRate * ((double) rules.audioBacklogMs + minRoundTripMs) / 1000.0;

    audioBytes = (size_t) juce::jlimit (floor, ceiling, wanted);

    // Room for a state and a chat piece beyond audio's, whatever audio holds.
    textBytes = std::max (rules.minTextBacklogBytes, audioBytes + 2 * PhoneMessages::maxPayloadBytes);
}

} // namespace Norvane
