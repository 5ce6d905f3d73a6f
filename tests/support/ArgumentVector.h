#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace Norvane::Testing
{

/** The argv that exec and posix_spawn take: the strings it owns, then a null
    pointer. */
class ArgumentVector final
{
public:
    explicit ArgumentVector (const juce::StringArray& arguments)
    {
        for (const auto& argument : arguments)
            storage.push_back (argument.toStdString());

        // Only once every string is in place: the pointers must not move.
        for (auto& argument : storage)
            pointers.push_back (argument.data());

        pointers.push_back (nullptr);
    }

    char** get() noexcept { return pointers.data(); }

private:
    std::vector<std::string> storage;
    std::vector<char*> pointers;

    JUCE_DECLARE_NON_COPYABLE (ArgumentVector)
};

} // namespace Norvane::Testing
