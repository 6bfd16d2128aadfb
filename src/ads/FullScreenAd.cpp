/*
 * Moves a creative from loaded to showing to closed, so each load allows one Show.
 */
#include "ads/FullScreenAd.h"

void FullScreenAd::Show() {
    if (IsDestroyed() || !IsLoaded() || showing_) return;
    SetLoaded(false);
    showing_ = true;
    OnShow();
}

void FullScreenAd::ReportClosed() {
    showing_ = false;
    Deliver([this] { OnAdClosed.Raise(); });
}
