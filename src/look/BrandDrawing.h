#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane
{

/** The maker's mark, wordmark and lockup. Message thread only (paint code). */
namespace Brand
{
    const juce::Colour cream { 0xfff5edd8 };
    const juce::Colour sky   { 0xff8fb8d6 };
    const juce::Colour taglineColour { 0xd98fb8d6 };

    constexpr const char* wordmarkFirstRun  = "NOR";
    constexpr const char* wordmarkSecondRun = "VANE";
    const juce::String tagline = juce::String::fromUTF8 ("LISTEN \xc2\xb7 WATCH \xc2\xb7 DELIVER");

    /** The parsed logo, parsed on first use and kept; nullptr while the drawing
        does not parse (every call tries again). */
    const juce::Drawable* logoDrawable();

    /** Where the lockup puts its three parts inside an area. */
    struct LockupLayout
    {
        juce::Rectangle<float> mark, wordmark, tagline;
        float wordmarkHeight = 0.0f, taglineHeight = 0.0f;
    };

    LockupLayout layoutLockup (juce::Rectangle<float> area) noexcept;
}

/** Draws the logo fitted and centred in the area. A tint with alpha 0 draws the
    logo in its own colours; any other tint recolours every pixel, keeping its
    alpha. */
void drawLogoMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint);

/** "NOR" in the first colour, then "VANE" in the second, in bold monoFont. */
void drawWordmark (juce::Graphics& g, juce::Rectangle<float> area,
                   juce::Colour firstColour, juce::Colour secondColour, float height);

/** Mark, wordmark and tagline laid out inside the area. */
void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> area);

} // namespace Norvane
