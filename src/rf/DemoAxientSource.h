#pragma once

#include <atomic>

#include "rf/RfTelemetrySource.h"

namespace Norvane
{

/** Eight synthesized receiver channels shaped like an Axient rack, computed
    from the time since the source was made: drifting antennas, a battery
    that runs down within a quarter of an hour, a channel with interference
    now and then, a muted channel and a channel without transmitter.

    No thread and no network; every `getChannel` computes afresh.
*/
class DemoAxientSource final : public RfTelemetrySource
{
public:
    static constexpr int channelCount = 8;

    /** Its clock starts now (the wall clock of the Clock seam). */
    DemoAxientSource();

    juce::String getName() const override;
    juce::String getDeviceLabel() const override;
    void start() override;
    void stop() override;
    bool isConnected() const override;
    int getNumChannels() const override;
    RfChannelTelemetry getChannel (int index) const override;
    juce::StringArray getLogLines() const override;

private:
    const juce::int64 startTimeMs;
    std::atomic<bool> running { false };
};

} // namespace Norvane
