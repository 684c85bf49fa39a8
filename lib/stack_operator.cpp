// The stack's stiffness: each layer's terms, the spacers' exchange at their
// faces, and the dipolar field of the whole stack from one kernel.
#include "stack_operator.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "msw/error.h"

namespace msw::detail {

void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w) {
    x.resize(n), w.resize(n);
    for (int i = 0; i < n; ++i) {
        double t = std::cos(pi * (i + 0.75) / (n + 0.5)), dp = 1;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = t;
            for (int j = 2; j <= n; ++j) {
                const double p2 = ((2 * j - 1) * t * p1 - (j - 1) * p0) / j;
                p0 = p1, p1 = p2;
            }
            dp = n * (t * p1 - p0) / (t * t - 1);
            const double dt = p1 / dp;
            t -= dt;
            if (std::fabs(dt) < 1e-16) break;
        }
        x[i] = (1 - t) / 2;
        w[i] = 1 / ((1 - t * t) * dp * dp);
    }
}

namespace {

// The Legendre polynomials normalised on [0, 1], √(2n + 1)·P_n(2ζ − 1), n < P.
void legendre(double zeta, int P, double* out) {
    const double t = 2 * zeta - 1;
    double before = 1, p = t;
    for (int n = 0; n < P; ++n) {
        double v = 1;
        if (n == 1) {
            v = t;
        } else if (n >= 2) {
            v = ((2 * n - 1) * t * p - (n - 1) * before) / n;
            before = p, p = v;
        }
        out[n] = std::sqrt(2.0 * n + 1) * v;
    }
}

std::array<double, 2> cos_sin(double deg) {
    const double q = deg / 90;
    if (q == std::round(q) && std::fabs(q) < 1e15) {
        const long long r = ((long long)q % 4 + 4) % 4;
        return {r == 0 ? 1.0 : r == 2 ? -1.0 : 0.0, r == 1 ? 1.0 : r == 3 ? -1.0 : 0.0};
    }
    return {std::cos(radians(deg)), std::sin(radians(deg))};
}

}  // namespace

