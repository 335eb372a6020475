#pragma once
// Stand-ins for the run's seams (run/run_seams.h). Each stand-in's members are hooks a test may
// set; a hook left unset passes the call on to what the slot held before the stand-in went in (the
// game's own part, or the slot's default when it was empty). RunSeamStubs puts a stand-in into
// its slot on first use and gives the seams back as they were when it is destroyed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/game_manager.h"
#include "run/run_seams.h"

namespace testing_support {

struct ScreensStub final : game::RunScreens {
    // Not owned. `Install` fills it in, and null means that the slot was empty at that moment.
    game::RunScreens* inner = nullptr;
    std::function<void(game::CanvasPanels)> openPanel;
    std::function<void(game::CanvasOverlays)> openOverlay;
    std::function<void(game::CanvasPopups, std::function<void()>)> openPopup;
    std::function<void(game::CanvasPopups)> closePopup;

    // What an unset hook calls.
    game::RunScreens& Inner() {
        // One shared plain RunScreens serves when the slot was empty, so the base class's own
        // methods decide what happens then.
        static game::RunScreens none;
        return inner ? *inner : none;
    }
    void OpenPanel(game::CanvasPanels p) override { openPanel ? openPanel(p) : Inner().OpenPanel(p); }
    void OpenOverlay(game::CanvasOverlays o) override {
        openOverlay ? openOverlay(o) : Inner().OpenOverlay(o);
    }
    void OpenPopup(game::CanvasPopups p, std::function<void()> onClosed) override {
        // `onClosed` is moved in both arms, but only the chosen arm is evaluated, so it is handed
        // on exactly once. A hook that takes the popup over also takes over the duty to call it.
        openPopup ? openPopup(p, std::move(onClosed)) : Inner().OpenPopup(p, std::move(onClosed));
    }
    void ClosePopup(game::CanvasPopups p) override { closePopup ? closePopup(p) : Inner().ClosePopup(p); }
    // Has no hook: the canvas setup goes on to the inner part even when the other calls are
    // replaced.
    void SetupCanvas(engine::Camera& uiCamera) override { Inner().SetupCanvas(uiCamera); }
};

struct HudStub final : game::RunHud {
    game::RunHud* inner = nullptr;
    std::function<void(int)> setupWaveIcons;
    std::function<void(int)> updateWaveProgress;
    std::function<void(game::ArenaClass, game::EnemyKind)> showEnemyInfoPopup;
    std::function<void(std::string_view)> setEnemyWarningText;
    std::function<void(bool)> toggleBottomBar;
    std::function<void(bool)> toggleSpecialAbilities;

    // Works as in ScreensStub: the part that was in the slot, or a plain RunHud when there was
    // none.
    game::RunHud& Inner() {
        static game::RunHud none;
        return inner ? *inner : none;
    }
    void SetupWaveIcons(int n) override { setupWaveIcons ? setupWaveIcons(n) : Inner().SetupWaveIcons(n); }
    void UpdateWaveProgress(int i) override {
        updateWaveProgress ? updateWaveProgress(i) : Inner().UpdateWaveProgress(i);
    }
    void ShowEnemyInfoPopup(game::ArenaClass c, game::EnemyKind k) override {
        showEnemyInfoPopup ? showEnemyInfoPopup(c, k) : Inner().ShowEnemyInfoPopup(c, k);
    }
    void SetEnemyWarningText(std::string_view t) override {
        setEnemyWarningText ? setEnemyWarningText(t) : Inner().SetEnemyWarningText(t);
    }
    void ToggleBottomBar(bool show) override {
        toggleBottomBar ? toggleBottomBar(show) : Inner().ToggleBottomBar(show);
    }
    void ToggleSpecialAbilities(bool show) override {
        toggleSpecialAbilities ? toggleSpecialAbilities(show) : Inner().ToggleSpecialAbilities(show);
    }
};

using OfferHook = std::function<void(game::CardType, std::function<void()>)>;

// An unset hook with nothing before it does nothing.
struct SwipeOffersStub final : game::RunSwipeOffers {
    // Null after PlayWithoutOffers has emptied the slot. The methods here test for that themselves
    // instead of falling back on a default object.
    game::RunSwipeOffers* inner = nullptr;
    OfferHook startSingleOffer;
    OfferHook startDevilOffer;

