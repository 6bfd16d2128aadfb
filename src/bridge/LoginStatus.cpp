/*
 * Gives a login status its name as text; a number outside the enumeration falls through the switch
 * to an empty string.
 */
#include "bridge/LoginStatus.h"

namespace Velloran {

std::string_view LoginStatusName(LoginStatus status) {
    switch (status) {
        case LoginStatus::None:
            return "None";
        case LoginStatus::Started:
            return "Started";
        case LoginStatus::Success:
            return "Success";
        case LoginStatus::Fail:
            return "Fail";
    }
    return "";
}

}  // namespace Velloran
