// The value converters of the editors' displays: 0.5 reads "50%" in a percent display, 250
// reads "250.0" in a decimal one.
#pragma once

namespace effect {

// Multiplies by 100, drops the fraction (toward 0) and writes the whole number followed by a
// percent sign into text, which must hold at least 16 characters.
void percentText(float value, char* text);

// Two decimals ("%2.2f") while the text fits a display, one from 100 on: a display holds five
// digits and the point no more ("100.00" would lose its first and last digits). Writes into
// text, which must hold at least 16 characters.
void decimalText(float value, char* text);

// The number of a range, as a display of five digits holds it: decimalText's texts below
// 1000, whole numbers from there ("20000"), three digits and an exponent from 100000 on
// ("2e+07", which only a value beyond the range reaches); "--" for what is no number.
// Writes into text, which must hold at least 16 characters.
void rangeText(float value, char* text);

} // namespace effect
