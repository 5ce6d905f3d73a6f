#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

// What every target shares: a broken promise is a finding (libFuzzer keeps the
// input that broke it), and the shape of parsed JSON.

namespace Norvane::Fuzz
{
    /** Stops the run, saying which promise broke. */
    inline void require (bool holds, const char* promise)
    {
        if (! holds)
        {
            std::fprintf (stderr, "\nbroken: %s\n", promise);
            std::abort();
        }
    }

    /** How deep arrays and objects nest in a parsed value: 0 for a plain
        value, 1 for a flat object or array. */
    inline int nestingOf (const juce::var& value)
    {
        int deepest = 0;

        if (const auto* array = value.getArray())
        {
            for (const auto& item : *array)
                deepest = juce::jmax (deepest, nestingOf (item));

            return deepest + 1;
        }

        if (auto* object = value.getDynamicObject())
        {
            for (const auto& property : object->getProperties())
                deepest = juce::jmax (deepest, nestingOf (property.value));

            return deepest + 1;
        }

        return 0;
    }
}