    void StartSingleOffer(game::CardType type, std::function<void()> onComplete) override {
        // With no hook and no inner part, `onComplete` is dropped without being called. A test
        // whose run should go on after the offer sets a hook that calls it, at once or later.
        if (startSingleOffer)
            startSingleOffer(type, std::move(onComplete));
        else if (inner)
            inner->StartSingleOffer(type, std::move(onComplete));
    }
    void StartDevilOffer(game::CardType type, std::function<void()> onComplete) override {
        if (startDevilOffer)
            startDevilOffer(type, std::move(onComplete));
        else if (inner)
            inner->StartDevilOffer(type, std::move(onComplete));
    }
    std::optional<std::function<void()>> HandOverOpenOffer() override {
        // With no inner part the result is an optional that holds an empty function, which is not
        // the same as an empty optional.
        return inner ? inner->HandOverOpenOffer() : std::function<void()>{};
    }
};

struct ThreeCardOfferStub final : game::RunThreeCardOffer {
    game::RunThreeCardOffer* inner = nullptr;
    OfferHook startThreeCardOffer;

    void StartThreeCardOffer(game::CardType type, std::function<void()> onComplete) override {
        // Follows the same order as the swipe offers: hook, then inner part, then nothing, in
        // which case `onComplete` is not called.
        if (startThreeCardOffer)
            startThreeCardOffer(type, std::move(onComplete));
        else if (inner)
            inner->StartThreeCardOffer(type, std::move(onComplete));
    }
};

struct TutorialStub final : game::RunTutorial {
    game::RunTutorial* inner = nullptr;
    std::function<void()> nextStep;
    std::function<bool(game::TutorialStepsEnum)> atStep;
    std::function<void(game::TutorialStepsEnum)> stepCompleted;

    // Const because `AtStep` needs it. The reference it returns is still mutable, since constness
    // covers the pointer and not what it points to, so `NextStep` can use it too.
    game::RunTutorial& Inner() const {
        static game::RunTutorial none;
        return inner ? *inner : none;
    }
    void NextStep() override { nextStep ? nextStep() : Inner().NextStep(); }
    bool AtStep(game::TutorialStepsEnum s) const override { return atStep ? atStep(s) : Inner().AtStep(s); }
    void StepCompleted(game::TutorialStepsEnum s) override {
        stepCompleted ? stepCompleted(s) : Inner().StepCompleted(s);
    }
};

struct AutoPlayStub final : game::RunAutoPlay {
    game::RunAutoPlay* inner = nullptr;
    std::function<bool()> isAutoPlayer;
    std::function<void(bool)> recordRun;

    game::RunAutoPlay& Inner() const {
        static game::RunAutoPlay none;
        return inner ? *inner : none;
    }
    bool IsAutoPlayer() const override { return isAutoPlayer ? isAutoPlayer() : Inner().IsAutoPlayer(); }
    void RecordRun(bool won) override { recordRun ? recordRun(won) : Inner().RecordRun(won); }
    // Has no hook, so picks still reach the inner part while a test replaces `IsAutoPlayer` or
    // `RecordRun`.
    void NotePick(const std::string& cardId, bool isLeft) override { Inner().NotePick(cardId, isLeft); }
};

struct ProgressStub final : game::RunProgress {
    game::RunProgress* inner = nullptr;
    // The only answer here that a test can replace; the level index, the sound switch and the
    // talent bonus come from the inner part.
    std::function<std::vector<std::string>()> unlockedTalentCardNames;

