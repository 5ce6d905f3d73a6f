#include "FuzzChecks.h"

#include "app/DeskFileText.h"
#include "app/DeskSettings.h"

// settings.json as the desk reads it at start. A file is taken whole or
// refused whole, what is taken is within the ranges the desk works with, and
// what the desk then saves loads back to the same values.

namespace Norvane
{
namespace
{
    bool sameValues (const DeskSettings& a, const DeskSettings& b)
    {
        return a.qcLogging == b.qcLogging && a.qcVisual == b.qcVisual && a.qcAudible == b.qcAudible
            && a.pinHash == b.pinHash && a.pinSalt == b.pinSalt && a.autoLockMinutes == b.autoLockMinutes
            && a.transport == b.transport && a.meterStyle == b.meterStyle
            && a.peakHoldPermanent == b.peakHoldPermanent && a.crackleSensitivity == b.crackleSensitivity
            && a.prep == b.prep && a.colours == b.colours;
    }

    /** Values unlike the defaults, so that a partly read file shows. */
    DeskSettings startingValues()
    {
        DeskSettings settings;
        settings.qcVisual = false;
        settings.pinHash = "before";
        settings.autoLockMinutes = 5;
        settings.meterStyle = 0;
        settings.prep.fill (2);
        settings.colours.fill (0xff102030);
        return settings;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    // The desk reads its files' bytes this way.
    const auto text = DeskFileText::decode (data, size);

    auto loaded = startingValues();

    if (! loaded.applyJsonText (text))
    {
        Fuzz::require (sameValues (loaded, startingValues()), "a refused file changes nothing");
        return 0;
    }

    Fuzz::require (loaded.transport == 0 || loaded.transport == 1, "the transport is Dante or AVB");
    Fuzz::require (loaded.meterStyle >= 0 && loaded.meterStyle <= 2, "the meter style is 0 to 2");
    Fuzz::require (loaded.crackleSensitivity >= 0 && loaded.crackleSensitivity <= 2, "crackle sensitivity is 0 to 2");

    for (auto prep : loaded.prep)
        Fuzz::require (prep >= 0 && prep <= 3, "a prep state is 0 to 3");

    const auto saved = loaded.toJsonText();
    Fuzz::require (! saved.replace ("\r\n", "").containsChar ('\n'), "the file has CR LF line ends only");

    DeskSettings reloaded;
    Fuzz::require (reloaded.applyJsonText (saved), "what the desk saves, it loads");
    Fuzz::require (sameValues (reloaded, loaded), "what the desk saves loads back to the same values");
    return 0;
}
