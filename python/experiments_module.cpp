// The extension's msw.modes with profiles, the order of character or a sweep at one k: msw-film modes'
// columns and profiles as numpy arrays, computed with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw_text/experiments.h"

namespace py = pybind11;

namespace {

// Rows between two looks for Ctrl-C.
const size_t rows_between_looks = 16;

// The option a keyword names (a dash spelt as an underscore), from either table.
const msw::modes_option* option_named(const std::string& name) {
    // The modes table is searched first, so a name found in both tables means its option there; a
    // null result is the caller's sign of an unknown keyword.
    for (auto table : {msw::modes_option_table, msw::experiment_option_table})
        for (const auto& opt : table) {
            std::string keyword = opt.name;
            // Changes a copy, leaving the table's name as it is. With all dashes replaced, a name
            // given with a dash matches nothing.
            std::replace(keyword.begin(), keyword.end(), '-', '_');
            if (keyword == name) return &opt;
        }
    return nullptr;
}

// Columns of numbers, each obtained before it is filled.
struct columns {
    std::vector<std::string> names;
    std::vector<py::array_t<double>> values;
    columns(const std::vector<std::string>& n, size_t rows) : names(n) {
        // Arrays stand in the order of the names, so a column's index serves for both. Their
        // elements are not initialised: the caller must fill each row of each column.
        for (size_t c = 0; c < n.size(); ++c) values.emplace_back(rows);
    }
    py::dict dict() const {
        py::dict d;
        // The mode's number an integer, as msw.modes gives it.
        for (size_t c = 0; c < names.size(); ++c)
            d[names[c].c_str()] = names[c] == "mode" ? values[c].attr("astype")("int64") : py::object(values[c]);
        return d;
    }
};

// The profiles' columns, the swept value first for a sweep.
py::dict profile_columns(const std::vector<double>& k, const msw::mode_profiles& p, const std::vector<double>& d,
                         const std::string& swept_column, const std::vector<double>& swept) {
    // One row for each mode, point and depth: 3 modes, 5 points and 20 depths give 300 rows.
    const size_t P = p.z.size(), rows = (size_t)(p.modes * p.points) * P;
    columns c(msw::profile_column_names(swept_column), rows);
    const size_t first = swept_column.empty() ? 0 : 1;
    std::vector<double*> at;
    // These raw pointers hold as long as c lives and its arrays are not replaced.
    for (auto& v : c.values) at.push_back(v.mutable_data());
    // Depth runs fastest, then the point, then the mode. With 5 points and 20 depths, j = 1, i =
    // 2, q = 3 lands in row (1 * 5 + 2) * 20 + 3 = 143.
    for (int64_t j = 0, r = 0; j < p.modes; ++j)
        for (int64_t i = 0; i < p.points; ++i)
            for (size_t q = 0; q < P; ++q, ++r) {
                const msw::profile_row x = msw::profile_table_row(k, p, d, j, i, (int64_t)q);
                if (first) at[0][r] = swept[i];
                const double v[] = {(double)x.mode, x.k_rad_um, x.z_nm,   x.re_my,          x.im_my,      x.re_mz,
                                    x.im_mz,        (double)x.order, (double)x.parity, x.top_bottom, x.ellipticity};
                // The bound must equal the number of entries in v, and their order that of
                // profile_column_names; a swept column shifts them all by one.
                for (size_t n = 0; n < 11; ++n) at[first + n][r] = v[n];
            }
    return c.dict();
}

// msw-film modes with its experiment's options: (header, columns, profiles or None, note).
py::tuple experiment(const std::map<std::string, std::string>& given, bool want_profiles) {
    msw::modes_options o;
    for (const auto& [name, value] : given) {
        const msw::modes_option* opt = option_named(name);
        if (!opt) throw py::type_error("modes() got an unexpected keyword argument '" + name + "'");
        o.*(opt->value) = value;
    }
    try {
        const msw::experiment e = msw::read_experiment(o, want_profiles);
        // Ordering by character needs the profiles even when the caller did not ask for them; they
        // are then computed but not returned. Zero means no profiles.
        const int P = want_profiles || e.by_character ? e.profile_points : 0;
        size_t row = 0;
        auto look = [&row] {
            // The count runs on across every computation given this hook: calls 1 to 15 return at
            // once, call 16 looks.
            if (++row % rows_between_looks) return;
            // The hook is called while the GIL is released, and the Python calls below need it.
            py::gil_scoped_acquire hold;
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        };
        if (e.sweep) {
            const msw::sweep_run s = msw::read_sweep(o);
            msw::sweep_columns sc;
            {
                // No Python object may be touched in this block, so the results go to sc, declared
                // outside it.
                py::gil_scoped_release free;
                sc = msw::compute_sweep(s, o, P, look);
                // Must come before any row is read, so that the table and the profiles show the
                // same order of modes.
                if (e.by_character) msw::order_by_character(sc.columns, sc.linewidth, sc.profiles);
            }
            const std::vector<std::string> names = msw::sweep_column_names(s);
            const size_t n = (size_t)(sc.columns.modes * sc.columns.points);
            columns c(names, n);
            std::vector<double*> at;
            for (auto& v : c.values) at.push_back(v.mutable_data());
            // Without linewidths each row has 10 values, with them 11; the names from
            // sweep_column_names must agree, since the row's length alone decides which columns
            // are written.
            const bool width = !sc.linewidth.empty();
            for (int64_t j = 0, r = 0; j < sc.columns.modes; ++j)
                for (int64_t i = 0; i < sc.columns.points; ++i, ++r) {
                    const msw::sweep_row x = msw::sweep_table_row(s, sc, j, i);
                    std::vector<double> v = {x.swept, (double)x.mode, x.f_GHz, x.k_rad_um, x.wavelength_um,
                                             x.vg_km_s, x.decay_um, x.lifetime_ns};
                    if (width) v.push_back(x.linewidth_mT);
                    v.push_back(x.theta_deg), v.push_back(x.internal_mT);
                    for (size_t q = 0; q < v.size(); ++q) at[q][r] = v[q];
                }
            // A thickness sweep has a thickness for each point; any other sweep has the film's
            // single one.
            const std::vector<double> d = s.plan.what == msw::swept::thickness ? s.plan.values
                                                                                 : std::vector<double>{s.run.film.d};
            py::object profiles = py::none();
            if (want_profiles) profiles = profile_columns({s.k}, sc.profiles, d, s.column, s.shown);
            return py::make_tuple(s.header, c.dict(), profiles, msw::decay_note(sc.columns));
        }
        const msw::modes_run r = msw::read_run(o);
        msw::mode_columns all;
        msw::mode_profiles p;
        {
            py::gil_scoped_release free;
            all = msw::compute_run(r, o, look);
            if (P) {
                // Takes the same film, modes and k as the run above, so that profiles and rows can
                // be ordered together.
                p = msw::spin_wave_profiles(r.film, r.state, r.phi, r.modes, r.k, P, 0, look);
                // Stands in for the linewidths, which only a sweep has.
                std::vector<double> none;
                if (e.by_character) msw::order_by_character(all, none, p);
            }
        }
        const size_t n = r.k.size() * (size_t)r.modes;
        std::vector<std::string> names = {"mode", "f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)",
                                          "decay length (um)", "lifetime (ns)"};
        columns c(names, n);
        std::vector<double*> at;
        for (auto& v : c.values) at.push_back(v.mutable_data());
        // Rows go mode by mode: with 200 wave numbers, j = 2 and i = 10 fill row 410.
        for (int64_t j = 0, q = 0; j < r.modes; ++j)
            for (size_t i = 0; i < r.k.size(); ++i, ++q) {
                const msw::mode_row x = msw::modes_row(r, all, j, (int64_t)i);
                const double v[] = {(double)x.mode, x.f_GHz, x.k_rad_um, x.wavelength_um, x.vg_km_s, x.decay_um,
                                    x.lifetime_ns};
                for (size_t m = 0; m < 7; ++m) at[m][q] = v[m];
            }
        py::object profiles = py::none();
        // The empty name leaves out the swept column, so the empty vector beside it is never
        // indexed.
        if (want_profiles) profiles = profile_columns(r.k, p, {r.film.d}, "", {});
        return py::make_tuple(r.header, c.dict(), profiles, msw::decay_note(all));
    } catch (const msw::error& e) {
        throw py::value_error(e.what());
    }
}

}  // namespace

void add_experiments(py::module_& m) {
    m.def("modes_experiment", &experiment,
          "msw-film modes with profiles, the order of character or a sweep: header, columns, profiles, note.");
}
