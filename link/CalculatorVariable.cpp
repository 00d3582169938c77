/*
 * Tells programs by their type code and makes raw name bytes printable.
 */
#include "link/CalculatorVariable.h"

#include <cstdio>

bool CalculatorVariable::isProgram() const
{
    return type == 0x05 || type == 0x06; // a program, a protected program
}

std::string CalculatorVariable::shownName() const
{
    std::string text;
    for (const char c : name) {
        // Without the cast a byte above 0x7F could be negative and print sign-extended.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
            text += c;
        } else {
            // Room for four characters and the closing zero: 0x5B becomes \x5B.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text.empty() ? "\"\"" : text;
}
