#pragma once

#include "device/family.h"

class LinkSink;
class ProfileBlocks;
class SettingsStore;

// What every feature operation works with: where its device effects go, the settings and the 560
// profile blocks, and the model traits read at start. The operations never touch the device link
// themselves: they add named steps to link, which runs them at once (ImmediateSink) or on the
// device worker (WorkerSink). link may be null until the window sets it; operations then store
// what they store and send nothing.
struct MouseContext {
    LinkSink* link = nullptr;
    SettingsStore* store = nullptr;
    ProfileBlocks* blocks = nullptr;
    Family family = Family::F553;
    bool isGun = false;
    bool isColorful = false;

    const FamilyOps& ops() const { return familyOps(family); }
    // The model keeps its settings in the 560 profile blocks.
    bool usesBlocks() const { return ops().profileBlocks; }
};
