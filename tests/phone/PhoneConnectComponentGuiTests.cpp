/*
 * Checks the phone-connect panel: the link and manual-entry text it builds, how its switch button
 * cycles through address entries and rebuilds the QR image, what it paints, and the rows
 * ConnectPanelLayout::compute gives it. Paint checks render the whole component, then test regions
 * of that image taken from ConnectPanelLayout::compute on the panel's own bounds, so geometry and
 * painting are checked against one source.
 */
#include <gtest/gtest.h>

#include "phone/ConnectPanelLayout.h"
#include "phone/PhoneConnectComponent.h"
#include "phone/QrEncoder.h"
#include "phone/QrImage.h"

#include "support/TestSupport.h"

namespace Norvane
{
namespace
{
    // This colour is the expected fill wherever nothing is drawn. It is also the background given
    // to makeQrImage, so a rebuilt code can equal the panel's own image pixel for pixel.
    const juce::Colour panelBackground { PhoneConnectComponent::backgroundArgb };

    // Each address fills the first and third fields, with "net" in the second, the same shape as
    // the loopback default in the first panel test.
    juce::Array<AddressEntry> entries (std::initializer_list<const char*> addresses)
    {
        juce::Array<AddressEntry> result;

        for (const auto* address : addresses)
            result.add ({ address, "net", address });

        return result;
    }

    juce::Image paintPanel (PhoneConnectComponent& panel)
    {
        return Testing::renderImage (panel.getWidth(), panel.getHeight(), juce::Colours::magenta,
                                     [&panel] (juce::Graphics& g) { panel.paintEntireComponent (g, false); });
    }

    // Differing bounds fail at once. Otherwise every pixel's packed ARGB must match, alpha
    // included, and the scan stops at the first mismatch.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    return false;

        return true;
    }

    TEST (ConnectLink, CarriesHostPortAndCodeInThatOrder)
    {
        // The code stays text, so its leading zero survives in both strings.
        EXPECT_EQ (buildConnectUrl ("192.168.1.20", 8732, "0427"), "norvanelisten://connect?host=192.168.1.20&port=8732&code=0427");
        EXPECT_EQ (manualEntryText ("192.168.1.20", 8732, "0427"), "IP 192.168.1.20    Port 8732    Code 0427");
    }

    // An empty list falls back to one loopback entry, and with nothing to switch to the button is
    // hidden.
    TEST (PhoneConnectComponent, WithoutAnAddressShowsLoopbackAndNoSwitch)
    {
        PhoneConnectComponent panel ({}, 8732, "4821");

        ASSERT_EQ (panel.getNumEntries(), 1);
        EXPECT_EQ (panel.getSelectedEntry(), (AddressEntry { "127.0.0.1", "net", "127.0.0.1" }));
        EXPECT_EQ (panel.getConnectUrl(), "norvanelisten://connect?host=127.0.0.1&port=8732&code=4821");
        EXPECT_FALSE (panel.getSwitchButton().isVisible());
        EXPECT_EQ (panel.getWidth(), 460);
        EXPECT_EQ (panel.getHeight(), 620);

        // No "different network" line: nothing is drawn below the manual line.
        const auto layout = ConnectPanelLayout::compute (panel.getLocalBounds(), panel.getQrImage().getBounds(), true);
        EXPECT_EQ (Testing::countPixelsUnlike (paintPanel (panel), panelBackground, layout.otherNetwork), 0);
    }

    // There are four readings for three entries: one before any press, and a fourth, after three
    // presses, that must be back on the first address.
    TEST (PhoneConnectComponent, SwitchNetworkStepsThroughEveryEntryAndBack)
    {
        PhoneConnectComponent panel (entries ({ "10.0.0.5", "192.168.1.20", "203.0.113.7" }), 8732, "0427");
        ASSERT_TRUE (panel.getSwitchButton().isVisible());

        const char* shown[] = { "10.0.0.5", "192.168.1.20", "203.0.113.7", "10.0.0.5" };

        for (int press = 0; press < 4; ++press)
        {
            if (press > 0)
                panel.getSwitchButton().onClick();

            const juce::String address (shown[press]);
            EXPECT_EQ (panel.getSelectedEntry().address, address);
            EXPECT_EQ (panel.getSwitchButton().getButtonText(), "Switch network  (" + address + ")");
            EXPECT_EQ (panel.getConnectUrl(), buildConnectUrl (address, 8732, "0427"));
            // Each switch must rebuild the QR image from the new link rather than keep the first
            // one.
            EXPECT_TRUE (sameImage (panel.getQrImage(), makeQrImage (panel.getConnectUrl(), panelBackground)))
                << "the code follows the entry shown";
        }
    }

