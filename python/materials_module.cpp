// The materials table for Python: each material's option texts and SI numbers.
#include <pybind11/pybind11.h>

#include "msw_text/materials.h"

namespace py = pybind11;

void add_materials(py::module_& m) {
    // Builds new lists and dicts at each call, so a change made by the Python caller does not
    // reach the library's table.
    m.def("materials", [] {
        py::list out;
        for (const msw::material& x : msw::materials()) {
            const msw::material_values v = msw::si_values(x);
            // Both dicts use the same four keys, so each option text can be matched with its
            // number.
            py::dict text, si;
            text["Ms"] = x.Ms, text["exchange"] = x.exchange, text["g"] = x.g, text["alpha"] = x.alpha;
            si["Ms"] = v.Ms, si["exchange"] = v.A, si["g"] = v.g, si["alpha"] = v.alpha;
            out.append(py::make_tuple(x.name, x.label, text, si));
        }
        return out;
    }, "Each material's name, label, option texts and SI numbers (Ms in A/m, exchange in J/m).");
}
