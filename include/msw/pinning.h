/// @file
/// The exchange boundary condition of a film's surfaces.
#pragma once

namespace msw {

/// The exchange boundary condition at both surfaces.
enum class pinning {
    free,   ///< ∂m/∂z = 0
    pinned  ///< m = 0
};

}  // namespace msw
