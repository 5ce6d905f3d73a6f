/*
 * Drives a full MainComponent against a real AudioEngine and ThemeBroadcaster. It checks the
 * desk's size, the order and texts of its buttons, background double presses, channel listen and
 * solo, footer clock repaints, and detaching from its broadcasters. The fixture holds a manual
 * clock that each background press advances before the mouse-down, so the gaps between presses are
 * exact millisecond counts. Tests read the engine's atomics directly to see what the desk asked of
 * it.
 */
#include "app/DeskLayout.h"
#include "app/MainComponent.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    class DeskTest : public testing::Test
    {
    protected:
        // Moves the manual clock forward by afterMs and then presses at (5, 900), a spot the tests
        // treat as background, so consecutive calls are exactly afterMs apart.
        void pressBackground (juce::int64 afterMs)
        {
            clock.advance (afterMs);
            desk->mouseDown (Testing::makeMouseEvent (*desk, { 5.0f, 900.0f }));
        }

        Testing::ManualClock clock;
        AudioEngine engine;
        ThemeBroadcaster theme;
        // Declared after the engine and theme, so it is destroyed before them and its pointers to
        // both stay valid for its whole life.
        std::unique_ptr<MainComponent> desk = std::make_unique<MainComponent> (&engine, &theme);
    };

    TEST_F (DeskTest, OpensAtItsFullSizeUnlocked)
    {
        EXPECT_EQ (desk->getWidth(), 1600);
        EXPECT_EQ (desk->getHeight(), 1000);
        EXPECT_FALSE (desk->isLocked());
    }

    TEST_F (DeskTest, ControlsStackInTheirOrderWithTheirTexts)
    {
        // Collects button texts in child order, so the expected string fixes both which buttons
        // exist and the order they stack in.
        juce::StringArray texts;
        for (auto* child : desk->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                texts.add (button->getButtonText());

        EXPECT_EQ (texts.joinIntoString ("|"),
                   "DARK|PEAK HOLD|SETUP|64 CH|8 CH|SOLO|DANTE|AVB|<|>|MUTED|CONNECT");
    }

    TEST_F (DeskTest, BackgroundDoublePressStopsListening)
    {
        engine.setListenChannel (12);

        // The first press lands at 1000 ms and the second 300 ms later; a gap of exactly 300 does
        // not pair, so channel 12 stays. The next press comes 299 ms after the second and pairs
        // with it, which must set the channel to -1 and the gain target to 0.
        pressBackground (1000);
        pressBackground (300);
        EXPECT_EQ (engine.listenChannel.load(), 12) << "300 ms apart is two single presses";

        pressBackground (299);
        EXPECT_EQ (engine.listenChannel.load(), -1);
        EXPECT_EQ (engine.listenGainTarget.load(), 0.0f);
    }

    TEST_F (DeskTest, ThirdQuickPressStartsANewPair)
    {
        // The first two presses, 100 ms apart, form a pair. The third comes 100 ms after the
        // second and must start a new pair rather than close another one, so the channel set in
        // between survives.
        pressBackground (1000);
        pressBackground (100);
        engine.setListenChannel (3);

        pressBackground (100);
        EXPECT_EQ (engine.listenChannel.load(), 3);
    }

    TEST_F (DeskTest, TapOutsideTheGridIsIgnored)
    {
        // Channel 7 is inside the grid; 64 and -1 fall just outside the range 0 to 63 and must
        // leave the engine's channel at 7.
        desk->listenToChannel (7);
        desk->listenToChannel (64);
        desk->listenToChannel (-1);
        EXPECT_EQ (engine.listenChannel.load(), 7);
    }

    TEST_F (DeskTest, SoloShowsTheChannelAndIgnoresChannelsOutsideTheGrid)
    {
        // A solo of channel 64 is out of range and keeps view mode 0; a valid solo switches to
        // mode 2 with the channel as its index.
        desk->soloChannel (64);
        EXPECT_EQ (desk->getViewMode(), 0);

        desk->soloChannel (17);
        EXPECT_EQ (desk->getViewMode(), 2);
        EXPECT_EQ (desk->getPageOrSoloIndex(), 17);

        // Only the SOLO button may be toggled on; both channel-count view buttons must be off.
        juce::StringArray toggled;
        for (auto* child : desk->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getToggleState())
                toggled.add (button->getButtonText());

        EXPECT_TRUE (toggled.contains ("SOLO"));
        EXPECT_FALSE (toggled.contains ("64 CH"));
        EXPECT_FALSE (toggled.contains ("8 CH"));
    }

    /** Stands in for the desk's image cache: every repaint the desk asks for
        arrives here, and goes no further. */
    struct RecordingImageCache final : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { everything = true; return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { asked.add (area); return false; }
        void releaseResources() override {}

        // True when an invalidateAll came in or when the union of the areas asked for contains the
        // whole area; touches needs only an overlap.
        bool covers (juce::Rectangle<int> area) const { return everything || asked.containsRectangle (area); }
        bool touches (juce::Rectangle<int> area) const { return everything || asked.intersectsRectangle (area); }
        void clear() { asked.clear(); everything = false; }

        juce::RectangleList<int> asked;
        bool everything = false;
    };

    TEST_F (DeskTest, FooterClockIsRepaintedForEverySecondWhateverWasPaintedInBetween)
    {
        // A raw new is right here because a JUCE component takes ownership of the cached image it
        // is given.
        auto* cache = new RecordingImageCache();
        desk->setCachedComponentImage (cache);
        desk->setVisible (true);

        const auto bands = DeskLayout::computeBands (desk->getWidth(), desk->getHeight());
        // Paints the whole desk into a throwaway image with the clip reduced, standing for a paint
        // the desk did not request.
        const auto paintClippedTo = [this] (juce::Rectangle<int> clip)
        {
            juce::Image image (juce::Image::ARGB, desk->getWidth(), desk->getHeight(), true);
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            desk->paint (g);
        };

        // Paints the timer did not ask for land between ticks; those that miss
        // the clock's text must not count as having shown the new second.
        const struct { const char* name; juce::Rectangle<int> clip; } paints[] {
            { "header band", bands.header },
            { "footer's left end", bands.footer.withWidth (200) },
        };

        for (const auto& p : paints)
        {
            SCOPED_TRACE (p.name);

            // Lands 10 ms before the next whole second whatever the clock reads: from 1234,
            // advancing 756 gives 1990. One loop step runs there and the cache is then cleared, so
            // only requests made after the turn are judged.
            clock.advance (990 - clock.wall % 1000);
            desk->runMainLoopStep();
            cache->clear();

            // 20 ms later (2010 in the example) the second has turned. The stray paint comes
            // first, then the step, and the footer must still be invalidated in full.
            clock.advance (20);
            paintClippedTo (p.clip);
            desk->runMainLoopStep();
            EXPECT_TRUE (cache->covers (bands.footer)) << "the second turned";

            cache->clear();
            // 500 ms later the clock is still in the same second, so the step must not ask for any
            // part of the footer.
            clock.advance (500);
            desk->runMainLoopStep();
            EXPECT_FALSE (cache->touches (bands.footer)) << "the same second again";
        }
    }

    TEST_F (DeskTest, DestroyingTheDeskLeavesTheBroadcasters)
    {
        // The desk goes before the broadcasters, which then send change messages that get pumped;
        // the test passes only if nothing reaches the destroyed desk.
        desk.reset();

        // With the desk gone, change messages must find no dangling listener.
        theme.sendChangeMessage();
        engine.setListenChannel (4);
        Testing::pumpMessages (30);
        SUCCEED();
    }
}
}
