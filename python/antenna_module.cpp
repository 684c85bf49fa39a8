// The extension's msw.antenna: msw-film antenna's table as numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <map>
#include <string>

#include "msw_text/antenna_options.h"
#include "msw/error.h"

namespace py = pybind11;

namespace {

// The table for options given as the strings a user writes, the wave's and
// the antenna's by their names; returns the header line and the columns.
py::tuple antenna(const std::string& wave, const std::map<std::string, std::string>& given, bool spectrum) {
    msw::antenna_options o;
    o.spectrum = spectrum;
    for (const auto& [name, value] : given) {
        bool found = false;
        for (const msw::film_option& f : msw::film_option_table)
            if (name == f.name) o.film.*(f.value) = value, found = true;
        for (const msw::antenna_option& a : msw::antenna_option_table)
            if (name == a.name) o.*(a.value) = value, found = true;
        if (!found) throw py::type_error("antenna() got an unexpected keyword argument '" + name + "'");
    }
    try {
        o.film.w = msw::film_wave(wave);
        msw::antenna_table t;
        {
            py::gil_scoped_release free;
            t = msw::antenna_run(o);
        }
        py::dict columns;
        for (size_t c = 0; c < t.columns.size(); ++c) {
            py::array_t<double> a(t.rows.size());
            double* p = a.mutable_data();
            for (size_t r = 0; r < t.rows.size(); ++r) p[r] = t.rows[r][c];
            columns[py::str(t.columns[c])] = a;
        }
        return py::make_tuple(t.header, columns);
    } catch (const msw::error& e) {
        throw py::value_error(e.what());
    }
}

}  // namespace

void add_antenna(py::module_& m) {
    m.def("antenna", &antenna, "msw-film antenna's header and columns.");
}
