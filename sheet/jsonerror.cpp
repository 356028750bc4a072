#include "sheet/jsonerror.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace sheet {

namespace {

using nlohmann::json;

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string at(const char* what, std::size_t offset) { return std::string(what) + " bei Zeichen " + std::to_string(offset); }

// The containers still open where the bytes end, innermost last, or the
// place where the nesting goes deeper than the limit: found without parsing,
// so that no parser ever holds a deeper document.
struct Nesting {
    std::vector<char> open;
    std::optional<std::size_t> tooDeepAt;
};

// Calls `at(i)` for every byte outside the document's texts (and their
// escapes); `at` returns the last byte it has read, or npos to stop there.
template <class At>
void outsideTexts(std::string_view bytes, At at)
{
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((i = at(i)) == std::string_view::npos) {
            return;
        }
    }
}

Nesting nesting(std::string_view bytes)
{
    Nesting n;
    outsideTexts(bytes, [&](std::size_t i) {
        const char c = bytes[i];
        if (c == '[' || c == '{') {
            n.open.push_back(c);
            if (n.open.size() > static_cast<std::size_t>(kMaxNesting)) {
                n.tooDeepAt = i + 1;
                return std::string_view::npos;
            }
        } else if ((c == ']' || c == '}') && !n.open.empty()) {
            n.open.pop_back();
        }
        return i;
    });
    return n;
}

std::string describe(const json::parse_error& e, std::string_view bytes, const Nesting& n)
{
    const std::string m = e.what();
    if (has(m, "unexpected end of input")) {
        const char* what = n.open.empty()           ? "Ungültiger Wert"
                           : n.open.back() == '{' ? "Nicht abgeschlossenes Objekt"
                                                  : "Nicht abgeschlossenes Feld";
        return at(what, bytes.size());
    }
    const char* what = "Ungültiger Wert";
    if (has(m, "missing closing quote"))
        what = "Nicht abgeschlossene Zeichenkette";
    else if (has(m, "UTF-8") || has(m, "surrogate"))
        what = "Ungültige UTF8-Zeichenkette";
    else if (has(m, "backslash") || has(m, "hex digits"))
        what = "Ungültige Escape-Sequenz";
    else if (has(m, "invalid number"))
        what = "Ungültige Zahl";
    else if (has(m, "expected end of input"))
        what = "Überzähliger Inhalt nach Ende des Dokuments";
    else if (has(m, "object separator"))
        what = "Trennzeichen für Namen fehlt";
    else if (has(m, "unexpected '}'") || has(m, "unexpected ']'"))
        what = "Objekt fehlt nach Komma "; // the space is the desktop's own
    else if (has(m, "while parsing object"))
        what = "Nicht abgeschlossenes Objekt";
    else if (has(m, "while parsing array"))
        what = "Trennzeichen für Wert fehlt";
    return at(what, e.byte);
}

// The significant digits of a number, without sign, point or exponent.
std::string digitsOf(std::string_view number)
{
    std::string digits;
    for (char c : number.substr(0, number.find_first_of("eE")))
        if (c >= '0' && c <= '9' && (c != '0' || !digits.empty()))
            digits += c;
    return digits;
}

// The end of the first number outside a text too large for any double, for
// the parser says only that there was one. Its order of magnitude is counted
// from its digits and exponent, so that a tiny number (read as 0) is not taken for it.
std::size_t hugeNumberEnd(std::string_view bytes)
{
    std::size_t found = bytes.size();
    outsideTexts(bytes, [&](std::size_t i) {
        const char c = bytes[i];
        if (c != '-' && (c < '0' || c > '9'))
            return i;
        std::size_t end = i;
        while (end < bytes.size() && std::string_view("0123456789+-.eE").find(bytes[end]) != std::string_view::npos)
            ++end;
        const std::string_view number = bytes.substr(i, end - i);
        // Magnitude: digits before the point from the first non-zero one, plus the exponent.
        long long magnitude = 0;
        bool significant = false, afterPoint = false;
        for (std::size_t k = number[0] == '-' ? 1 : 0; k < number.size() && number[k] != 'e' && number[k] != 'E'; ++k) {
            if (number[k] == '.') {
                afterPoint = true;
            } else if (number[k] != '0' || significant) {
                if (!significant && afterPoint)
                    break; // below 1: only the exponent can make it large
                significant = true;
                if (!afterPoint)
                    ++magnitude;
            }
        }
        const std::size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos) {
            std::string_view exponent = number.substr(e + 1);
            const bool negative = !exponent.empty() && exponent[0] == '-';
            if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+'))
                exponent.remove_prefix(1);
            long long value = 0;
            for (char d : exponent)
                if (d >= '0' && d <= '9' && value < 1'000'000)
                    value = value * 10 + (d - '0');
            magnitude += negative ? -value : value;
        }
        if (magnitude > 309 || (magnitude == 309 && digitsOf(number) >= "17976931348623158")) {
            found = end; // from about 1.7976931348623158e308 on, a double is infinite
            return std::string_view::npos;
        }
        return end - 1;
    });
    return found;
}

} // namespace

std::optional<std::string> parseJson(std::string_view bytes, json& out)
{
    const Nesting n = nesting(bytes);
    if (n.tooDeepAt)
        return at("Das Dokument ist zu tief geschachtelt", *n.tooDeepAt);
    try {
        out = json::parse(bytes.begin(), bytes.end());
        return std::nullopt;
    } catch (const json::parse_error& e) {
        return describe(e, bytes, n);
    } catch (const json::out_of_range&) { // a number beyond any double; the parser does not say where
        return at("Ungültige Zahl", hugeNumberEnd(bytes));
    }
}

} // namespace sheet
