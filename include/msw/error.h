/// @file
/// The one exception the library throws.
#pragma once
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace msw {

/// Why a value or a run is refused.
enum class reason {
    out_of_range,   ///< outside the range its documentation gives
    not_finite,     ///< infinite or not a number
    not_positive,   ///< zero or negative where it must be above 0
    negative,       ///< below 0 where 0 is the least value
    below_least,    ///< below its least whole value (N below 2, a mode number below its first)
    too_large,      ///< more than the run can hold (memory, the largest basis)
    not_taken,      ///< given where it does not apply
    not_given,      ///< missing where the run needs it
    not_below,      ///< a grid's first value not below its last (the parameter is the first)
    no_wave,        ///< the film has no such wave at these values
    empty_band,     ///< the wave's band is empty
    no_row,         ///< no grid point lies on the curve
    overflow,       ///< a result beyond the range of a double
    unstable,       ///< the static state does not hold
    not_converged,  ///< an iteration did not converge
    interrupted,    ///< the caller's progress hook asked to stop
    wrong_size,     ///< an output of another size than the run's
    wrong_solver,   ///< a run made for another solver
    unreadable,     ///< a text that is not a value (the programs' words)
    other           ///< none of these; the text says what
};

/// A value the library cannot take, or a run that cannot give a result:
/// the reason, the parameter at fault as the library's API names it, and
/// its value. what() says it in the library's words; the programs and the
/// Python module word their own messages from the parts.
class error : public std::runtime_error {
public:
    /// @param why what is wrong.
    /// @param parameter the parameter at fault (e.g. "alpha"); empty when the run as a whole fails.
    /// @param value the value refused; NaN when there is none.
    /// @param detail what is wrong, in words, e.g. "is not in [0, 1)".
    error(reason why, std::string parameter, double value, const std::string& detail)
        : std::runtime_error(parameter.empty() ? detail : parameter + " " + detail),
          why_(why), parameter_(std::move(parameter)), value_(value), detail_(detail) {}

    /// A refusal told by its words alone (reason::other, no value).
    /// @param parameter the parameter at fault; empty when the run as a whole fails.
    /// @param detail what is wrong with it.
    error(std::string parameter, const std::string& detail) : error(reason::other, std::move(parameter), NAN, detail) {}

    /// @return what is wrong.
    reason why() const noexcept { return why_; }
    /// @return the parameter's name; empty when the run as a whole fails.
    const std::string& parameter() const noexcept { return parameter_; }
    /// @return the value refused; NaN when there is none.
    double value() const noexcept { return value_; }
    /// @return what is wrong, without the parameter's name.
    const std::string& detail() const noexcept { return detail_; }

private:
    reason why_;
    std::string parameter_;
    double value_;
    std::string detail_;
};

}  // namespace msw
