// The extension _msw: the library's tracers, complex wave number and film
// table over numpy arrays. The package msw (msw/__init__.py) wraps it.
//
// Every call into the library runs with the GIL released: the library keeps
// no state, so Python threads trace in parallel. A trace takes the GIL back
// between chunks of grid points to let Python handle its signals: Ctrl-C
// ends it with KeyboardInterrupt.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "msw_text/command_line.h"
#include "msw/error.h"
#include "msw_text/film.h"
#include "msw/kappa.h"
#include "msw/trace.h"

namespace py = pybind11;

namespace {

msw::solver solver_of(const std::string& name) {
    if (name == "tarnel") return msw::solver::backward_volume;
    if (name == "sivrak") return msw::solver::surface_companion;
    if (name == "quessel") return msw::solver::surface;
    throw py::value_error("unknown solver '" + name + "': tarnel, sivrak or quessel");
}

msw::wave wave_of(const std::string& name) {
    if (name == "volume") return msw::wave::volume;
    if (name == "surface") return msw::wave::surface;
    if (name == "forward") return msw::wave::forward;
    throw py::value_error("unknown wave '" + name + "': volume, surface or forward");
}

msw::run_params params_of(msw::solver s, int64_t N, int64_t mode, double a, double Oh, double phi, double xmin,
                          double xmax) {
    msw::run_params p(s);
    p.N = N, p.mode = mode, p.alpha = a, p.Oh = Oh, p.phi = phi, p.KDmin = xmin, p.KDmax = xmax;
    return p;
}

// The program's first message line without "fatal error: ", or None.
py::object refusal(const std::string& solver, int64_t N, int64_t mode, double a, double Oh, double phi, double xmin,
                   double xmax) {
    try {
        msw::check(params_of(solver_of(solver), N, mode, a, Oh, phi, xmin, xmax));
    } catch (const msw::error& e) {
        return py::str(msw::refusal_message(e));
    }
    return py::none();
}

// Thrown from a trace's chunk hook when Python has an exception to raise.
struct interrupted {};

// Set to stop the traces that were given it, on any thread, at their next
// chunk: a sweep interrupted in its main thread stops its workers so.
struct stop_flag {
    std::atomic<bool> set{false};
};

py::tuple trace(const std::string& solver, int64_t N, int64_t mode, double a, double Oh, double phi, double xmin,
                double xmax, const stop_flag* stop) {
    msw::run_params p = params_of(solver_of(solver), N, mode, a, Oh, phi, xmin, xmax);
    try {
        msw::check(p);
    } catch (const msw::error& e) {
        throw py::value_error(msw::refusal_message(e));
    }
    try {
        // The program's calloc of four arrays fails for such an N; numpy
        // would call the size a ValueError instead.
        if ((uint64_t)N > (uint64_t)std::numeric_limits<py::ssize_t>::max() / (4 * sizeof(double)))
            throw std::bad_alloc();
        py::array_t<double> x1(N), y1(N), x2(N), y2(N);
        const size_t n = N;
        msw::columns out{{x1.mutable_data(), n}, {y1.mutable_data(), n}, {x2.mutable_data(), n},
                         {y2.mutable_data(), n}};
        msw::status status = msw::status::traced;
        int64_t refused = 0;
        bool stopped = false;
        auto between_chunks = [&stopped, stop] {
            if (stop && stop->set) {
                stopped = true;
                throw interrupted{};
            }
            py::gil_scoped_acquire hold;
            if (PyErr_CheckSignals() != 0) {
                stopped = true;
                throw interrupted{};
            }
        };
        if (stop && stop->set) throw interrupted{};
        {
            py::gil_scoped_release free;
            try {
                status = msw::trace(p, out, [&refused] { ++refused; }, between_chunks);
            } catch (const interrupted&) {
            } catch (const std::length_error&) {
                // A scratch vector beyond what the allocator can give.
                throw std::bad_alloc();
            }
        }
        if (stopped && PyErr_Occurred()) throw py::error_already_set();
        if (stopped) throw interrupted{};
        return py::make_tuple(x1, y1, x2, y2, msw::status_code(status), refused);
    } catch (const interrupted&) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    } catch (const std::bad_alloc&) {
        // The program's report, strerror(ENOMEM).
        PyErr_Format(PyExc_MemoryError, "Cannot allocate memory for N = %lld points", (long long)N);
        throw py::error_already_set();
    }
}

