#include "rf/RfSourceSet.h"

namespace Norvane
{
namespace
{
    juce::String comparableName (const juce::String& name)
    {
        return name.trim().toLowerCase();
    }
}

RfSourceSet::~RfSourceSet()
{
    clear();
}

void RfSourceSet::addSource (std::unique_ptr<RfTelemetrySource> source)
{
    if (source == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    sources.add (source.release());
}

void RfSourceSet::startAll()
{
    const juce::ScopedLock sl (lock);

    for (auto* source : sources)
        source->start();
}

void RfSourceSet::stopAll()
{
    const juce::ScopedLock sl (lock);

    for (auto* source : sources)
        source->requestStop();

    for (auto* source : sources)
        source->stop();
}

void RfSourceSet::clear()
{
    const juce::ScopedLock sl (lock);

    // Each destructor waits for its own worker; asking them all first keeps
    // the waits from adding up.
    for (auto* source : sources)
        source->requestStop();

    while (! sources.isEmpty())
        sources.remove (0);
}

int RfSourceSet::nextFreeChannel() const
{
    const juce::ScopedLock sl (lock);

    int next = 1;

    for (auto* source : sources)
        if (source->firstChannel >= 1)
            next = juce::jmax (next, source->firstChannel + source->getNumChannels());

    return next;
}

juce::StringArray RfSourceSet::rawLog() const
{
    const juce::ScopedLock sl (lock);

    if (sources.isEmpty())
        return { "No receivers added." };

    juce::StringArray lines;

    for (auto* source : sources)
    {
        lines.add ("== " + source->getName() + "  " + source->getDeviceLabel()
                   + (source->isConnected() ? "   [CONNECTED]" : "   [NOT CONNECTED]") + " ==");
        lines.addArray (source->getLogLines());
        lines.add ({});
    }

    return lines;
}

bool RfSourceSet::lookup (int gridIndex, const juce::String& cellLabel, RfChannelTelemetry& result) const
{
    const juce::ScopedLock sl (lock);

    const auto wanted = comparableName (cellLabel);

    for (auto* source : sources)
    {
        const int count = source->getNumChannels();

        if (source->firstChannel >= 1)
        {
            const auto receiverIndex = (juce::int64) gridIndex - source->firstChannel + 1;

            if (receiverIndex >= 0 && receiverIndex < count)
            {
                result = source->getChannel ((int) receiverIndex);
                return true;
            }

            continue;
        }

        if (wanted.isEmpty())
            continue;

        for (int i = 0; i < count; ++i)
        {
            auto record = source->getChannel (i);

            if (comparableName (record.name) == wanted)
            {
                result = std::move (record);
                return true;
            }
        }
    }

    return false;
}

int RfSourceSet::getNumSources() const
{
    const juce::ScopedLock sl (lock);
    return sources.size();
}

int RfSourceSet::getNumConnected() const
{
    const juce::ScopedLock sl (lock);

    int connected = 0;

    for (auto* source : sources)
        if (source->isConnected())
            ++connected;

    return connected;
}

} // namespace Norvane
