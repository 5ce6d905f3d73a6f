#pragma once

#include <functional>
#include <vector>

#include "rf/RfTelemetrySource.h"

namespace Norvane::Testing
{

/** A receiver source without a receiver: its records are whatever the test
    puts in, and every call the set makes can be watched. */
class FakeTelemetrySource final : public RfTelemetrySource
{
public:
    FakeTelemetrySource (int firstChannelToUse, std::vector<RfChannelTelemetry> records,
                         juce::String label = "fake")
        : channels (std::move (records)), deviceLabel (std::move (label))
    {
        firstChannel = firstChannelToUse;
    }

    /** A source of `count` records named "<prefix> 1", "<prefix> 2", ... */
    static std::unique_ptr<FakeTelemetrySource> numbered (int firstChannel, int count, const juce::String& prefix)
    {
        std::vector<RfChannelTelemetry> records ((size_t) count);

        for (int i = 0; i < count; ++i)
            records[(size_t) i].name = prefix + " " + juce::String (i + 1);

        return std::make_unique<FakeTelemetrySource> (firstChannel, std::move (records), prefix);
    }

    ~FakeTelemetrySource() override { record ("destroyed"); }

    juce::String getName() const override               { return "Fake"; }
    juce::String getDeviceLabel() const override         { return deviceLabel; }
    void start() override                                { running = true; record ("start"); }
    void stop() override                                 { running = false; record ("stop"); }
    void requestStop() override                          { record ("requestStop"); }
    bool isConnected() const override                    { return running; }
    int getNumChannels() const override                  { return (int) channels.size(); }
    juce::StringArray getLogLines() const override       { return logLines; }

    RfChannelTelemetry getChannel (int index) const override
    {
        return (index >= 0 && index < getNumChannels()) ? channels[(size_t) index] : RfChannelTelemetry {};
    }

    std::vector<RfChannelTelemetry> channels;
    juce::String deviceLabel;
    juce::StringArray logLines;
    bool running = false;

    /** Every call is appended here as "<label> <call>", when set. */
    std::vector<juce::String>* calls = nullptr;

private:
    void record (const char* call)
    {
        if (calls != nullptr)
            calls->push_back (deviceLabel + " " + call);
    }
};

} // namespace Norvane::Testing
