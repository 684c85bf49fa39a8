// The extension's msw.modes: the film's modes with exchange, computed with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw_text/modes.h"

namespace py = pybind11;

namespace {

// Wave numbers between two looks for Ctrl-C, each with the GIL taken for
// a moment: some milliseconds of work at most for thin films.
const size_t rows_between_looks = 16;

// msw-film modes' table for options given as the strings a user writes;
// returns the header line and the columns.
py::tuple modes(const std::map<std::string, std::string>& given) {
    msw::modes_options o;
    for (const auto& [name, value] : given) {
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
        const msw::modes_run r = msw::read_modes(o);
        const size_t n = r.k.size(), m = r.modes;
        // Every array obtained before the work.
        py::array_t<double> mode(n * m), f(n * m), k(n * m), lambda(n * m), vg(n * m), L(n * m), tau(n * m);
        // One call over the whole grid, as msw-film makes it: each row starts
        // from the roots of the rows before.
        msw::mode_columns all;
        {
            py::gil_scoped_release free;
            size_t row = 0;
            all = msw::spin_wave_modes(r.film, r.state, r.phi, r.modes, r.k, 0, nullptr, [&row] {
                if (++row % rows_between_looks) return;
                py::gil_scoped_acquire hold;
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            });
        }
        // The columns in msw-film's units: its own formatter's numbers, read back.
        const std::string text = msw::format_modes(r, all);
        double* cols[] = {mode.mutable_data(), f.mutable_data(), k.mutable_data(), lambda.mutable_data(),
                          vg.mutable_data(), L.mutable_data(), tau.mutable_data()};
        const char* p = text.c_str();
        for (size_t row = 0; row < n * m; ++row)
            for (int c = 0; c < 7; ++c) {
                char* end;
                cols[c][row] = strtod(p, &end);
                p = end + 1;  // the tab or the newline
            }
        py::dict columns;
        const char* names[] = {"mode", "f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)",
                               "decay length (um)", "lifetime (ns)"};
        py::array_t<double>* arrays[] = {&mode, &f, &k, &lambda, &vg, &L, &tau};
        for (int c = 0; c < 7; ++c) columns[names[c]] = *arrays[c];
        return py::make_tuple(r.header, columns, msw::decay_note(all));
    } catch (const msw::error& e) {
        throw py::value_error(e.what());
    }
}

}  // namespace

void add_modes(py::module_& m) {
    m.def("modes", &modes, "msw-film modes' header, columns and the note on NaN decay lengths.");
    m.def("modes_columns", [] { return std::string(msw::modes_columns); });
}