stack_operator::stack_operator(const film_stack& s, const stack_state& state, double H, double phi, int P_,
                               double kmax)
    : P(P_) {
    double dmax = 0;
    for (const stack_layer& l : s.layers) dmax = std::max(dmax, l.d);
    // The integrands are polynomials of degree below 2P times e^(−x·s) on [0, 1], x = |κ|d: Gauss's rule
    // of P + 6 nodes and 3x/4 more is exact to rounding for them.
    nq = P + 6 + (int)std::ceil(0.75 * kmax * dmax);
    gauss_legendre(nq, x, w);
    Phi.resize(nq, P), Psi.resize(nq * nq, P);
    std::vector<double> v(P);
    for (int a = 0; a < nq; ++a) {
        legendre(x[a], P, v.data());
        for (int n = 0; n < P; ++n) Phi(a, n) = v[n];
        for (int b = 0; b < nq; ++b) {
            legendre(x[a] * x[b], P, v.data());
            for (int n = 0; n < P; ++n) Psi(a * nq + b, n) = v[n];
        }
    }
    const auto [cphi, sphi] = cos_sin(phi);
    double z = 0;
    for (size_t i = 0; i < s.layers.size(); ++i) {
        const stack_layer& l = s.layers[i];
        if (i) z += s.layers[i - 1].d + s.spacers[i - 1].d;
        layer_data L;
        L.z0 = z, L.d = l.d, L.Ms = l.Ms, L.A = l.A, L.D = l.D;
        const double a = state.angle[i];
        // sin ψ = cos(a − phi), ψ = 90 − phi + a from k.
        const auto [ca, sa] = cos_sin(a);
        L.c = ca * cphi + sa * sphi;
        const double zeeman = mu0 * l.Ms * H * ca;
        const auto [cd, sd] = cos_sin(a - l.Ku_in_angle);
        L.aa = zeeman - 2 * l.Ku + 2 * l.Ku_in * cd * cd;
        L.bb = zeeman + 2 * l.Ku_in * (cd * cd - sd * sd);
        L.alpha = l.alpha;
        L.beta = 2 * pi * l.gamma / (l.Ms * (1 + l.alpha * l.alpha));
        if (l.alpha != 0) no_damping = false;
        wM = std::max(wM, 2 * pi * l.gamma * mu0 * l.Ms);
        // Faces: φ_n(0) = (−1)^n·√((2n + 1)/d), φ_n(d) = √((2n + 1)/d).
        Eigen::VectorXd bot(P), top(P);
        for (int n = 0; n < P; ++n) {
            top[n] = std::sqrt((2.0 * n + 1) / l.d);
            bot[n] = n % 2 ? -top[n] : top[n];
        }
        // Pinned faces: the orthonormal complement of their values.
        std::vector<Eigen::VectorXd> pins;
        if (l.bottom.pinned) pins.push_back(bot);
        if (l.top.pinned) pins.push_back(top);
        if (pins.empty()) {
            L.Z = Eigen::MatrixXd::Identity(P, P);
        } else {
            Eigen::MatrixXd C(P, pins.size());
            for (size_t j = 0; j < pins.size(); ++j) C.col(j) = pins[j];
            Eigen::HouseholderQR<Eigen::MatrixXd> qr(C);
            const Eigen::MatrixXd Qf = qr.householderQ() * Eigen::MatrixXd::Identity(P, P);
            L.Z = Qf.rightCols(P - (int)pins.size());
        }
        L.n = (int)L.Z.cols();
        L.PhiZ = Phi * L.Z;
        L.top = L.Z.transpose() * top, L.bottom = L.Z.transpose() * bot;
        // ∫φ_n'φ_m' dz = 2√((2n + 1)(2m + 1))·l(l + 1)/d², l = min(n, m), n + m even.
        Eigen::MatrixXd S = Eigen::MatrixXd::Zero(P, P);
        for (int n = 0; n < P; ++n)
            for (int m = 0; m < P; ++m)
                if ((n + m) % 2 == 0) {
                    const int q = std::min(n, m);
                    S(n, m) = 2 * std::sqrt((2.0 * n + 1) * (2.0 * m + 1)) * q * (q + 1) / (l.d * l.d);
                }
        L.S = L.Z.transpose() * S * L.Z;
        // A pinning energy Ks·|m|² at a free face: 2Ks·φ_n·φ_m on a and b.
        L.local = Eigen::MatrixXd::Zero(L.n, L.n);
        if (!l.bottom.pinned) L.local += 2 * l.bottom.Ks * L.bottom * L.bottom.transpose();
        if (!l.top.pinned) L.local += 2 * l.top.Ks * L.top * L.top.transpose();
        L.local_b = L.local;
        L.off = n_total;
        n_total += 2 * L.n;
        layers.push_back(std::move(L));
    }
    // The spacers' exchange: its diagonal part on each face here, the coupling in at().
    for (size_t i = 0; i + 1 < layers.size(); ++i) {
        const stack_spacer& sp = s.spacers[i];
        const auto [c, sn] = cos_sin(state.angle[i] - state.angle[i + 1]);
        const double Jeff = sp.J1 + 2 * c * sp.J2, s2 = sn * sn;
        layer_data &lo = layers[i], &hi = layers[i + 1];
        lo.local += Jeff * c * lo.top * lo.top.transpose();
        hi.local += Jeff * c * hi.bottom * hi.bottom.transpose();
        lo.local_b += (Jeff * c - 2 * sp.J2 * s2) * lo.top * lo.top.transpose();
        hi.local_b += (Jeff * c - 2 * sp.J2 * s2) * hi.bottom * hi.bottom.transpose();
    }
    spacers = s.spacers;
    angles = state.angle;
}

