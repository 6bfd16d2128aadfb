/*
 * Holds the shown flag, true from construction, and updates it before calling OnVisibilityChanged,
 * so an implementation that reads IsShown sees the new state.
 */
#include "ads/BannerView.h"

#include <utility>

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : Ad(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::Show() {
    if (IsDestroyed() || shown_) return;
    shown_ = true;
    OnVisibilityChanged();
}

void BannerView::Hide() {
    if (IsDestroyed() || !shown_) return;
    shown_ = false;
    OnVisibilityChanged();
}
