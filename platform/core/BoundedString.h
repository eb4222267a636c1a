#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text type every routine of the system handles: at most 255 bytes, like the
// length-prefixed strings of the platform. Every construction, copy, append and
// concatenation is cut at 255 bytes without error. The characters are always
// followed by a NUL, so Data() can be handed to a service that wants a C text.
//
// Getting a longer text out of it needs an explicit Str() or View(); nothing
// converts silently into a type without the bound.
class BoundedString {
public:
    static constexpr std::size_t MaxLength = 255;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    BoundedString() noexcept { FChars[0] = '\0'; }
    // A C text up to its first NUL; a null pointer is the empty text.
    BoundedString(const char* text);
    explicit BoundedString(std::string_view text);
    BoundedString(std::size_t count, char ch);
    static BoundedString FromBytes(const void* data, std::size_t size);

    std::size_t Length() const noexcept { return FLength; }
    bool Empty() const noexcept { return FLength == 0; }
    // 0-based access; the index must be below Length().
    char operator[](std::size_t index) const noexcept;
    char& operator[](std::size_t index) noexcept;
    char Front() const noexcept { return FLength ? FChars[0] : '\0'; }
    char Back() const noexcept { return FLength ? FChars[FLength - 1] : '\0'; }

    std::string_view View() const noexcept { return { FChars, FLength }; }
    std::string Str() const { return std::string(FChars, FLength); }
    const char* Data() const noexcept { return FChars; }

    BoundedString& Append(char ch) noexcept;
    BoundedString& Append(std::string_view text) noexcept;
    BoundedString& Append(const BoundedString& text) noexcept { return Append(text.View()); }
    BoundedString& operator+=(char ch) noexcept { return Append(ch); }
    BoundedString& operator+=(std::string_view text) noexcept { return Append(text); }
    BoundedString& operator+=(const char* text) noexcept { return Append(BoundedString(text)); }
    BoundedString& operator+=(const BoundedString& text) noexcept { return Append(text.View()); }

    // Removes up to Count characters from 0-based Index; out-of-range parts are ignored.
    void Delete(std::size_t index, std::size_t count) noexcept;
    // Inserts at 0-based Index (clamped to the end); the result is cut at 255.
    void Insert(std::size_t index, std::string_view text) noexcept;
    // Shortens to at most NewLength characters.
    void Truncate(std::size_t newLength) noexcept;
    void Clear() noexcept { Truncate(0); }

    // Up to Count characters from 0-based Index.
    BoundedString Sub(std::size_t index, std::size_t count = npos) const;
    std::size_t Find(std::string_view text, std::size_t from = 0) const noexcept;
    std::size_t Find(char ch, std::size_t from = 0) const noexcept;
    bool StartsWith(std::string_view text) const noexcept { return View().starts_with(text); }
    bool EndsWith(std::string_view text) const noexcept { return View().ends_with(text); }

    // Ordinal comparison of the bytes as unsigned characters.
    friend bool operator==(const BoundedString& a, const BoundedString& b) noexcept { return a.View() == b.View(); }
    friend bool operator==(const BoundedString& a, std::string_view b) noexcept { return a.View() == b; }
    friend bool operator==(const BoundedString& a, const char* b) noexcept { return a == BoundedString(b); }
    friend std::strong_ordering operator<=>(const BoundedString& a, const BoundedString& b) noexcept;

private:
    std::uint8_t FLength = 0;
    char FChars[MaxLength + 1];
};

BoundedString operator+(BoundedString a, const BoundedString& b);
BoundedString operator+(BoundedString a, const char* b);
BoundedString operator+(BoundedString a, char b);
BoundedString operator+(const char* a, const BoundedString& b);

// For test failure messages.
std::ostream& operator<<(std::ostream& out, const BoundedString& text);
