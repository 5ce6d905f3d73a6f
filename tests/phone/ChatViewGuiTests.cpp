/*
 * Checks the chat panel against a chat log held by a never-started phone server. Messages posted
 * to the log only appear once pollChat is called, and the view renders them as "time  sender:
 * text" lines. The history keeps a bounded number of lines and follows the newest unless scrolled
 * up. Desk lines are drawn bold. Send, Return, Flash and the quick replies post to the log as
 * "DESK". The tests also pin the layout rows and the palette each editor takes from the theme when
 * it is built.
 */
#include <gtest/gtest.h>

#include "look/ThemeBroadcaster.h"
#include "phone/ChatView.h"
#include "phone/PhoneListenServer.h"

#include "support/ScopedTimeZone.h"
#include "support/TestSupport.h"

namespace Norvane
{
namespace
{
    // 14:05 and 19:30 UTC on 13 December 2025: 9:05 and 14:30 in New York.
    constexpr juce::int64 nineOhFiveInNewYork = 1'765'634'700'000;
    constexpr juce::int64 halfPastTwoInNewYork = 1'765'654'200'000;

    class ChatViewTest : public testing::Test
    {
    protected:
        // Everything in the log from the start, so each check sees all messages posted so far in
        // the test, not just the last one.
        std::vector<ChatMessage> stored() const { return server.getChatSince (0); }

        // Declared first so the zone is in force before the view and log exist; "EST5" is a POSIX
        // zone five hours behind UTC with no daylight saving, which turns 14:05 UTC into 9:05.
        Testing::ScopedTimeZone zone { "EST5" };
        // The tests rely on each posted message being stamped with clock.wall at the moment of
        // posting.
        Testing::ManualClock clock;
        ThemeBroadcaster theme;
        PhoneListenServer server { 0 };   // never started: the chat log works without it
        // Members are built in declaration order and destroyed in reverse, so the view, holding
        // pointers to server and theme, comes after both and goes before them.
        ChatView view { &server, &theme };
    };

    TEST_F (ChatViewTest, HistoryShowsPhoneAndDeskLinesInLocalTime)
    {
        // Set before posting, since the stamp is taken when the message is posted, not when it is
        // polled.
        clock.wall = nineOhFiveInNewYork;
        server.postChat ("Pixel 7", "need more vocal", false);
        clock.wall = halfPastTwoInNewYork;
        server.postChat ("DESK", "on it", false);
        // The last argument marks a flash, rendered as " [FLASH]" after the sender's name.
        server.postChat ("DESK", "line check now", true);

        // Nothing reaches the history until a poll pulls it from the log.
        view.pollChat();
        // Hours are 24-hour and not zero-padded, so "9:05" beside "14:30".
        EXPECT_EQ (view.getHistory().getText(),
                   "9:05  Pixel 7:  need more vocal\n"
                   "14:30  DESK:  on it\n"
                   "14:30  DESK [FLASH]:  line check now\n");

        // Later messages are appended, nothing shown twice; the newest stays in view.
        server.postChat ("Pixel 7", "thanks", false);
        view.pollChat();
        // A second poll with nothing new must add nothing, proving polls only take what came after
        // the last one.
        view.pollChat();
        EXPECT_TRUE (view.getHistory().getText().endsWith ("14:30  DESK [FLASH]:  line check now\n14:30  Pixel 7:  thanks\n"));
        EXPECT_TRUE (view.getHistory().isShowingNewest());
    }

    TEST_F (ChatViewTest, HistoryKeepsTheNewestLinesAndFollowsThemUnlessScrolledUp)
    {
        auto& history = view.getHistory();
        // A real size gives wrapping a width and the history a height to scroll in.
        view.setSize (460, 420);
        // One unbroken run at the longest allowed text, so a line can only wrap mid-word.
        const auto longText = juce::String::repeatedString ("x", ChatLog::maxTextLength);

        // Polling after each batch lets the view see every batch, so 3 × maxMessages lines pass
        // through it in all.
        for (int batch = 0; batch < 3; ++batch)
        {
            for (int i = 0; i < ChatLog::maxMessages; ++i)
                server.postChat ("Pixel 7", juce::String (batch * ChatLog::maxMessages + i) + " " + longText, false);

            view.pollChat();
        }

        EXPECT_EQ (history.getNumLines(), ChatHistoryView::maxLines);
        const auto lines = juce::StringArray::fromLines (history.getText().trimEnd());
        EXPECT_TRUE (lines[0].contains ("Pixel 7:  " + juce::String (3 * ChatLog::maxMessages - ChatHistoryView::maxLines) + " "))
            << "the oldest lines went first";
        // Rows count wrapped display rows, so unbroken long lines give more rows than lines.
        EXPECT_GT (history.getNumRows(), history.getNumLines()) << "a run without blanks wraps";
        EXPECT_TRUE (history.isShowingNewest());

        // Scrolled up, a new line leaves the view where the user put it.
        const juce::MouseWheelDetails up { 0.0f, 1.0f, false, false, false };
        // A positive vertical wheel delta scrolls towards older lines.
        history.mouseWheelMove (Testing::makeMouseEvent (history, { 20.0f, 20.0f }), up);
        // A precondition: if the wheel did not move the view, the next check would prove nothing.
        ASSERT_FALSE (history.isShowingNewest());
        server.postChat ("Pixel 7", "one more", false);
        view.pollChat();
        EXPECT_FALSE (history.isShowingNewest());
        EXPECT_TRUE (history.getText().endsWith ("Pixel 7:  one more\n"));
    }

