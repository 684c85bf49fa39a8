/// @file
/// The one exception the library throws.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace msw {

/// A value the library cannot take, or a run that cannot give a result,
/// said in the library's words. The programs and the Python module turn it
/// into their own messages.
class error : public std::runtime_error {
public:
    /// @param parameter the name of the parameter at fault, as the library's
    ///   API names it (e.g. "alpha"); empty when the run as a whole fails.
    /// @param reason what is wrong with it, e.g. "is not in [0, 1)".
    error(std::string parameter, const std::string& reason)
        : std::runtime_error(parameter.empty() ? reason : parameter + " " + reason),
          parameter_(std::move(parameter)) {}

    /// The parameter at fault.
    /// @return its name; empty when the run as a whole fails.
    const std::string& parameter() const noexcept { return parameter_; }

private:
    std::string parameter_;
};

}  // namespace msw
