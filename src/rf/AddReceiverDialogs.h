#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Norvane
{

/** The two input dialogs that add a receiver by address. The caller shows
    them asynchronously and reads the editors "ip", "ch" (and "n") in its
    result callback. Message thread. */
namespace AddReceiverDialogs
{
    /** "Add Shure Axient receiver", its address field set to `ip`. */
    std::unique_ptr<juce::AlertWindow> makeAxient (const juce::String& ip, int nextFreeChannel);

    /** "Add Sennheiser EW-DX receiver". */
    std::unique_ptr<juce::AlertWindow> makeEwdx (int nextFreeChannel);
}

} // namespace Norvane
