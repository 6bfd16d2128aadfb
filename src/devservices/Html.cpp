/*
 * Builds HTML pages and form fragments as strings. The fragment helpers put their arguments
 * through Escape and return finished markup, which callers join into the body they hand to Page.
 * Page escapes the title but inserts the body unchanged, so plain text has to be escaped before it
 * gets there. Nothing is kept between calls.
 */
#include "devservices/Html.h"

namespace devservices {

namespace {

// Inlined into the page because Http::SendHtml sends a policy that allows inline styles and blocks
// other sources; a linked stylesheet, font or image would not load.
constexpr const char* kStyle = R"css(
body { font-family: system-ui, sans-serif; margin: 0; background: #f4f5f7; color: #1c1e21; }
main { max-width: 28rem; margin: 0 auto; padding: 1.5rem 1rem; }
main.compact { padding-top: 0.75rem; }
h1 { font-size: 1.4rem; margin: 0 0 1rem; }
h2 { font-size: 1.1rem; margin: 1.5rem 0 0.5rem; }
.card { background: #fff; border-radius: 0.5rem; padding: 1rem; margin-bottom: 1rem;
  box-shadow: 0 1px 3px #0002; }
label { display: block; font-weight: 600; margin: 0.75rem 0 0; }
input[type=text], input[type=email], input[type=password] {
  display: block; width: 100%; box-sizing: border-box; margin-top: 0.25rem; font: inherit; font-weight: normal;
  padding: 0.6rem; border: 1px solid #bbb;
  border-radius: 0.3rem; }
button { display: block; width: 100%; font-size: 1.05rem; padding: 0.75rem; margin-top: 0.75rem;
  border-radius: 0.3rem; border: 1px solid #888; background: #fff; color: #1c1e21; }
button.primary { background: #1a6b3c; border-color: #1a6b3c; color: #fff; font-weight: 600; }
.notice { padding: 0.75rem; border-radius: 0.3rem; margin-bottom: 1rem; }
.error { background: #fde8e8; color: #8a1c1c; }
.info { background: #e8f0fd; color: #1c3f8a; }
.amount { font-size: 2rem; font-weight: 700; margin: 0.25rem 0; }
.muted { color: #666; font-size: 0.9rem; }
code { word-break: break-all; }
)css";

}  // namespace

// Works byte by byte. The five replaced characters are ASCII, so multi-byte UTF-8 sequences pass
// through whole. Escape text once only: the ampersand of an existing entity would be escaped again
// and show up on the page.
std::string Html::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // Both quote characters are replaced so that the result also fits inside attribute
            // values, where a bare quote would end the value early.
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string Html::Page(const std::string& title, const std::string& body, bool compact) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           Escape(title) + "</title><style>" + kStyle + "</style></head><body><main" +
           (compact ? " class=\"compact\"" : "") + ">" + body + "</main></body></html>\n";
}

std::string Html::Hidden(const std::string& name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + Escape(name) + "\" value=\"" + Escape(value) + "\">";
}

std::string Html::Field(const std::string& label, const std::string& name, const std::string& type,
                        const std::string& value, const std::string& autocomplete) {
    // The input inside its label: no ids to clash when a page has two forms.
    return "<label>" + Escape(label) + "<input type=\"" + Escape(type) + "\" name=\"" + Escape(name) +
           "\" value=\"" + Escape(value) + "\" autocomplete=\"" + Escape(autocomplete) + "\"></label>";
}

std::string Html::Button(const std::string& action, const std::string& label, bool primary) {
    // Buttons share the name action, and a browser submits only the pressed one's value, so one
    // form can offer several choices.
    return std::string("<button type=\"submit\" name=\"action\" value=\"") + Escape(action) + "\"" +
           (primary ? " class=\"primary\"" : "") + ">" + Escape(label) + "</button>";
}

std::string Html::Notice(const std::string& text, const std::string& kind) {
    // The kind is both a style class and the choice of role: error gives alert, which screen
    // readers announce at once, and other kinds give status.
    return "<p class=\"notice " + Escape(kind) + "\" role=\"" + (kind == "error" ? "alert" : "status") +
           "\">" + Escape(text) + "</p>";
}

}  // namespace devservices
