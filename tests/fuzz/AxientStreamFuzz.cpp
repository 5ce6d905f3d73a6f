#include "TelemetryChecks.h"

#include "rf/AxientFrameReader.h"
#include "rf/AxientTelemetry.h"

// An Axient receiver's control stream, cut into messages and applied the way
// the client does it. However the network cuts the stream, the same messages
// come out and the same records follow, and the reader's buffer never holds
// more than its bound after a read.
//
// Input: the channel count and the size of the pieces, then the stream.

namespace Norvane
{
namespace
{
    constexpr juce::int64 nowMs = 1'700'000'000'000;

    struct Outcome
    {
        juce::StringArray bodies;
        std::vector<RfChannelTelemetry> records;
        bool overflowed = false;
    };

    Outcome readInPieces (const char* stream, size_t size, size_t pieceBytes, int channelCount)
    {
        AxientFrameReader reader;
        AxientTelemetry telemetry (channelCount);
        Outcome outcome;

        for (size_t start = 0; start < size; start += pieceBytes)
        {
            reader.append (stream + start, juce::jmin (pieceBytes, size - start));

            while (auto body = reader.nextBody())
            {
                Fuzz::require (! body->containsChar ('>'), "a message ends at its '>'");
                Fuzz::require (*body == body->trim(), "a message body is trimmed");
                outcome.bodies.add (*body);

                if (body->isNotEmpty())
                    telemetry.handleMessage (*body, nowMs);
            }

            outcome.overflowed = reader.takeOverflow() || outcome.overflowed;
            Fuzz::require (reader.pendingBytes() <= AxientFrameReader::maxPendingBytes,
                           "the reader holds no more than its bound between reads");
        }

        Fuzz::require (telemetry.getNumChannels() >= 1 && telemetry.getNumChannels() <= 4, "1 to 4 channels");

        for (int i = 0; i < telemetry.getNumChannels(); ++i)
        {
            const auto& record = outcome.records.emplace_back (telemetry.getChannel (i));
            Fuzz::requireSaneRecord (record, nowMs);

            // Bars come from the levels here: with an antenna active and no
            // level to read, the strength is unknown, never "no signal".
            if (record.antenna >= 1 && record.rfLevelA == -1 && record.rfLevelB == -1)
                Fuzz::require (record.rfBars == -1, "no readable level leaves the RF bars unknown");
        }

        return outcome;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    if (size < 2)
        return 0;

    const int channelCount = 1 + data[0] % 4;
    const size_t pieceBytes = 1 + data[1];
    const auto* stream = reinterpret_cast<const char*> (data + 2);
    const auto streamSize = size - 2;

    const auto whole = readInPieces (stream, streamSize, juce::jmax ((size_t) 1, streamSize), channelCount);
    const auto pieces = readInPieces (stream, streamSize, pieceBytes, channelCount);

    // A message longer than the bound may still arrive whole in one read; cut
    // up, it is dropped, as it must be.
    if (pieces.overflowed)
        return 0;

    Fuzz::require (pieces.bodies == whole.bodies, "the same stream gives the same messages however it is cut");
    Fuzz::require (pieces.records.size() == whole.records.size(), "the channel count does not depend on the cuts");

    for (size_t i = 0; i < whole.records.size(); ++i)
        Fuzz::require (Fuzz::sameRecord (pieces.records[i], whole.records[i]),
                       "the same stream gives the same records however it is cut");

    return 0;
}
