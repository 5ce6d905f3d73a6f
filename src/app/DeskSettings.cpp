/*
 * Converts DeskSettings to and from the JSON text of settings.json. toJsonText writes all twelve
 * members; applyJsonText parses the text under BoundedJson's nesting and size limits and then
 * reads each member with its default as fallback. Numbers go through helpers working in double, so
 * that a huge or fractional value is range-checked before it becomes an int.
 */
#include "app/DeskSettings.h"

#include "platform/BoundedJson.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Norvane
{
namespace
{
    /** A member's value as a number, the way the framework converts it to an
        int (a string by its leading [-]digits, anything else by its own
        rule), but in a double so that no value overflows on the way. */
    double numberIn (const juce::var& value)
    {
        // Non-strings go through the var's own double conversion; strings are read by hand below.
        if (! value.isString())
            return (double) value;

        auto p = value.toString().getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';

        if (negative)
            ++p;

        double number = 0.0;

        for (; *p >= '0' && *p <= '9'; ++p)
            number = number * 10.0 + (double) (*p - '0');

        // Example: " -12abc" gives -12, and "abc" or an empty string gives 0.
        return negative ? -number : number;
    }

    /** The value cut to a whole number, or nothing when no int holds it. */
    std::optional<int> wholeNumberIn (const juce::var& value)
    {
        const auto number = std::trunc (numberIn (value));

        // Written as a negated range test so that NaN, failing both comparisons, also yields
        // nullopt. Examples: 2.9 gives 2, -2.9 gives -2, 3e10 gives nullopt.
        if (! (number >= (double) std::numeric_limits<int>::min()
               && number <= (double) std::numeric_limits<int>::max()))
            return std::nullopt;

        return (int) number;
    }

    int clampedNumberIn (const juce::var& value, int lowest, int highest, int fallback)
    {
        const auto number = numberIn (value);

        if (std::isnan (number))
            return fallback;

        // Infinities and huge values clamp to the ends of the range: 7.5 with range 0..2 gives 2.
        return (int) juce::jlimit ((double) lowest, (double) highest, std::trunc (number));
    }
}

juce::String DeskSettings::encodePrep (const std::array<int, 64>& prep)
{
    juce::String text;
    text.preallocateBytes (64);

    for (auto value : prep)
        text << juce::jlimit (0, 3, value);

    return text;
}

juce::String DeskSettings::encodeColours (const std::array<juce::uint32, 64>& colours)
{
    juce::StringArray items;

    for (auto colour : colours)
        items.add (juce::String::toHexString ((juce::int64) colour));

    return items.joinIntoString (",");
}

void DeskSettings::decodePrep (const juce::String& text, std::array<int, 64>& prep)
{
    const auto count = std::min (text.length(), 64);

    for (int i = 0; i < count; ++i)
    {
        const auto c = text[i];
        // A non-digit character reads as 0, and digits 4 to 9 clamp to 3.
        prep[(size_t) i] = juce::jlimit (0, 3, (c >= '0' && c <= '9') ? (int) (c - '0') : 0);
    }
}

void DeskSettings::decodeColours (const juce::String& text, std::array<juce::uint32, 64>& colours)
{
    juce::StringArray items;
    items.addTokens (text, ",", {});

    const auto count = std::min (items.size(), 64);

    // Only the low 32 bits of each hex item are kept; channels past the last item keep their
    // current colour.
    for (int i = 0; i < count; ++i)
        colours[(size_t) i] = (juce::uint32) (items[i].getHexValue64() & 0xffffffff);
}

juce::String DeskSettings::toJsonText() const
{
    auto* object = new juce::DynamicObject();
    // The var holds the reference-counted object, so it is freed when root goes out of scope.
    const juce::var root (object);

    object->setProperty ("qcLogging", qcLogging);
    object->setProperty ("qcVisual", qcVisual);
    object->setProperty ("qcAudible", qcAudible);
    object->setProperty ("pinHash", pinHash);
    object->setProperty ("pinSalt", pinSalt);
    object->setProperty ("autoLockMinutes", autoLockMinutes);
    object->setProperty ("transport", transport == 1 ? 1 : 0);
    object->setProperty ("meterStyle", meterStyle);
    object->setProperty ("peakHoldPermanent", peakHoldPermanent);
    object->setProperty ("crackleSens", crackleSensitivity);
    object->setProperty ("prep", encodePrep (prep));
    object->setProperty ("colours", encodeColours (colours));

    return juce::JSON::toString (root);
}

bool DeskSettings::applyJsonText (const juce::String& text)
{
    const auto parsed = BoundedJson::parse (text, { maxNesting, maxMembers, maxMembers });
    auto* object = parsed.getDynamicObject();

    // A text that fails the limits or is not a JSON object returns here, before any member
    // changes.
    if (object == nullptr)
        return false;

    const auto get = [object] (const char* key, const juce::var& fallback)
    {
        return object->hasProperty (key) ? object->getProperty (key) : fallback;
    };

    qcLogging = (bool) get ("qcLogging", true);
    qcVisual = (bool) get ("qcVisual", true);
    qcAudible = (bool) get ("qcAudible", true);
    pinHash = get ("pinHash", juce::String()).toString();
    pinSalt = get ("pinSalt", juce::String()).toString();
    // Out of the int range: no limit applies to the minutes, so the default.
    autoLockMinutes = wholeNumberIn (get ("autoLockMinutes", 0)).value_or (0);
    // Anything but a whole number 1, including a value out of the int range, gives 0 (Dante).
    transport = wholeNumberIn (get ("transport", 0)) == 1 ? 1 : 0;
    meterStyle = clampedNumberIn (get ("meterStyle", 1), 0, 2, 1);
    peakHoldPermanent = (bool) get ("peakHoldPermanent", false);
    crackleSensitivity = clampedNumberIn (get ("crackleSens", 0), 0, 2, 0);
    decodePrep (get ("prep", juce::String()).toString(), prep);
    decodeColours (get ("colours", juce::String()).toString(), colours);
    return true;
}

} // namespace Norvane
