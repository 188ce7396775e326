// The short texts a host shows as parameter values: at most 8 characters and the
// terminator, into a buffer of at least 9 bytes the caller supplies. Every face of an effect
// shows the same texts.
#pragma once

#include <cstdint>

#include "framework/effect/core/Description.h"

namespace effect {

// Eight characters with the point where the integer digits end and the fraction truncated;
// " Huge!  " for a value whose integer digits would not fit, or one that is not a number.
void floatToText(float value, char* text);
// 20 log10(gain) as floatToText writes it; "  -oo   " for a gain of 0 or below.
void decibelToText(float gain, char* text);
// Right-aligned in seven places; " Huge!  " beyond what eight characters hold.
void integerToText(std::int32_t value, char* text);
// rate / samples as floatToText writes it (0 for 0 samples).
void samplesToHzText(float samples, float rate, char* text);
// The samples' length in milliseconds at the rate, as floatToText writes it.
void samplesToMsText(float samples, float rate, char* text);

// The number a value stands for in the range of a mapped kind (ValueText::linear,
// logarithmic); the value itself for the other kinds. 0 and 1 give the range's ends; a value
// beyond 0..1 (hosts' values are not range-checked) gives a number beyond them, the
// logarithmic kind 0 or infinity far out, and one beyond what a float holds is infinity; not a
// number gives not a number.
float mappedNumber(ValueText kind, ValueRange range, double value);
// The inverse: the value a number stands for, beyond 0..1 for a number beyond the range. For
// the logarithmic kind a number of 0 or below, which no value reaches, stands for -infinity.
double valueOfMappedNumber(ValueText kind, ValueRange range, double number);

} // namespace effect
