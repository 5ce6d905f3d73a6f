#include <gtest/gtest.h>

#include "phone/LanAddresses.h"

namespace Norvane
{
namespace
{
    juce::StringArray addressesOf (const juce::Array<AddressEntry>& entries)
    {
        juce::StringArray texts;

        for (const auto& entry : entries)
            texts.add (entry.address);

        return texts;
    }

    // 172.16–172.31 are the only private 172 blocks; 172.1 and 172.160 catch matching on a prefix
    // alone, and truncated texts are not private.
    TEST (LanAddresses, PrivateRangesAreExactlyThoseOfRfc1918)
    {
        const struct { const char* address; bool isPrivate; } cases[] = {
            { "192.168.1.20", true },   { "10.0.0.5", true },        { "172.16.0.1", true },
            { "172.31.255.254", true }, { "172.15.0.1", false },     { "172.32.0.1", false },
            { "172.1.0.1", false },     { "172.160.0.1", false },    { "203.0.113.7", false },
            { "100.64.0.1", false },    { "192.169.0.1", false },    { "11.0.0.1", false },
            { "172.", false },          { "172.16", false },         { "", false },
        };

        for (const auto& c : cases)
            EXPECT_EQ (isPrivateLanAddress (c.address), c.isPrivate) << c.address;
    }

    // The third case shows private entries before the others, with each group sorted as text.
    TEST (LanAddresses, OrderTable)
    {
        const struct { std::initializer_list<const char*> given, expected; } cases[] = {
            { { "203.0.113.7", "192.168.1.20", "10.0.0.5" }, { "10.0.0.5", "192.168.1.20", "203.0.113.7" } },
            // compared as text, not as numbers
            { { "10.0.0.5", "10.0.0.12" }, { "10.0.0.12", "10.0.0.5" } },
            { { "100.64.0.1", "172.20.1.1", "172.40.1.1", "192.168.0.1" }, { "172.20.1.1", "192.168.0.1", "100.64.0.1", "172.40.1.1" } },
            // loopback, link-local, IPv6 forms and empty texts never appear
            { { "127.0.0.1", "169.254.3.4", "fe80::1", "", "192.168.5.5" }, { "192.168.5.5" } },
            { { "127.0.0.1", "169.254.0.9" }, {} },
            // nothing else is filtered, not even other loopback hosts
            { { "127.0.0.2", "0.0.0.0" }, { "0.0.0.0", "127.0.0.2" } },
        };

        for (const auto& c : cases)
        {
            const auto list = buildLanAddressList (juce::StringArray (std::vector<juce::String> (c.given.begin(), c.given.end()).data(), (int) c.given.size()));
            EXPECT_EQ (addressesOf (list), juce::StringArray (std::vector<juce::String> (c.expected.begin(), c.expected.end()).data(), (int) c.expected.size()))
                << addressesOf (list).joinIntoString (" ");

            for (const auto& entry : list)
            {
                // Each built entry has interface "net" and a label equal to its address.
                EXPECT_EQ (entry.interfaceName, "net");
                EXPECT_EQ (entry.label, entry.address);
            }
        }
    }

    TEST (LanAddresses, TheMachinesListHasNoLoopbackAndIsStable)
    {
        const auto first = getLanAddresses();

        for (const auto& entry : first)
        {
            EXPECT_NE (entry.address, "127.0.0.1");
            EXPECT_FALSE (entry.address.startsWith ("169.254."));
        }

        // A second call must return the same list in the same order.
        EXPECT_EQ (getLanAddresses(), first);
    }
} // namespace
} // namespace Norvane
