#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"
#include "rf/RfOverviewComponent.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
    using namespace Norvane;

    constexpr std::array<const char*, 3> styleNames { "Classic", "Modern", "Rack" };

    /** A desk with eight demo receivers of eight channels: all 64 grid
        channels wireless, with batteries, interference and a muted and an
        empty channel in every rack. */
    struct WirelessDesk
    {
        explicit WirelessDesk (int style)
        {
            theme.meterStyle = style;

            for (int receiver = 0; receiver < 8; ++receiver)
                desk.addDemoReceiver();

            // Primes the poll, so the measured passes compare as they do live.
            desk.updateRfTelemetry();
        }

        ~WirelessDesk() { desk.disconnectAllReceivers(); }

        AudioEngine engine;
        ThemeBroadcaster theme;
        MainComponent desk { &engine, &theme };
    };

    /** One receiver poll: 64 lookups, the cells, the statistics and the events. */
    void pollPass (benchmark::State& state)
    {
        WirelessDesk wireless (MeterStyle::modern);

        for (auto _ : state)
            wireless.desk.updateRfTelemetry();

        state.SetLabel ("64 wireless channels, 8 receivers of 8");
    }

    BENCHMARK (pollPass)->Name ("RfPoll/pass")->Unit (benchmark::kMicrosecond);

    /** One Show Mode paint at 1600 x 1000: rows built from the receivers,
        sorted, and as many drawn as fit. */
    void showModePaint (benchmark::State& state)
    {
        const auto style = (int) state.range (0);
        WirelessDesk wireless (style);

        RfOverviewComponent overlay (&wireless.theme, true);
        // Prep badges on most rows, set here rather than through the cells,
        // which would save them into the user's settings.
        overlay.getRows = [&wireless]
        {
            auto rows = wireless.desk.collectRfRows();
            for (auto& row : rows)
                row.prep = row.channel % 4;
            return rows;
        };
        overlay.setSize (1600, 1000);

        juce::Image frame (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (frame);
            overlay.paintEntireComponent (g, true);
        }

        state.SetLabel (std::string ("Show Mode 1600x1000, 64 rows, ") + styleNames[(size_t) style]);
    }

    BENCHMARK (showModePaint)->Name ("RfOverview/showModePaint")->ArgName ("style")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
}
