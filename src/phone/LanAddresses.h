#pragma once

#include <juce_core/juce_core.h>

namespace Norvane
{

/** One of the computer's own IPv4 addresses that a phone or a receiver on
    the local network could reach. */
struct AddressEntry
{
    juce::String address;         // dotted IPv4 text, as put into the connect URL
    juce::String interfaceName;   // always "net"
    juce::String label;           // what the connect window shows: the address

    bool operator== (const AddressEntry& other) const noexcept
    {
        return address == other.address && interfaceName == other.interfaceName && label == other.label;
    }
};

/** True for an address in 192.168.0.0/16, 10.0.0.0/8 or 172.16.0.0/12. */
bool isPrivateLanAddress (const juce::String& address);

/** Private addresses first, then by address text (as text: 10.0.0.12 goes
    before 10.0.0.5). */
bool compareAddresses (const AddressEntry& first, const AddressEntry& second);

/** The list built from the interfaces' address texts, in the order the
    system gave them: loopback 127.0.0.1, link-local 169.254.x.x, IPv6 forms
    and empty texts left out, the rest sorted by compareAddresses. */
juce::Array<AddressEntry> buildLanAddressList (const juce::StringArray& interfaceAddresses);

/** The machine's own list, computed afresh at every call. Message thread.
    The desk asks through LocalAddresses so tests never see the
    machine's real interfaces. */
juce::Array<AddressEntry> getLanAddresses();

} // namespace Norvane
