#pragma once
// Errors for a bad argument, naming the parameter: "input cannot be empty" for "input".

#include <stdexcept>
#include <string>

class ArgumentException : public std::invalid_argument {
public:
    ArgumentException(const std::string& message, std::string paramName)
        : std::invalid_argument(message + " (Parameter '" + paramName + "')"),
          message_(message),
          paramName_(std::move(paramName)) {}
    // The message without the parameter's name.
    const std::string& Message() const { return message_; }
    const std::string& ParamName() const { return paramName_; }

private:
    std::string message_;
    std::string paramName_;
};

// A required argument that is missing.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName)
        : ArgumentException("Value cannot be null.", std::move(paramName)) {}
};
