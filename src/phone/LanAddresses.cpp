/*
 * Turns the machine's interface addresses into the connect window's list. getLanAddresses collects
 * the text of each address, and buildLanAddressList drops the ones a phone cannot use. It then
 * sorts the rest with compareAddresses: private ranges first, then by text.
 */
#include "phone/LanAddresses.h"

#include <algorithm>

namespace Norvane
{

bool isPrivateLanAddress (const juce::String& address)
{
    if (address.startsWith ("192.168.") || address.startsWith ("10."))
        return true;

    if (! address.startsWith ("172."))
        return false;

    const auto rest = address.substring (4);
    const auto dot = rest.indexOfChar ('.');

    // No dot (-1), an empty part (0, as in "172..1") or a non-digit part rejects the address,
    // since getIntValue would read such text as some number anyway.
    if (dot <= 0 || ! rest.substring (0, dot).containsOnly ("0123456789"))
        return false;

    const auto second = rest.substring (0, dot).getIntValue();
    return second >= 16 && second <= 31;
}

bool compareAddresses (const AddressEntry& first, const AddressEntry& second)
{
    const auto firstPrivate = isPrivateLanAddress (first.address);
    const auto secondPrivate = isPrivateLanAddress (second.address);

    // When only one address is private, it sorts first.
    if (firstPrivate != secondPrivate)
        return firstPrivate;

    return first.address.compare (second.address) < 0;
}

juce::Array<AddressEntry> buildLanAddressList (const juce::StringArray& interfaceAddresses)
{
    std::vector<AddressEntry> entries;

    for (const auto& text : interfaceAddresses)
    {
        // A colon marks IPv6 text.
        if (text.isEmpty() || text == "127.0.0.1" || text.startsWith ("169.254.") || text.containsChar (':'))
            continue;

        entries.push_back ({ text, "net", text });
    }

    std::sort (entries.begin(), entries.end(), compareAddresses);

    juce::Array<AddressEntry> result;

    for (auto& entry : entries)
        result.add (std::move (entry));

    return result;
}

juce::Array<AddressEntry> getLanAddresses()
{
    juce::StringArray texts;

    juce::Array<juce::IPAddress> addresses;
    // false asks for IPv4 only; the colon check above still covers lists passed in directly.
    juce::IPAddress::findAllAddresses (addresses, false);

    for (const auto& address : addresses)
        texts.add (address.toString());

    return buildLanAddressList (texts);
}

} // namespace Norvane
