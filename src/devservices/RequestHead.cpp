/*
 * Finds the end of a request head in raw bytes and judges whether the head is acceptable before
 * its body is read. End gives the length of the head, and Check splits it into lines, takes method
 * and path from the first, and then looks at the headers that decide the body's length. The first
 * broken rule ends the check with a status and message.
 */
#include "devservices/RequestHead.h"

#include <vector>

#include "devservices/Text.h"

namespace devservices {

namespace {

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    for (char allowed : std::string_view("!#$%&'*+-.^_`|~")) {
        if (c == allowed) return true;
    }
    return false;
}

// Works on a copy of the verdict so far, so refusals after the request line still carry method and
// path.
RequestHead::Verdict Refuse(RequestHead::Verdict v, int status, std::string message) {
    v.status = status;
    v.message = std::move(message);
    return v;
}

}  // namespace

std::size_t RequestHead::End(std::string_view data) {
    // Header lines end in CRLF; a bare LF ending is found too, so that it can be refused at once.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\n') continue;
        // The result counts the blank line too: for "A", CRLF, CRLF the first LF is at 2 and the
        // result is 5.
        if (i + 1 < data.size() && data[i + 1] == '\n') return i + 2;
        if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') return i + 3;
    }
    return std::string_view::npos;
}

RequestHead::Verdict RequestHead::Check(std::string_view head, std::size_t maxBody) {
    Verdict v;
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < head.size()) {
        std::size_t lf = head.find('\n', pos);
        if (lf == std::string_view::npos) lf = head.size();
        std::string_view line = head.substr(pos, lf - pos);
        if (line.empty() || line.back() != '\r') return Refuse(v, 400, "Lines end in CRLF.");
        line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos) return Refuse(v, 400, "A bare CR in the head.");
        lines.push_back(line);
        pos = lf + 1;
    }
    if (lines.empty() || lines.front().empty()) return Refuse(v, 400, "No request line.");

    std::string_view requestLine = lines.front();
    std::size_t sp = requestLine.find(' ');
    v.method = std::string(requestLine.substr(0, sp));
    if (sp != std::string_view::npos) {
        std::string_view target = requestLine.substr(sp + 1);
        // Without a second space the target runs to the end of the line. The query is cut off, so
        // /a?b=1 gives /a.
        target = target.substr(0, target.find(' '));
        v.path = std::string(target.substr(0, target.find('?')));
    }

    int lengths = 0;
    int codings = 0;
    std::string length;
    std::string coding;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty()) break;  // the end of the head
        if (line.front() == ' ' || line.front() == '\t') {
            return Refuse(v, 400, "Folded header lines are not accepted.");
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return Refuse(v, 400, "A header line without a name.");
        // A space before the colon is refused here as well, since it is no token character.
        for (char c : line.substr(0, colon)) {
            if (!IsTokenChar(c)) return Refuse(v, 400, "A header name holds a character it may not.");
        }
        std::string name = Text::ToLower(line.substr(0, colon));
        if (name == "content-length") {
            ++lengths;
            length = Text::Trim(line.substr(colon + 1));
        } else if (name == "transfer-encoding") {
            ++codings;
            coding = Text::ToLower(Text::Trim(line.substr(colon + 1)));
        }
    }

    // With both headers, two readers could disagree on where the body ends and the next request
    // starts. Repeated headers are refused below even when their values agree.
    if (codings > 0 && lengths > 0) {
        return Refuse(v, 400, "Content-Length and Transfer-Encoding together leave the length open.");
    }
    if (codings > 1) return Refuse(v, 400, "Transfer-Encoding is given more than once.");
    if (codings == 1 && coding != "chunked") {
        return Refuse(v, 501, "Only the chunked transfer coding is understood.");
    }
    if (lengths > 1) return Refuse(v, 400, "Content-Length is given more than once.");
    if (lengths == 1) {
        if (length.empty()) return Refuse(v, 400, "Content-Length is empty.");
        for (char c : length) {
            if (c < '0' || c > '9') return Refuse(v, 400, "Content-Length is not a plain decimal number.");
        }
        // Leading zeros are dropped so that length can stand for size: 0005 becomes 5, and 000
        // becomes 0.
        std::size_t digits = length.find_first_not_of('0');
        std::string_view significant =
            digits == std::string::npos ? std::string_view("0") : std::string_view(length).substr(digits);
        // Compared as text first: no number this long fits any integer.
        std::string max = std::to_string(maxBody);
        // More digits means a larger number, and strings of equal length sort like their numbers.
        // With a maximum of 1000, 999 passes on length, while 1001 is refused by comparison.
        // Chunked bodies announce no length, so this limit doesn't touch them.
        if (significant.size() > max.size() || (significant.size() == max.size() && significant > max)) {
            return Refuse(v, 413, "The body is larger than " + max + " bytes.");
        }
    }
    return v;
}

}  // namespace devservices
