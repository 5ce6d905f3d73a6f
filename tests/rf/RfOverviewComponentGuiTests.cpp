/*
 * Paints RfOverviewComponent into an off-screen image and checks pixels at positions worked out
 * from its layout, in both the window form (760 by 540, 14 px margin) and Show Mode (1000 by 700,
 * 24 px margin, fixed dark background). RfOverviewPaint builds a fresh component for each paint
 * and feeds it a fixed row list through getRows, so every check sees only the rows it passes. The
 * clock field sets the time the blink test paints at. The tests cover how many rows fit and their
 * order, the summary colour, the empty state, the battery and prep cells, theme handling, glyph
 * fallback, column layout and the exit button.
 */
#include "look/ThemeBroadcaster.h"
#include "rf/RfOverviewComponent.h"

#include "grid/MeterTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "support/ColourChecks.h"

namespace Norvane
{
namespace
{
    using Testing::channelDistance;

    // The area is clipped to the image first, so an area running past an edge reads no pixels
    // outside the image.
    int countNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 40)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += channelDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;

        return count;
    }

    // Every field except channel, name and severity is fixed, so a test can change one field
    // against a known row.
    RfRow rowOf (int channel, int severity)
    {
        RfRow row;
        row.channel = channel;
        row.name = "CH " + juce::String (channel);
        row.tx = "AD2";
        row.present = true;
        row.batteryBars = 5;
        row.batteryMinutes = 200;
        row.rfBars = 4;
        row.quality = 3;
        row.antenna = "A";
        row.severity = severity;
        return row;
    }

    // Severities cycle 0, 1, 2 by index, so 64 rows hold all three levels (22, 21 and 21) in
    // unsorted order.
    std::vector<RfRow> manyRows (int count)
    {
        std::vector<RfRow> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back (rowOf (i + 1, i % 3));
        return rows;
    }

    class RfOverviewPaint : public testing::Test
    {
    protected:
        // Only the component's own paint runs, not its children's, so the exit button never
        // reaches the image. The rows are captured by value, so the hook returns the same list on
        // every call.
        juce::Image paint (bool showMode, int width, int height, std::vector<RfRow> rows)
        {
            RfOverviewComponent view (&theme, showMode);
            view.getRows = [rows] { return rows; };
            view.setSize (width, height);

            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            view.paint (g);
            return image;
        }

        const ThemePalette& palette() const { return theme.palette(); }
        // Show Mode ignores the theme and uses the component's own constant; the window takes the
        // palette's background.
        juce::Colour background (bool showMode) const
        {
            return showMode ? juce::Colour (RfOverviewComponent::showModeBackground) : palette()[PaletteRole::windowBackground];
        }

        Testing::ManualClock clock;
        ThemeBroadcaster theme;
    };

    //==========================================================================
    // Status dots counted down the CH column: how many rows were drawn.
    struct FitCase
    {
        bool showMode;
        int width, height, rows;
        float rowHeight;
        int drawn;
    };

    void PrintTo (const FitCase& c, std::ostream* os)
    {
        *os << (c.showMode ? "show " : "window ") << c.width << "x" << c.height << " with " << c.rows << " rows";
    }

    class RfOverviewFit : public RfOverviewPaint, public testing::WithParamInterface<FitCase> {};

    TEST_P (RfOverviewFit, DrawsTheRowsThatFitMostUrgentFirst)
    {
        const auto& c = GetParam();
        const auto image = paint (c.showMode, c.width, c.height, manyRows (c.rows));

        // dotX is the dot's centre column: the margin, a 2 px inset, then half of 0.34 row
        // heights. For a 28 px window row that is 14 + 2 + 4.76, which truncates to 20.
        const float margin = c.showMode ? 24.0f : 14.0f;
        const auto dotX = (int) (margin + 2.0f + 0.34f * c.rowHeight / 2.0f);
        // Rows start below the title and header: at y 68 in the window and 102 in Show Mode.
        const auto top = (int) margin + (c.showMode ? 78 : 54);

        const std::array<juce::Colour, 3> dotColours { palette()[PaletteRole::green], palette()[PaletteRole::amber],
                                                       palette()[PaletteRole::red] };
        std::vector<int> runs;   // the severity of each dot from the top
        int inRun = -1;

        // A run starts each time the pixel takes on a dot colour or changes to another one. Each
        // dot therefore counts once however tall it is, as long as dots of the same severity are
        // separated by pixels that are not dot colours.
        for (int y = top; y < c.height; ++y)
        {
            int found = -1;
            for (int s = 0; s < 3; ++s)
                if (channelDistance (image.getPixelAt (dotX, y), dotColours[(size_t) s]) <= 12)
                    found = s;

            if (found >= 0 && found != inRun)
                runs.push_back (found);

            inRun = found;
        }

        ASSERT_EQ ((int) runs.size(), c.drawn);
        // Sorted when read in reverse means severities never rise going down: every 2 comes before
        // every 1, and every 1 before every 0.
        EXPECT_TRUE (std::is_sorted (runs.rbegin(), runs.rend())) << "critical rows first";

        // Rows fill the strip from the header down: the first dot sits half a row below it.
        const auto firstDotY = top + (int) (c.rowHeight / 2.0f);
        EXPECT_LE (channelDistance (image.getPixelAt (dotX, firstDotY), palette()[PaletteRole::red]), 12);
    }

    // The counts match whole rows in the strip between the header and the bottom margin. In the
    // window, 540 - 68 - 14 = 458 px holds 16 rows of 28. In Show Mode at 1600 by 1000, 874 px
    // holds 25 rows of 34, twenty rows at 874 / 20 px fill it exactly, and five rows at 1000 by
    // 700 keep a 64 px row height.
    INSTANTIATE_TEST_SUITE_P (Sizes, RfOverviewFit, testing::Values (
        FitCase { false, 760, 540, 64, 28.0f, 16 },
        FitCase { false, 760, 300, 3, 28.0f, 3 },
        FitCase { false, 500, 200, 10, 28.0f, 4 },
        FitCase { true, 1000, 700, 64, 34.0f, 16 },
        FitCase { true, 1000, 700, 5, 64.0f, 5 },
        FitCase { true, 1600, 1000, 20, 874.0f / 20.0f, 20 },
        FitCase { true, 1600, 1000, 40, 34.0f, 25 },
        FitCase { true, 1600, 1000, 64, 34.0f, 25 }));

    //==========================================================================
    TEST_F (RfOverviewPaint, SummaryColourFollowsTheWorstRow)
    {
        struct Case { bool showMode; std::vector<RfRow> rows; int role; };

        // An empty list or all-green rows give green; otherwise the summary takes the highest
        // severity present.
        const Case cases[] = {
            { false, {}, PaletteRole::green },
            { false, { rowOf (1, 0) }, PaletteRole::green },
            { false, { rowOf (1, 0), rowOf (2, 1) }, PaletteRole::amber },
            { false, { rowOf (1, 1), rowOf (2, 2) }, PaletteRole::red },
            { true, {}, PaletteRole::green },
            { true, { rowOf (1, 1) }, PaletteRole::amber },
            { true, { rowOf (1, 2) }, PaletteRole::red },
        };

        for (const auto& c : cases)
        {
            const int width = c.showMode ? 1000 : 760;
            const auto image = paint (c.showMode, width, 600, c.rows);
            const float margin = c.showMode ? 24.0f : 14.0f;
            const int titleHeight = c.showMode ? 46 : 30;
            // In Show Mode the rightmost 200 px of the title strip are left for the exit button,
            // for example 1000 - 24 - 200 = 776.
            const int summaryRight = width - (int) margin - (c.showMode ? 200 : 0);

            // The summary is right-aligned in the title strip, left of the exit button in Show Mode.
            const juce::Rectangle<int> summary (summaryRight - 180, (int) margin, 180, titleHeight);
            const juce::Rectangle<int> buttonSpace (summaryRight, (int) margin, width - summaryRight, titleHeight);

            for (int role : { PaletteRole::green, PaletteRole::amber, PaletteRole::red })
            {
                const auto shown = countNear (image, palette()[(size_t) role], summary);
                if (role == c.role)
                    EXPECT_GT (shown, 20) << c.showMode << " role " << role;
                else
                    EXPECT_EQ (shown, 0) << c.showMode << " role " << role;
            }

            // The button area must stay bare background, which holds because paint draws no child
            // components.
            EXPECT_EQ (Testing::countPixelsUnlike (image, background (c.showMode), buttonSpace), 0);
        }
    }

    TEST_F (RfOverviewPaint, EmptyStateHasTextButNoHeader)
    {
        // An unset getRows and one that returns no rows must both give the same empty state.
        for (const bool withHook : { true, false })
        {
            RfOverviewComponent view (&theme, false);
            if (withHook)
                view.getRows = [] { return std::vector<RfRow>(); };

            juce::Image image (juce::Image::ARGB, 760, 540, true);
            juce::Graphics g (image);
            view.paint (g);

            const auto bg = palette()[PaletteRole::windowBackground];
            // Under the title: the dim message, centred; nothing at the left margin and no header rule.
            EXPECT_GT (countNear (image, palette()[PaletteRole::dimText], { 14, 50, 732, 24 }, 30), 20);
            // The left margin below the title stays empty, and below y 80 nothing at all is drawn,
            // so no rows, header or rule appear.
            EXPECT_EQ (Testing::countPixelsUnlike (image, bg, { 14, 50, 40, 490 }), 0);
            EXPECT_EQ (Testing::countPixelsUnlike (image, bg, { 0, 80, 760, 460 }), 0);
        }
    }

    TEST_F (RfOverviewPaint, CriticalRowsBlinkOnlyInShowMode)
    {
        // Sets the clock, paints one critical row and samples a pixel near the right end of its
        // CHANNEL cell, 3 px below the row top.
        const auto tintAt = [this] (bool showMode, juce::int64 counterMs)
        {
            clock.monotonic = counterMs;
            const auto image = paint (showMode, 1000, 700, { rowOf (1, 2) });
            // Near the right end of the CHANNEL column, above the text.
            const int rowTop = showMode ? 24 + 78 : 14 + 54;
            return image.getPixelAt (showMode ? 330 : 245, rowTop + 3);
        };

        const auto red = palette()[PaletteRole::red];
        const auto showBackground = juce::Colour (RfOverviewComponent::showModeBackground);
        const auto windowBackground = palette()[PaletteRole::windowBackground];

        // Show Mode's tint alpha differs between 700 and 1050 ms, while the window gives 41 at
        // both times, so only Show Mode animates.
        EXPECT_COLOUR_NEAR (tintAt (true, 700), showBackground.overlaidWith (red.withAlpha ((juce::uint8) 87)), 2);
        EXPECT_COLOUR_NEAR (tintAt (true, 1050), showBackground.overlaidWith (red.withAlpha ((juce::uint8) 41)), 2);
        EXPECT_COLOUR_NEAR (tintAt (false, 700), windowBackground.overlaidWith (red.withAlpha ((juce::uint8) 41)), 2);
        EXPECT_COLOUR_NEAR (tintAt (false, 1050), windowBackground.overlaidWith (red.withAlpha ((juce::uint8) 41)), 2);

        // A warning row has its own, steadier tint.
        clock.monotonic = 700;
        // (330, 105) is the same point tintAt samples in Show Mode: 24 + 78 + 3.
        const auto warning = paint (true, 1000, 700, { rowOf (1, 1) }).getPixelAt (330, 105);
        EXPECT_COLOUR_NEAR (warning, showBackground.overlaidWith (palette()[PaletteRole::amber].withAlpha ((juce::uint8) 23)), 2);
    }

    TEST_F (RfOverviewPaint, BatteryIconAndPrepBadge)
    {
        // One window row at y 68..96; the battery box is centred at x 289.
        struct Case { int bars, minutes; juce::Colour fill, nub; };

        const auto bg = palette()[PaletteRole::windowBackground];
        // A battery with unknown bars draws its nub in half-alpha grey over the background.
        const auto faded = palette()[PaletteRole::grey].withAlpha ((juce::uint8) 0x80);

        // With 200 minutes a full battery stays green, with 20 it turns red, and with 21 it is
        // green again. With unknown minutes, three bars show amber. With bars of -1 the box stays
        // empty and only the faded nub is drawn.
        const Case cases[] = {
            { 5, 200, palette()[PaletteRole::green], palette()[PaletteRole::green] },
            { 5, 20, palette()[PaletteRole::red], palette()[PaletteRole::red] },
            { 5, 21, palette()[PaletteRole::green], palette()[PaletteRole::green] },
            { 3, -1, palette()[PaletteRole::amber], palette()[PaletteRole::amber] },
            { -1, -1, bg, bg.overlaidWith (faded) },
        };

        for (const auto& c : cases)
        {
            auto row = rowOf (1, 0);
            row.batteryBars = c.bars;
            row.batteryMinutes = c.minutes;
            const auto image = paint (false, 760, 540, { row });

            // (285, 82) lies inside the box and (308, 82) on its nub, both in the middle of the
            // row.
            EXPECT_COLOUR_NEAR (image.getPixelAt (285, 82), c.fill, 2);
            EXPECT_COLOUR_NEAR (image.getPixelAt (308, 82), c.nub, 2);
        }

        // PREP column: x 646..746 in a 760 px window.
        const juce::Rectangle<int> prepColumn (646, 70, 100, 24);
        // A row with prep set draws green into the PREP column, while the default row leaves that
        // column bare.
        auto checked = rowOf (1, 0);
        checked.prep = 3;
        EXPECT_GT (countNear (paint (false, 760, 540, { checked }), palette()[PaletteRole::green], prepColumn, 30), 30);
        EXPECT_EQ (Testing::countPixelsUnlike (paint (false, 760, 540, { rowOf (1, 0) }), bg, prepColumn), 0);
    }

    // Show Mode's background is dark in both themes: in the light theme its
    // texts keep the dark palette (the light one's dark text would vanish),
    // while the overview window follows the theme.
    TEST_F (RfOverviewPaint, ShowModeTakesTheDarkPaletteInTheLightTheme)
    {
        // One absent row and one prep value bring more of the row styles into both themes' images.
        auto rows = manyRows (6);
        rows[4].present = false;
        rows[1].prep = 2;

        theme.lightMode = 0;
        const auto darkShow = paint (true, 1000, 700, rows);
        const auto darkWindow = paint (false, 760, 540, rows);

        theme.lightMode = 1;
        const auto lightShow = paint (true, 1000, 700, rows);
        const auto lightWindow = paint (false, 760, 540, rows);

        // Show Mode images must be identical across themes, while the window images must differ.
        EXPECT_TRUE (Testing::differences (darkShow, lightShow).empty());
        EXPECT_FALSE (Testing::differences (darkWindow, lightWindow).empty());

        // Title, channel numbers and names: bright text on the dark background.
        const juce::Rectangle<int> title (24, 24, 500, 46), numbers (40, 102, 50, 300), names (95, 102, 200, 300);

        for (const auto& area : { title, numbers, names })
        {
            SCOPED_TRACE (area.toString());
            // A tolerance of 12 keeps the two palettes' primary text colours apart.
            EXPECT_GT (countNear (lightShow, darkPalette[PaletteRole::primaryText], area, 12), 20);
            EXPECT_EQ (countNear (lightShow, lightPalette[PaletteRole::primaryText], area, 12), 0);
        }
    }

    TEST_F (RfOverviewPaint, ANameInAScriptTheFaceLacksIsDrawnWithReplacements)
    {
        const auto named = [] (const juce::String& name)
        {
            auto row = rowOf (1, 0);
            row.name = name;
            return std::vector<RfRow> { row };
        };
        using Testing::fromCodePoints;
        // Both names keep the space and the Latin letter; every other character must render
        // exactly as U+FFFD does.
        const auto received = paint (false, 900, 300, named (fromCodePoints ({ 0xbcf4, 0xceec, ' ', 'L', 0x1f3a4 })));
        const auto replaced = paint (false, 900, 300, named (fromCodePoints ({ 0xfffd, 0xfffd, ' ', 'L', 0xfffd })));

        EXPECT_TRUE (Testing::differences (received, replaced).empty());
    }

    TEST (RfOverviewLayout, ColumnsShareTheStrip)
    {
        // A strip at x 10 and 1000 wide splits into eight columns laid edge to edge: each left is
        // the previous left plus its width, and the widths sum to 1000.
        const auto columns = RfOverviewComponent::layoutColumns ({ 10.0f, 5.0f, 1000.0f, 30.0f });
        const float lefts[] = { 10, 80, 340, 430, 560, 690, 790, 870 };
        const float widths[] = { 70, 260, 90, 130, 130, 100, 80, 140 };

        for (size_t i = 0; i < columns.size(); ++i)
        {
            EXPECT_NEAR (columns[i].getX(), lefts[i], 0.01f) << i;
            EXPECT_NEAR (columns[i].getWidth(), widths[i], 0.01f) << i;
            EXPECT_EQ (columns[i].getHeight(), 30.0f);
        }

        // A zero-width strip gives every column a width of zero, not a negative one.
        for (const auto& column : RfOverviewComponent::layoutColumns ({ 0.0f, 0.0f, 0.0f, 10.0f }))
            EXPECT_EQ (column.getWidth(), 0.0f);
    }

    TEST (RfOverviewLayout, ExitButtonOnlyInShowMode)
    {
        ThemeBroadcaster theme;
        RfOverviewComponent window (&theme, false);
        RfOverviewComponent show (&theme, true);

        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 760, 540));
        EXPECT_EQ (show.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
        EXPECT_FALSE (window.getExitButton().isVisible());
        EXPECT_TRUE (show.getExitButton().isVisible());
        EXPECT_EQ (show.getExitButton().getButtonText(), "EXIT SHOW MODE");

        // At 1600 by 1000 the button sits 22 px from the right edge: 1410 + 168 = 1578.
        show.setSize (1600, 1000);
        EXPECT_EQ (show.getExitButton().getBounds(), juce::Rectangle<int> (1410, 18, 168, 34));

        int exits = 0;
        show.getExitButton().onClick();   // no hook yet: nothing happens
        show.onExit = [&exits] { ++exits; };
        show.getExitButton().onClick();
        EXPECT_EQ (exits, 1);
    }
}
}
