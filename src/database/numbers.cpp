#include "database/numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace mt6 {

namespace {

std::string toChars(double x, std::chars_format form, int precision) {
    std::string out(64, '\0');
    for (;;) {
        const auto r = std::to_chars(out.data(), out.data() + out.size(), x, form, precision);
        if (r.ec == std::errc()) {
            out.resize(std::size_t(r.ptr - out.data()));
            return out;
        }
        out.resize(out.size() * 4);  // "%f" of 1e308 has 309 digits before the point
    }
}

// printf takes a negative precision as none given.
int precisionOf(int p) {
    return p < 0 ? 6 : p;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars leaves the value alone when it is out of range, where strtod gives HUGE_VAL for
// an overflow and 0 for an underflow. Which one it is follows from the place of the first
// significant digit and the exponent of the number's text [p, end).
double outOfRange(const char* p, const char* end, bool hex) {
    const char mark = hex ? 'p' : 'e';
    long long whole = 0, zeros = 0;
    bool point = false, significant = false;
    for (; p != end && (*p | 0x20) != mark; ++p) {
        if (*p == '.') {
            point = true;
        } else if (significant || *p != '0') {
            significant = true;
            if (!point) ++whole;
        } else if (point) {
            ++zeros;
        }
    }
    long long exponent = 0;
    if (p != end) {
        ++p;
        const bool minus = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        // Far beyond any double either way; kept small so the sum below cannot overflow.
        if (std::from_chars(p, end, exponent).ec == std::errc::result_out_of_range || exponent > (1LL << 40))
            exponent = 1LL << 40;
        if (minus) exponent = -exponent;
    }
    const long long place = whole > 0 ? whole : -zeros;
    return (hex ? place * 4 : place) + exponent > 0 ? HUGE_VAL : 0.0;
}

}  // namespace

std::string FixedText(double x, int decimals) {
    return toChars(x, std::chars_format::fixed, precisionOf(decimals));
}

std::string ScientificText(double x, int decimals) {
    return toChars(x, std::chars_format::scientific, precisionOf(decimals));
}

std::string SignificantText(double x, int digits) {
    digits = precisionOf(digits);
    if (digits == 0) digits = 1;
    if (!std::isfinite(x)) return toChars(x, std::chars_format::general, digits);
    // The exponent of the scientific form, rounded to the digits, picks the form.
    std::string sci = toChars(x, std::chars_format::scientific, digits - 1);
    const std::size_t e = sci.find('e');
    const char* first = sci.data() + e + 1;
    if (*first == '+') ++first;
    int exponent = 0;
    std::from_chars(first, sci.data() + sci.size(), exponent);
    if (exponent >= -4 && exponent < digits) {
        std::string fixed = toChars(x, std::chars_format::fixed, digits - 1 - exponent);
        if (fixed.find('.') == std::string::npos) fixed += '.';
        return fixed;
    }
    if (digits == 1) sci.insert(e, 1, '.');
    return sci;
}

double NumberOf(std::string_view text, std::size_t* used) {
    if (used) *used = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // from_chars would take a sign of its own.
    if (p == end || *p == '+' || *p == '-') return 0;

    double value = 0;
    bool hex = false;
    std::from_chars_result r{p, std::errc::invalid_argument};
    if (end - p > 2 && p[0] == '0' && (p[1] | 0x20) == 'x' && (isHexDigit(p[2]) || p[2] == '.')) {
        r = std::from_chars(p + 2, end, value, std::chars_format::hex);
        hex = r.ec != std::errc::invalid_argument;
    }
    // Not hexadecimal after all: "0x" alone reads as the 0.
    if (!hex) r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0;
    if (r.ec == std::errc::result_out_of_range) value = outOfRange(hex ? p + 2 : p, r.ptr, hex);
    if (used) *used = std::size_t(r.ptr - begin);
    return negative ? -value : value;
}

}  // namespace mt6