void stack_operator::self_terms(const layer_data& L, cplx kappa, cmatrix& T, cmatrix& dT, Eigen::VectorXcd& F,
                                Eigen::VectorXcd& dF, Eigen::VectorXcd& G, Eigen::VectorXcd& dG) const {
    const cplx X = kappa * L.d;
    const bool real = X.imag() == 0;  // at the rows' own k: no complex exponentials
    // T = d·Σ_a Φ_an·w_a·ζ_a·Σ_b w_b·e^(−X·ζ_a(1 − t_b))·Ψ_(ab)m, the inner triangle by ζ′ = ζ·t.
    Eigen::MatrixXcd Y(nq, P), dY(nq, P);
    Eigen::VectorXcd e(nq), de(nq);
    for (int a = 0; a < nq; ++a) {
        for (int b = 0; b < nq; ++b) {
            const double s = x[a] * (1 - x[b]);
            e[b] = w[b] * (real ? cplx(std::exp(-X.real() * s)) : std::exp(-X * s));
            de[b] = -s * e[b];
        }
        const auto block = Psi.middleRows(a * nq, nq);
        Y.row(a) = (w[a] * x[a]) * (e.transpose() * block);
        dY.row(a) = (w[a] * x[a]) * (de.transpose() * block);
    }
    const Eigen::MatrixXd& PhiZ = L.PhiZ;
    T = L.d * (PhiZ.transpose() * (Y * L.Z));
    dT = (L.d * L.d) * (PhiZ.transpose() * (dY * L.Z));
    // F = √d·Σ_a w_a φ̂(ζ_a)·e^(−X·ζ_a), G the same from the top face, e^(−X(1 − ζ_a)).
    Eigen::VectorXcd ef(nq), def(nq), eg(nq), deg(nq);
    for (int a = 0; a < nq; ++a) {
        ef[a] = w[a] * (real ? cplx(std::exp(-X.real() * x[a])) : std::exp(-X * x[a])), def[a] = -x[a] * ef[a];
        eg[a] = w[a] * (real ? cplx(std::exp(-X.real() * (1 - x[a]))) : std::exp(-X * (1 - x[a]))),
        deg[a] = -(1 - x[a]) * eg[a];
    }
    const double r = std::sqrt(L.d);
    F = r * (PhiZ.transpose() * ef), dF = (r * L.d) * (PhiZ.transpose() * def);
    G = r * (PhiZ.transpose() * eg), dG = (r * L.d) * (PhiZ.transpose() * deg);
}

