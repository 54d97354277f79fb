// LevelOutcome: how the level in play stands, and the steps every rule takes to end it.
//
// The outcome lives in MConstants' flags, which the level-end screens read. This unit is the one
// place that turns them into won or lost with the failure text, and the one way the rules (crate,
// water, finish line, clock, lap race) end a level. The ending itself stays with the HUD
// (HudMenuManager::GameOver, GameComplete, GiveUp), which may first offer a revive for a loss.
//
// A loss also keeps its cause, the first one of the level: the level-end screen names it under
// the failure text, and a level given up pays nothing.
#pragma once

#include <string>

/// What lost a level.
enum class LossCause { None, CrateFell, Water, GaveUp, TimeOver, MissedDelivery, WrongBayEntry, OffTheMap, RaceLost };

struct LevelOutcome {
    bool decided = false;  ///< the finish checkpoint was reached or the level has ended
    bool ended = false;    ///< game over and the level-end object is showing
    bool won = false;      ///< decided, and won
    std::string reason;    ///< failure text of a lost level, empty when won

    /// The level in play now. Looked up rather than taken from the single instances, so it can be
    /// asked in any scene (the console does).
    static LevelOutcome current();
    /// The failure text the flags select: a missed delivery, a time-out, otherwise a crash.
    static std::string failureText();
    /// One line under the failure text that says what happened ("A crate fell off the
    /// trolley."); empty when the cause is not known.
    static std::string detailText();
    /// The player has driven into the level's finish checkpoint (it becomes the reset point then).
    static bool finishReached();
    /// The player has passed at least one checkpoint of the level's chain.
    static bool passedACheckpoint();

    /// The cause of the level's loss; None until one is recorded, and again after a revive.
    static LossCause cause();
    /// Forgets the cause: a level starts, or a revive plays it on.
    static void clearCause();

    /// Ends the level now as won or lost: writes isPlayerWin (and, for a loss, its cause), then
    /// calls the HUD's GameOver. Without a HUD only the flag is written.
    static void end(bool won, LossCause why = LossCause::None);
    /// end(false, why): the crate, water and unarmed-finish rules.
    static void lose(LossCause why);
    /// Writes the loss alone, for a rule that ends the level later (after an explosion, after the
    /// fallen crate has been shown).
    static void recordLoss(LossCause why);
};
