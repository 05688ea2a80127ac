#pragma once

// A target tells the seed replay whether it took the input it was last given (parsed it,
// unpacked it). The replay requires that for every seed in a folder named "valid", so that a
// reader that refuses every input fails the replay instead of passing it unharmed.
namespace zxfuzz {

inline bool &lastInputTaken()
{
    static bool taken = false;
    return taken;
}

inline void noteTaken()
{
    lastInputTaken() = true;
}

} // namespace zxfuzz
