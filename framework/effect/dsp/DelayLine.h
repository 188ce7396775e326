// The delay line the effects share: a ring of slots written one sample after another and
// read at positions behind the write.
//
// The write position runs from slot 0 to kLastWriteSlot and then starts over at 0. A read
// position that falls before slot 0 moves forward by kWrapLength, one slot less than the
// positions the write runs over, so a read that wraps comes one sample later than one that
// does not. The slots past kLastWriteSlot are never written; they keep every index of a
// rounded read position inside the storage.
//
// A DelayLine works on storage and a write position that the effect keeps in its state: it
// is made from them at the start of a block, lives in locals for the block, and gives the
// write position back at its end.
//
// The effects' lines run over one second at 44,100 Hz; a line that must hold longer delays at
// a higher rate runs to a later last slot, over storage of slotsFor() that many.
#pragma once

#include <array>
#include <cstdint>

#include "framework/effect/dsp/DelayRead.h"
#include "framework/effect/dsp/SignalLimit.h"

namespace effect {

class DelayLine {
public:
    static constexpr std::int32_t kLastWriteSlot = 44100;
    static constexpr float kWrapLength = 44100.0f;
    static constexpr std::int32_t kSize = kLastWriteSlot + 5;
    // Every write stays within this limit, and one that is not a number is stored as 0; so
    // a feedback loop that runs away fills the line with large but finite values, and one
    // bad sample cannot stay in it for good.
    static constexpr float kWriteLimit = 16384.0f;

    using Slots = std::array<float, kSize>;

    // The storage of a line whose write position runs from 0 to `lastWriteSlot`.
    static constexpr std::int32_t slotsFor(std::int32_t lastWriteSlot) {
        return lastWriteSlot + (kSize - kLastWriteSlot);
    }

    // Works on `slots` from `writePosition`, a whole number from 0 to kLastWriteSlot.
    DelayLine(Slots& slots, float writePosition)
        : DelayLine(slots.data(), writePosition, kLastWriteSlot) {}
    // Works on slotsFor(lastWriteSlot) slots from `writePosition`, a whole number from 0 to
    // `lastWriteSlot`; a read that wraps moves forward by `lastWriteSlot`.
    DelayLine(float* slots, float writePosition, std::int32_t lastWriteSlot)
        : slots(slots), position(writePosition), slot(static_cast<std::int32_t>(writePosition)),
          lastSlot(lastWriteSlot), wrapLength(static_cast<float>(lastWriteSlot)) {}

    float writePosition() const { return position; }

    // The read position `distance` samples behind the write position.
    float behind(float distance) const {
        float readPosition = position - distance;
        if (readPosition < 0.0f) {
            readPosition += wrapLength;
        }
        return readPosition;
    }

    // A read position of a one-second line brought back into it when it lies before its
    // start.
    static float wrapped(float readPosition) {
        if (readPosition < 0.0f) {
            readPosition += kWrapLength;
        }
        return readPosition;
    }

    // The value at a read position from 0 to the line's end.
    float read(float readPosition) const { return slots[slotOf(readPosition)]; }

    // The value in a slot from 0 to kSize - 1.
    float at(std::int32_t index) const { return slots[index]; }

    // Stores a value at the write position, within kWriteLimit.
    void write(float value) { slots[slot] = withinLimit(value, kWriteLimit); }

    // The value last stored at the write position.
    float written() const { return slots[slot]; }

    // Moves the write position on to the next slot, from the last back to the first.
    void advance() {
        position = position + 1.0f;
        ++slot;
        if (slot > lastSlot) {
            position = 0.0f;
            slot = 0;
        }
    }

private:
    float* slots;
    float position;
    // The write position as an index, kept alongside so that no sample converts it.
    std::int32_t slot;
    std::int32_t lastSlot;
    float wrapLength;
};

} // namespace effect
