/*
 * Formats the short status texts for the desk's chips and footer from plain values. Every function
 * is pure, apart from reading the brand tagline.
 */
#include "app/DeskTexts.h"

#include "look/BrandDrawing.h"

namespace Norvane::DeskTexts
{

juce::String listenChip (int listenChannel)
{
    // listenChannel is 0-based, so 4 gives "CH 5"; any negative value means nothing is heard.
    return listenChannel < 0 ? juce::String ("---") : "CH " + juce::String (listenChannel + 1);
}

juce::String channelsChip (int activeInputChannels)
{
    return juce::String (activeInputChannels) + "/64";
}

juce::String sampleRateChip (double sampleRate)
{
    // One decimal is always kept: 48000 gives "48.0kHz" and 96000 gives "96.0kHz".
    return juce::String (sampleRate / 1000.0, 1) + "kHz";
}

juce::String linkChip (bool running)
{
    return running ? "LIVE" : "OFFLINE";
}

juce::String footerCredit()
{
    auto words = juce::StringArray::fromTokens (Brand::tagline, juce::String::fromUTF8 (" \xc2\xb7"), {});
    // Adjacent separator characters leave empty tokens, and dropping them stops doubled " / "
    // joins.
    words.removeEmptyStrings();
    return "NORVANE / " + words.joinIntoString (" / ");
}

juce::String footerTime (const juce::Time& localTime)
{
    const auto hour24 = localTime.getHours();
    // Hours 0 and 12 both show as 12, so hour 0 reads "12…am" and hour 13 reads "1…pm".
    const auto hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;

    return juce::String (hour12) + ":"
         + juce::String (localTime.getMinutes()).paddedLeft ('0', 2) + ":"
         + juce::String (localTime.getSeconds()).paddedLeft ('0', 2)
         + (hour24 < 12 ? "am" : "pm");
}

} // namespace Norvane::DeskTexts
