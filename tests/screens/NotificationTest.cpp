/*
 * Opens and closes a Notification box and checks what it shows and which closing handlers run. The
 * fixture builds the box hidden, with its buttons and text wired by hand, and tests open it
 * through SetNotificationMessage. A handler passed there goes onto a static event that closing
 * runs and empties, whether the close comes from a button, the back key or BackButton. The
 * handlers here write to closed_, so that list gives the order in which they ran.
 */
#include <string>
#include <vector>

#include "engine/SceneBatch.h"
#include "engine/World.h"
#include "screens/Notification.h"
#include "screens/ScreensFixture.h"

using namespace engine;
using Velloran::Notification;

using namespace screenstest;

namespace {

class NotificationTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ui::EventSystem::Install();  // reads the frame's input (the back key)
        engine::SceneBatch batch;
        auto* root = SceneObject::Create("Notification");
        n_ = root->AddComponent<Notification>();
        n_->confirmButton = MakeButton("Confirm", &root->transform());
        n_->quitButton = MakeButton("Quit", &root->transform());
        n_->_message = MakeText("Message", &root->transform());
        // Hidden before the batch ends, so a test begins with a closed box and has to open it
        // itself.
        root->SetActive(false);
        batch.End();
    }
    void TearDown() override {
        // The event is static and outlives the box. The hidden back-key test leaves a handler on
        // it that points at this fixture, and the next test would inherit it.
        Notification::NotificationClosedEvent.Clear();
        ScreensFixture::TearDown();
    }
    bool Shown() const { return n_->sceneObject().IsActive(); }

    Notification* n_ = nullptr;
    std::vector<std::string> closed_;
};

TEST_F(NotificationTest, ShowsTheMessage) {
    n_->SetNotificationMessage("Insufficient Zindles");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(n_->_message->text(), "Insufficient Zindles");
}

TEST_F(NotificationTest, TwoOpeningsWithHandlersRunBothOnceInOrderAtOneClose) {
    n_->SetNotificationMessage("first", [this] { closed_.push_back("first"); });
    // Opening an already open box replaces the text but adds to the handlers, so the single press
    // below runs "first" and then "second".
    n_->SetNotificationMessage("second", [this] { closed_.push_back("second"); });
    EXPECT_EQ(n_->_message->text(), "second");
    n_->confirmButton->Press();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(closed_, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(Notification::NotificationClosedEvent.HasSubscribers());
    n_->SetNotificationMessage("third");
    n_->quitButton->Press();
    EXPECT_EQ(closed_.size(), 2u) << "handlers live only until the close after their opening";
}

TEST_F(NotificationTest, EveryWayOfClosingBehavesTheSame) {
    enum class How { Confirm, Quit, BackKey };
    for (How how : {How::Confirm, How::Quit, How::BackKey}) {
        closed_.clear();
        n_->SetNotificationMessage("message", [this] { closed_.push_back("closed"); });
        // A frame passes before closing, so the back key arrives in a later frame than the
        // opening.
        Frame();
        switch (how) {
            case How::Confirm:
                n_->confirmButton->Press();
                break;
            case How::Quit:
                n_->quitButton->Press();
                break;
            case How::BackKey:
                // The injected key is read when the next frame runs, while Press closes the box
                // within the call.
                Input::InjectKey(KeyCode::Escape);
                Frame();
                break;
        }
        EXPECT_FALSE(Shown()) << static_cast<int>(how);
        EXPECT_EQ(closed_, std::vector<std::string>{"closed"}) << static_cast<int>(how);
        EXPECT_FALSE(Notification::NotificationClosedEvent.HasSubscribers());
    }
}

TEST_F(NotificationTest, ClosingWithoutAHandlerRunsNothing) {
    int other = 0;
    n_->SetNotificationMessage("plain");
    n_->BackButton();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(Notification::NotificationClosedEvent.HasSubscribers());
}

TEST_F(NotificationTest, AHandlerThatOpensTheBoxAgainKeepsItsNewHandlerForTheNextClose) {
    // The handler opens the box while the close is still running. Clearing the event after the
    // handlers would lose "next", and walking the live list could run it in the same close. The
    // first BackButton must therefore give just "first" and leave the box open.
    n_->SetNotificationMessage("first", [this] {
        closed_.push_back("first");
        n_->SetNotificationMessage("next", [this] { closed_.push_back("next"); });
    });
    n_->BackButton();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(n_->_message->text(), "next");
    EXPECT_EQ(closed_, std::vector<std::string>{"first"});
    n_->BackButton();
    EXPECT_EQ(closed_, (std::vector<std::string>{"first", "next"}));
}

TEST_F(NotificationTest, TheBackKeyIsIgnoredWhileHidden) {
    // Subscribed directly, because passing the handler to SetNotificationMessage would open the
    // box.
    Notification::NotificationClosedEvent.SubscribeUntilCleared([this] { closed_.push_back("closed"); });
    Input::InjectKey(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(closed_.empty());
}

TEST_F(NotificationTest, ButtonsKeepOneListenerEachAcrossOpenings) {
    for (int i = 0; i < 3; ++i) {
        n_->SetNotificationMessage("again");
        n_->BackButton();
    }
    // This is the fourth opening. Adding listeners without dropping the old ones would give a
    // count of 4 here.
    n_->SetNotificationMessage("again");
    EXPECT_EQ(n_->confirmButton->onClick().listenerCount(), 1);
    EXPECT_EQ(n_->quitButton->onClick().listenerCount(), 1);
}

}  // namespace
