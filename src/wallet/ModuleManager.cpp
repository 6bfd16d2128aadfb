/*
 * Answers whether a namespace is linked by scanning a list fixed at compile time; with no list
 * from the build, each query is false.
 */
#include "wallet/ModuleManager.h"

#ifndef BASTROW_LINKED_NAMESPACES
#define BASTROW_LINKED_NAMESPACES ""
#endif

bool ModuleManager::IsPlayfabSDKInstalled() {
    return IsNamespaceLoaded("Playfab");
}

bool ModuleManager::IsNamespaceLoaded(std::string_view name) {
    // A ';'-separated list given by the build.
    std::string_view list = BASTROW_LINKED_NAMESPACES;
    while (!list.empty()) {
        const auto end = list.find(';');
        // An empty name would match the gap in "A;;B", so it answers false.
        if (list.substr(0, end) == name) return !name.empty();
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}
