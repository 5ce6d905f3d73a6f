/*
 * Checks, pixel for pixel, that the desk as the window paints it matches a reference: the desk's
 * own paint, then each visible cell's paintChannelCell output at its place and clip. Each case
 * sets a meter style, light or dark mode, a view mode and a transform for scale or sub-pixel
 * origin. The desk is first filled with varied meters, prep, colours and RF data. The window paint
 * is compared three times and again after a resize. A second test checks that the kept header
 * shows a listen change on the next paint.
 */
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "grid/ChannelCell.h"
#include "look/ThemeBroadcaster.h"
#include "platform/PlatformFolders.h"

#include "MeterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace Norvane
{
namespace
{
    /** The desk as the window paints it, against the desk as it painted before
        its cells kept images and covered their own background: the desk's
        background, then every shown cell drawn whole at its place. */
    struct DeskPaintCase
    {
        const char* name;
        juce::AffineTransform transform;
        int style;
        bool light;
        int viewMode;
    };

    void PrintTo (const DeskPaintCase& c, std::ostream* os) { *os << c.name; }

    class DeskCellPaintTest : public testing::TestWithParam<DeskPaintCase>
    {
    protected:
        // Deletes the settings file the desk writes, so no case starts from another case's
        // settings.
        ~DeskCellPaintTest() override
        {
            PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json").deleteFile();
        }

        void liven()
        {
            for (int ch = 0; ch < 64; ++ch)
            {
                auto& meter = engine.meters[(size_t) ch];
                // Peaks spread from -50 to +1 dB: index 13 gives 91 % 52 = 39, so -11 dB, and it
                // is also the only channel clipping.
                const auto peak = -50.0f + (float) ((ch * 7) % 52);
                meter.peakDb = peak;
                meter.rmsDb = peak - 9.0f;
                meter.holdDb = peak + 2.0f;
                meter.clipping = ch == 13;

                auto& cell = *desk.getCell (ch);
                // Thirty steps move each cell's displayed levels toward these meters before
                // painting.
                for (int step = 1; step <= 30; ++step)
                    cell.stepBallistics (200.0 * step);

                cell.prep = ch % 4;
                cell.colour = ch % 5 == 0 ? 0xff2bbfb0u : 0u;

                // Every third channel gets RF data, and those on multiples of 9 have no
                // transmitter present.
                if (ch % 3 == 0)
                {
                    RfChannelTelemetry t;
                    t.txPresent = ch % 9 != 0;
                    t.txModel = "AD2";
                    t.batteryBars = ch % 6;
                    t.batteryMinutes = 15 + ch * 3;
                    t.rfBars = ch % 6;
                    t.quality = ch % 6;
                    cell.rf = t;
                    cell.hasRf = true;
                }
            }

            desk.listenToChannel (22);
        }

        juce::Image frame (bool asTheWindowPaintsIt)
        {
            // The image reaches the transformed desk's right and bottom edges, so translated
            // origins keep every pixel.
            const auto area = desk.getLocalBounds().toFloat().transformedBy (GetParam().transform).getSmallestIntegerContainer();
            juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
            juce::Graphics g (image);
            g.addTransform (GetParam().transform);

            // This is the path under test: the desk and all its children as the window paints
            // them.
            if (asTheWindowPaintsIt)
            {
                desk.paintEntireComponent (g, true);
                return image;
            }

            // The reference is the desk's background, then each visible cell painted fresh from
            // its paint input with its own origin and clip.
            desk.paint (g);

            for (int ch = 0; ch < 64; ++ch)
            {
                const auto& cell = *desk.getCell (ch);

                if (! cell.isVisible())
                    continue;

                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (cell.getPosition());
                g.reduceClipRegion (cell.getLocalBounds());
                paintChannelCell (g, cell.makePaintInput());
            }

            return image;
        }

        /** The grid area on the device: the buttons and bands around it are
            the framework's and the desk's own, painted alike either way. */
        juce::Rectangle<int> gridPixels() const
        {
            juce::Rectangle<int> cells;

            for (int ch = 0; ch < 64; ++ch)
                if (desk.getCell (ch)->isVisible())
                    cells = cells.isEmpty() ? desk.getCell (ch)->getBounds() : cells.getUnion (desk.getCell (ch)->getBounds());

            // Takes the union of the visible cell bounds, grows it by 4 pixels and maps it through
            // the transform; only these device pixels are compared.
            return cells.expanded (4).toFloat().transformedBy (GetParam().transform).getSmallestIntegerContainer();
        }

        AudioEngine engine;
        ThemeBroadcaster theme;
        MainComponent desk { &engine, &theme };
    };

    TEST_P (DeskCellPaintTest, TheGridIsPaintedAsBeforePixelForPixel)
    {
        theme.meterStyle = GetParam().style;
        theme.lightMode = GetParam().light ? 1 : 0;
        desk.setSize (1600, 1000);
        desk.setViewMode (GetParam().viewMode);
        liven();

        const auto expectAsBefore = [this] (const juce::Image& before, const char* paint)
        {
            const auto now = frame (true);
            const auto area = gridPixels();
            int wrong = 0;

            // Every differing pixel is counted, but only the first is reported.
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (before.getPixelAt (x, y) != now.getPixelAt (x, y) && wrong++ == 0)
                        ADD_FAILURE() << paint << ": first difference at " << x << ", " << y;

            EXPECT_EQ (wrong, 0) << paint;
        };

        // One reference is compared with three successive window paints, so both the first paint
        // and the paints from kept images must match.
        const auto before = frame (false);
        expectAsBefore (before, "drawn directly");
        expectAsBefore (before, "kept");
        expectAsBefore (before, "from the kept images");

        // A step of a window resize: every cell changes its size at once.
        desk.setSize (1592, 1000);
        expectAsBefore (frame (false), "resized, drawn directly");
    }

    INSTANTIATE_TEST_SUITE_P (Views, DeskCellPaintTest, testing::Values (
        DeskPaintCase { "grid Rack at 100 %", {}, MeterStyle::rack, false, 0 },
        DeskPaintCase { "grid Modern light at 125 %", juce::AffineTransform::scale (1.25f), MeterStyle::modern, true, 0 },
        DeskPaintCase { "grid Classic at 150 %", juce::AffineTransform::scale (1.5f), MeterStyle::classic, false, 0 },
        DeskPaintCase { "grid Rack light at 200 %", juce::AffineTransform::scale (2.0f), MeterStyle::rack, true, 0 },
        DeskPaintCase { "page Modern at a half-pixel origin", juce::AffineTransform::translation (0.5f, 0.5f), MeterStyle::modern, false, 1 },
        DeskPaintCase { "solo Rack at 125 % and a quarter-pixel origin",
                        juce::AffineTransform::scale (1.25f).translated (0.25f, 0.75f), MeterStyle::rack, false, 2 }),
        [] (const auto& testInfo)
        {
            auto name = std::string (testInfo.param.name);
            // Test names may hold only letters, digits and underscores, so spaces, percent signs
            // and dashes become underscores.
            std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
            return name;
        });
}
}

