/// @file
/// Dispersion branches of the three solvers, traced on a kd grid.
///
/// Frequencies W and the internal field Oh are normalised to the
/// magnetisation frequency (W = omega/omega_M, Oh = H_i/4πMs), the wave number
/// enters as kd (the wave number times the film thickness), alpha is the
/// Gilbert damping and phi the in-plane angle in degrees from the normal to
/// the magnetisation. Nothing here prints or keeps state: calls may run on
/// any number of threads at once.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "msw/error.h"

namespace msw {

/// The three solvers.
enum class solver {
    backward_volume,    ///< backward volume waves of a mode number
    surface_companion,  ///< the surface-wave branch above h + 1/2 (the relation's companion root)
    surface,            ///< the surface wave below h + 1/2
    // The names of the programs that trace them, for callers written with those.
    tarnel = backward_volume,   ///< as backward_volume
    sivrak = surface_companion, ///< as surface_companion
    quessel = surface           ///< as surface
};

/// The parameters of one solver's run. Made for a solver, with that
/// solver's defaults, so that the defaults of another cannot slip in.
class run_params {
public:
    /// A run of solver s with the programs' defaults: N = 1000, mode = 1,
    /// alpha = 0, Oh = 0.25, KDmin = 0, and phi = 90, KDmax = 60 for tarnel,
    /// phi = 0, KDmax = 3 for sivrak and quessel.
    /// @param s the solver.
    explicit run_params(solver s);

    /// The solver the run was made for.
    /// @return the solver given to the constructor.
    solver which() const noexcept { return s_; }

    int64_t N;     ///< grid points, at least 2
    int64_t mode;  ///< mode number of tarnel's volume wave, at least 1 (the surface solvers ignore it)
    double alpha;  ///< Gilbert damping, 0 <= alpha < 1
    double Oh;     ///< internal field over 4πMs, Oh >= 0
    double phi;    ///< in-plane angle in degrees from the normal to the magnetisation, any value
    double KDmin;  ///< the kd grid's first value, KDmin >= 0
    double KDmax;  ///< the kd grid's last value, KDmax > KDmin

private:
    solver s_;
};

/// The programs' defaults for a solver (the same as run_params(s)).
/// @param s the solver.
/// @return a run of s with its defaults.
inline run_params defaults(solver s) { return run_params(s); }

/// Checks the values of a run as the programs admit them. A value that is
/// not a number passes, as on the programs' command line.
/// @param p the run.
/// @throws msw::error naming the first parameter out of its range, in the
///   order alpha, Oh, N, mode (tarnel only), KDmin, KDmax, then the range
///   itself (reason::not_below, parameter "KDmin", when KDmin >= KDmax).
void check(const run_params& p);

/// How a trace ended.
enum class status {
    traced,      ///< both branches were traced
    empty_band,  ///< the band is empty: every column is zero
    undamped     ///< alpha = 0: the imaginary-part columns are zero
};

/// The status as the programs' record keeps it.
/// @param s a status.
/// @return 0 for status::traced, 2 otherwise.
constexpr int status_code(status s) { return s == status::traced ? 0 : 2; }

/// Where a trace writes: four columns of N values each, the programs'
/// table. kd_re and w_re are kd and W of the real-part branch (W real and
/// Re kd = kd_re), kd_im and w_im those of the imaginary-part branch
/// (-Im kd = kd_im). A point without a root holds the frequency where its
/// scan stopped, within a coarse step of a band edge.
struct columns {
    std::span<double> kd_re;  ///< kd of the real-part branch
    std::span<double> w_re;   ///< W of the real-part branch
    std::span<double> kd_im;  ///< kd of the imaginary-part branch
    std::span<double> w_im;   ///< W of the imaginary-part branch
};

/// Traces both branches of a run into out, the doubles the program prints.
/// @param p the run; checked as check() checks it.
/// @param out four columns of exactly p.N values each.
/// @param on_refused called once for each "?" line the program prints (a
///   trial frequency where the surface residual has no value), in order;
///   may be empty.
/// @param between_chunks called between chunks of grid points (about every
///   thousand scans), so that a caller may end a long run by throwing from
///   it; may be empty.
/// @return how the trace ended.
/// @throws msw::error for a value out of range (see check()) or columns
///   of another length than p.N (parameter "out").
/// @throws std::bad_alloc when the run's scratch (about 27 bytes a point,
///   taken before tracing) cannot be had.
status trace(const run_params& p, columns out, const std::function<void()>& on_refused = {},
             const std::function<void()>& between_chunks = {});

/// A traced table with columns of its own.
struct table {
    std::vector<double> kd_re;  ///< kd of the real-part branch
    std::vector<double> w_re;   ///< W of the real-part branch
    std::vector<double> kd_im;  ///< kd of the imaginary-part branch
    std::vector<double> w_im;   ///< W of the imaginary-part branch
    status how = status::traced;  ///< how the trace ended
    int64_t refused = 0;          ///< the number of "?" lines the program prints
};

/// Traces both branches of a run into a table of its own.
/// @param p the run; checked as check() checks it.
/// @return the table, its "?" lines counted.
/// @throws msw::error for a value out of range (see check()).
/// @throws std::bad_alloc when the table cannot be had.
table trace(const run_params& p);

/// The band of normalised frequencies a solver's tracer searches.
struct band {
    double Omin;  ///< the lower edge
    double Omax;  ///< the upper edge; the band is empty unless Omin < Omax
};

/// The band a run's tracer searches: for tarnel the scanned edges of
/// |cos²p + sin²p/mu| below sqrt(h² + h) (at phi = 90, [h, sqrt(h² + h)]
/// within a step), for quessel [sqrt(h² + h), the surface edge], for
/// sivrak [the surface edge, sqrt(h² + h + 1/2)], the surface edge lying in
/// [sqrt(h² + h), h + 1/2] (h + 1/2 at phi = 0 within 1e-12).
/// @param p the run; its values are not checked.
/// @return the band.
band band_edges(const run_params& p);

/// The band of solver s for the run p.
/// @param s the solver p was made for.
/// @param p the run; its values are not checked.
/// @return band_edges(p).
/// @throws msw::error (parameter "solver") when p was made for another solver.
band band_edges(solver s, const run_params& p);

}  // namespace msw
