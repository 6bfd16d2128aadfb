#pragma once
// An advertisement that covers the screen until the player closes it. A loaded creative is
// shown once: showing it uses it up.
#include <string>

#include "ads/Ad.h"

class FullScreenAd : public Ad {
public:
    // Shows the loaded creative; nothing when none is loaded or the advertisement is destroyed.
    void Show();
    // On screen now, between Show and its close.
    bool IsShowing() const { return showing_; }

    engine::Event<> OnAdClosed;

protected:
    explicit FullScreenAd(std::string adUnitId) : Ad(std::move(adUnitId)) {}
    // The implementation puts the creative on screen.
    virtual void OnShow() = 0;
    // The creative has left the screen; OnAdClosed follows on the main loop.
    void ReportClosed();

private:
    bool showing_ = false;
};
