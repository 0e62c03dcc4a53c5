/*
 * Keeps one open flag per gesture and signals only the calls that fit it.
 */
#include "core/Gestures.h"

namespace zr7 {

void Gestures::Begin(Gesture gesture)
{
    if (open_[Index(gesture)])
        return;
    open_[Index(gesture)] = true;
    Began(gesture);
}

void Gestures::Move(Gesture gesture)
{
    if (open_[Index(gesture)])
        Moved(gesture);
}

void Gestures::End(Gesture gesture)
{
    if (!open_[Index(gesture)])
        return;
    // Cleared first, so listeners of Ended find IsOpen false.
    open_[Index(gesture)] = false;
    Ended(gesture);
}

}  // namespace zr7
