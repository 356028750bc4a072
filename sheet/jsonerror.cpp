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

Nesting nesting(std::string_view bytes)
{
    Nesting n;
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
        } else if (c == '[' || c == '{') {
            n.open.push_back(c);
            if (n.open.size() > static_cast<std::size_t>(kMaxNesting)) {
                n.tooDeepAt = i + 1;
                return n;
            }
        } else if ((c == ']' || c == '}') && !n.open.empty()) {
            n.open.pop_back();
        }
    }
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
        return at("Ungültige Zahl", bytes.size());
    }
}

} // namespace sheet
