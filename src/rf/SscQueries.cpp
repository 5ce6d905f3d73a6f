/*
 * Builds the JSON queries for a receiver: each lists the wanted members as nulls, and the channel
 * and transmitter queries put n into the key, as rx2 or tx2.
 */
#include "rf/SscQueries.h"

namespace Norvane::SscQueries
{

juce::String device()
{
    return R"({"device":{"name":null,"identity":{"product":null}}})";
}

juce::String channel (int n)
{
    return "{\"rx" + juce::String (n)
         + R"(":{"rssi":null,"rsqi":null,"frequency":null,"mute":null,"name":null,"divi":null,"warnings":null}})";
}

juce::String transmitter (int n)
{
    return "{\"mates\":{\"tx" + juce::String (n)
         + R"(":{"battery":{"gauge":null,"lifetime":null},"type":null}}})";
}

} // namespace Norvane::SscQueries
