/*
 * Runs each shared Axient wire case through an AxientFrameReader into an AxientTelemetry. The
 * bytes are fed whole, split in two at every offset, and one byte at a time, so the records must
 * not depend on how the stream is cut. Two further tests cover the clamped channel count and reads
 * of indexes outside it.
 */
#include "rf/AxientFrameReader.h"
#include "rf/AxientTelemetry.h"
#include "rf/AxientWireCases.h"

namespace Norvane
{
namespace
{
    using Testing::AxientWireCase;

    // A fixed stamp passed to every handleMessage call, so the cases can compare lastUpdateMs with
    // it.
    constexpr juce::int64 stampMs = 1'765'600'000'000;

    /** Feeds the bytes in the given pieces, the way the client's worker does. */
    AxientTelemetry receive (const AxientWireCase& c, const std::vector<std::string>& pieces)
    {
        AxientTelemetry telemetry (c.channelCount);
        AxientFrameReader reader;

        for (const auto& piece : pieces)
        {
            reader.append (piece.data(), piece.size());

            // After each append all complete bodies are drained; a body cut across pieces only
            // comes out once its closing byte arrives.
            while (auto body = reader.nextBody())
                telemetry.handleMessage (*body, stampMs);
        }

        return telemetry;
    }

    void check (const AxientWireCase& c, const AxientTelemetry& telemetry)
    {
        // Wraps the telemetry in the view the shared cases check, so the same case can also serve
        // other tests.
        c.check ({ [&] (int i) { return telemetry.getChannel (i); }, telemetry.getNumChannels() }, stampMs);
    }

    class AxientWire : public testing::TestWithParam<AxientWireCase> {};

    TEST_P (AxientWire, BytesInOnePiece)
    {
        check (GetParam(), receive (GetParam(), { GetParam().bytes }));
    }

    TEST_P (AxientWire, BytesCutAtEachSingleOffset)
    {
        const auto& bytes = GetParam().bytes;

        // Cuts run from 1 to size - 1, so neither piece is empty.
        for (size_t cut = 1; cut < bytes.size(); ++cut)
        {
            SCOPED_TRACE ("cut at " + std::to_string (cut));
            check (GetParam(), receive (GetParam(), { bytes.substr (0, cut), bytes.substr (cut) }));
        }
    }

    TEST_P (AxientWire, BytesOneAtATime)
    {
        std::vector<std::string> pieces;

        for (char c : GetParam().bytes)
            pieces.emplace_back (1, c);

        check (GetParam(), receive (GetParam(), pieces));
    }

    // Each instance is named after its case, so a failure shows which table row broke.
    INSTANTIATE_TEST_SUITE_P (Table, AxientWire, testing::ValuesIn (Testing::axientWireCases()),
                              [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

    TEST (AxientTelemetry, ChannelCountIsLimitedToOneToFour)
    {
        // The count is clamped into 1 to 4: 0 and -3 give 1, and 6 gives 4.
        EXPECT_EQ (AxientTelemetry (0).getNumChannels(), 1);
        EXPECT_EQ (AxientTelemetry (6).getNumChannels(), 4);
        EXPECT_EQ (AxientTelemetry (-3).getNumChannels(), 1);
    }

    TEST (AxientTelemetry, OutOfRangeIndexesGiveDefaultRecords)
    {
        AxientTelemetry telemetry (2);
        telemetry.handleMessage ("REP 1 CHAN_NAME a", stampMs);
        telemetry.handleMessage ("REP 2 CHAN_NAME b", stampMs);

        // With two channels, index 2 is just past the end; REP 1 and REP 2 filled indexes 0 and 1,
        // so a real record for any of these indexes would carry a name and a stamp.
        for (int index : { -1, 2, 1000 })
        {
            const auto r = telemetry.getChannel (index);
            EXPECT_EQ (r.name, "") << index;
            EXPECT_EQ (r.lastUpdateMs, 0) << index;
        }
    }
}
}
