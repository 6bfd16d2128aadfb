#pragma once
// What every kind of advertisement shares: its unit, loading, destruction and the events that
// report loading and leaving the application. Events are raised on the main loop (through
// AdEventQueue), never from inside the call that caused them. Once destroyed an advertisement
// does nothing and raises nothing more.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdError.h"
#include "ads/AdRequest.h"
#include "engine/Event.h"

class Ad : public std::enable_shared_from_this<Ad> {
public:
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;
    virtual ~Ad();

    const std::string& adUnitId() const { return adUnitId_; }

    // Starts loading; OnAdLoaded or OnAdFailedToLoad follows. A new load drops a loaded creative.
    void LoadAd(const AdRequest& request);
    // A creative is ready to be shown (a full-screen one stops being ready once shown).
    bool IsLoaded() const { return loaded_; }
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    engine::Event<> OnAdLoaded;
    engine::Event<const AdError&> OnAdFailedToLoad;
    // The player followed the advertisement out of the game.
    engine::Event<> OnAdLeavingApplication;

protected:
    explicit Ad(std::string adUnitId);

    // For the implementations: report an outcome. Each is raised on the main loop, unless the
    // advertisement has been destroyed (or is gone) by then; a load's outcome is dropped when
    // another load has started since. A delay (main thread only) holds it back that many
    // seconds of real time.
    void ReportLoaded(double afterSeconds = 0);
    void ReportFailedToLoad(AdError error, double afterSeconds = 0);
    void ReportLeavingApplication();
    // Runs `raise` on the main loop while this advertisement is alive and not destroyed.
    void Deliver(std::function<void()> raise, double afterSeconds = 0);
    void SetLoaded(bool loaded) { loaded_ = loaded; }

    virtual void OnLoad(const AdRequest& request) = 0;
    // A load's outcome has been applied (IsLoaded tells which), just before its event.
    virtual void OnLoadSettled() {}
    virtual void OnDestroyAd() {}

private:
    std::string adUnitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
    // Loads started; an outcome for an earlier load is stale and dropped.
    unsigned loadGeneration_ = 0;
};
