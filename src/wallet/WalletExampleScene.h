#pragma once
// The scene "WalletExample": the sample account screen (ExampleUI) with its buttons, inputs,
// control groups and on-screen log. It uses the run's wallet client (ZindlesInit, which the
// game places when it starts).
class ExampleUI;

// Registers ExampleUI and the development-host panel for scene files, and the scene itself.
void RegisterWalletExample();

// Builds the scene's objects into the open scene; returns the screen.
ExampleUI* BuildWalletExampleScene();
