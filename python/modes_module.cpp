// The extension's msw.modes: the film's modes with exchange, computed with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "msw/error.h"
#include "msw_text/modes.h"

namespace py = pybind11;

namespace {

// How often the calling thread looks for Ctrl-C while it computes rows:
// the rows look inside each row, so the call ends within about this and
// one stage of a row.
const auto between_looks = std::chrono::milliseconds(20);

// Thrown from the poll once Python has an exception to raise.
struct signalled {};

// The rows with the GIL released, the calling thread among their threads
// (the only one with threads = 1): it looks for signals at most every 20 ms
// and, at one, sets the stop flag for the others and raises what the
// handler raised (KeyboardInterrupt).
msw::mode_columns computed(const msw::modes_run& r, const msw::modes_options& o, int threads) {
    using clock = std::chrono::steady_clock;
    std::atomic<bool> stop{false};
    const std::thread::id caller = std::this_thread::get_id();
    auto next = clock::now() + between_looks;
    auto poll = [&] {
        if (std::this_thread::get_id() != caller || clock::now() < next) return;
        next = clock::now() + between_looks;
        py::gil_scoped_acquire hold;
        if (PyErr_CheckSignals() != 0) {
            stop = true;
            throw signalled{};
        }
    };
    msw::mode_columns c;
    bool interrupted = false;
    {
        py::gil_scoped_release free;
        try {
            c = msw::compute_run(r, o, {threads, &stop, {}, poll});
        } catch (const signalled&) {
            interrupted = true;
        } catch (const msw::error& e) {
            // A helper's stop, seen first: the caller's signal is set all the same.
            if (!stop) throw;
            interrupted = true;
        }
    }
    if (interrupted) throw py::error_already_set();
    return c;
}

// msw-film modes' table for options given as the strings a user writes;
// returns the header line and the columns.
py::tuple modes(const std::map<std::string, std::string>& given) {
    msw::modes_options o;
    std::string threads;
    for (const auto& [name, value] : given) {
        if (name == "threads") {
            threads = value;
            continue;
        }
        // A keyword spells the option's dash as an underscore: field_angle.
        auto f = std::find_if(msw::modes_option_table.begin(), msw::modes_option_table.end(), [&](const auto& opt) {
            std::string keyword = opt.name;
            std::replace(keyword.begin(), keyword.end(), '-', '_');
            return keyword == name;
        });
        if (f == msw::modes_option_table.end())
            throw py::type_error("modes() got an unexpected keyword argument '" + name + "'");
        o.*(f->value) = value;
    }
    try {
        const int T = msw::read_threads(threads);
        const msw::modes_run r = msw::read_run(o);
        const size_t n = r.k.size(), m = r.modes;
        // The memory the table needs, refused as Python refuses it, before the work.
        try {
            msw::admit_run(r, o, T);
        } catch (const msw::error& e) {
            PyErr_SetString(PyExc_MemoryError, e.what());
            throw py::error_already_set();
        }
        // Every array obtained before the work; a window's, whose rows are
        // counted by the work, after it.
        const bool window = r.fmax > 0;
        py::array_t<int64_t> mode(window ? 0 : n * m);
        py::array_t<double> f(mode.size()), k(mode.size()), lambda(mode.size()), vg(mode.size()), L(mode.size()),
            tau(mode.size());
        const msw::mode_columns all = computed(r, o, T);
        auto kept = [&](size_t j, size_t i) {
            const double fq = all.f[j * n + i];
            return fq >= all.fmin && fq <= all.fmax;
        };
        const size_t modes = window ? (size_t)all.modes : m;
        if (window) {
            size_t rows = 0;
            for (size_t j = 0; j < modes; ++j)
                for (size_t i = 0; i < n; ++i) rows += kept(j, i);
            for (auto* a : {&f, &k, &lambda, &vg, &L, &tau}) *a = py::array_t<double>(rows);
            mode = py::array_t<int64_t>(rows);
        }
        // The library's rows in the columns' units, mode by mode.
        int64_t* pm = mode.mutable_data();
        double *pf = f.mutable_data(), *pk = k.mutable_data(), *pl = lambda.mutable_data(), *pv = vg.mutable_data(),
               *pL = L.mutable_data(), *pt = tau.mutable_data();
        for (size_t j = 0, q = 0; j < modes; ++j)
            for (size_t i = 0; i < n; ++i) {
                if (!kept(j, i)) continue;
                const msw::mode_row row = msw::modes_row(r, all, (int64_t)j, (int64_t)i);
                pm[q] = row.mode, pf[q] = row.f_GHz, pk[q] = row.k_rad_um, pl[q] = row.wavelength_um;
                pv[q] = row.vg_km_s, pL[q] = row.decay_um, pt[q] = row.lifetime_ns;
                ++q;
            }
        py::dict columns;
        const char* names[] = {"f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)", "decay length (um)",
                               "lifetime (ns)"};
        py::array_t<double>* arrays[] = {&f, &k, &lambda, &vg, &L, &tau};
        columns["mode"] = mode;
        for (int c = 0; c < 6; ++c) columns[names[c]] = *arrays[c];
        // A window's basis is chosen with its modes; the header says it as msw-film's does.
        return py::make_tuple(window ? msw::window_header(r, all) : r.header, columns, msw::decay_note(all));
    } catch (const msw::error& e) {
        throw py::value_error(e.what());
    }
}

}  // namespace

void add_modes(py::module_& m) {
    m.def("modes", &modes, "msw-film modes' header, columns and the note on NaN decay lengths.");
    m.def("modes_columns", [] { return std::string(msw::modes_columns); });
}
