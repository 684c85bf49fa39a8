// The constants the formulas and scans share, and the angle they all convert alike.
#pragma once
#include <cstdint>
#include <cstring>

namespace msw::detail {

inline constexpr double pi = 3.141592653589793;

// Every scan of a band starts with this many coarse steps across it.
inline constexpr int coarse_cells = 1000;

// A root scan ends once its bracket is at most this wide.
inline constexpr double root_tolerance = 1e-15;

// A band-edge scan ends once its bracket is at most this wide.
inline constexpr double edge_tolerance = 1e-12;

// The vacuum permeability (CODATA), N/A².
inline constexpr double mu0 = 1.25663706212e-6;

// mu_B/h (CODATA): the gyromagnetic ratio over 2·pi per unit of g, in Hz per
// oersted and in Hz per tesla (1 T = 10^4 Oe).
inline constexpr double muB_h_per_Oe = 1.39962449361e6, muB_h_per_T = 1.39962449361e10;

// An angle in degrees in radians: the product first, then the division.
inline double radians(double phi) { return (pi * phi) / 180; }

// A double's bits: frequencies are told apart by them, so that −0 and +0,
// and the payloads of NaNs, stay apart.
inline uint64_t bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

}  // namespace msw::detail
