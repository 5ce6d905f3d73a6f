#include "phone/PhoneLinkRoom.h"

#include "phone/PhoneMessages.h"

#include <algorithm>
#include <cmath>

namespace Norvane
{

PhoneLinkRoom::PhoneLinkRoom (Rules rulesToUse) noexcept
    : rules (rulesToUse)
{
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

void PhoneLinkRoom::observe (juce::int64 nowMs, std::uint64_t bytesWritten, size_t bytesQueued, double roundTripMs,
                             bool roomWasTheLimit) noexcept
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
        sampleFirstQueued = bytesQueued;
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
    sampleLimited = sampleLimited || roomWasTheLimit;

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
    // A queue that grew by a sample's worth while the desk still had room
    // shows the network as the limit as plainly as a pass that found none.
    const auto queueGrew = lastQueued >= sampleFirstQueued + rules.minSampleBytes;

    if (sampleBusyMs > 0 && 2 * sampleBusyMs >= sampleSpanMs)
        keepSample ({ sampleAcked * 1000.0 / (double) sampleBusyMs, sampleSpanMs, sampleLimited || queueGrew });

    sampleSpanMs = 0;
    sampleBusyMs = 0;
    sampleAcked = 0.0;
    sampleLimited = false;
    sampleFirstQueued = lastQueued;
}

void PhoneLinkRoom::keepSample (Sample sample) noexcept
{
    // Full of samples that still count (the desk limited them all): the
    // oldest lends its rate to the next, which may only keep the estimate up.
    if (samplesHeld == maxSamplesKept)
    {
        samples[1].bytesPerSecond = std::max (samples[0].bytesPerSecond, samples[1].bytesPerSecond);
        std::move (samples.begin() + 1, samples.end(), samples.begin());
        --samplesHeld;
    }

    samples[(size_t) samplesHeld++] = sample;
    limitSeen = limitSeen || sample.limited;

    // Only time in which the room or the network was the limit replaces a
    // sample, so that one of a faster link, or of a loss episode's lump,
    // counts for about a second of it and no longer.
    const auto keepMs = std::max ((double) rules.keepSampleMs, rules.keepSampleRoundTrips * minRoundTripMs);
    juce::int64 limitedAfterMs = 0;
    int firstCounting = 0;

    for (int i = samplesHeld - 1; i >= 0; --i)
    {
        if ((double) limitedAfterMs >= keepMs)
        {
            firstCounting = i + 1;
            break;
        }

        if (samples[(size_t) i].limited)
            limitedAfterMs += samples[(size_t) i].spanMs;
    }

    std::move (samples.begin() + firstCounting, samples.begin() + samplesHeld, samples.begin());
    samplesHeld -= firstCounting;

    drainRate = 0.0;

    for (int i = 0; i < samplesHeld; ++i)
        drainRate = std::max (drainRate, samples[(size_t) i].bytesPerSecond);

    updateRooms();
}

void PhoneLinkRoom::updateRooms() noexcept
{
    const auto floor = (double) rules.minAudioBacklogBytes;
    const auto ceiling = std::max (floor, streamBytesPerSecond * (double) rules.maxAudioBacklogMs / 1000.0);
    const auto measured = drainRate * ((double) rules.audioBacklogMs + minRoundTripMs) / 1000.0;

    // Until the room or the network has been the limit, nothing measured
    // says the link is slower than the first room assumes.
    const auto wanted = limitSeen ? measured : std::max (measured, (double) rules.firstAudioBacklogBytes);

    audioBytes = (size_t) juce::jlimit (floor, ceiling, wanted);

    // Room for a state and a chat piece beyond audio's, whatever audio holds.
    textBytes = std::max (rules.minTextBacklogBytes, audioBytes + 2 * PhoneMessages::maxPayloadBytes);
}

} // namespace Norvane
