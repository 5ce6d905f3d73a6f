#include "look/FontCoverage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Norvane
{
namespace
{
    // Threads that ask for faces at once, some for the first time, each get
    // the one coverage of their face, and read it while others add faces.
    TEST (FontCoverage, ThreadsShareOneCoveragePerFace)
    {
        const juce::StringArray styles { "Regular", "Bold", "Italic", "Light" };
        std::vector<const FontCoverage*> found (16, nullptr);
        std::vector<std::thread> threads;

        for (size_t i = 0; i < found.size(); ++i)
            threads.emplace_back ([&found, &styles, i]
            {
                const auto& face = FontCoverage::forFace ("DejaVu Sans Mono", styles[(int) (i % 4)]);
                EXPECT_EQ (face.drawableText (juce::String::charToString (0x4e2d)), juce::String::charToString (0xfffd));
                found[i] = &face;
            });

        for (auto& thread : threads)
            thread.join();

        for (size_t i = 4; i < found.size(); ++i)
            EXPECT_EQ (found[i], found[i % 4]);
    }
}
} // namespace Norvane