    game::RunProgress& Inner() const {
        static game::RunProgress none;
        return inner ? *inner : none;
    }
    int SelectedLevelIndex() const override { return Inner().SelectedLevelIndex(); }
    void SwitchSoundAndMusicOn() override { Inner().SwitchSoundAndMusicOn(); }
    std::vector<std::string> UnlockedTalentCardNames() const override {
        return unlockedTalentCardNames ? unlockedTalentCardNames() : Inner().UnlockedTalentCardNames();
    }
    game::HeroTalentBonus TalentBonus() const override { return Inner().TalentBonus(); }
};

struct CoinsStub final : game::RunCoins {
    game::RunCoins* inner = nullptr;
    // The two hooks are independent: setting `addCoins` alone leaves `CoinBalance` reporting the
    // inner part's balance. A test that keeps its own purse sets both.
    std::function<int()> coinBalance;
    std::function<void(int)> addCoins;

    game::RunCoins& Inner() const {
        static game::RunCoins none;
        return inner ? *inner : none;
    }
    int CoinBalance() const override { return coinBalance ? coinBalance() : Inner().CoinBalance(); }
    void AddCoins(int amount) override { addCoins ? addCoins(amount) : Inner().AddCoins(amount); }
};

struct RosterStub final : game::RunRoster {
    game::RunRoster* inner = nullptr;
    // Gets the run's data by mutable reference, so a hook loads a roster by writing into it; the
    // save hook may only read.
    std::function<void(game::GameData&)> loadRoster;
    std::function<void(const game::GameData&)> saveRoster;

    game::RunRoster& Inner() const {
        static game::RunRoster none;
        return inner ? *inner : none;
    }
    void LoadRoster(game::GameData& data) override {
        loadRoster ? loadRoster(data) : Inner().LoadRoster(data);
    }
    void SaveRoster(const game::GameData& data) override {
        saveRoster ? saveRoster(data) : Inner().SaveRoster(data);
    }
};

class RunSeamStubs {
public:
    // The copy is taken here and not at the first accessor call, so whatever is put into the slots
    // during this object's life is undone as well.
    RunSeamStubs() : saved_(game::GameManager::seams) {}
    ~RunSeamStubs() { game::GameManager::seams = saved_; }
    RunSeamStubs(const RunSeamStubs&) = delete;
    RunSeamStubs& operator=(const RunSeamStubs&) = delete;

    ScreensStub& Screens() { return Install(screens_, game::GameManager::seams.screens); }
    HudStub& Hud() { return Install(hud_, game::GameManager::seams.hud); }
    SwipeOffersStub& SwipeOffers() { return Install(swipe_, game::GameManager::seams.swipeOffers); }
    ThreeCardOfferStub& ThreeCardOffer() { return Install(three_, game::GameManager::seams.threeCardOffer); }
    TutorialStub& Tutorial() { return Install(tutorial_, game::GameManager::seams.tutorial); }
    AutoPlayStub& AutoPlay() { return Install(autoPlay_, game::GameManager::seams.autoPlay); }
    ProgressStub& Progress() { return Install(progress_, game::GameManager::seams.progress); }
    CoinsStub& Coins() { return Install(coins_, game::GameManager::seams.coins); }
    RosterStub& Roster() { return Install(roster_, game::GameManager::seams.roster); }

private:
    template <class Stub, class Part>
    static Stub& Install(Stub& stub, Part*& slot) {
        if (slot != &stub) {
            stub.inner = slot;
            slot = &stub;
        }
        return stub;
    }

    game::RunSeams saved_;
    ScreensStub screens_;
    HudStub hud_;
    SwipeOffersStub swipe_;
    ThreeCardOfferStub three_;
    TutorialStub tutorial_;
    AutoPlayStub autoPlay_;
    ProgressStub progress_;
    CoinsStub coins_;
    RosterStub roster_;
};

}  // namespace testing_support
