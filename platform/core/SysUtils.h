#pragma once

#include "platform/core/BoundedString.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// The platform's exception objects: a message text and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) { }
    explicit Exception(const char* message) : FMessage(message ? message : "") { }
    explicit Exception(const BoundedString& message) : FMessage(message.Str()) { }
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Raised by the text-to-integer conversion.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised by lists and collections for an index out of range.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// The platform's text-to-integer conversion: blanks around the number are ignored, an
// optional sign, decimal digits or "$" and hexadecimal digits. Code is 0 on success,
// otherwise the 1-based position of the first character that could not be used
// (one past the end when the text stops too early). Value is 0 on failure.
void Val(std::string_view text, std::int32_t& value, int& code);
// The same conversion that raises EConvertError instead of reporting a position.
std::int32_t StrToInt(std::string_view text);
// Answers Default when the text is not a number.
std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue);

BoundedString IntToStr(std::int64_t value);
// Exactly Digits upper-case hexadecimal digits (more when the value needs them).
BoundedString IntToHex(std::uint32_t value, int digits);

// Removes every character with a code from 0 to 32 at both ends.
BoundedString Trim(const BoundedString& text);
BoundedString TrimLeft(const BoundedString& text);
BoundedString TrimRight(const BoundedString& text);
// Only a to z change, as the platform's ASCII case routines do.
BoundedString UpperCase(const BoundedString& text);
BoundedString LowerCase(const BoundedString& text);
char UpCase(char ch);
// True when the texts differ at most in the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);
