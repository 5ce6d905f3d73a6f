/*
 * Checks that DeskLookAndFeel draws and sizes popup menu items as if each character its face lacks
 * were already replaced. Each item is drawn through the desk override and compared pixel for pixel
 * with the base LookAndFeel_V4 drawing the replaced text. The ideal widths of the two must also
 * match.
 */
#include "look/DeskLookAndFeel.h"

#include "grid/MeterTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    // Menu items name presets and receivers: each character the menu's face
    // lacks draws as the replacement, one the face has as itself.
    TEST (DeskLookAndFeel, MenuItemsDrawLackedCharactersAsReplacements)
    {
        using Testing::fromCodePoints;
        DeskLookAndFeel look;
        // Hangul and the emoji become one U+FFFD each. Cyrillic passes through unchanged.
        const struct { const char* what; juce::String name, drawnAs; } cases[] = {
            { "preset in Hangul", fromCodePoints ({ 0xacf5, 0xc5f0, ' ', '2' }), fromCodePoints ({ 0xfffd, 0xfffd, ' ', '2' }) },
            { "receiver with an emoji", fromCodePoints ({ 'A', 'D', '4', 0x1f4e1 }), fromCodePoints ({ 'A', 'D', '4', 0xfffd }) },
            { "Cyrillic", fromCodePoints ({ 0x421, 0x446, 0x435, 0x43d, 0x430 }), fromCodePoints ({ 0x421, 0x446, 0x435, 0x43d, 0x430 }) },
        };

        // The qualified LookAndFeel_V4:: call skips virtual dispatch, so the base drawing serves
        // as the reference for the override.
        const auto drawItem = [&look] (const juce::String& text, bool throughDesk)
        {
            return Testing::renderImage (300, 24, juce::Colours::black, [&] (juce::Graphics& g)
            {
                if (throughDesk)
                    look.drawPopupMenuItem (g, { 0, 0, 300, 24 }, false, true, false, false, false, text, {}, nullptr, nullptr);
                else
                    look.LookAndFeel_V4::drawPopupMenuItem (g, { 0, 0, 300, 24 }, false, true, false, false, false, text, {}, nullptr, nullptr);
            });
        };

        for (const auto& c : cases)
        {
            EXPECT_TRUE (Testing::differences (drawItem (c.name, true), drawItem (c.drawnAs, false)).empty()) << c.what;

            int width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
            // Only the widths are compared, since replacing characters can change an item's width.
            look.getIdealPopupMenuItemSize (c.name, false, 24, width, height);
            look.LookAndFeel_V4::getIdealPopupMenuItemSize (c.drawnAs, false, 24, expectedWidth, expectedHeight);
            EXPECT_EQ (width, expectedWidth) << c.what;
        }
    }
}
} // namespace Norvane