    TEST (PhoneConnectComponent, PaintsTheQrImageAtItsPlaceInsideAWhiteFrame)
    {
        PhoneConnectComponent panel (entries ({ "192.168.1.20", "10.0.0.5" }), 8732, "0427");
        const auto painted = paintPanel (panel);
        const auto& qr = panel.getQrImage();
        ASSERT_TRUE (qr.isValid());
        // 328 pixels is 41 modules at 8 px each.
        EXPECT_EQ (qr.getWidth(), 328) << "a version 4 link at 8 pixels a module";

        const auto layout = ConnectPanelLayout::compute (panel.getLocalBounds(), qr.getBounds(), true);
        EXPECT_EQ (layout.image.getWidth(), qr.getWidth());
        EXPECT_EQ (layout.image.getCentreX(), panel.getWidth() / 2);

        EXPECT_TRUE (sameImage (painted.getClippedImage (layout.image).convertedToFormat (juce::Image::RGB), qr))
            << "the QR image is drawn pixel for pixel";

        // 12 px of white on each side of the image, away from the rounded corners.
        const auto frame = layout.codeFrame;
        // Each band is a strip 12 px wide on one side of the frame, shortened by 12 at both ends
        // to skip the rounded corners. The image sits 12 px inside the frame, at 66 against 54 and
        // 96 against 84.
        for (const auto& band : { frame.withWidth (12).reduced (0, 12), frame.withLeft (frame.getRight() - 12).reduced (0, 12),
                                  frame.withHeight (12).reduced (12, 0), frame.withTop (frame.getBottom() - 12).reduced (12, 0) })
            EXPECT_EQ (Testing::countPixelsUnlike (painted, juce::Colours::white, band), 0);

        // Every row carries its text; outside the frame and the texts the fill is the panel's.
        for (const auto& row : { layout.title, layout.subtitle, layout.network, layout.hint, layout.manual, layout.otherNetwork })
            EXPECT_GT (Testing::countPixelsUnlike (painted, panelBackground, row), 20) << row.toString();

        EXPECT_EQ (painted.getPixelAt (3, 3), panelBackground);
        // A button 260 wide at x 100 centres on 230, half of 460. Its centre at 581 is 620 - 22 -
        // 17, the same rule checked on the short panel.
        EXPECT_EQ (panel.getSwitchButton().getBounds(), juce::Rectangle<int> (100, 566, 260, 30));
    }

    TEST (ConnectPanelLayout, RowsStackFromTheTopAndShrinkOnAShortPanel)
    {
        const juce::Rectangle<int> image (328, 328);

        // A 22 px margin leaves 416 px of width. The code row is the 328 image plus 12 on each
        // side, 352, and the frame is centred in it at 22 + (416 - 352) / 2 = 54.
        const auto full = ConnectPanelLayout::compute ({ 0, 0, 460, 620 }, image, true);
        EXPECT_EQ (full.title, juce::Rectangle<int> (22, 22, 416, 30));
        EXPECT_EQ (full.subtitle.getY(), 52);
        EXPECT_EQ (full.code, juce::Rectangle<int> (22, 84, 416, 352));
        EXPECT_EQ (full.codeFrame, juce::Rectangle<int> (54, 84, 352, 352));
        EXPECT_EQ (full.image, juce::Rectangle<int> (66, 96, 328, 328));
        EXPECT_EQ (full.network.getY(), 448);
        EXPECT_EQ (full.manual, juce::Rectangle<int> (22, 484, 416, 24));
        EXPECT_EQ (full.otherNetwork, juce::Rectangle<int> (22, 508, 416, 18));

        // 200 px: 156 inside the margin, 40 kept for the button, 116 for the
        // rows: title, subtitle and gap take 62, the code row the 54 left.
        const auto shortPanel = ConnectPanelLayout::compute ({ 0, 0, 460, 200 }, image, true);
        EXPECT_EQ (shortPanel.title.getHeight(), 30);
        EXPECT_EQ (shortPanel.code.getHeight(), 54);
        for (const auto& row : { shortPanel.network, shortPanel.hint, shortPanel.manual, shortPanel.otherNetwork })
            EXPECT_EQ (row.getHeight(), 0);
        EXPECT_EQ (shortPanel.code.getBottom(), 200 - 22 - 40) << "the button area stays reserved";
        EXPECT_EQ (shortPanel.button.getCentreY(), 200 - 22 - 17);

        // A panel smaller than its margins has no negative rows.
        const auto tiny = ConnectPanelLayout::compute ({ 0, 0, 30, 30 }, image, true);
        EXPECT_EQ (tiny.title.getHeight(), 0);
        EXPECT_GE (tiny.title.getWidth(), 0);
    }

    TEST (PhoneConnectComponent, ALinkTooLongForAnyCodeShowsNoImage)
    {
        // The address alone is qrMaxBytes long, so the whole link, with scheme, port and code
        // added, cannot fit.
        const juce::String hugeAddress = juce::String::repeatedString ("9", qrMaxBytes);
        PhoneConnectComponent panel (entries ({ hugeAddress.toRawUTF8() }), 8732, "0427");
        EXPECT_FALSE (panel.getQrImage().isValid());

        // With no image the layout gets an empty rectangle and false, and the code row shrinks to
        // 24 px, room for the empty frame.
        const auto layout = ConnectPanelLayout::compute (panel.getLocalBounds(), {}, false);
        EXPECT_EQ (layout.code.getHeight(), 24);

        const auto painted = paintPanel (panel);
        EXPECT_EQ (Testing::countPixelsUnlike (painted, juce::Colours::white, layout.codeFrame.reduced (4)), 0)
            << "only the empty white frame";
    }
}
}
