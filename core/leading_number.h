#pragma once

#include <string_view>

namespace scatrix {

// The number at the start of a field's text, 0 when the text does not begin with one.
// Blanks (space, tab, ideographic space) are ignored wherever they stand; full-width digits,
// signs and points count as their ASCII forms; "." is the decimal point; an optional exponent
// follows. Never locale-dependent; "inf", "nan" and hex are not numbers. Correctly rounded;
// overflow gives the largest finite double with its sign.
double LeadingNumber(std::string_view text);

}  // namespace scatrix