namespace Norvane
{
namespace
{
    // The header is kept as an image between ticks: a change of what its
    // chips show must reach the very next paint.
    TEST (DeskHeaderPaint, TheNextPaintShowsTheListenChannel)
    {
        // At a scale of 1.25, the 1600 by 60 header becomes a 2000 by 75 image.
        const auto transform = juce::AffineTransform::scale (1.25f);
        const auto headerPixels = juce::Rectangle<float> (1600.0f, 60.0f).transformedBy (transform).getSmallestIntegerContainer();

        const auto paint = [&] (MainComponent& desk)
        {
            juce::Image image (juce::Image::ARGB, headerPixels.getWidth(), headerPixels.getHeight(), true);
            juce::Graphics g (image);
            g.addTransform (transform);
            desk.paintEntireComponent (g, true);
            return image;
        };

        AudioEngine engine, freshEngine;
        ThemeBroadcaster theme, freshTheme;
        MainComponent desk { &engine, &theme };
        desk.setSize (1600, 1000);
        const auto silent = paint (desk);

        desk.listenToChannel (4);
        const auto listening = paint (desk);

        // A separate engine and theme keep the fresh desk's state apart from the first desk's.
        MainComponent fresh { &freshEngine, &freshTheme };
        fresh.setSize (1600, 1000);
        fresh.listenToChannel (4);

        // The listen change must show on the very next paint of the same desk, identical to a desk
        // that was listening before its first paint.
        EXPECT_FALSE (Testing::differences (silent, listening).empty()) << "the chip changed";
        EXPECT_TRUE (Testing::differences (paint (fresh), listening).empty());

        PlatformFolders::applicationData().getChildFile ("Norvane/TAVIX/settings.json").deleteFile();
    }
}
}
