// What the menu has to tell when it opens comes one pop-up at a time, the problems first: a
// scene that could not be loaded, the player's files that cannot be read or written (each line
// shown once), a rank-up, then the usage-data question while it is unanswered.
#include <functional>
#include <string>

#include "menu_fixture.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace {

using Sub = MainMenuManager::SubMenuNames;

// Written without a full stop, as it is logged; the pop-up adds one, which is why the expected
// texts append it.
const char* const kUnreadable =
    "The save file /data/GameState.Gd could not be read (Permission denied); your progress there is kept, and this "
    "run will not be saved";

// Drives the pop-ups through engine input instead of menu calls, so that focus and hit testing
// take part. The helpers are public because the lambdas below reach them through an OpeningPopUps
// reference, which protected access would refuse in the derived test class.
class OpeningPopUps : public MenuScene {
public:
    const std::string& saveProblemText() const { return find("UI/SaveProblem/Card/Text")->get<eng::Text>()->text; }
    void press(eng::Key k) {
        eng::engine().input.setKey(k, true);
        frames(1);
        eng::engine().input.setKey(k, false);
        frames(1);
    }
    // The controller is connected only for this press, so the other ways of closing run without
    // one.
    void press(eng::PadButton b) {
        eng::engine().input.setPadConnected(true);
        eng::engine().input.setPad(b, true);
        frames(1);
        eng::engine().input.setPad(b, false);
        frames(1);
        eng::engine().input.setPadConnected(false);
    }
    // Touches the middle of the button's rectangle on the screen, down in one frame and up in the
    // next at the same point. The empty list afterwards ends the touch.
    void click(const std::string& button) {
        const eng::vec2 at = find(button)->get<eng::UIRect>()->screenRect().center();
        for (const eng::TouchPhase phase : {eng::TouchPhase::Began, eng::TouchPhase::Ended}) {
            eng::Touch t;
            t.position = at;
            t.phase = phase;
            eng::engine().input.setTouches({t});
            frames(1);
        }
        eng::engine().input.setTouches({});
        frames(1);
    }
};

// All four causes are set up before open(), because the menu collects them as it starts.
TEST_F(OpeningPopUps, ComeOneAtATimeProblemsFirstAndEachIsToldOnce) {
    const std::string notLoaded = "Summer_5_day could not be loaded (a reason). Your progress is kept.";
    MainMenuManager::loadProblem = notLoaded;
    eng::log().writeForPlayer(eng::LogLevel::Warning,
                              "the data folder /data cannot be written: Read-only file system; the game plays, but "
                              "nothing will be saved");
    eng::log().writeForPlayer(eng::LogLevel::Error, kUnreadable);
    MainMenuManager::isRankUp = true;
    // Stops open() from storing an answer, which would take the usage-data question out of the
    // queue.
    firstRun_ = true;
    eng::settings().deleteKey(UsageDataConsent::kKey);
    open();
    EXPECT_EQ(find("UI/LoadProblem/Card/Text")->get<eng::Text>()->text, notLoaded);
    // Both log lines share one pop-up, one per line, each with a capital first letter and a full
    // stop added.
    EXPECT_EQ(saveProblemText(),
              "The data folder /data cannot be written: Read-only file system; the game plays, but nothing will be "
              "saved.\n" +
                  std::string(kUnreadable) + ".");
    // Each back() closes the pop-up on top, and the next one must be up by the following round.
    // Four rounds empty the queue.
    for (const Sub next : {Sub::LOAD_PROBLEM, Sub::SAVE_PROBLEM, Sub::LEVEL_UP, Sub::PRIVACY}) {
        SCOPED_TRACE(static_cast<int>(next));
        ASSERT_TRUE(menu().isSubMenuVisible);
        EXPECT_EQ(menu().currentSubMenu, next);
        int open = 0;
        for (eng::SceneObject* p : menu().subMenusList) open += p->activeSelf() ? 1 : 0;
        EXPECT_EQ(open, 1);
        back();
    }
    EXPECT_FALSE(menu().isSubMenuVisible);
    back();
    EXPECT_TRUE(shown("UI/ExitMenu")) << "the menu answers again";

    // The next opening puts only the question that is still unanswered.
    open();
    // The back key closed the question earlier without answering it, so it returns while the
    // problems and the rank-up do not.
    EXPECT_EQ(menu().currentSubMenu, Sub::PRIVACY);
    back();
    EXPECT_FALSE(menu().isSubMenuVisible);
}

TEST_F(OpeningPopUps, TheFilesPopUpIsClosedByKeyboardControllerAndMouse) {
    const struct {
        const char* how;
        std::function<void(OpeningPopUps&)> close;
    } ways[] = {
        {"Escape", [](OpeningPopUps& t) { t.press(eng::Key::Escape); }},
        {"Enter on OK", [](OpeningPopUps& t) { t.press(eng::Key::Enter); }},
        {"controller B", [](OpeningPopUps& t) { t.press(eng::PadButton::B); }},
        {"controller A on OK", [](OpeningPopUps& t) { t.press(eng::PadButton::A); }},
        {"click on OK", [](OpeningPopUps& t) { t.click("UI/SaveProblem/Card/OkButton"); }},
        {"click on the cross", [](OpeningPopUps& t) { t.click("UI/SaveProblem/Card/CloseButton"); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        // Every way needs an opening of its own, so the engine and the data folder are renewed by
        // hand. googletest's own TearDown then ends the last round.
        TearDown();
        SetUp();
        eng::log().writeForPlayer(eng::LogLevel::Error, kUnreadable);
        open();
        ASSERT_TRUE(shown("UI/SaveProblem"));
        EXPECT_EQ(saveProblemText(), std::string(kUnreadable) + ".");
        w.close(*this);
        EXPECT_FALSE(shown("UI/SaveProblem"));
        EXPECT_FALSE(menu().isSubMenuVisible);
        // The press that closes the pop-up must not also reach PLAY underneath, which would leave
        // the mode choice open.
        EXPECT_EQ(menu().currentMenuName, MainMenuManager::MenuNames::MAIN_MENU) << "nothing pressed through it";
    }
}

}  // namespace
