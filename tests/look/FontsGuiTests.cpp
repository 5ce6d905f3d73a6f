/*
 * Checks that PlatformFonts::installedFamilyFor maps any requested family to an installed one,
 * even a family that does not exist. It also checks that each font helper draws visible ink, and
 * that the bold and regular faces differ.
 */
#include "look/Fonts.h"
#include "platform/PlatformFonts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (Fonts, EveryFamilyResolvesToAnInstalledOne)
    {
        const auto installed = juce::Font::findAllTypefaceNames();

        // The made-up family name must still resolve to something in the installed list.
        for (auto* wanted : { "JetBrains Mono", "Consolas", "No Such Family 1234" })
            EXPECT_TRUE (installed.contains (PlatformFonts::installedFamilyFor (wanted))) << wanted;

        // The desk's own face is installed by the set-up scripts and used as is.
        EXPECT_EQ (PlatformFonts::installedFamilyFor ("JetBrains Mono"), "JetBrains Mono");
    }

    TEST (Fonts, EachHelperDrawsInk)
    {
        const std::vector<std::pair<const char*, juce::Font>> fonts {
            { "mono bold",         monoFont (22.0f, "Bold") },
            { "mono regular",      monoFont (22.0f, "Regular") },
            { "jetbrains bold",    jetbrainsFont (22.0f, true) },
            { "jetbrains regular", jetbrainsFont (22.0f, false) },
        };

        for (const auto& [name, font] : fonts)
        {
            const auto image = Testing::renderImage (200, 40, juce::Colours::black, [&font] (juce::Graphics& g)
            {
                g.setColour (juce::Colours::white);
                g.setFont (font);
                g.drawText ("CH 01 -12.0", 0, 0, 200, 40, juce::Justification::centredLeft);
            });

            // More than 50 non-black pixels counts as real glyphs drawn, not an empty or missing
            // face.
            EXPECT_GT (Testing::countPixelsUnlike (image, juce::Colours::black), 50) << name;
        }
    }

    TEST (Fonts, BoldAndRegularAreDifferentFaces)
    {
        // The two faces must differ in style, and the height asked for must be kept exactly.
        EXPECT_NE (jetbrainsFont (20.0f, true).getTypefaceStyle(), jetbrainsFont (20.0f, false).getTypefaceStyle());
        EXPECT_FLOAT_EQ (jetbrainsFont (17.5f, false).getHeight(), 17.5f);
    }
}
}
