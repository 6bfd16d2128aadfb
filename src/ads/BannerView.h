#pragma once
// A banner of a fixed size along one edge of the screen. Show and Hide say whether it may be
// drawn; it is drawn while shown and loaded.
#include <string>

#include "ads/Ad.h"
#include "ads/AdPosition.h"
#include "ads/AdSize.h"

class BannerView : public Ad {
public:
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    // Both do nothing once the banner is destroyed.
    void Show();
    void Hide();
    bool IsShown() const { return shown_; }

protected:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    // The implementation draws or stops drawing; called only on a change.
    virtual void OnVisibilityChanged() = 0;

private:
    AdSize size_;
    AdPosition position_;
    bool shown_ = true;
};
