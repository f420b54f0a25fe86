// The plain colour arithmetic of the Photoshop reader beyond what every
// format shares (pixel_rows.h): linear light and Lab conversions to RGB. No colour management:
// these are the textbook formulas, good enough for reading-room copies.
#ifndef SHIFRODEL_IMAGING_COLOUR_CONVERT_H_
#define SHIFRODEL_IMAGING_COLOUR_CONVERT_H_

#include <cstdint>

namespace shifrodel {

// A linear-light sample (0 black, 1 white; outside values clipped) to an
// 8-bit sRGB-encoded one. 32-bit Photoshop images hold linear light.
std::uint8_t LinearToSrgb8(float value);

// A sample the other way round, 0 to 1, for the Lab conversion's output.
std::uint8_t EncodeSrgb8(double linear);

// CIE L*a*b* (D50 white, as Photoshop uses) to sRGB: L* 0 to 100, a* and
// b* about -128 to 127. Through XYZ with the Bradford-adapted sRGB matrix;
// colours outside sRGB are clipped.
void LabToRgb(double l, double a, double b, std::uint8_t* rgb);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_COLOUR_CONVERT_H_
