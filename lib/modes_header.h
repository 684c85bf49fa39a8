// The film's options in the modes' "# " lines, written once for the tables over k and the sweeps.
#pragma once
#include <string>

#include "msw_text/modes.h"

namespace msw::detail {

/// Appends "; key = value" for Ms through pinning, each as given or its default; an option neither given
/// nor defaulted (a sweep's swept one) is left out. internal: the field as --field and --theta, else as
/// --applied and --field-angle, whose default is angle_default; modes: whether --modes is said.
void append_film_options(std::string& h, const modes_options& o, bool internal, const char* angle_default,
                         bool modes);

}  // namespace msw::detail
