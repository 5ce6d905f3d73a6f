/*
 * Builds the two address-entry alert windows and hands them to the caller unshown, owned through
 * the returned pointer. Each window gets a message joined from lines, text editors the caller
 * reads back by name ("ip", "ch" and, in the second, "n") and the same Connect and Cancel buttons.
 */
#include "rf/AddReceiverDialogs.h"

namespace Norvane::AddReceiverDialogs
{
namespace
{
    // Connect ends the window with result 1 and answers Return. Cancel gives 0 and answers Escape,
    // so a result callback goes ahead only on 1.
    void addButtons (juce::AlertWindow& window)
    {
        window.addButton ("Connect", 1, juce::KeyPress (juce::KeyPress::returnKey));
        window.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
}

std::unique_ptr<juce::AlertWindow> makeAxient (const juce::String& ip, int nextFreeChannel)
{
    // The empty string in the array becomes a blank line between paragraphs once the lines are
    // joined with newlines.
    const juce::StringArray message {
        "Receiver IP must be its CONTROL-network address (the one serving port 2202) - not the Dante audio IP if those are on separate networks.",
        "",
        "\"First channel\" maps this rack onto the grid: a 4-channel rack with first channel 1 fills channels 1-4. Leave it as 1 to start, or set 0 to match by channel name instead."
    };

    auto window = std::make_unique<juce::AlertWindow> ("Add Shure Axient receiver", message.joinIntoString ("\n"),
                                                       juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("ip", ip, "Control IP, e.g. 192.168.1.50");
    // The first-channel field starts at nextFreeChannel as text; the caller parses it back when
    // reading "ch".
    window->addTextEditor ("ch", juce::String (nextFreeChannel), "First channel in grid");
    addButtons (*window);
    return window;
}

std::unique_ptr<juce::AlertWindow> makeEwdx (int nextFreeChannel)
{
    const juce::StringArray message {
        "Enter the receiver's control-network IP (SSC, UDP port 45).",
        "",
        "Channels: EW-DX EM 2 = 2, EM 4 = 4.",
        "\"First channel\" maps this receiver onto the grid; set 0 to match by channel name instead.",
        "",
        juce::String::fromUTF8 ("EW-DX support is new \xe2\x80\x94 if values look wrong, send me the raw receiver log (SETUP > RF telemetry > Show raw receiver log).")
    };

    auto window = std::make_unique<juce::AlertWindow> ("Add Sennheiser EW-DX receiver", message.joinIntoString ("\n"),
                                                       juce::MessageBoxIconType::NoIcon);
    // Unlike the first dialog, the address field always starts empty.
    window->addTextEditor ("ip", {}, "Control IP, e.g. 192.168.1.60");
    // The count starts as the text "2". Nothing here limits the entry to 2 or 4, so whoever reads
    // "n" has to.
    window->addTextEditor ("n", "2", "Receiver channels (2 or 4)");
    window->addTextEditor ("ch", juce::String (nextFreeChannel), "First channel in grid");
    addButtons (*window);
    return window;
}

} // namespace Norvane::AddReceiverDialogs
