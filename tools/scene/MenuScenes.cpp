/*
 * Lays out the start scene's menus and popups and the match's pause menu by adding objects with
 * JSON components to a SceneBuilder. Small helpers make rectangles, images, texts, buttons and
 * popup frames, and the larger functions put whole screens together from them. Objects are known
 * by int ids: a screen hands back the ids that others need, and these are written into the
 * components that work with its labels and buttons, so a screen has to be built before it is wired
 * up. Only data is made here; behaviour belongs to the components that are named.
 */
#include "scene/MenuScenes.h"

namespace scenetool {

namespace {

// Text anchors, font styles and image types as the engine numbers them.
constexpr int kUpperCenter = 1, kMiddleLeft = 3, kMiddleCenter = 4, kMiddleRight = 5;
constexpr int kBold = 1;
constexpr int kSliced = 1;

// Both the help popup and HowToPlayPages() read this list, so a page added here reaches both.
const char* const kPages[] = {"help/how_to_play_1.png", "help/how_to_play_2.png", "help/how_to_play_3.png",
                              "help/how_to_play_4.png", "help/how_to_play_5.png"};

ojson White() {
    return Rgba(1, 1, 1);
}
ojson Navy() {
    return Rgba(0.13f, 0.17f, 0.29f);
}
ojson Gold() {
    return Rgba(1, 0.83f, 0.3f);
}
ojson Orange() {
    return Rgba(0.88f, 0.42f, 0.08f);
}
// The dark tint laid over whatever is behind a panel; a sets how strongly: 0.3 over the menu's
// background, 0.6 behind modal popups and the pause panel, 0.7 behind the leaderboard.
ojson Shade(float a) {
    return Rgba(0.02f, 0.05f, 0.12f, a);
}

// Where the two anchors coincide, size is the box's own size. Where they differ, the box stretches
// with its parent and size is added to the span between them, so a negative width is an inset.
ojson RectEntry(ojson anchorMin, ojson anchorMax, ojson pivot, ojson size, ojson position) {
    ojson r = ojson::object();
    r["type"] = "RectTransform";
    r["anchorMin"] = std::move(anchorMin);
    r["anchorMax"] = std::move(anchorMax);
    r["pivot"] = std::move(pivot);
    r["sizeDelta"] = std::move(size);
    r["anchoredPosition"] = std::move(position);
    return r;
}

// A box of w x h whose anchor and pivot are the same point (ax, ay) of the parent, offset by (x, y).
ojson At(float ax, float ay, float x, float y, float w, float h) {
    // Positive y is up, so a box hung from the top takes a negative y: At(1, 1, -24, -24, 290,
    // 300) puts its top right corner 24 in and 24 down from the parent's.
    return RectEntry(Vec(ax, ay), Vec(ax, ay), Vec(ax, ay), Vec(w, h), Vec(x, y));
}
ojson Fill() {
    return RectEntry(Vec(0, 0), Vec(1, 1), Vec(0.5f, 0.5f), Vec(0, 0), Vec(0, 0));
}
// A strip across the top of the parent, h high, its top edge y below the parent's.
ojson TopStrip(float y, float h) {
    // y is given downwards and negated here. TopStrip(6, 100), the title strip of the popups,
    // covers 6 to 106 below the panel's top.
    return RectEntry(Vec(0, 1), Vec(1, 1), Vec(0.5f, 1), Vec(0, h), Vec(0, -y));
}

// Where a box goes on a screen taller than wide, as an At() box.
void InPortrait(SceneBuilder& s, int id, float ax, float ay, float x, float y, float w, float h) {
    // Only adds a second placement beside the RectTransform that Ui() gave the object; the
    // wide-screen one stays as it is.
    auto& p = s.Component(id, "PortraitPlacement");
    p["anchorMin"] = Vec(ax, ay);
    p["anchorMax"] = Vec(ax, ay);
    p["pivot"] = Vec(ax, ay);
    p["sizeDelta"] = Vec(w, h);
    p["anchoredPosition"] = Vec(x, y);
}

// The rectangle is added first, before any image, text or button. The returned id serves both as
// the parent of further objects and as a reference in component fields.
int Ui(SceneBuilder& s, const std::string& name, int parent, ojson rect) {
    int id = s.Add(name, parent);
    s[id].components.push_back(std::move(rect));
    return id;
}

void Img(SceneBuilder& s, int id, const std::string& sprite, ojson color = White(), bool raycast = false,
         bool sliced = false, bool preserveAspect = false) {
    auto& i = s.Component(id, "Image");
    // Without a sprite the image is a plain rectangle of the given colour, which is how the shades
    // are made.
    if (!sprite.empty()) i["sprite"] = sprite;
    i["color"] = std::move(color);
    // Off unless asked for, so decoration does not catch presses meant for a button; shades,
    // panels and buttons pass true.
    i["raycastTarget"] = raycast;
    if (sliced) i["imageType"] = kSliced;
    if (preserveAspect) i["preserveAspect"] = true;
}

void Txt(SceneBuilder& s, int id, const std::string& text, int size, ojson color,
         int alignment = kMiddleCenter, bool bold = true, bool wrap = false) {
    auto& t = s.Component(id, "Text");
    t["text"] = text;
    t["fontSize"] = size;
    t["alignment"] = alignment;
    if (bold) t["fontStyle"] = kBold;
    t["wrap"] = wrap;
    t["color"] = std::move(color);
    // A caption lies over its button, so it must let the press through to the image below.
    t["raycastTarget"] = false;
}

int Label(SceneBuilder& s, const std::string& name, int parent, ojson rect, const std::string& text, int size,
          ojson color, int alignment = kMiddleCenter, bool bold = true, bool wrap = false) {
    int id = Ui(s, name, parent, std::move(rect));
    Txt(s, id, text, size, std::move(color), alignment, bold, wrap);
    return id;
}

// A sliced button with a caption filling it.
int CaptionButton(SceneBuilder& s, const std::string& name, int parent, ojson rect, const std::string& sprite,
                  const std::string& caption, int size) {
    int id = Ui(s, name, parent, std::move(rect));
    Img(s, id, sprite, White(), true, true);
    s.Component(id, "Button");
    // The caption is 24 narrower than the button, 12 on each side, and raised by 4: on the 380
    // wide PLAY button it has 356 to write in.
    Label(s, "Caption", id, RectEntry(Vec(0, 0), Vec(1, 1), Vec(0.5f, 0.5f), Vec(-24, 0), Vec(0, 4)), caption,
          size, White());
    return id;
}

// A round icon button (the icon sprites are whole buttons).
int IconButton(SceneBuilder& s, const std::string& name, int parent, ojson rect, const std::string& icon) {
    int id = Ui(s, name, parent, std::move(rect));
    Img(s, id, icon, White(), true, false, true);
    s.Component(id, "Button");
    return id;
}

// Durations are in seconds. A scaleFrom of 1 and a zero move leave just the fade. The same fields
// describe showing and hiding.
ojson Animation(float duration, float scaleFrom, float moveX = 0, float moveY = 0) {
    ojson a = ojson::object();
    a["duration"] = duration;
    a["fade"] = true;
    a["scaleFrom"] = scaleFrom;
    a["moveFrom"] = Vec(moveX, moveY);
    return a;
}

// A container of 0 means none: the view then only fades. With one, it also grows from 0.92 as it
// appears. The container's id is needed here, so its object must be added first.
void View(SceneBuilder& s, int id, const std::string& name, int container = 0) {
    auto& v = s.Component(id, "UIView");
    v["viewName"] = name;
    if (container) v["container"] = container;
    v["showAnimation"] = Animation(0.3f, container ? 0.92f : 1.f);
    v["hideAnimation"] = Animation(0.2f, 1.f);
}

ojson Ids(std::initializer_list<int> ids) {
    ojson list = ojson::array();
    for (int id : ids) list.push_back(id);
    return list;
}

// A modal popup: a full-screen shade that takes the clicks behind it, and a panel with the
// header strip of the popup art. Returns (root, panel).
std::pair<int, int> ModalPopup(SceneBuilder& s, const std::string& name, int canvas, float w, float h) {
    // The root starts inactive, so the popup is out of sight until something shows it. The panel
    // takes clicks too, so a press between its buttons goes no further.
    int root = Ui(s, name, canvas, Fill());
    Img(s, root, "", Shade(0.6f), true);
    s.SetActive(root, false);
    int panel = Ui(s, "Panel", root, At(0.5f, 0.5f, 0, -10, w, h));
    Img(s, panel, "ui_popup", White(), true, true);
    return {root, panel};
}

// labels, buttons and images are bare lists of ids, so an entry is known by its position alone;
// code that fills a popup depends on the order given by the caller. Because hideOnAnyButton is
// set, a button that must not close the popup has to stay out of the list.
void Popup(SceneBuilder& s, int root, const std::string& name, int container, ojson labels, ojson buttons,
           ojson images, bool hideOnBack) {
    auto& p = s.Component(root, "UIPopup");
    p["popupName"] = name;
    p["container"] = container;
    p["labels"] = std::move(labels);
    p["buttons"] = std::move(buttons);
    p["images"] = std::move(images);
    p["hideOnAnyButton"] = true;
    p["hideOnBackButton"] = hideOnBack;
    p["showAnimation"] = Animation(0.25f, 0.8f);
    p["hideAnimation"] = Animation(0.18f, 0.9f);
}

// --- The main menu ---------------------------------------------------------------------------

struct MainMenuIds {
    int guestLogin, login, logout, signUp, play, howToPlay, vexaLink, leaderboard, username, balance;
};

MainMenuIds AddMainMenu(SceneBuilder& s, int canvas) {
    MainMenuIds m{};
    int menu = Ui(s, "MainMenu", canvas, Fill());
    View(s, menu, "MainMenu");
    int bg = Ui(s, "Background", menu, Fill());
    Img(s, bg, "ground");
    int shade = Ui(s, "Shade", menu, Fill());
    Img(s, shade, "", Shade(0.3f));
    // The logo ends 222 below the top. On the 1280 wide layout it spans 370 to 910, between the
    // player card (24 to 364) and the account bar (966 to 1256). On the 720 wide one it spans 90
    // to 630, so both move down to 250, where they sit side by side at 24 to 364 and 406 to 696.
    int logo = Ui(s, "Logo", menu, At(0.5f, 1, 0, -30, 540, 192));
    Img(s, logo, "ui_logo", White(), false, false, true);

    // Who is playing and what they hold.
    // Beside the logo on a wide screen, under it on a tall one.
    int card = Ui(s, "PlayerCard", menu, At(0, 1, 24, -24, 340, 118));
    InPortrait(s, card, 0, 1, 24, -250, 340, 118);
    Img(s, card, "ui_panel", White(), false, true);
    m.username =
        Label(s, "PlayerName", card, RectEntry(Vec(0, 1), Vec(1, 1), Vec(0, 1), Vec(-56, 48), Vec(28, -14)),
              "Signing in...", 30, White(), kMiddleLeft);
    // Relies on Label() adding the Text last, so that back() is the Text. A component added to
    // this object in between would receive the setting instead.
    s[m.username].components.back()["ellipsis"] = true;
    int coin = Ui(s, "Coin", card, At(0, 0, 28, 16, 44, 44));
    Img(s, coin, "ui_coin_small", White(), false, false, true);
    m.balance = Label(s, "Balance", card, At(0, 0, 84, 14, 230, 48), "-", 32, Gold(), kMiddleLeft);

    // Measured from the screen's centre, PLAY reaches from 2 above to 122 below. The round buttons
    // follow at 154 to 258 and their captions at 262 to 294, inside the 360 available on the wide
    // layout.
    m.play =
        CaptionButton(s, "PlayButton", menu, At(0.5f, 0.5f, 0, -60, 380, 124), "ui_button_green", "PLAY", 56);

    // Help, the leaderboard and the wallet maker's site, as round buttons under PLAY.
    const struct {
        const char* name;
        const char* icon;
        const char* caption;
        float x;
    } icons[] = {{"HowToPlayButton", "ui_icon_help", "HOW TO PLAY", -200},
                 {"LeaderboardButton", "ui_icon_leaderboard", "LEADERBOARD", 0},
                 {"VexaLinkButton", "ui_coin", "ZINDLES", 200}};
    int ids[3];
    // The buttons are 200 apart and the captions 190 wide, which leaves 10 between neighbouring
    // captions; a longer caption needs a smaller font or wider spacing.
    for (int i = 0; i < 3; ++i) {
        ids[i] =
            IconButton(s, icons[i].name, menu, At(0.5f, 0.5f, icons[i].x, -206, 104, 104), icons[i].icon);
        Label(s, std::string(icons[i].name) + "Caption", menu, At(0.5f, 0.5f, icons[i].x, -278, 190, 32),
              icons[i].caption, 19, White());
    }
    // These indices follow the order of the icons table, so reordering the table means changing
    // them too.
    m.howToPlay = ids[0];
    m.leaderboard = ids[1];
    m.vexaLink = ids[2];
    s.Component(m.leaderboard, "GameEventButton")["gameEvent"] = "ShowLeaderboard";

    // The account controls, top right: sign in is always there; the rest depends on the session.
    int account = Ui(s, "AccountBar", menu, At(1, 1, -24, -24, 290, 300));
    InPortrait(s, account, 1, 1, -24, -250, 290, 300);
    m.login =
        CaptionButton(s, "LoginButton", account, At(0.5f, 1, 0, 0, 290, 88), "ui_button_blue", "SIGN IN", 32);
    // SignedOut and Account fill the same bar, and "PLAY AS GUEST" and "SIGN UP" share one place,
    // 100 below its top. Only one of the two views should therefore show at a time; Account starts
    // inactive.
    int signedOut = Ui(s, "SignedOut", account, Fill());
    View(s, signedOut, "SignedOut");
    m.guestLogin = CaptionButton(s, "GuestLoginButton", signedOut, At(0.5f, 1, 0, -100, 290, 88),
                                 "ui_button_green", "PLAY AS GUEST", 28);
    int signedIn = Ui(s, "Account", account, Fill());
    View(s, signedIn, "Account");
    s.SetActive(signedIn, false);
    m.signUp = CaptionButton(s, "SignUpButton", signedIn, At(0.5f, 1, 0, -100, 290, 88), "ui_button_orange",
                             "SIGN UP", 32);
    m.logout = CaptionButton(s, "LogoutButton", signedIn, At(0.5f, 1, 0, -200, 290, 88), "ui_button_red",
                             "LOG OUT", 32);
    return m;
}

// rows is the container the entries go into, and rowTemplate the hidden row they are copied from.
struct LeaderboardIds {
    int rows, rowTemplate;
};

LeaderboardIds AddLeaderboard(SceneBuilder& s, int canvas) {
    int view = Ui(s, "Leaderboard", canvas, Fill());
    Img(s, view, "", Shade(0.7f), true);
    s.SetActive(view, false);
    int panel = Ui(s, "Panel", view, At(0.5f, 0.5f, 0, -12, 1040, 640));
    Img(s, panel, "ui_popup", White(), true, true);
    // Called only now because the view animates the panel, whose id does not exist until the line
    // above.
    View(s, view, "Leaderboard", panel);
    Label(s, "Title", panel, TopStrip(6, 100), "LEADERBOARD", 46, White());
    int close = IconButton(s, "CloseButton", panel, At(1, 1, -14, -12, 84, 84), "ui_icon_close");
    {
        auto& back = s.Component(close, "GameEventButton");
        back["gameEvent"] = "HideLeaderboard";
        // The back key raises the same event as a press on the button, so both ways of closing
        // take one path.
        back["onBackKey"] = true;
    }
    Label(s, "Hint", panel, At(0.5f, 0, 0, 32, 900, 30), "Top 20 best scores of wallet players", 20, Navy(),
          kMiddleCenter, false);

    // The grid fits this box: two columns of 470 with 20 between make 960, and ten rows of 44 with
    // nine gaps of 2 make 458 of the 460. That is room for the 20 entries the hint promises.
    int rows = Ui(s, "Rows", panel, At(0, 1, 40, -128, 960, 460));
    int empty = Label(s, "EmptyHint", panel, At(0.5f, 0.5f, 0, -30, 760, 140),
                      "No scores yet. Sign in with a Zindles wallet and play: the best innings of every "
                      "wallet player shows here.",
                      28, Navy(), kMiddleCenter, false, true);
    // The hint watches Rows. The row template is a child of the panel, not of Rows, so it does not
    // count as an entry there.
    s.Component(empty, "EmptyListHint")["list"] = rows;
    {
        auto& g = s.Component(rows, "GridLayoutGroup");
        g["cellSize"] = Vec(470, 44);
        g["spacing"] = Vec(20, 2);
        g["padding"] = Vec(0, 0);
        g["fixedRowCount"] = 10;
    }

    // Copied once per entry into Rows; stays hidden itself.
    int row = Ui(s, "RowTemplate", panel, At(0, 1, 40, -128, 470, 44));
    Img(s, row, "ui_leaderboard_row", White(), false, true);
    s.SetActive(row, false);
    // Inside the 470 wide row the position takes 4 to 60, the name 72 to 342 and the score 342 to
    // 452. Name and score touch, so a long name has to be cut with an ellipsis.
    int position = Label(s, "Position", row, At(0, 0.5f, 4, 0, 56, 40), "1", 22, Navy());
    int name =
        Label(s, "DisplayName", row, At(0, 0.5f, 72, 0, 270, 40), "Player", 24, Navy(), kMiddleLeft, false);
    s[name].components.back()["ellipsis"] = true;
    int score = Label(s, "Score", row, At(1, 0.5f, -18, 0, 110, 40), "0", 24, Orange(), kMiddleRight);
    {
        auto& item = s.Component(row, "LeaderboardItemUI");
        item["position"] = position;
        item["displayName"] = name;
        item["scoreText"] = score;
    }
    return {rows, row};
}

// --- The popups ------------------------------------------------------------------------------

void AddHowToPlay(SceneBuilder& s, int canvas) {
    auto [root, panel] = ModalPopup(s, "HowToPlay", canvas, 900, 620);
    Label(s, "Title", panel, TopStrip(6, 100), "HOW TO PLAY", 46, White());
    int close = IconButton(s, "CloseButton", panel, At(1, 1, -14, -12, 84, 84), "ui_icon_close");
    // The page picture is 704 x 396, a 16:9 shape, and spans 352 to each side of the centre. The
    // arrow buttons span 366 to 442, which fits between it and the panel's edge at 450.
    int page = Ui(s, "Page", panel, At(0.5f, 0.5f, 0, -44, 704, 396));
    Img(s, page, kPages[0], White(), false, false, true);
    int previous = CaptionButton(s, "PreviousButton", panel, At(0.5f, 0.5f, -404, -44, 76, 110),
                                 "ui_button_blue", "\u25C0", 34);
    int next = CaptionButton(s, "NextButton", panel, At(0.5f, 0.5f, 404, -44, 76, 110), "ui_button_blue",
                             "\u25B6", 34);
    {
        // The panel component gets the whole page list and the ids it needs to turn pages. The
        // image already shows the first page, so the popup is complete before any turn.
        auto& h = s.Component(panel, "HowToPlayPanel");
        ojson pages = ojson::array();
        for (const char* p : kPages) pages.push_back(p);
        h["tutorialScreens"] = std::move(pages);
        h["tutorialScreen"] = page;
        h["previousButton"] = previous;
        h["nextButton"] = next;
    }
    // Only the close button is listed. The previous and next buttons are left out, since any
    // listed button closes the popup.
    Popup(s, root, "HowToPlay", panel, ojson::array(), Ids({close}), ojson::array(), true);
}

struct GameOverIds {
    int ones, twos, threes, fours, sixes, best, price, payHint;
};

GameOverIds AddGameOver(SceneBuilder& s, int canvas) {
    GameOverIds g{};
    auto [root, panel] = ModalPopup(s, "GameOver", canvas, 780, 610);
    int badge = Ui(s, "OutBadge", panel, At(0, 1, 22, -10, 84, 84));
    Img(s, badge, "badge_out", White(), false, false, true);
    int title = Label(s, "Title", panel, TopStrip(6, 100), "GAME OVER", 46, White());
    Label(s, "RunsCaption", panel, At(0.5f, 1, 0, -116, 400, 34), "RUNS", 26, Navy());
    int score = Label(s, "Score", panel, At(0.5f, 1, 0, -146, 600, 100), "0", 88, Navy());

    // The innings' strokes by value.
    const char* badges[] = {"badge_1", "badge_2", "badge_3", "badge_4", "badge_6"};
    // Pointers into g, parallel to badges, let the loop fill five named fields. The index is not
    // the stroke's value: index 4 is the sixes, and there is no badge for five.
    int* counts[] = {&g.ones, &g.twos, &g.threes, &g.fours, &g.sixes};
    for (int i = 0; i < 5; ++i) {
        // The cell centres run from -264 to 280 in steps of 136. Cells are 122 wide, so 14 stays
        // free between them: 54 for the badge, 6 of space and 62 for the count.
        int cell =
            Ui(s, "Stroke" + std::to_string(i), panel, At(0.5f, 1, -272.f + 136 * i + 8, -266, 122, 60));
        int b = Ui(s, "Badge", cell, At(0, 0.5f, 0, 0, 54, 54));
        Img(s, b, badges[i], White(), false, false, true);
        *counts[i] = Label(s, "Count", cell, At(0, 0.5f, 60, 0, 62, 54), "0", 32, Navy(), kMiddleLeft);
    }
    // Caption and value are two boxes of 200 centred at -108 and 108. One is aligned right and the
    // other left, so they meet around the middle with 16 between them however long the number is.
    Label(s, "BestCaption", panel, At(0.5f, 1, -108, -330, 200, 40), "BEST", 28, Navy(), kMiddleRight);
    g.best = Label(s, "Best", panel, At(0.5f, 1, 108, -330, 200, 40), "0", 30, Orange(), kMiddleLeft);

    int home = IconButton(s, "HomeButton", panel, At(0.5f, 0, -290, 40, 104, 104), "ui_icon_home");
    // The saved life: the offer to continue, which a continued innings no longer shows.
    int savedLife = Ui(s, "SavedLife", panel, At(0.5f, 0, 100, 34, 520, 178));
    // Fully transparent, so the group draws nothing itself but can still stand in the popup's
    // images list; switching the group off hides the ribbon, the hint and both offer buttons
    // together. The group is centred 100 right of the panel's middle, and the hint's offset of
    // -100 brings it back to the middle.
    Img(s, savedLife, "", Rgba(1, 1, 1, 0));
    // Why CONTINUE is greyed out, over the offer.
    g.payHint = Label(s, "PayHint", savedLife, At(0.5f, 1, -100, 30, 620, 28), "", 20, Orange(),
                      kMiddleCenter, false);
    int ribbon = Ui(s, "Ribbon", savedLife, At(0.5f, 1, -120, 0, 230, 52));
    Img(s, ribbon, "ui_ribbon", White(), false, false, true);
    Label(s, "Caption", ribbon, At(0.5f, 0.5f, 0, 2, 200, 40), "EXTRA LIFE", 22, White());
    // Put together by hand because CaptionButton() has one centred caption, while this button
    // carries a second line with the coin and the price. At 300 wide it leaves 20 between itself
    // and the 200 wide advertisement button in the group's 520.
    int pay = Ui(s, "PayButton", savedLife, At(0, 0, 0, 4, 300, 108));
    Img(s, pay, "ui_button_green", White(), true, true);
    s.Component(pay, "Button");
    Label(s, "Caption", pay, At(0.5f, 0.5f, 0, 18, 260, 44), "CONTINUE", 34, White());
    int coin = Ui(s, "Coin", pay, At(0.5f, 0.5f, -34, -24, 34, 34));
    Img(s, coin, "ui_coin_small", White(), false, false, true);
    // The text starts at 100, the same number as priceForExtraLife in BuildStartScene(); change
    // the two together.
    g.price = Label(s, "Price", pay, At(0.5f, 0.5f, 30, -24, 90, 36), "100", 28, Gold(), kMiddleLeft);
    // The menu offers it only while a rewarded advertisement is loaded.
    int ad = CaptionButton(s, "WatchAdButton", savedLife, At(1, 0, 0, 4, 200, 108), "ui_button_orange",
                           "WATCH AD", 26);

    // The order is what tells the entries apart: labels are title then score, buttons home, pay,
    // ad, and images badge then offer. The back key does not close this popup, so the player
    // leaves it through one of the three buttons.
    Popup(s, root, "GameOver", panel, Ids({title, score}), Ids({home, pay, ad}), Ids({badge, savedLife}),
          false);
    return g;
}

void AddYesAndNo(SceneBuilder& s, int canvas) {
    auto [root, panel] = ModalPopup(s, "YesAndNo", canvas, 680, 410);
    int title = Label(s, "Title", panel, TopStrip(6, 100), "ARE YOU SURE?", 42, White());
    // Empty here; it is in the labels list, after the title, so that whoever opens the popup can
    // set the wording. It wraps, since the length is not known.
    int question = Label(s, "Question", panel, At(0.5f, 1, 0, -124, 600, 150), "", 30, Navy(), kMiddleCenter,
                         false, true);
    int yes =
        CaptionButton(s, "ConfirmButton", panel, At(0.5f, 0, -140, 30, 250, 92), "ui_button_red", "YES", 32);
    int no =
        CaptionButton(s, "CancelButton", panel, At(0.5f, 0, 140, 30, 250, 92), "ui_button_blue", "NO", 32);
    // YES comes before NO in the list. The back key also closes the popup, without either button
    // having been pressed.
    Popup(s, root, "YesAndNo", panel, Ids({title, question}), Ids({yes, no}), ojson::array(), true);
}

void AddNotification(SceneBuilder& s, int canvas) {
    // A message strip along the top edge, clear of every popup's buttons: not modal, and a
    // press anywhere on it closes it.
    int root = Ui(s, "Notification", canvas, At(0.5f, 1, 0, -6, 760, 100));
    Img(s, root, "ui_panel", White(), true, true);
    // The strip is itself the button, and its texts let presses through, so a press on the words
    // counts as well.
    s.Component(root, "Button");
    s.SetActive(root, false);
    int title = Label(s, "Title", root, At(0, 1, 26, -8, 600, 32), "Notification", 20, Gold(), kMiddleLeft);
    int message =
        Label(s, "Message", root, At(0, 0, 26, 10, 640, 56), "", 24, White(), kMiddleLeft, false, true);
    int quit = IconButton(s, "CloseButton", root, At(1, 0.5f, -14, 0, 56, 56), "ui_icon_close");
    {
        // Written out instead of calling Popup(), because this one has no container, lists no
        // buttons and slides: it comes in from 60 above its place and leaves towards 40 above.
        auto& p = s.Component(root, "UIPopup");
        p["popupName"] = "Notification";
        p["labels"] = Ids({title, message});
        p["buttons"] = ojson::array();
        p["images"] = ojson::array();
        p["hideOnAnyButton"] = false;
        p["showAnimation"] = Animation(0.2f, 1, 0, 60);
        p["hideAnimation"] = Animation(0.3f, 1, 0, 40);
    }
    auto& n = s.Component(root, "Notification");
    // Both ways of closing are wired through this component: the strip as the confirm button and
    // the cross as the quit button.
    n["confirmButton"] = root;
    n["quitButton"] = quit;
    n["_message"] = message;
}

constexpr int kExpand = 1;

// A canvas that keeps its whole reference area on screen at any window shape; a portrait
// reference (w, h > 0) serves screens taller than wide.
int AddCanvas(SceneBuilder& s, const std::string& name, int parent, int sortingOrder, ojson reference,
              ojson portraitReference) {
    // Expanding means taking the smaller of the two width and height ratios: 1280 x 720 on a 1920
    // x 1200 window scales by 1.5, not 1.67, and leaves a canvas of 1280 x 800. Layouts can
    // therefore count on at least the reference area, but not on its exact shape.
    int canvas = s.Add(name, parent);
    auto& c = s.Component(canvas, "Canvas");
    c["referenceResolution"] = std::move(reference);
    c["matchWidthOrHeight"] = 0.5f;
    c["scaleMode"] = kExpand;
    c["portraitReferenceResolution"] = std::move(portraitReference);
    c["sortingOrder"] = sortingOrder;
    s[canvas].components.push_back(Fill());
    return canvas;
}

}  // namespace

std::vector<std::string> HowToPlayPages() {
    return {std::begin(kPages), std::end(kPages)};
}

SceneBuilder BuildStartScene() {
    SceneBuilder s;
    // The wallet client and the bridge: credentials, addresses, the title id and the price come
    // from the deployment configuration.
    s.Component(s.Add("ZindlesInit"), "ZindlesInit");
    {
        auto& b = s.Component(s.Add("VexaBridge"), "VexaBridge");
        b["playFabTitleId"] = "";
        // In the same coins as the price label on the game over popup, which starts with this
        // number too.
        b["priceForExtraLife"] = 100;
        b["deauthorizeByDefault"] = false;
    }

    int menus = s.Add("Menus");
    // The screens' graph comes with them.
    s.Component(menus, "NavigationGraphLoader")["graphFile"] = "ui/navigation.json";
    // The menu is laid out for 1280 x 720 and, on a tall screen, 720 x 1280. The popups (the
    // leaderboard among them) sit over the house banner and fit whole on any screen.
    int menuCanvas = AddCanvas(s, "MenuCanvas", menus, 10, Vec(1280, 720), Vec(720, 1280));
    MainMenuIds m = AddMainMenu(s, menuCanvas);
    // The higher sorting order, 100 against 10, puts popups over the menu. The zero portrait
    // reference means there is none, so this canvas keeps its 1100 x 720 on tall screens too.
    int popupCanvas = AddCanvas(s, "PopupCanvas", menus, 100, Vec(1100, 720), Vec(0, 0));
    LeaderboardIds lb = AddLeaderboard(s, popupCanvas);
    AddHowToPlay(s, popupCanvas);
    GameOverIds g = AddGameOver(s, popupCanvas);
    AddYesAndNo(s, popupCanvas);
    AddNotification(s, popupCanvas);

    {
        // Placed on the Menus root, above both canvases, so hiding a view or popup does not switch
        // it off. It takes ids from the main menu and the leaderboard, so both must have been
        // added by now.
        auto& ui = s.Component(menus, "VexaBridgeUI");
        ui["guestLoginButton"] = m.guestLogin;
        ui["loginButton"] = m.login;
        ui["logoutButton"] = m.logout;
        ui["playButton"] = m.play;
        ui["howToPlayButton"] = m.howToPlay;
        ui["vexaLinkButton"] = m.vexaLink;
        ui["usernameText"] = m.username;
        ui["balanceText"] = m.balance;
        ui["leaderboardItemTemplate"] = lb.rowTemplate;
        ui["leaderboardContentTransform"] = lb.rows;
        ui["leaderboardButton"] = m.leaderboard;
        ui["signUpButton"] = m.signUp;
        ui["vexaLinkUrl"] = "";
    }
    {
        auto& card = s.Component(menus, "GameOverScorecard");
        card["ones"] = g.ones;
        card["twos"] = g.twos;
        card["threes"] = g.threes;
        card["fours"] = g.fours;
        card["sixes"] = g.sixes;
        card["best"] = g.best;
        card["price"] = g.price;
        card["payHint"] = g.payHint;
    }
    return s;
}

// Adds to a canvas the caller already has. The two panel ids must belong to objects in the same
// builder, as they are only passed on to MenuManager.
void AddMatchMenus(SceneBuilder& s, int canvas, int countDownPanel, int characterSelectionPanel) {
    int pauseButton = IconButton(s, "PauseButton", canvas, At(1, 1, -24, -20, 96, 96), "ui_icon_pause");

    int pausePanel = Ui(s, "PausePanel", canvas, Fill());
    Img(s, pausePanel, "", Shade(0.6f), true);
    s.SetActive(pausePanel, false);
    int panel = Ui(s, "Panel", pausePanel, At(0.5f, 0.5f, 0, -10, 560, 430));
    Img(s, panel, "ui_popup", White(), true, true);
    Label(s, "Title", panel, TopStrip(6, 100), "PAUSED", 46, White());
    int resume = CaptionButton(s, "ResumeButton", panel, At(0.5f, 0.5f, 0, 0, 360, 100), "ui_button_green",
                               "RESUME", 38);
    int exit = CaptionButton(s, "ExitButton", panel, At(0.5f, 0.5f, 0, -124, 360, 100), "ui_button_red",
                             "MAIN MENU", 34);
    // After RESUME the countdown's numbers count the player back in.
    int countIn = Ui(s, "ResumeCountIn", canvas, At(0.5f, 0.5f, 0, 40, 260, 260));
    Img(s, countIn, "ui_countdown_3", White(), false, false, true);
    s.SetActive(countIn, false);

    int manager = s.Add("MenuManager", canvas);
    {
        // Sits on the manager rather than on the picture, which starts inactive. Three numbers at
        // 0.6 s each make the player wait 1.8 s.
        auto& c = s.Component(manager, "ResumeCountIn");
        c["image"] = countIn;
        c["numbers"] = ojson::array({"ui_countdown_3", "ui_countdown_2", "ui_countdown_1"});
        c["secondsPerNumber"] = 0.6f;
    }
    {
        auto& p = s.Component(pausePanel, "PauseMenu");
        p["resumeButton"] = resume;
        p["exitButton"] = exit;
        p["pausePanel"] = pausePanel;
        // This is the object that carries the ResumeCountIn component, not the picture held in the
        // variable countIn.
        p["countIn"] = manager;
    }
    auto& m = s.Component(manager, "MenuManager");
    m["pauseButton"] = pauseButton;
    // The panel starts inactive, so the manager, which stays active beside it, holds its id along
    // with that of the pause button.
    m["pausePanel"] = pausePanel;
    m["countDownPanel"] = countDownPanel;
    m["characterSelectionPanel"] = characterSelectionPanel;
    s.Component(manager, "PauseOnFocusLoss")["menuManager"] = manager;
}

}  // namespace scenetool
