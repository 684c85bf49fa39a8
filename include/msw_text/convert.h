/// @file
/// A solver's table row in physical units, as dobrane writes it.
#pragma once

namespace msw {

/// dobrane's constant: 1.4 MHz per oersted per unit of g (the CODATA value,
/// which msw-film uses, is 1.39962449361).
constexpr double dobrane_gamma_per_g = 1400000;

/// Rescales a row: the kd columns (0 and 2) divided by the thickness d, the
/// frequency columns (1 and 3) multiplied by gamma·M.
/// @param row the row, in place: kd_re, w_re, kd_im, w_im.
/// @param d the film thickness, cm.
/// @param gamma g·dobrane_gamma_per_g, Hz per oersted.
/// @param M the magnetisation 4πMs, G.
inline void to_physical(double row[4], double d, double gamma, double M) {
    row[0] = row[0] / d;
    row[2] = row[2] / d;
    double f = gamma * M;
    row[1] = f * row[1];
    row[3] = f * row[3];
}

}  // namespace msw
