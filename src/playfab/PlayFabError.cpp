/*
 * Formats a failed call as text in two forms, one spread over lines and one kept on a single line;
 * the details come out sorted by field name because they sit in a std::map.
 */
#include "playfab/PlayFabError.h"

namespace PlayFab {

std::string PlayFabError::GenerateErrorReport() const {
    std::string report = ErrorMessage;
    for (const auto& [field, messages] : ErrorDetails)
        for (const auto& message : messages) report += "\n" + field + ": " + message;
    return report;
}

std::string PlayFabError::ToString() const {
    std::string text;
    if (!ApiEndpoint.empty()) text += ApiEndpoint + ": ";
    text += PlayFab::ToString(Error) + " (" + std::to_string(static_cast<int>(Error)) + ") " + ErrorMessage;
    text += " [HTTP " + std::to_string(HttpCode);
    if (!HttpStatus.empty()) text += " " + HttpStatus;
    text += "]";
    if (!ErrorDetails.empty()) {
        text += " {";
        bool first = true;
        for (const auto& [field, messages] : ErrorDetails) {
            for (const auto& message : messages) {
                // The flag is shared by both loops, so messages are parted within a field as well
                // as between fields: A with x and y, then B with z, gives {A: x; A: y; B: z}.
                text += (first ? "" : "; ") + field + ": " + message;
                first = false;
            }
        }
        text += "}";
    }
    return text;
}

}  // namespace PlayFab
