/*
 * Turns dialog results and scan finds into sources in the set. The dialog readers check the input
 * and give a Request or nothing. addAndStart and addAllFound give each source its first channel,
 * add it, and then start the set.
 */
#include "rf/ReceiverAdding.h"

#include "rf/AxientText.h"
#include "rf/ShureAxientClient.h"

namespace Norvane::ReceiverAdding
{
namespace
{
    int firstChannelFrom (const juce::String& chText)
    {
        const auto ch = AxientText::parseInteger (chText);
        // The cap keeps first channel plus channel count far from the int limit: a parsed 12 stays
        // 12, 0 or below gives 0 (match by name), and 20000 gives 9999.
        return ch >= 1 ? juce::jmin (ch, maxFirstChannel) : 0;
    }
}

std::optional<Request> fromAxientDialog (int result, const juce::String& ipText, const juce::String& chText)
{
    const auto host = ipText.trim();

    // Only result 1 with a non-blank address gives a request; any other result, or a blank field,
    // gives nothing.
    if (result != 1 || host.isEmpty())
        return std::nullopt;

    return Request { host, axientDialogChannels, firstChannelFrom (chText) };
}

std::optional<Request> fromEwdxDialog (int result, const juce::String& ipText, const juce::String& nText,
                                       const juce::String& chText)
{
    const auto host = ipText.trim();

    if (result != 1 || host.isEmpty())
        return std::nullopt;

    return Request { host, juce::jlimit (1, 4, AxientText::parseInteger (nText)), firstChannelFrom (chText) };
}

void addAndStart (RfSourceSet& set, std::unique_ptr<RfTelemetrySource> source, int firstChannel)
{
    source->firstChannel = firstChannel;
    set.addSource (std::move (source));
    set.startAll();
}

int channelsForModel (const juce::String& model)
{
    return model.containsIgnoreCase ("AD4D") ? 2 : 4;
}

void addAllFound (RfSourceSet& set, const juce::Array<DiscoveredReceiver>& finds, int port)
{
    for (const auto& find : finds)
    {
        auto client = std::make_unique<ShureAxientClient> (find.ip, channelsForModel (find.model), port);
        // Read again before each add, so each find's channel already counts the finds added
        // earlier in this loop.
        client->firstChannel = set.nextFreeChannel();
        set.addSource (std::move (client));
    }

    // The set is started once, after every find is in, not once per source.
    set.startAll();
}

juce::PopupMenu scanResultsMenu (const juce::Array<DiscoveredReceiver>& finds)
{
    juce::PopupMenu menu;

    for (int k = 0; k < finds.size(); ++k)
        menu.addItem (k + 1, finds[k].model + "   " + finds[k].ip);

    if (finds.size() >= 2)
    {
        menu.addSeparator();
        menu.addItem (addAllId (finds.size()), "Add all " + juce::String (finds.size()) + " receivers (sequential channels)");
    }

    return menu;
}

} // namespace Norvane::ReceiverAdding
