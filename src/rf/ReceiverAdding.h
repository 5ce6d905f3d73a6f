#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "rf/ReceiverDiscovery.h"
#include "rf/RfSourceSet.h"

namespace Norvane
{

/** What the add-receiver dialogs and the scan's result menu turn into
    receivers in the set. Message thread. */
namespace ReceiverAdding
{
    /** A receiver the user asked for: host as entered (trimmed), receiver
        channels, and the first grid channel (0 = match by channel name). */
    struct Request
    {
        juce::String host;
        int channels = 0;
        int firstChannel = 0;

        bool operator== (const Request& other) const noexcept
        {
            return host == other.host && channels == other.channels && firstChannel == other.firstChannel;
        }
    };

    constexpr int axientDialogChannels = 4;   // the receiver's MODEL reply corrects it

    /** Any first channel above 64 maps nothing, so capping it changes no
        mapping; it keeps first channel plus channel count far from the int
        limit. */
    constexpr int maxFirstChannel = 9999;

    /** The Axient dialog's outcome: nothing unless Connect (1) with an
        address. The first channel is read like atoi, below 1 gives 0 (match
        by name) and above maxFirstChannel gives maxFirstChannel. */
    std::optional<Request> fromAxientDialog (int result, const juce::String& ipText, const juce::String& chText);

    /** The EW-DX dialog's outcome; the channel count is kept to 1..4. */
    std::optional<Request> fromEwdxDialog (int result, const juce::String& ipText, const juce::String& nText,
                                           const juce::String& chText);

    /** Gives the source its first channel, adds it and starts what is not running. */
    void addAndStart (RfSourceSet& set, std::unique_ptr<RfTelemetrySource> source, int firstChannel);

    /** 2 receiver channels for an AD4D, else 4. */
    int channelsForModel (const juce::String& model);

    /** Every find as an Axient client on the next free channels, in order,
        then starts them all. */
    void addAllFound (RfSourceSet& set, const juce::Array<DiscoveredReceiver>& finds, int port);

    /** The id of the "Add all" item for that many finds. */
    inline int addAllId (int numFinds) noexcept { return numFinds + 1; }

    /** One item per find ("AD4Q   192.168.1.50", ids from 1) and, for two or
        more, the "Add all" item after a separator. */
    juce::PopupMenu scanResultsMenu (const juce::Array<DiscoveredReceiver>& finds);

    inline const juce::String noneFoundTitle { "No receivers found" };
    inline const juce::String noneFoundText { "Nothing answered on port 2202. Make sure this Mac is on the receiver's CONTROL network, or add it by IP instead." };
    inline const juce::String scanningTitle { "Scanning..." };
    inline const juce::String scanningText { "Looking for Shure receivers (Bonjour + subnet). This takes a few seconds - results will pop up when it's done." };
}

} // namespace Norvane