void stack_operator::at(cplx k, int sigma, cmatrix& K, cmatrix* dK) const {
    const cplx kappa = double(sigma) * k, I(0, 1);
    K.setZero(n_total, n_total);
    if (dK) dK->setZero(n_total, n_total);
    const int nl = (int)layers.size();
    std::vector<cmatrix> T(nl), dT(nl);
    std::vector<Eigen::VectorXcd> F(nl), dF(nl), G(nl), dG(nl);
    for (int i = 0; i < nl; ++i) self_terms(layers[i], kappa, T[i], dT[i], F[i], dF[i], G[i], dG[i]);
    // The dipolar blocks of layers i (rows) and j: Q = (κ/2)·T_s, iR = i·T_a/2 where T_s, T_a are the
    // kernel with e^(−κ|z − z′|) and with its sign(z − z′):
    //   aa: μ0·Ms·Ms′·(δ − Q), bb: μ0·Ms·Ms′·c·c′·Q, ab: μ0·Ms·Ms′·i·k·R·c′, ba: μ0·Ms·Ms′·i·k·R·c.
    auto put = [&](int i, int j, const cmatrix& Ts, const cmatrix& Ta, const cmatrix& dTs, const cmatrix& dTa) {
        const layer_data &A = layers[i], &B = layers[j];
        const double m = mu0 * A.Ms * B.Ms;
        const cmatrix Q = (kappa / 2.0) * Ts, R = 0.5 * Ta;
        K.block(A.off, B.off, A.n, B.n) -= m * Q;
        K.block(A.off + A.n, B.off + B.n, A.n, B.n) += (m * A.c * B.c) * Q;
        K.block(A.off, B.off + B.n, A.n, B.n) += (m * B.c) * (I * k) * R;
        K.block(A.off + A.n, B.off, A.n, B.n) += (m * A.c) * (I * k) * R;
        if (!dK) return;
        const cmatrix dQ = double(sigma) * (0.5 * Ts + (kappa / 2.0) * dTs), dR = (0.5 * sigma) * dTa;
        dK->block(A.off, B.off, A.n, B.n) -= m * dQ;
        dK->block(A.off + A.n, B.off + B.n, A.n, B.n) += (m * A.c * B.c) * dQ;
        const cmatrix dkR = I * R + (I * k) * dR;
        dK->block(A.off, B.off + B.n, A.n, B.n) += (m * B.c) * dkR;
        dK->block(A.off + A.n, B.off, A.n, B.n) += (m * A.c) * dkR;
    };
    for (int i = 0; i < nl; ++i) {
        const cmatrix Ts = T[i] + T[i].transpose(), Ta = T[i] - T[i].transpose();
        const cmatrix dTs = dT[i] + dT[i].transpose(), dTa = dT[i] - dT[i].transpose();
        put(i, i, Ts, Ta, dTs, dTa);
        for (int j = 0; j < i; ++j) {
            // Layer i above j: e^(−κ(z − z′)) = e^(−κ·gap)·e^(−κ(z − z0_i))·e^(−κ(top_j − z′)).
            const double gap = layers[i].z0 - (layers[j].z0 + layers[j].d);
            const cplx e = std::exp(-kappa * gap);
            const cmatrix Tij = e * (F[i] * G[j].transpose());
            const cmatrix dTij = -gap * Tij + e * (dF[i] * G[j].transpose() + F[i] * dG[j].transpose());
            put(i, j, Tij, Tij, dTij, dTij);
            const cmatrix Tji = Tij.transpose(), dTji = dTij.transpose();
            put(j, i, Tji, cmatrix(-Tji), dTji, cmatrix(-dTji));
        }
    }
    for (int i = 0; i < nl; ++i) {
        const layer_data& L = layers[i];
        const int a = L.off, b = L.off + L.n, n = L.n;
        const double ms2 = mu0 * L.Ms * L.Ms;
        // Own field of the normal component, exchange, Zeeman, anisotropies, faces.
        const cmatrix ex = (2 * L.A) * (L.S.cast<cplx>() + (k * k) * cmatrix::Identity(n, n));
        K.block(a, a, n, n) += ex + L.local.cast<cplx>();
        K.block(b, b, n, n) += ex + L.local_b.cast<cplx>();
        for (int q = 0; q < n; ++q) K(a + q, a + q) += ms2 + L.aa, K(b + q, b + q) += L.bb;
        // DMI: ab 2ikD·c, ba −2ikD·c.
        const cplx dmi = 2.0 * I * k * (L.D * L.c);
        for (int q = 0; q < n; ++q) K(a + q, b + q) += dmi, K(b + q, a + q) -= dmi;
        if (dK) {
            for (int q = 0; q < n; ++q) {
                (*dK)(a + q, a + q) += 4 * L.A * k, (*dK)(b + q, b + q) += 4 * L.A * k;
                (*dK)(a + q, b + q) += 2.0 * I * (L.D * L.c), (*dK)(b + q, a + q) -= 2.0 * I * (L.D * L.c);
            }
        }
    }
    // The spacers' coupling of the faces: −Jeff on a, −Jeff·c + 2J2·sin² on b.
    for (int i = 0; i + 1 < nl; ++i) {
        const layer_data &lo = layers[i], &hi = layers[i + 1];
        const auto [c, sn] = cos_sin(angles[i] - angles[i + 1]);
        const double Jeff = spacers[i].J1 + 2 * c * spacers[i].J2;
        const Eigen::MatrixXd ca = -Jeff * lo.top * hi.bottom.transpose();
        const Eigen::MatrixXd cb = (-Jeff * c + 2 * spacers[i].J2 * sn * sn) * lo.top * hi.bottom.transpose();
        K.block(lo.off, hi.off, lo.n, hi.n) += ca.cast<cplx>();
        K.block(hi.off, lo.off, hi.n, lo.n) += ca.transpose().cast<cplx>();
        K.block(lo.off + lo.n, hi.off + hi.n, lo.n, hi.n) += cb.cast<cplx>();
        K.block(hi.off + hi.n, lo.off + lo.n, hi.n, lo.n) += cb.transpose().cast<cplx>();
    }
}

void stack_operator::to_llg(const cmatrix& X, cmatrix& A) const {
    // B⁻¹ = (2πγ/Ms)·(−i)·(α − J)/(1 + α²): rows −iβ·(α·X_a + X_b) and −iβ·(α·X_b − X_a).
    A.resize(X.rows(), X.cols());
    const cplx mi(0, -1);
    for (const layer_data& L : layers) {
        const int a = L.off, b = L.off + L.n, n = L.n;
        A.middleRows(a, n) = (mi * L.beta) * (L.alpha * X.middleRows(a, n) + X.middleRows(b, n));
        A.middleRows(b, n) = (mi * L.beta) * (L.alpha * X.middleRows(b, n) - X.middleRows(a, n));
    }
}

}  // namespace msw::detail
