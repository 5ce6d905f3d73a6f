/*
 * Reduces a paint input to plain comparable values: CellStillKey for what the still layer draws,
 * and CellPaintSignature for the whole compact paint. Callers can then compare paints with ==.
 */
#include "grid/CellPaintKey.h"

#include "grid/CellRules.h"

namespace Norvane
{

CellStillKey CellStillKey::of (const CellPaintInput& in)
{
    CellStillKey key;
    key.width = in.width;
    key.height = in.height;
    key.palette = in.palette;
    key.meterStyle = in.meterStyle;
    key.channelIndex = in.channelIndex;
    key.sizeMode = in.sizeMode;
    key.listening = in.listening;
    key.nameIsRouted = in.nameIsRouted;
    key.label = in.label;
    key.colour = in.colour;
    key.prep = in.prep;
    // RF counts only when a record is present. Otherwise rf stays default, so keys without RF
    // compare equal whatever the pointer holds.
    key.hasRf = in.hasRf && in.rf != nullptr;

    if (key.hasRf)
        key.rf = *in.rf;

    // Only the level state enters the key, so peak changes within one state leave the still
    // layer's key unchanged.
    key.levelState = CellRules::levelState (in.displayPeakDb, in.clipping);
    key.flashAlpha = in.flashAlpha;

    // The flash colour is kept only while flashing, so a colour change with no flash does not
    // split keys.
    if (in.flashAlpha.has_value())
        key.flashColour = in.flashColour.getARGB();

    return key;
}

std::optional<CellPaintSignature> CellPaintSignature::of (const CellPaintInput& in)
{
    // The solo layout is never cached, so every paint of it counts as changed.
    if (in.sizeMode == 2)
        return std::nullopt;

    CellPaintSignature signature;
    signature.still = CellStillKey::of (in);
    // Levels compare as normalised meter positions plus the shown text, so dB changes that move
    // neither of these compare equal.
    signature.rms = CellRules::meterNorm (in.displayRmsDb);
    signature.peak = CellRules::meterNorm (in.displayPeakDb);
    signature.hold = CellRules::meterNorm (in.holdDb);
    signature.clipping = in.clipping;
    signature.levelText = CellRules::levelText (CellRules::shownLevelDb (in.meterMode, in.displayPeakDb, in.displayRmsDb));
    return signature;
}

} // namespace Norvane
