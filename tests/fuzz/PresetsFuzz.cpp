#include "FuzzChecks.h"

#include "app/DeskFileText.h"
#include "app/MeterPresets.h"

// presets.json as the desk reads it for the Presets menu, then the three ways
// the desk writes it back: a new preset stored, the first listed preset
// overwritten or deleted by its title. Nothing taken nests deeper than the
// limit; every file the desk writes loads back to the same presets and is
// written again unchanged; a preset's look stays within what a grid can show,
// and saving that look as a preset gives the same look again.

namespace Norvane
{
namespace
{
    std::array<juce::String, 64> gridLabels()
    {
        std::array<juce::String, 64> labels;

        for (int i = 0; i < 64; ++i)
            labels[(size_t) i] = "DANTE " + juce::String (i + 1).paddedLeft ('0', 2);

        return labels;
    }

    bool sameLook (const MeterPresets::Look& a, const MeterPresets::Look& b)
    {
        return a.labels == b.labels && a.colours == b.colours && a.meterStyle == b.meterStyle;
    }

    /** What a file shows the desk: the menu's titles and each preset's look. */
    bool samePresets (const juce::var& a, const juce::var& b)
    {
        if (a.size() != b.size())
            return false;

        for (int i = 0; i < a.size(); ++i)
            if (MeterPresets::titleOf (a[i]) != MeterPresets::titleOf (b[i])
                || ! sameLook (MeterPresets::lookOf (a[i], 1), MeterPresets::lookOf (b[i], 1)))
                return false;

        return true;
    }

    void checkLook (const juce::var& preset)
    {
        const auto look = MeterPresets::lookOf (preset, 1);
        Fuzz::require (look.meterStyle >= 0 && look.meterStyle <= 2, "the meter style is 0 to 2");

        juce::StringArray items;
        items.addTokens (preset["colours"].toString(), ",", {});

        for (int i = 0; i < 64; ++i)
        {
            if (const auto& label = look.labels[(size_t) i])
                Fuzz::require (label->isNotEmpty() && ! label->containsAnyOf ("\r\n"),
                               "a label is one line, never empty");

            if (i >= items.size())
                Fuzz::require (look.colours[(size_t) i] == 0, "channels beyond the preset's colours get none");
        }

        // The look applied to a grid of default labels, then saved as a preset.
        auto labels = gridLabels();

        for (int i = 0; i < 64; ++i)
            if (const auto& label = look.labels[(size_t) i])
                labels[(size_t) i] = *label;

        const auto again = MeterPresets::lookOf (MeterPresets::makePreset ("again", labels, look.colours, look.meterStyle), 0);

        for (int i = 0; i < 64; ++i)
            Fuzz::require (again.labels[(size_t) i] == look.labels[(size_t) i].value_or (labels[(size_t) i]),
                           "a loaded look saved as a preset gives the same labels");

        Fuzz::require (again.colours == look.colours && again.meterStyle == look.meterStyle,
                       "a loaded look saved as a preset gives the same colours and style");
    }

    /** The file the desk writes, and what the desk reads from it next time. */
    void checkSaved (const juce::var& presets)
    {
        const auto text = MeterPresets::toText (presets);
        const auto reloaded = MeterPresets::parse (text);

        Fuzz::require (reloaded.has_value(), "what the desk saves, it loads");
        Fuzz::require (samePresets (*reloaded, presets), "what the desk saves loads back to the same presets");
        Fuzz::require (MeterPresets::toText (*reloaded) == text, "a file read and saved again is unchanged");
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    // The desk reads its files' bytes this way.
    const auto parsed = MeterPresets::parse (DeskFileText::decode (data, size));

    if (! parsed.has_value())
        return 0;

    Fuzz::require (parsed->isArray(), "presets are a list");
    Fuzz::require (Fuzz::nestingOf (*parsed) <= MeterPresets::maxNesting, "nothing accepted nests deeper than the limit");

    for (const auto& preset : *parsed->getArray())
        checkLook (preset);

    checkSaved (*parsed);

    auto stored = parsed->clone();
    MeterPresets::store (stored, MeterPresets::makePreset ("Show", gridLabels(), {}, 1));
    checkSaved (stored);

    if (parsed->size() > 0)
    {
        const auto title = MeterPresets::titleOf ((*parsed)[0]);

        auto overwritten = parsed->clone();
        MeterPresets::store (overwritten, MeterPresets::makePreset (title, gridLabels(), {}, 2));
        checkSaved (overwritten);

        auto deleted = parsed->clone();
        MeterPresets::removeAll (deleted, title);
        checkSaved (deleted);
    }

    return 0;
}
