/*
 * Pins down facts about the dark and light palette tables and about theme state. It covers which
 * roles share a colour, which entry is translucent and its alpha, and how a light-mode value picks
 * a table. It also checks ThemeBroadcaster's starting state and how MeterStyle::clamp limits
 * stored values.
 */
#include "look/ThemeBroadcaster.h"
#include "look/ThemePalette.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    TEST (ThemePalette, TablesKeepTheirDocumentedCoincidences)
    {
        // In both tables the listening highlight is the same colour as the accent.
        for (const auto* palette : { &darkPalette, &lightPalette })
            EXPECT_EQ ((*palette)[PaletteRole::listeningHighlight], (*palette)[PaletteRole::accent]);

        EXPECT_EQ (darkPalette[PaletteRole::grey], darkPalette[PaletteRole::dimText]);
        EXPECT_EQ (lightPalette[PaletteRole::primaryText], lightPalette[PaletteRole::headerFill]);
    }

    TEST (ThemePalette, OnlyTheTranslucentAccentIsNotOpaque)
    {
        // PaletteRole values double as table indexes. Every entry but the translucent accent must
        // be opaque.
        for (const auto* palette : { &darkPalette, &lightPalette })
            for (int i = 0; i < (int) palette->size(); ++i)
                EXPECT_EQ ((*palette)[(size_t) i].isOpaque(), i != PaletteRole::translucentAccent) << "entry " << i;

        EXPECT_EQ (darkPalette[PaletteRole::translucentAccent].getAlpha(), 0x2e);
        EXPECT_EQ (lightPalette[PaletteRole::translucentAccent].getAlpha(), 0x1f);
    }

    TEST (ThemePalette, AnyNonZeroLightModePicksTheLightTable)
    {
        EXPECT_EQ (&paletteForLightMode (0), &darkPalette);
        EXPECT_EQ (&paletteForLightMode (1), &lightPalette);
        // Any nonzero value selects the light table, including a negative one.
        EXPECT_EQ (&paletteForLightMode (-7), &lightPalette);
    }

    TEST (ThemeBroadcaster, StartsDarkAndModern)
    {
        ThemeBroadcaster theme;
        EXPECT_EQ (theme.lightMode, 0);
        EXPECT_EQ (theme.meterStyle, MeterStyle::modern);
        EXPECT_EQ (&theme.palette(), &darkPalette);
    }

    TEST (MeterStyle, ClampsStoredValuesIntoRange)
    {
        // Values below the range clamp to classic, values above it to rack, and values in range
        // are kept.
        EXPECT_EQ (MeterStyle::clamp (-1), MeterStyle::classic);
        EXPECT_EQ (MeterStyle::clamp (1), MeterStyle::modern);
        EXPECT_EQ (MeterStyle::clamp (9), MeterStyle::rack);
    }
}
}