// The table as the program writes it, formatted by the C library as the
// program formats it (also "-nan" and "inf").
std::string table_text(const std::string& solver, int64_t N, int64_t mode, double a, double Oh, double phi,
                       py::array_t<double, py::array::c_style | py::array::forcecast> x1,
                       py::array_t<double, py::array::c_style | py::array::forcecast> y1,
                       py::array_t<double, py::array::c_style | py::array::forcecast> x2,
                       py::array_t<double, py::array::c_style | py::array::forcecast> y2) {
    for (const auto* v : {&x1, &y1, &x2, &y2})
        if (v->ndim() != 1 || v->shape(0) != N) throw py::value_error("the four columns must hold N values each");
    std::string text = msw::table_header(params_of(solver_of(solver), N, mode, a, Oh, phi, 0, 0));
    char line[256];
    const double *c1 = x1.data(), *c2 = y1.data(), *c3 = x2.data(), *c4 = y2.data();
    text.reserve(text.size() + N * 52);
    for (int64_t i = 0; i < N; ++i) {
        snprintf(line, sizeof line, msw::table_row_format, c1[i], c2[i], c3[i], c4[i]);
        text += line;
    }
    return text;
}

py::dict defaults(const std::string& solver) {
    msw::run_params p = msw::defaults(solver_of(solver));
    py::dict d;
    d["a"] = p.alpha, d["Oh"] = p.Oh, d["phi"] = p.phi, d["xmin"] = p.KDmin, d["xmax"] = p.KDmax, d["N"] = p.N;
    if (solver_of(solver) == msw::solver::backward_volume) d["mode"] = p.mode;
    return d;
}

// Python's signal handlers run between chunks of a long call, with the GIL
// held for that moment only; a pending exception (KeyboardInterrupt) stops it.
const py::ssize_t chunk = 1 << 16;

bool signalled() {
    py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
}

py::array_t<std::complex<double>> kappa(const std::string& wave,
                                        py::array_t<double, py::array::c_style | py::array::forcecast> W, double Oh,
                                        double a, double phi, int64_t mode) {
    msw::wave w = wave_of(wave);
    py::array_t<std::complex<double>> k(std::vector<py::ssize_t>(W.shape(), W.shape() + W.ndim()));
    const double* in = W.data();
    std::complex<double>* out = k.mutable_data();
    const py::ssize_t n = W.size();
    bool stopped = false;
    try {
        py::gil_scoped_release free;
        for (py::ssize_t i = 0; i < n && !stopped; ++i) {
            if (i % chunk == chunk - 1 && signalled()) stopped = true;
            out[i] = msw::kappa(w, in[i], Oh, a, phi, mode);
        }
    } catch (const msw::error& e) {
        throw py::value_error(e.what());
    }
    if (stopped) throw py::error_already_set();
    return k;
}

py::tuple band(const std::string& wave, double Oh, double phi) {
    try {
        msw::wave_band b = msw::band_of(wave_of(wave), Oh, phi);
        return py::make_tuple(b.Wmin, b.Wmax);
    } catch (const msw::error& e) {
        throw py::value_error(e.what());
    }
}

