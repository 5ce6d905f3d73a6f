#include "grid/MeterPainters.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
    struct MeterSize
    {
        const char* name;
        float width, height;
    };

    // The meter of a cell in the 8 x 8 grid and of a cell on an eight-cell page.
    constexpr std::array<MeterSize, 2> meterSizes { { { "grid", 182.0f, 47.0f }, { "page", 367.0f, 341.0f } } };
    constexpr std::array<const char*, 3> styleNames { "Classic", "Modern", "Rack" };

    // One meter offscreen, as a cell paints it: segments -1 (the continuous
    // Classic bar, the automatic Rack LED count) and a signal in every zone.
    void levelMeter (benchmark::State& state)
    {
        const auto style = (int) state.range (0);
        const auto& size = meterSizes[(size_t) state.range (1)];

        juce::Image image (juce::Image::ARGB, (int) size.width + 8, (int) size.height + 8, true);
        juce::Graphics g (image);
        const juce::Rectangle<float> area { 4.0f, 4.0f, size.width, size.height };

        for (auto _ : state)
            Norvane::drawLevelMeter (g, Norvane::darkPalette, style, area, 0.62f, 0.91f, 0.95f, false, -1);

        state.SetLabel (std::string (styleNames[(size_t) style]) + " " + size.name);
    }

    BENCHMARK (levelMeter)
        ->Name ("drawLevelMeter")
        ->ArgNames ({ "style", "size" })
        ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })
        ->Unit (benchmark::kMicrosecond);

    // The RF bar of a grid cell with RF: five LEDs in a strip, three lit.
    void segmentMeter (benchmark::State& state)
    {
        const auto style = (int) state.range (0);

        juce::Image image (juce::Image::ARGB, 112, 20, true);
        juce::Graphics g (image);
        const juce::Rectangle<float> area { 4.3f, 4.36f, 99.0f, 7.28f };

        for (auto _ : state)
            Norvane::drawSegmentMeter (g, Norvane::darkPalette, style, area, 3, juce::Colour (0xffff8c1a));

        state.SetLabel (std::string (styleNames[(size_t) style]) + " cell RF bar");
    }

    BENCHMARK (segmentMeter)->Name ("drawSegmentMeter")->ArgName ("style")->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
}