    /** How much a rendered text inks, summed over its pixels. */
    double inkOf (const juce::Image& image, juce::Colour background)
    {
        // Each pixel adds its brightness distance from the background, so light-on-dark and
        // dark-on-light text both count, and heavier strokes add more.
        double ink = 0.0;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += std::abs (pixels.getPixelColour (x, y).getPerceivedBrightness() - background.getPerceivedBrightness());

        return ink;
    }

    double inkOfText (const juce::String& text, const juce::Font& font, juce::Colour textColour, juce::Colour background)
    {
        // Cleared ARGB, the same 600×40 size as the snapshot taken in the test, so both measures
        // cover equal areas.
        juce::Image image (juce::Image::ARGB, 600, 40, true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.setColour (textColour);
        g.setFont (font);
        // Baseline 4 px in and 20 px down, roughly where the first history line sits.
        g.drawSingleLineText (text, 4, 20);
        return inkOf (image, background);
    }

    TEST_F (ChatViewTest, DeskLinesAreDrawnInBoldAndPhoneLinesPlain)
    {
        // Both lines carry the same text; only the sender differs.
        clock.wall = halfPastTwoInNewYork;
        const struct { const char* from; bool bold; } cases[] = { { "DESK", true }, { "PHONE", false } };

        for (const auto& c : cases)
        {
            // A fresh log and view per case, so the earlier case's line is not in the snapshot.
            PhoneListenServer log { 0 };
            ChatView shown { &log, &theme };
            // Wide enough that the line fits the 600 px crop without wrapping.
            shown.setSize (660, 420);
            log.postChat (c.from, "EVACUATE", false);
            shown.pollChat();

            auto& history = shown.getHistory();
            // Colours are read from the history itself, so the reference renderings use exactly
            // its ink and ground.
            const auto background = history.findColour (juce::TextEditor::backgroundColourId);
            const auto textColour = history.findColour (juce::TextEditor::textColourId);
            const auto line = "14:30  " + juce::String (c.from) + ":  EVACUATE";
            // Starts one pixel in from the editor's corner.
            const auto drawn = inkOf (history.createComponentSnapshot ({ 1, 1, 600, 40 }), background);
            const auto plain = inkOfText (line, history.getLineFont (false), textColour, background);
            const auto bold = inkOfText (line, history.getLineFont (true), textColour, background);

            // Without a clear gap between the two faces, the nearest-match test below could not
            // tell them apart.
            ASSERT_GT (bold, plain * 1.1) << "the bold face is heavier";
            // The drawn line is judged by which reference it is nearer: drawn 1050, plain 800,
            // bold 1100 gives bold.
            EXPECT_EQ (std::abs (drawn - bold) < std::abs (drawn - plain), c.bold)
                << c.from << ": drawn " << drawn << ", plain " << plain << ", bold " << bold;
        }
    }

    TEST_F (ChatViewTest, ANewViewShowsTheWholeStoredLog)
    {
        for (int i = 1; i <= 3; ++i)
            server.postChat ("DESK", "message " + juce::String (i), false);

        // Built after the posts; its first poll starts from the beginning of the log, not from
        // when it was made.
        ChatView second { &server, &theme };
        second.pollChat();
        EXPECT_EQ (juce::StringArray::fromLines (second.getHistory().getText().trimEnd()).size(), 3);
    }

    TEST_F (ChatViewTest, SendAndReturnWithBlankInputSendNothing)
    {
        // Empty, spaces only, and tab plus space: each trims to nothing.
        for (const auto* text : { "", "   ", "\t " })
        {
            // Passing false sets the text without sending a change notification.
            view.getInput().setText (text, false);
            // All three ways of sending are tried on the same blank input.
            view.getSendButton().onClick();
            view.getInput().onReturnKey();
            view.getFlashButton().onClick();
            EXPECT_TRUE (stored().empty()) << "'" << text << "'";
            EXPECT_EQ (view.getInput().getText(), juce::String (text)) << "the input is left as it was";
        }
    }

    TEST_F (ChatViewTest, SendReturnAndFlashPostTheTrimmedInputAndEmptyIt)
    {
        const struct { std::function<void (ChatView&)> press; bool flash; } cases[] = {
            { [] (ChatView& v) { v.getSendButton().onClick(); }, false },
            { [] (ChatView& v) { v.getInput().onReturnKey(); }, false },
            { [] (ChatView& v) { v.getFlashButton().onClick(); }, true },
        };

        for (const auto& c : cases)
        {
            // Leading and trailing spaces must be trimmed from what is posted; true sends a change
            // notification, as typing would.
            view.getInput().setText ("  check ch 12  ", true);
            c.press (view);

            // The log keeps growing across cases, so only its last message belongs to this press.
            const auto messages = stored();
            ASSERT_FALSE (messages.empty());
            EXPECT_EQ (messages.back().from, "DESK");
            EXPECT_EQ (messages.back().text, "check ch 12");
            EXPECT_EQ (messages.back().flash, c.flash);
            EXPECT_TRUE (view.getInput().getText().isEmpty());
            // Undo after a send must not restore the text it posted.
            view.getInput().undo();
            EXPECT_TRUE (view.getInput().getText().isEmpty()) << "undo does not bring the sent text back";
        }
    }

    TEST_F (ChatViewTest, QuickRepliesSendTheirTextAtOnce)
    {
        for (int i = 0; i < 4; ++i)
        {
            // The half-typed input is not sent; the reply posts its own text and clears the input.
            view.getInput().setText ("half typed", false);
            view.getQuickReply (i).onClick();
            EXPECT_EQ (stored().back().text, ChatView::quickReplyTexts[i]);
            EXPECT_FALSE (stored().back().flash);
            EXPECT_TRUE (view.getInput().getText().isEmpty());

            // Runs the message loop so any queued change notification would land before the
            // recheck.
            Testing::pumpMessages (100);
            EXPECT_TRUE (view.getInput().getText().isEmpty()) << "no late change message brings the text back";
        }

        // One message per click, with no duplicates.
        EXPECT_EQ (stored().size(), 4u);
        // Pins both the texts and their order, which fixes which index sends which.
        EXPECT_EQ (ChatView::quickReplyTexts, juce::StringArray ({ "ON MY WAY", "STAND BY", "CHECK YOUR CH", "ALL CLEAR" }));
    }

    TEST_F (ChatViewTest, LayoutKeepsItsRowsAtAnyWidth)
    {
        // At 460 wide the inner width is 440, split into four 110 px columns, each button 4 px
        // narrower; at 200 it is 180, giving 45 and 41.
        const struct { int width, height, column, buttonWidth; } cases[] = {
            { 460, 420, 110, 106 },
            { 200, 420, 45, 41 },
        };

        for (const auto& c : cases)
        {
            view.setSize (c.width, c.height);
            // A 10 px margin on each side.
            const int w = c.width - 20;

            // Quick replies fill the bottom row, 30 px high, 40 px above the bottom edge, inset 2
            // px within their columns.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (view.getQuickReply (i).getBounds(), juce::Rectangle<int> (10 + i * c.column + 2, c.height - 40, c.buttonWidth, 30))
                    << c.width << " wide, reply " << i;

            // Flash is flush right in the second row; Send sits 6 px left of it, and the input
            // stops 6 px short of Send.
            EXPECT_EQ (view.getFlashButton().getBounds(), juce::Rectangle<int> (10 + w - 70, c.height - 76, 70, 30));
            EXPECT_EQ (view.getSendButton().getBounds(), juce::Rectangle<int> (10 + w - 140, c.height - 76, 64, 30));
            EXPECT_EQ (view.getInput().getBounds(), juce::Rectangle<int> (10, c.height - 76, w - 146, 30));
            // The history runs from 10 down to height − 84, 8 px above the second row at height −
            // 76.
            EXPECT_EQ (view.getHistory().getBounds(), juce::Rectangle<int> (10, 10, w, c.height - 20 - 74));
        }

        view.setSize (100, 50);   // smaller than the rows: nothing goes negative
        EXPECT_GE (view.getInput().getWidth(), 0);
        EXPECT_GE (view.getHistory().getHeight(), 0);
    }

    TEST_F (ChatViewTest, EditorsTakeTheThemeOfTheirBirthAndFlashExplainsItself)
    {
        // Set before the light view is built, and after the fixture's view already was.
        theme.lightMode = 1;
        ChatView light { &server, &theme };
        EXPECT_EQ (light.getHistory().findColour (juce::TextEditor::backgroundColourId), lightPalette[(size_t) PaletteRole::panelBackground]);
        EXPECT_EQ (light.getInput().findColour (juce::TextEditor::textColourId), lightPalette[(size_t) PaletteRole::primaryText]);
        // The fixture's view was built in dark mode and keeps that palette after the theme
        // changes.
        EXPECT_EQ (view.getHistory().findColour (juce::TextEditor::outlineColourId), darkPalette[(size_t) PaletteRole::outline]);
        EXPECT_EQ (view.getInput().getTextToShowWhenEmpty(), "Message the phones...");
        EXPECT_EQ (view.getFlashButton().getTooltip(), "Send as a page: blinks every phone's screen");

        // The tooltip window that shows it.
        bool hasTooltipWindow = false;
        // The view owns a TooltipWindow child, without which the flash button's tooltip would
        // never show.
        for (auto* child : view.getChildren())
            hasTooltipWindow = hasTooltipWindow || dynamic_cast<juce::TooltipWindow*> (child) != nullptr;
        EXPECT_TRUE (hasTooltipWindow);
    }
}
}
