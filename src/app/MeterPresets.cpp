/*
 * Reads, edits and writes the presets list, which is kept as a JSON array of juce::var values.
 * parse bounds the JSON before accepting it and then replaces infinities. store and removeAll edit
 * the array in place, matching presets by name. makePreset and lookOf convert between the grid's
 * 64 labels and colours plus meter style and one preset object: labels are joined one per line,
 * and colours go through DeskSettings' encoding.
 */
#include "app/MeterPresets.h"

#include "app/DeskSettings.h"
#include "platform/BoundedJson.h"

#include <cmath>

namespace Norvane::MeterPresets
{
namespace
{
    const juce::Identifier nameKey ("name"), labelsKey ("labels"), coloursKey ("colours"), meterStyleKey ("meterStyle");

    // A stored style outside 0..2 is clamped, so 7 reads as 2 and -3 reads as 0.
    int readMeterStyle (const juce::var& value)
    {
        // A number out of int's range must not reach the int conversion,
        // where a double is undefined and an int64 wraps round.
        if (value.isDouble() || value.isInt64())
            return (int) juce::jlimit (0.0, 2.0, (double) value);

        return juce::jlimit (0, 2, (int) value);
    }

    /** A number too large for a double parses as infinity, which JSON cannot
        hold: a rewrite would turn it into null and change what the preset
        means. The largest number that survives a rewrite means the same. */
    void replaceInfinities (juce::var& value)
    {
        // This stays finite and still rounds back to a finite double when written and parsed
        // again.
        constexpr double largest = 1.0e308;

        if (value.isDouble() && std::isinf ((double) value))
            value = (double) value > 0 ? largest : -largest;
        else if (auto* array = value.getArray())
            for (auto& element : *array)
                replaceInfinities (element);
        else if (auto* object = value.getDynamicObject())
            for (int i = 0; i < object->getProperties().size(); ++i)
                replaceInfinities (*object->getProperties().getVarPointerAt (i));
    }
}

std::optional<juce::var> parse (const juce::String& text)
{
    // Anything other than an array, including a single object or a refused document, gives no
    // presets, so the caller can tell it apart from an empty list.
    auto parsed = BoundedJson::parse (text, { maxNesting, maxMembers, maxPresets });

    if (! parsed.isArray())
        return std::nullopt;

    // Nested arrays and objects are walked too, so an infinity at any depth is replaced.
    replaceInfinities (parsed);
    return parsed;
}

juce::String toText (const juce::var& presets)
{
    return juce::JSON::toString (presets);
}

juce::var makePreset (const juce::String& name,
                      const std::array<juce::String, 64>& labels,
                      const std::array<juce::uint32, 64>& colours,
                      int meterStyle)
{
    juce::StringArray lines;

    for (const auto& label : labels)
        lines.add (label.replace ("\r\n", " ").replaceCharacters ("\r\n", "  "));

    auto* object = new juce::DynamicObject();
    // The var takes ownership of the new object on this line, before any property is set.
    const juce::var preset (object);
    object->setProperty (nameKey, name);
    object->setProperty (labelsKey, lines.joinIntoString ("\n"));
    object->setProperty (coloursKey, DeskSettings::encodeColours (colours));
    object->setProperty (meterStyleKey, meterStyle);
    return preset;
}

juce::String nameOf (const juce::var& preset)
{
    return preset[nameKey].toString();
}

juce::String titleOf (const juce::var& preset)
{
    const auto* object = preset.getDynamicObject();
    return object != nullptr && object->hasProperty (nameKey) ? nameOf (preset) : juce::String (unnamedTitle);
}

void store (juce::var& presets, const juce::var& preset)
{
    const auto name = nameOf (preset);

    if (auto* list = presets.getArray())
    {
        // Only the first match is replaced; later presets with the same name stay. If presets is
        // not an array, nothing is stored.
        for (auto& element : *list)
        {
            if (nameOf (element) == name)
            {
                element = preset;
                return;
            }
        }

        list->add (preset);
    }
}

void removeAll (juce::var& presets, const juce::String& name)
{
    if (auto* list = presets.getArray())
        list->removeIf ([&name] (const juce::var& element) { return nameOf (element) == name; });
}

Look lookOf (const juce::var& preset, int currentMeterStyle)
{
    Look look;

    juce::StringArray lines;
    lines.addLines (preset[labelsKey].toString());

    // An empty line or a missing line leaves that channel's label untouched, and lines after the
    // 64th are ignored.
    for (int i = 0; i < 64; ++i)
        if (i < lines.size() && lines[i].isNotEmpty())
            look.labels[(size_t) i] = lines[i];

    // Channels beyond the preset's colours stay at 0: no colour.
    DeskSettings::decodeColours (preset[coloursKey].toString(), look.colours);

    const auto* object = preset.getDynamicObject();
    // A present but non-numeric member converts to 0 and so reads as style 0; only a missing
    // member keeps the current style.
    look.meterStyle = object != nullptr && object->hasProperty (meterStyleKey)
                          ? readMeterStyle (object->getProperty (meterStyleKey))
                          : currentMeterStyle;
    return look;
}

} // namespace Norvane::MeterPresets
