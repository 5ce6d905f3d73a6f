#pragma once

#include "rf/RfChannelTelemetry.h"

namespace Norvane
{

/** A receiver that delivers telemetry for a few receiver channels.

    Everything here is called on the message thread, through the receiver set
    and under its lock. A source with a worker thread takes only its own lock
    there and never calls back into the set.
*/
class RfTelemetrySource
{
public:
    virtual ~RfTelemetrySource() = default;

    /** The kind of source, a fixed text. */
    virtual juce::String getName() const = 0;

    /** One line naming the device (with its address for network sources). */
    virtual juce::String getDeviceLabel() const = 0;

    /** Begins polling; does nothing while already running. */
    virtual void start() = 0;

    /** Ends polling and waits until the source's worker, if any, has ended,
        but no longer than the source's bound: a worker stuck past it (in a
        host lookup) is left to end by itself on state it owns a share of. */
    virtual void stop() = 0;

    /** Asks the source to stop without waiting for it. A following `stop`
        then only waits, so a caller that asks every source first and waits
        afterwards pays the slowest source's time once, not every source's. */
    virtual void requestStop() {}

    virtual bool isConnected() const = 0;

    virtual int getNumChannels() const = 0;

    /** A copy of the receiver channel at that 0-based index; a default record
        for any index the source does not have. */
    virtual RfChannelTelemetry getChannel (int index) const = 0;

    /** The source's protocol log, oldest first. */
    virtual juce::StringArray getLogLines() const { return {}; }

    /** The 1-based grid channel that receiver channel 0 maps onto; below 1
        means the source is matched to grid channels by channel name. */
    int firstChannel = 0;
};

} // namespace Norvane
