/// @file
/// Exceptions and text helpers.
#pragma once

#include <string>

/// Base of the exceptions the application object shows by their message.
class Exception {
public:
    /// Takes the text the box will show.
    explicit Exception(std::string message) : Message(std::move(message)) {}
    virtual ~Exception() = default;
    /// The text shown, UTF-8.
    std::string Message;
};

/// General number format: 15 significant digits of the value, no trailing
/// zeros, the locale's decimal separator, scientific form (1E20, -1.5E-7) for
/// nonzero magnitudes below 1E-5 or with more than 15 integer digits, and INF,
/// -INF, NAN for the special values.
std::string FloatToStr(long double value);

/// The extension of the last path component, dot included; empty without a dot.
std::string ExtractFileExt(const std::string& fileName);
