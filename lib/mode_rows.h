// A table of modes row by row: at each k the eigenproblem, then from its
// eigenvectors the group velocities, the lifetimes and the decay lengths.
#pragma once
#include <array>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

#include "decay_root.h"
#include "modes_workspace.h"
#include "msw/modes.h"
#include "stiffness.h"

namespace msw::detail {

class mode_rows {
  public:
    // modes ≥ 1, k and basis as spin_wave_modes checks them.
    mode_rows(const magnetic_film& film, const equilibrium& state, double phi, int modes, const std::vector<double>& k,
              int basis);
    mode_columns& columns() { return c; }
    // Called before each mode's decay length, the longest step of a row: what it throws ends the row.
    std::function<void()> between_modes;

    // The eigenvalues and eigenvectors of row i, in the order of frequency.
    void eigen(size_t i);
    // The left eigenvectors and the slopes of the eigenvalues: vg.
    void velocities(size_t i);
    // f and the lifetimes from the eigenvalues.
    void frequencies(size_t i);
    // The decay lengths, each mode's root in complex k.
    void decay_lengths(size_t i);

    // What eigen(i) leaves for the modes' profiles: the eigenvectors (ws.V,
    // in the order ws.order), and after velocities(i) the left vectors
    // (ws.Wl); the operator whose basis they are in.
    const modes_workspace& workspace() const { return *ws; }
    const stiffness& operator_of() const { return S; }
    // The operator anew from the film and state referenced, after they
    // changed between rows: a sweep along the state at one k.
    void restate(double phi) { S = stiffness_of(film, state, phi, S.N); }

  private:
    const magnetic_film& film;
    const equilibrium& state;
    const std::vector<double>& k;
    int modes, basis;
    stiffness S;
    double wM;
    mode_columns c;
    std::unique_ptr<modes_workspace> ws;
    std::vector<cplx> Omega, dOmega, dOmega_before;
    // Each mode's terms μ_0..μ_J of its eigenvalue's series in x.
    std::vector<std::array<cplx, series_order + 1>> series;
    std::vector<decay_memory> memory;
    int N_before = 0;
    int overdamped = 0;  // the row's modes without a real frequency, the lowest
};

// The stages of a row, in order, for an observer of a table.
enum class mode_stage { eigen, vg, lifetime, decay };

// spin_wave_modes, with after_stage told of each stage of each row as it ends (from the threads that run
// them, one at a time only with one thread).
mode_columns solve_modes(const magnetic_film& film, const equilibrium& state, double phi, int modes,
                         const std::vector<double>& k, int basis, const modes_control& control,
                         const std::function<void(mode_stage)>& after_stage);

}  // namespace msw::detail
