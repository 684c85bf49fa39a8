/// @file
/// The spin-wave modes of a stack of magnetic films: layers with interfacial DMI and in-plane anisotropy,
/// spacers with interlayer exchange, any in-plane field direction, waves in both directions.
///
/// Geometry: k along +x (either sign), the film normal +z, layers listed from the bottom. The applied
/// field lies in the plane; phi is the angle of k from the in-plane normal to the field, so the field
/// points along +y at phi = 0 and at 90 − phi degrees counter-clockwise from +x (seen from +z). Each
/// layer's static magnetisation is in the plane, at an angle from the field, counter-clockwise.
///
/// The linearised Landau–Lifshitz–Gilbert equation of every layer, with exchange, damping,
/// perpendicular and in-plane uniaxial anisotropy, interfacial DMI, the exact dynamic dipolar field of
/// the whole stack (each layer's own and across spacers) and the spacers' bilinear and biquadratic
/// exchange acting at their faces, in a Ritz basis of Legendre polynomials through each layer's
/// thickness. The boundary conditions (free, pinned, a pinning energy Ks) are the natural ones of the
/// energy, met by the expansion as it converges. SI units throughout.
#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "msw/modes.h"

namespace msw {

/// One face of a layer: free spins, pinned spins (m = 0), or a pinning energy Ks·|m⊥|² per area,
/// Ks ≥ 0 (J/m²), whose condition 2A·∂m/∂n = −2Ks·m goes from free (Ks = 0) to pinned (Ks → ∞).
struct stack_face {
    bool pinned = false;  ///< m = 0 at the face
    double Ks = 0;        ///< pinning energy, J/m², ≥ 0; with pinned, not taken
};

/// A magnetic layer.
struct stack_layer {
    double d;             ///< thickness, m, > 0
    double Ms;            ///< saturation magnetisation, A/m, > 0
    double A;             ///< exchange stiffness, J/m, > 0
    double gamma;         ///< gyromagnetic ratio over 2π, Hz/T, > 0
    double alpha = 0;     ///< Gilbert damping, in [0, 1)
    double Ku = 0;        ///< perpendicular uniaxial anisotropy, J/m³ (> 0: easy normal), below μ0·Ms²/2
    double Ku_in = 0;     ///< in-plane uniaxial anisotropy, J/m³ (> 0: easy axis)
    double Ku_in_angle = 0;  ///< its axis, degrees from the field, counter-clockwise
    /// Interfacial DMI, J/m², uniform through the layer: the energy density
    /// D·(m_z·∂m_x/∂x − m_x·∂m_z/∂x) (and its y terms), so that D > 0 with M along +y lowers the
    /// frequencies of waves with k > 0: f(k) − f(−k) = −2γDk/(πMs), γ in rad/(s·T), in a thin film.
    double D = 0;
    stack_face bottom;  ///< the bottom face's boundary condition
    stack_face top;     ///< the top face's boundary condition
};

/// A nonmagnetic spacer between two layers, with the interlayer exchange energy per area
/// −J1·m·m′ − J2·(m·m′)² of the magnetisations at its two faces.
struct stack_spacer {
    double d;       ///< thickness, m, ≥ 0
    double J1 = 0;  ///< bilinear exchange, J/m² (> 0 ferromagnetic, < 0 antiferromagnetic)
    double J2 = 0;  ///< biquadratic exchange, J/m² (< 0 favours 90°)
};

/// Layers from the bottom up, a spacer between each two: spacers.size() == layers.size() − 1.
struct film_stack {
    std::vector<stack_layer> layers;    ///< the layers, bottom first
    std::vector<stack_spacer> spacers;  ///< the spacers, the one above layer i at i
};

/// Refuses a stack with a value out of range or spacers that do not fit between the layers.
/// @param s the stack.
/// @throws msw::error naming the first fault ("layers", "spacers", or a member, e.g. "Ms", with its value).
void check_stack(const film_stack& s);

/// The layers' static in-plane directions, degrees from the field, counter-clockwise, bottom first.
struct stack_state {
    std::vector<double> angle;  ///< each layer's angle from the field, degrees, counter-clockwise, bottom first
};

/// The static state: the global minimum of the macrospin energy per area
///   Σ d·(−μ0·Ms·H·cos a − Ku_in·cos²(a − b)) − Σ (J1·cos(a − a′) + J2·cos²(a − a′)),
/// each layer uniform (no twist through a layer). Rule for states of equal energy: where the energy
/// is unchanged by turning every layer (no field and no in-plane anisotropy) the bottom layer lies along
/// the field's direction; of two mirror images about the field (a canted state's twins) the one whose
/// lowest layer not along ±field points counter-clockwise of it is taken, and mirror = true takes the
/// other.
/// @param s the stack, checked.
/// @param H applied field, A/m, ≥ 0 and finite.
/// @param mirror take the mirror image of the minimum.
/// @return the layers' angles.
/// @throws msw::error for a value out of range, or mirror where the mirror image is not of the same energy.
stack_state stack_equilibrium(const film_stack& s, double H, bool mirror = false);

/// What a row of a mode is.
enum class mode_kind : int8_t {
    wave,        ///< a damped wave, Re ω > 0
    overdamped,  ///< a purely imaginary eigenvalue: a relaxation, no wave; f = 0
    zero,        ///< the zero-frequency mode of a free rotation; f = 0, no lifetime
};

/// A stack's columns: mode_columns, with each value's kind (index mode·points + i).
struct stack_columns : mode_columns {
    std::vector<mode_kind> kind;  ///< what each value is, index mode·points + i
};

/// The basis the stack's expansion takes: polynomials per layer, the fewest for a relative error of
/// 1e-9 or less in the frequencies of the tests' stacks at |k| ≤ 50 rad/µm, 1–8 modes.
/// @param s the stack.
/// @param modes how many modes.
/// @param kmax the largest |k|, rad/m.
/// @return polynomials per layer (the degree plus one), before pinned faces take theirs.
int stack_basis_size(const film_stack& s, int modes, double kmax);

/// The largest |k|·d of a layer the stack's expansion covers.
inline constexpr double stack_max_kd = 200;

/// The modes at each wave number of k.
/// @param s the stack.
/// @param state the layers' static directions, e.g. from stack_equilibrium.
/// @param H applied field, A/m, ≥ 0.
/// @param phi the angle of k from the in-plane normal to the field, degrees.
/// @param modes how many modes, ≥ 1.
/// @param k wave numbers, rad/m, finite, of either sign, |k|·d ≤ stack_max_kd in every layer.
/// @param basis polynomials per layer; 0 takes stack_basis_size.
/// @param before_row called before each wave number; what it throws ends the call.
/// @return the columns, modes from the lowest frequency up; overdamped and zero-frequency eigenvalues
///   first, marked in kind. vg at k = 0 is the slope from k > 0. The decay length is the root in complex k at
///   the row's real frequency continued from the row's own k, at k = 0 the limit k → 0⁺ as the single film's;
///   NaN only where no root is defined (no_decay_symmetric: vg zero by symmetry; no_decay_cut: the
///   continuation reaches the cut Re k = 0) or the continuation does not converge, and on rows that are no wave.
/// @throws msw::error for a value out of range or a state that is not stable (a mode that grows).
stack_columns stack_modes(const film_stack& s, const stack_state& state, double H, double phi, int modes,
                          const std::vector<double>& k, int basis = 0, const std::function<void()>& before_row = {});

/// The complex eigenfrequencies ω (rad/s) at one complex wave number, continued from real k of the sign of
/// Re k, in the order of Re ω, those with Re ω ≥ 0.
/// @param s the stack.
/// @param state the layers' static directions.
/// @param H applied field, A/m.
/// @param phi the angle of k from the in-plane normal to the field, degrees.
/// @param modes how many, ≥ 1.
/// @param k the wave number, rad/m.
/// @param basis polynomials per layer, ≥ 1.
/// @return the eigenfrequencies, at most modes of them.
/// @throws msw::error for a value out of range.
std::vector<std::complex<double>> stack_eigenfrequencies(const film_stack& s, const stack_state& state, double H,
                                                         double phi, int modes, std::complex<double> k, int basis);

}  // namespace msw
