#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Norvane
{

/** Unicode's confusable skeleton (UTS #39, from ICU): texts that look alike
    across scripts and styles have the same one, so Cyrillic "DЕSK", Greek
    "DΕSΚ" and mathematical "𝗗𝗘𝗦𝗞" all give "DESK". The skeleton is for
    comparing only, never for showing. Any thread: every call shares one
    checker, which ICU allows for its const functions. */
namespace ConfusableSkeleton
{
    /** The skeleton of the text, or nothing when ICU cannot give one. */
    std::optional<juce::String> of (const juce::String& text);
}

} // namespace Norvane
