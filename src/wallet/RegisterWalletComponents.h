#pragma once

namespace ZindlesSDK {

// Registers the wallet's component types for scene files: "ZindlesInit", "Zindles",
// "ZindlesWebView" and "ModuleManager".
void RegisterWalletComponents();

}  // namespace ZindlesSDK
