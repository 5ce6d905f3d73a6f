/*
 * Owns the added telemetry sources under one lock and answers the desk's questions about them:
 * starting and stopping them, the next free grid channel, a combined raw log held to a byte
 * budget, and which record belongs to a grid channel. The array owns the sources; clear and the
 * destructor delete them. A lookup maps a source by its grid range when it has a first channel,
 * else by matching receiver channel names against the cell label.
 */
#include "rf/RfSourceSet.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace Norvane
{
namespace
{
    // Trimmed and lower-cased, so " Lead Vox" and "lead vox" match.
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

    // Every source is asked to stop before any stop is awaited, so their shutdowns overlap instead
    // of running one after another.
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

    // Removing an entry from the owned array deletes that source.
    while (! sources.isEmpty())
        sources.remove (0);
}

int RfSourceSet::nextFreeChannel() const
{
    const juce::ScopedLock sl (lock);

    // Grid channels are 1-based. A source at channel 1 with 8 channels makes the next free channel
    // 9; sources matched by name (firstChannel below 1) take no range.
    int next = 1;

    for (auto* source : sources)
        if (source->firstChannel >= 1)
            next = juce::jmax (next, source->firstChannel + source->getNumChannels());

    return next;
}

juce::StringArray RfSourceSet::rawLog (size_t maxBytes) const
{
    const juce::ScopedLock sl (lock);

    if (sources.isEmpty())
        return { "No receivers added." };

    struct Part
    {
        juce::String heading;
        juce::StringArray lines;
        size_t bytes = 0;   // of all its lines
        int kept = 0;       // its newest lines that fit
    };

    // Each line costs its UTF-8 bytes plus one for the line break.
    const auto lineBytes = [] (const juce::String& line) { return line.getNumBytesAsUTF8() + 1; };

    std::vector<Part> parts;
    size_t fixedBytes = 0;

    for (auto* source : sources)
    {
        auto& part = parts.emplace_back();
        part.heading = "== " + source->getName() + "  " + source->getDeviceLabel()
                       + (source->isConnected() ? "   [CONNECTED]" : "   [NOT CONNECTED]") + " ==";
        part.lines = source->getLogLines();

        for (const auto& line : part.lines)
            part.bytes += lineBytes (line);

        // Each part's fixed cost is its heading plus the blank line after it.
        fixedBytes += lineBytes (part.heading) + lineBytes ({});
    }

    // Every heading shows. The rest is shared evenly, the sources that need
    // least served first, so that what they leave goes to the others and no
    // talkative source crowds out the newest lines of the rest.
    auto budget = maxBytes > fixedBytes ? maxBytes - fixedBytes : 0;

    std::vector<size_t> order (parts.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return parts[a].bytes < parts[b].bytes; });

    for (size_t k = 0; k < order.size(); ++k)
    {
        auto& part = parts[order[k]];
        // Example: with a budget of 900 and parts needing 100, 500 and 2000 bytes, the first gets
        // a share of min(100, 300), the second min(500, 800/2 = 400), and the third whatever
        // remains. A share may go partly unused, because lines are kept whole.
        const auto share = juce::jmin (part.bytes, budget / (order.size() - k));
        size_t used = 0;

        // Lines are taken from the newest backwards and stop at the first that does not fit, so
        // the kept lines are always an unbroken newest tail.
        for (int i = part.lines.size(); --i >= 0;)
        {
            const auto bytes = lineBytes (part.lines[i]);

            if (used + bytes > share)
                break;

            used += bytes;
            ++part.kept;
        }

        budget -= used;
    }

    juce::StringArray lines;

    for (const auto& part : parts)
    {
        lines.add (part.heading);

        // Each part is printed in source order, oldest kept line first.
        for (int i = part.lines.size() - part.kept; i < part.lines.size(); ++i)
            lines.add (part.lines[i]);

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
            // Computed in int64 so the subtraction cannot overflow an int. Example: grid index 10
            // with firstChannel 9 gives receiver channel 2.
            const auto receiverIndex = (juce::int64) gridIndex - source->firstChannel + 1;

            if (receiverIndex >= 0 && receiverIndex < count)
            {
                result = source->getChannel ((int) receiverIndex);
                return true;
            }

            // A source with a grid range never falls back to name matching; a channel outside its
            // range goes on to later sources.
            continue;
        }

        // An empty label never matches by name, so an unnamed cell cannot pick up an unnamed
        // receiver channel.
        if (wanted.isEmpty())
            continue;

        for (int i = 0; i < count; ++i)
        {
            auto record = source->getChannel (i);

            // The first match wins, in source order and then in channel order.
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
