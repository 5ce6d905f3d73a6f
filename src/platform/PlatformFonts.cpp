/*
 * Maps a wanted font family to one JUCE can draw. Installed families are listed once and kept for
 * the program's life. Each wanted family's choice is memoised, so a family installed later is not
 * picked up.
 */
#include "platform/PlatformFonts.h"

#include <map>

namespace Norvane::PlatformFonts
{
namespace
{
    // Debian's fonts-jetbrains-mono first: it is what the desk's own views use,
    // so a fallback keeps the same letter shapes and widths.
    constexpr const char* monospacedFallbacks[] = {
        "JetBrains Mono", "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Nimbus Mono PS"
    };

    const juce::StringArray& installedFamilies()
    {
        // Listed on first call only.
        static const juce::StringArray families = juce::Font::findAllTypefaceNames();
        return families;
    }
}

juce::String installedFamilyFor (const juce::String& wantedFamily)
{
    // An unsynchronised static map, which is why calls stay on the message thread.
    static std::map<juce::String, juce::String> resolved;

    if (auto found = resolved.find (wantedFamily); found != resolved.end())
        return found->second;

    const auto& families = installedFamilies();
    juce::String choice;

    // An exact, case-sensitive match of the installed name; otherwise the list is tried in order.
    if (families.contains (wantedFamily))
        choice = wantedFamily;
    else
        for (auto* candidate : monospacedFallbacks)
            if (families.contains (candidate))
            {
                choice = candidate;
                break;
            }

    // Reached only when none of the five fallbacks is installed.
    if (choice.isEmpty())
        choice = juce::Font::getDefaultMonospacedFontName();

    resolved.emplace (wantedFamily, choice);
    return choice;
}

} // namespace Norvane::PlatformFonts
