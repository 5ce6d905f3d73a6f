#pragma once

#include <juce_core/juce_core.h>

#include "app/PinEntry.h"

/** Salting, hashing and checking of desk PINs. The PIN itself is never
    stored: settings keep a random salt and the salted hash. Any thread, no
    shared state. */
namespace Norvane::PinHash
{
    /** Fixed text appended to every hash input. It is part of the stored
        format: changing it makes every stored PIN wrong. */
    constexpr const char* pepper = "|kovarnel-sqtz-lok-w2";

    constexpr int saltBytes = 16;

    /** SHA-256 of the UTF-8 text salt + "|" + pin + pepper, as 64 lowercase
        hex digits. The hash input is wiped once it has been hashed. */
    juce::String hashPin (const juce::String& salt, const PinEntry& pin);

    /** A fresh salt of 16 bytes from the operating system's random source, as
        32 lowercase hex digits; empty when the source fails. */
    juce::String makeSalt();

    /** True when a usable stored PIN (AutoLock::isUsablePin) matches the entry.
        The comparison reads every digit of the hash whatever it finds, and takes
        upper- and lowercase hex alike, since both spell the same digest. */
    bool checkPin (const juce::String& pinHash, const juce::String& pinSalt, const PinEntry& pin);
}