// msw-film's table for options given as the strings a user writes (texts),
// plain values also as numbers (numbers: g, alpha, phi, mode, N); returns
// the header line and the columns.
py::tuple film(const std::string& wave, const std::map<std::string, std::string>& given, const py::dict& numbers) {
    msw::film_options o;
    o.w = wave_of(wave);
    for (const auto& [name, value] : given) {
        auto f = std::find_if(msw::film_option_table.begin(), msw::film_option_table.end(),
                              [&](const msw::film_option& opt) { return name == opt.name; });
        // The exchange stiffness, as msw-film's --exchange: it weighs only the default kmax.
        if (name == "exchange") {
            o.exchange = value;
            continue;
        }
        if (f == msw::film_option_table.end())
            throw py::type_error("film() got an unexpected keyword argument '" + name + "'");
        o.*(f->value) = value;
    }
    msw::film_numbers nums;
    for (const auto& [key, value] : numbers) {
        const std::string name = py::str(key);
        if (name == "g") nums.g = value.cast<double>();
        else if (name == "alpha") nums.alpha = value.cast<double>();
        else if (name == "phi") nums.phi = value.cast<double>();
        else if (name == "mode") nums.mode = value.cast<int64_t>();
        else if (name == "N") nums.N = value.cast<int64_t>();
        else throw py::type_error("film() takes no number for '" + name + "'");
    }
    msw::film_table t;
    bool stopped = false;
    {
        py::gil_scoped_release free;
        try {
            t = msw::film(o, nums, [&stopped](int64_t, int64_t) { return !(stopped = signalled()); });
        } catch (const msw::error& e) {
            if (!stopped) throw py::value_error(e.what());
        }
    }
    if (stopped) throw py::error_already_set();
    const py::ssize_t n = t.rows.size();
    py::array_t<double> f(n), k(n), lambda(n), vg(n), L(n), tau(n);
    double *pf = f.mutable_data(), *pk = k.mutable_data(), *pl = lambda.mutable_data(), *pv = vg.mutable_data(),
           *pL = L.mutable_data(), *pt = tau.mutable_data();
    for (py::ssize_t i = 0; i < n; ++i) {
        const msw::film_row& r = t.rows[i];
        pf[i] = r.f_GHz, pk[i] = r.k_rad_um, pl[i] = r.wavelength_um, pv[i] = r.vg_km_s, pL[i] = r.decay_um,
        pt[i] = r.lifetime_ns;
    }
    py::dict columns;
    columns["f (GHz)"] = f;
    columns["k (rad/um)"] = k;
    columns["wavelength (um)"] = lambda;
    columns["vg (km/s)"] = vg;
    columns["decay length (um)"] = L;
    columns["lifetime (ns)"] = tau;
    return py::make_tuple(t.header, columns);
}

// The words of a solver's command line, read by the programs' own parser:
// ("run", keyword arguments of trace, output file), ("help",) or
// ("refused", message).
py::tuple command_line(const std::string& solver, const std::vector<std::string>& words) {
    msw::solver s = solver_of(solver);
    std::vector<const char*> argv{solver.c_str()};
    for (const std::string& w : words) argv.push_back(w.c_str());
    msw::command_line c = msw::parse_command_line(s, (int)argv.size(), argv.data());
    if (c.what == msw::command_line::action::help) return py::make_tuple("help");
    if (c.what == msw::command_line::action::refused) return py::make_tuple("refused", c.message);
    const msw::run_params& p = c.params;
    py::dict kw;
    kw["a"] = p.alpha, kw["phi"] = p.phi, kw["Oh"] = p.Oh, kw["N"] = p.N, kw["xmin"] = p.KDmin, kw["xmax"] = p.KDmax;
    if (s == msw::solver::backward_volume) kw["mode"] = p.mode;
    return py::make_tuple("run", kw, c.file);
}

}  // namespace

void add_modes(py::module_& m);      // modes_module.cpp
void add_materials(py::module_& m);  // materials_module.cpp
void add_antenna(py::module_& m);    // antenna_module.cpp

PYBIND11_MODULE(_msw, m) {
    // The C++ runtime's thread-local data (what a throw needs) is taken now,
    // while memory is free: taken first under a memory limit, by the throw
    // of a failed allocation, its failure aborts the interpreter.
    try {
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    {
        msw::run_params p(msw::solver::surface);
        p.N = 2;
        msw::trace(p);
    }
    m.doc() = "The msw library's tracers, complex wave number and film table; use the package msw.";
    m.def("refusal", &refusal, "The program's message for the first refused value, or None.");
    py::class_<stop_flag>(m, "StopFlag", "Stops the traces given it at their next chunk of grid points.")
        .def(py::init<>())
        .def("set", [](stop_flag& f) { f.set = true; });
    m.def("trace", &trace, "kd and frequency of both branches, status and the count of refused trial points.",
          py::arg("solver"), py::arg("N"), py::arg("mode"), py::arg("a"), py::arg("Oh"), py::arg("phi"),
          py::arg("xmin"), py::arg("xmax"), py::arg("stop") = nullptr);
    m.def("table_text", &table_text, "The table as the program writes it.");
    m.def("defaults", &defaults, "The program's defaults.");
    m.def("kappa", &kappa, "kappa at each real frequency of W.");
    m.def("band", &band, "The lossless band of a wave, (Wmin, Wmax).");
    m.def("film", &film, "msw-film's header and columns.");
    m.def("film_columns", [] { return std::string(msw::film_columns); });
    m.def("command_line", &command_line, "A solver's command-line words, read as the program reads them.");
    add_modes(m);
    add_materials(m);
    add_antenna(m);
}
